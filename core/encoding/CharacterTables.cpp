#include "core/encoding/CharacterTables.h"

#include "core/encoding/Encoding.h"

namespace nubrio {
namespace {

struct CharacterRow {
  uint16_t flags;  // bits 0-2 class, bits 3-7 subclass
  uint16_t lower;
  uint16_t upper;
  uint16_t base;
};

constexpr CharacterRow kCharacterTable[256] = {
#include "core/encoding/generated/CharacterTable.inc"
};

constexpr uint16_t kClassMask = 0x07;
constexpr int kSubclassShift = 3;

// The Latin-space value of c: itself below 256, else its Latin equivalent or
// the bullet.
uint32_t ToLatinSpace(uint32_t c) { return c < 256 ? c : MapToLatinOrDefault(c, kNoLatinEquivalent); }

const CharacterRow& RowOf(uint32_t c) { return kCharacterTable[ToLatinSpace(c)]; }

// Case changes leave characters without a Latin equivalent alone rather than
// turning them into the bullet.
bool MapForCase(uint32_t& c) { return c < 256 || MapToLatin(c); }

}  // namespace

CharClass GetCharClass(uint32_t c) { return static_cast<CharClass>(RowOf(c).flags & kClassMask); }

CharSubclass GetCharSubclass(uint32_t c) {
  return static_cast<CharSubclass>(RowOf(c).flags >> kSubclassShift);
}

uint32_t ToLowerChar(uint32_t c) {
  uint32_t mapped = c;
  return MapForCase(mapped) ? kCharacterTable[mapped].lower : c;
}

uint32_t ToUpperChar(uint32_t c) {
  uint32_t mapped = c;
  return MapForCase(mapped) ? kCharacterTable[mapped].upper : c;
}

bool IsUpperCaseChar(uint32_t c) {
  const uint32_t mapped = ToLatinSpace(c);
  return kCharacterTable[mapped].upper == mapped;
}

bool IsLowerCaseChar(uint32_t c) {
  const uint32_t mapped = ToLatinSpace(c);
  return kCharacterTable[mapped].lower == mapped;
}

uint32_t GetBaseLetter(uint32_t c) {
  const uint32_t mapped = ToLatinSpace(c);
  const uint16_t base = kCharacterTable[mapped].base;
  return base != 0 ? base : mapped;
}

uint32_t GetLowerBaseLetter(uint32_t c) { return ToLowerChar(GetBaseLetter(c)); }

}  // namespace nubrio
