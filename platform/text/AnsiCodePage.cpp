#include "platform/text/AnsiCodePage.h"

#include <langinfo.h>

#include <algorithm>

namespace nubrio::platform {

namespace {

constexpr UINT kUnknownCodePage = 1252;

struct CodesetRow {
  std::string_view codeset;
  UINT codePage;
};

// The character sets of the host's locales. Where a Windows code page holds
// every character of the set at the same bytes and adds printable ones, it
// stands for the set as Windows' own system code page for that language
// does: Windows-1252 for Latin-1 (whose 0x80-0x9F are controls that text
// never holds), 936 for GB2312, 949 for EUC-KR, 950 for Big5. EUC-JP is
// 51932, the double-byte code page whose characters a chunk of text is
// never cut inside.
constexpr CodesetRow kCodesets[] = {
    {"UTF-8", 65001},       {"ANSI_X3.4-1968", 1252}, {"ISO-8859-1", 1252},  {"ISO-8859-2", 28592},
    {"ISO-8859-3", 28593},  {"ISO-8859-4", 28594},    {"ISO-8859-5", 28595}, {"ISO-8859-6", 28596},
    {"ISO-8859-7", 28597},  {"ISO-8859-8", 28598},    {"ISO-8859-9", 28599}, {"ISO-8859-13", 28603},
    {"ISO-8859-15", 28605}, {"KOI8-R", 20866},        {"KOI8-U", 21866},     {"CP1250", 1250},
    {"CP1251", 1251},       {"CP1252", 1252},         {"CP1255", 1255},      {"CP1256", 1256},
    {"EUC-JP", 51932},      {"SHIFT_JIS", 932},       {"SJIS", 932},         {"EUC-KR", 949},
    {"GB2312", 936},        {"GBK", 936},             {"GB18030", 54936},    {"BIG5", 950},
    {"BIG5-HKSCS", 950},    {"TIS-620", 874},
};

bool SameName(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&fold](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace

UINT CodePageOfCodeset(std::string_view codeset) {
  for (const CodesetRow& row : kCodesets) {
    if (SameName(codeset, row.codeset)) {
      return row.codePage;
    }
  }
  return kUnknownCodePage;
}

UINT GetACP() {
  const char* codeset = nl_langinfo(CODESET);
  return CodePageOfCodeset(codeset != nullptr ? std::string_view(codeset) : std::string_view());
}

}  // namespace nubrio::platform
