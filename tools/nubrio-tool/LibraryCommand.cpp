/*
 * Brings the device's library up to date once and prints either its items or the dictionaries that
 * fit a look-up. RunLibrary checks the words, builds the model over the cache path and gives it
 * the document manager, then passes it to RunList or RunDicts. Both call Update before they query
 * the model, and only the list writes the cache back.
 */
#include <algorithm>
#include <charconv>
#include <ostream>

#include "core/files/ApplicationPaths.h"
#include "core/files/FileQueries.h"
#include "library/LibraryModel.h"
#include "library/LibraryText.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text.data(), text.size()); }

// Reads decimal, or hexadecimal after 0x: "0x1F" gives 31. A bare "0x" is too short for the
// prefix, so it is read as decimal, stops at the x and fails. The whole word must be used up; an
// empty word, a sign or a value over 32 bits fails too.
bool ParseNumber(const std::string& word, uint32_t& value) {
  int base = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X') ? 16 : 10;
  const char* first = word.data() + (base == 16 ? 2 : 0);
  const char* end = word.data() + word.size();
  auto [last, error] = std::from_chars(first, end, value, base);
  return error == std::errc() && last == end;
}

std::u16string CachePath() {
  TextString path;
  GetCacheFilePath(path);
  std::u16string cache = ToUtf16(path);
  // The reader's core makes its data folder at start; the tool makes it here.
  std::u16string folder = cache.substr(0, cache.find_last_of(u'\\'));
  if (!folder.empty()) {
    (void)CreateFolder(ToTextString(folder));
  }
  return cache;
}

// Folds only A to Z, so "B" (66) compares as 98 and sorts after "a" (97). Other characters compare
// by their code units, and paths that differ only in ASCII case count as equal.
bool LessIgnoringAsciiCase(const LibraryItem* a, const LibraryItem* b) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  return std::lexicographical_compare(a->path.begin(), a->path.end(), b->path.begin(), b->path.end(),
                                      [&fold](char16_t x, char16_t y) { return fold(x) < fold(y); });
}

void PrintCacheState(std::ostream& out, const LibraryModel& model) {
  switch (model.GetCacheLoadState()) {
    case CacheLoadState::kLoaded: out << "cache: " << model.GetCachedItemCount() << " items\n"; break;
    case CacheLoadState::kRejected: out << "cache: rejected\n"; break;
    default: out << "cache: none\n"; break;
  }
}

int RunList(ToolInvocation& call, LibraryModel& model) {
  model.Update();
  PrintCacheState(call.out, model);
  std::vector<LibraryItem*> items = model.FilterItems(0, 0xFFFFFFFF, kNoFolder);
  std::sort(items.begin(), items.end(), LessIgnoringAsciiCase);
  for (const LibraryItem* item : items) {
    // The place is an unsigned index, cast to signed so that 0xFFFFFFFF prints as -1 rather than
    // 4294967295.
    call.out << Utf8(item->path) << " type=" << item->typeCode << " lang=" << item->languages
             << " place=" << static_cast<int64_t>(static_cast<int32_t>(item->folderIndex)) << " title=\""
             << Utf8(item->title) << "\"\n";
  }
  call.out << "books read " << model.GetBooksRead() << '\n';
  // The list is already printed by now, so a failed write changes only the status.
  if (!model.WriteCache()) {
    call.err << "nubrio-tool: library: the cache could not be written\n";
    return 1;
  }
  return 0;
}

int RunDicts(ToolInvocation& call, LibraryModel& model) {
  // Holds SRC, ALT, DST and MODE in that order. The verb itself is args[0], hence the i + 1 below.
  // All four are checked before the library is scanned.
  uint32_t words[4] = {};
  for (size_t i = 0; i < 4; ++i) {
    if (!ParseNumber(call.args[i + 1], words[i])) {
      call.err << "nubrio-tool: library: \"" << call.args[i + 1] << "\" is not a number\n";
      return 2;
    }
  }
  model.Update();
  std::vector<uint32_t> found;
  (void)model.FindDictionaries(words[0], words[1], words[2], found, words[3]);
  for (uint32_t index : found) {
    std::u16string path;
    if (model.GetDictionaryFileName(index, path)) {
      const LibraryItem* item = model.FindItem(path);
      call.out << Utf8(path) << " in=" << item->InputLanguage() << " out=" << item->OutputLanguage() << '\n';
    }
  }
  return 0;
}

// The library of the device root: its first update (from the cache, then a
// scan of every place), then what it found.
int RunLibrary(ToolInvocation& call) {
  bool list = call.args.size() == 1 && call.args[0] == "list";
  bool dicts = call.args.size() == 5 && call.args[0] == "dicts";
  if (!list && !dicts) {
    call.err << "usage: nubrio-tool library list | dicts SRC ALT DST MODE\n";
    return 2;
  }
  // Declared before the model, so it is destroyed after it and the manager stays valid for as long
  // as the model holds it.
  ToolDocuments documents(false);
  auto owned = std::make_unique<LibraryModel>(nullptr, CachePath());
  LibraryModel& model = *owned;
  model.SetDocumentManager(documents.manager);
  int result = list ? RunList(call, model) : RunDicts(call, model);
  return result;
}

const CommandRegistrar kLibrary{{"library", "list | dicts SRC ALT DST MODE",
                                 "the device's library: its items, or the dictionaries of a look-up",
                                 &RunLibrary}};

}  // namespace
}  // namespace nubrio::tool
