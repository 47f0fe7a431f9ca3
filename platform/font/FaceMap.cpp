/*
 * Resolves face names by scanning one constant table, ignoring ASCII case, and turns a family and
 * style into a font file name. FamilyForName looks at every row, while the two enumeration
 * functions use only rows marked enumerated, so "serif" selects a face but is not listed. The
 * views returned are empty or point at string literals, so they stay valid for the life of the
 * process.
 */
#include "platform/font/FaceMap.h"

#include <iterator>

#include "platform/AsciiCase.h"

namespace nubrio::platform {

namespace {

struct FaceName {
  std::u16string_view name;
  FaceFamily family;
  bool enumerated;
};

// X(name, family, enumerated): the one table of face names. The first
// three are the real families; the others are the names the reader's own
// tables and books use, and generic names.
#define NUBRIO_FACE_NAMES(X)                  \
  X(u"DejaVu Sans", kSans, true)              \
  X(u"DejaVu Serif", kSerif, true)            \
  X(u"DejaVu Sans Mono", kMono, true)         \
  X(u"Zuvo", kSans, true)                     \
  X(u"Arial", kSans, true)                    \
  X(u"Tahoma", kSans, true)                   \
  X(u"Frutiger Linotype", kSans, true)        \
  X(u"Nino", kSans, true)                     \
  X(u"Courrier New", kMono, true)             \
  X(u"sans-serif", kSans, false)              \
  X(u"serif", kSerif, false)                  \
  X(u"monospace", kMono, false)               \
  X(u"plat-test", kTest, false)

// Pastes `family` after FaceFamily::, which is why the table's rows give bare enumerator names.
#define NUBRIO_FACE_ENTRY(name, family, enumerated) FaceName{name, FaceFamily::family, enumerated},
constexpr FaceName kFaceNames[] = {NUBRIO_FACE_NAMES(NUBRIO_FACE_ENTRY)};
#undef NUBRIO_FACE_ENTRY

// Indexed by family, then by bold * 2 + italic.
constexpr std::string_view kFiles[3][4] = {
    {"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf"},
    {"DejaVuSerif.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-BoldItalic.ttf"},
    {"DejaVuSansMono.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-BoldOblique.ttf"},
};

}  // namespace

FaceFamily FamilyForName(std::u16string_view name) {
  for (const FaceName& entry : kFaceNames) {
    if (EqualIgnoringAsciiCase(entry.name, name)) {
      return entry.family;
    }
  }
  return FaceFamily::kSans;
}

std::vector<std::u16string_view> EnumeratedFamilyNames() {
  std::vector<std::u16string_view> names;
  for (const FaceName& entry : kFaceNames) {
    if (entry.enumerated) {
      names.push_back(entry.name);
    }
  }
  return names;
}

std::u16string_view FindEnumeratedFamily(std::u16string_view name) {
  for (const FaceName& entry : kFaceNames) {
    if (entry.enumerated && EqualIgnoringAsciiCase(entry.name, name)) {
      // Returns the table's spelling, not the caller's: "arial" gives "Arial".
      return entry.name;
    }
  }
  return {};
}

std::string_view FaceFileName(FaceFamily family, bool bold, bool italic) {
  // kFiles has rows for the first three families only; kTest has the value 3 and would index past
  // its end.
  if (family == FaceFamily::kTest) {
    return {};
  }
  // Bold italic serif reads row 1, column 2 + 1 = 3, which is "DejaVuSerif-BoldItalic.ttf".
  return kFiles[static_cast<int>(family)][(bold ? 2 : 0) + (italic ? 1 : 0)];
}

}  // namespace nubrio::platform
