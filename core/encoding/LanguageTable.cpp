/*
 * Maps language tags to Windows LCIDs and back by scanning one constant table from the top. The
 * two searches by tag share a template and differ only in how they compare characters; the search
 * by LCID may retry with a related identifier. On this rest the search for files named by
 * language, which tries several tags in turn, and the interface language, which is taken from the
 * platform's default LCID and decides the offset added to string ids.
 */
#include "core/encoding/LanguageTable.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string_view>

#include "platform/fs/FileApi.h"
#include "platform/fs/FileInfo.h"
#include "platform/res/StringTable.h"
#include "platform/text/Locale.h"

namespace nubrio {

namespace {

// The tags view string literals, so the pointers FindNameByLcid hands out stay valid for the whole
// run.
struct LanguageRow {
  std::u16string_view tag;
  uint16_t lcid;
};

// Rows in lookup order. Some tags and LCIDs appear twice; lookups take the
// first row, and table names stored by the library depend on that.
constexpr LanguageRow kLanguages[] = {
    {u"neutral", 0x0000},
    {u"af", 0x0036},
    {u"sq", 0x001C},
    {u"ar-dz", 0x1401},
    {u"ar-bh", 0x3C01},
    {u"ar-eg", 0x0C01},
    {u"ar-eg", 0x0801},
    {u"ar-jo", 0x2C01},
    {u"ar-kw", 0x3401},
    {u"ar-lb", 0x3001},
    {u"ar-lb", 0x1001},
    {u"ar-ma", 0x1801},
    {u"ar-om", 0x2001},
    {u"ar-qa", 0x4001},
    {u"ar-sa", 0x0401},
    {u"ar-sy", 0x2801},
    {u"ar-tn", 0x1C01},
    {u"ar-ae", 0x3801},
    {u"ar-ye", 0x2401},
    {u"ar", 0x0001},
    {u"hy", 0x002B},
    {u"az", 0x082C},
    {u"az", 0x042C},
    {u"eu", 0x002D},
    {u"be", 0x0023},
    {u"bn", 0x0045},
    {u"bg", 0x0002},
    {u"ca", 0x0003},
    {u"zh-hk", 0x0C04},
    {u"zh-cn", 0x0804},
    {u"zh-sg", 0x1004},
    {u"zh-tw", 0x0404},
    {u"zh", 0x0004},
    {u"hr", 0x001A},
    {u"cs", 0x0005},
    {u"da", 0x0006},
    {u"nl-be", 0x0813},
    {u"nl", 0x0413},
    {u"en-au", 0x0C09},
    {u"en-bz", 0x2809},
    {u"en-ca", 0x1009},
    {u"en-ie", 0x1809},
    {u"en-jm", 0x2009},
    {u"en-nz", 0x1409},
    {u"en-ph", 0x3409},
    {u"en-za", 0x1C09},
    {u"en-tt", 0x2C09},
    {u"en-gb", 0x0809},
    {u"en-us", 0x0409},
    {u"en-zw", 0x3009},
    {u"en", 0x0009},
    {u"et", 0x0025},
    {u"fo", 0x0038},
    {u"fa", 0x0029},
    {u"fi", 0x000B},
    {u"fr-be", 0x080C},
    {u"fr-ca", 0x0C0C},
    {u"fr", 0x040C},
    {u"fr-lu", 0x140C},
    {u"fr-mc", 0x180C},
    {u"fr-ch", 0x100C},
    {u"ka", 0x0037},
    {u"de-at", 0x0C07},
    {u"de", 0x0407},
    {u"de-li", 0x1407},
    {u"de-lu", 0x1007},
    {u"de-ch", 0x0807},
    {u"el", 0x0008},
    {u"gu", 0x0047},
    {u"he", 0x000D},
    {u"hi", 0x0039},
    {u"hu", 0x000E},
    {u"is", 0x000F},
    {u"id", 0x0021},
    {u"it", 0x0410},
    {u"it-ch", 0x0810},
    {u"ja", 0x0011},
    {u"kn", 0x004B},
    {u"kk", 0x003F},
    {u"x-kok", 0x0057},
    {u"ko", 0x0412},
    {u"lv", 0x0026},
    {u"lt", 0x0427},
    {u"mk", 0x002F},
    {u"ms", 0x083E},
    {u"ms", 0x043E},
    {u"ml", 0x004C},
    {u"mt", 0x003A},
    {u"mr", 0x004E},
    {u"ne", 0x0061},
    {u"no", 0x0414},
    {u"no", 0x0814},
    {u"or", 0x0048},
    {u"pl", 0x0015},
    {u"pt-br", 0x0416},
    {u"pt", 0x0816},
    {u"pa", 0x0046},
    {u"rm", 0x0017},
    {u"ro-mo", 0x0018},
    {u"ro", 0x0018},
    {u"ru-mo", 0x0019},
    {u"ru", 0x0019},
    {u"sz", 0x003B},
    {u"sa", 0x004F},
    {u"sr", 0x0C1A},
    {u"sr", 0x081A},
    {u"sk", 0x001B},
    {u"sl", 0x0024},
    {u"sb", 0x002E},
    {u"es-ar", 0x2C0A},
    {u"es-bo", 0x400A},
    {u"es-cl", 0x340A},
    {u"es-co", 0x240A},
    {u"es-cr", 0x140A},
    {u"es-do", 0x1C0A},
    {u"es-ec", 0x300A},
    {u"es-sv", 0x440A},
    {u"es-gt", 0x100A},
    {u"es-hn", 0x480A},
    {u"es-mx", 0x080A},
    {u"es-ni", 0x4C0A},
    {u"es-pa", 0x180A},
    {u"es-py", 0x3C0A},
    {u"es-pe", 0x280A},
    {u"es-pr", 0x500A},
    {u"es", 0x040A},
    {u"es-uy", 0x380A},
    {u"es-ve", 0x200A},
    {u"sx", 0x0030},
    {u"sw", 0x0041},
    {u"sv-fi", 0x081D},
    {u"sv", 0x041D},
    {u"ta", 0x0049},
    {u"tt", 0x0044},
    {u"te", 0x004A},
    {u"th", 0x001E},
    {u"ts", 0x0031},
    {u"tn", 0x0032},
    {u"tr", 0x001F},
    {u"uk", 0x0022},
    {u"ur", 0x0020},
    {u"uz", 0x0843},
    {u"uz", 0x0443},
    {u"vi", 0x002A},
    {u"xh", 0x0034},
    {u"zu", 0x0035},
};

constexpr std::u16string_view kNeutral = u"neutral";
// An LCID holds the primary language in its low 10 bits and the sublanguage above them: 0x0409 is
// 9 + 1 * 0x400.
constexpr uint32_t kSublanguageUnit = 0x400;
constexpr uint32_t kPrimaryMask = 0x3FF;

// Compares the full 32-bit value, so anything above 0xFFFF matches no row. 0x0018 is listed twice
// and gives "ro-mo", the upper row.
const LanguageRow* FindRow(uint32_t lcid) {
  for (const LanguageRow& row : kLanguages) {
    if (row.lcid == lcid) {
      return &row;
    }
  }
  return nullptr;
}

// The LCID of the first row whose tag has the given characters, as same
// compares them (the row's character first).
template <typename Same>
uint16_t FindLcid(const char16_t* tag, size_t length, Same same) {
  if (tag == nullptr) {
    return 0;
  }
  const std::u16string_view wanted(tag, length);
  for (const LanguageRow& row : kLanguages) {
    // The sizes must be compared first: std::equal reads as many characters from wanted as the
    // row's tag has, and would run past the end of a shorter one.
    if (row.tag.size() == wanted.size() && std::equal(row.tag.begin(), row.tag.end(), wanted.begin(), same)) {
      return row.lcid;
    }
  }
  // 0 is also the LCID of the "neutral" row, so the result alone does not tell that tag from an
  // unknown one.
  return 0;
}

// Computed on first use and kept, as the device does.
std::atomic<int64_t> g_resourceOffset{-1};

}  // namespace

uint16_t LanguageTable::FindLcidByName(const char16_t* tag, size_t length) {
  return FindLcid(tag, length, std::equal_to<char16_t>());
}

uint16_t LanguageTable::FindLcidIgnoringCase(const char16_t* tag, size_t length) {
  // The table holds its tags in lower case.
  return FindLcid(tag, length, [](char16_t stored, char16_t given) {
    // Only the given character is folded, so a new row with a capital letter would never match
    // here.
    return stored == (given >= u'A' && given <= u'Z' ? static_cast<char16_t>(given + (u'a' - u'A')) : given);
  });
}

const char16_t* LanguageTable::FindNameByLcid(uint32_t lcid, size_t& length) {
  const LanguageRow* row = FindRow(lcid);
  // Sublanguage 1 covers 0x0400 to 0x07FF: 0x0411 has no row and falls back to 0x0011, "ja". The
  // other way round, 0x000C is retried as 0x040C, "fr". An unknown LCID from 0x0800 up gets no
  // retry.
  if (row == nullptr && lcid >= kSublanguageUnit && lcid < 2 * kSublanguageUnit) {
    row = FindRow(lcid & kPrimaryMask);
  } else if (row == nullptr && lcid < kSublanguageUnit) {
    row = FindRow(lcid + kSublanguageUnit);
  }
  length = row != nullptr ? row->tag.size() : 0;
  return row != nullptr ? row->tag.data() : nullptr;
}

uint32_t GetUiLanguage() {
  // The mask drops the sublanguage, so 0x040C and 0x0C0C both count as French (12).
  return (platform::GetSystemDefaultLCID() & kPrimaryMask) == kUiLanguageFrench ? kUiLanguageFrench
                                                                                 : kUiLanguageEnglish;
}

bool IsCjkUiLanguage() {
  uint32_t language = GetUiLanguage();
  return language == 4 || language == 17 || language == 18;
}

uint32_t GetLocalizedResourceId(uint32_t id) {
  int64_t offset = g_resourceOffset.load();
  // A negative offset means not yet computed. Threads that arrive here together may each compute
  // and store it. With French, id 205 becomes 1205.
  if (offset < 0) {
    offset = GetUiLanguage() == kUiLanguageFrench ? kFrenchResourceOffset : 0;
    g_resourceOffset.store(offset);
  }
  return id + static_cast<uint32_t>(offset);
}

const char16_t* GetStringResource(uint32_t id) {
  return platform::LoadStringW(nullptr, GetLocalizedResourceId(id));
}

bool FindLocalizedFile(const TextString& pathTemplate, const TextString& placeholder, uint32_t language,
                       uint32_t sublanguage, TextString& out) {
  // Language 12 with sublanguage 3 tries 0x0C0C, 0x000C and 0x040C, hence "fr-ca", then "fr"
  // twice. With sublanguage 0 or 1 one candidate would repeat the first, so only two are tried.
  uint32_t candidates[3] = {language + sublanguage * kSublanguageUnit};
  size_t count = 1;
  if (sublanguage != 0) {
    candidates[count++] = language;
  }
  if (sublanguage != 1) {
    candidates[count++] = language + kSublanguageUnit;
  }
  for (size_t i = 0; i < count; ++i) {
    size_t length = 0;
    const char16_t* tag = LanguageTable::FindNameByLcid(candidates[i], length);
    std::u16string_view name = tag != nullptr ? std::u16string_view(tag, length) : kNeutral;
    TextString tagText;
    tagText.AssignRaw(name.data(), name.size() * 2, WidthClass::kUtf16, kCodePageUtf16);
    // Each round starts again from the template, because the replacement below uses up the
    // placeholder. For the same reason out must not be the pathTemplate object itself.
    out.AssignRaw(pathTemplate.GetData(), pathTemplate.GetByteLength(), pathTemplate.GetWidthClass(),
                  pathTemplate.GetCodePage());
    static_cast<void>(out.ReplaceAll(placeholder, tagText, -1));
    out.SelectAll();
    // The file query needs UTF-16, so a copy is converted and out keeps its own encoding. If the
    // conversion fails, the next candidate is tried.
    TextString widePath(out);
    if (widePath.ConvertToUtf16() && widePath.GetWide() != nullptr) {
      platform::DWORD attributes = platform::GetFileAttributesW(widePath.GetWide());
      // A directory of that name does not count as a match.
      if (attributes != platform::INVALID_FILE_ATTRIBUTES && (attributes & platform::FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return true;
      }
    }
  }
  // On failure out still holds the last path tried, so callers must go by the result.
  return false;
}

}  // namespace nubrio
