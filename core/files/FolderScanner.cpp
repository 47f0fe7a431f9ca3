/*
 * Walks a folder tree and hands back one matching file at a time. FolderScanState keeps a stack of
 * open searches with the path length of each level, so Next can leave on a match and later
 * continue with the topmost search. An exhausted level is popped and the path cut back, which
 * resumes its parent. ScanFolder runs Next to the end and collects the matches.
 */
#include "core/files/FolderScanner.h"

#include "core/files/FileQueries.h"

namespace nubrio {

using namespace platform;

namespace {

// Folds only A to Z, so "PRC" equals "prc" while accented letters must match exactly.
bool AsciiEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) {
      return false;
    }
  }
  return true;
}

bool InList(std::u16string_view name, const TextStringArray& list) {
  for (size_t i = 0; i < list.GetCount(); ++i) {
    if (AsciiEqualIgnoringCase(name, WidePath(list.Get(i)))) {
      return true;
    }
  }
  return false;
}

// "book.tar.GZ" is looked up as "GZ", so the list has to hold extensions without the dot; a name
// without a dot never matches.
bool HasExtensionIn(std::u16string_view name, const TextStringArray& extensions) {
  size_t dot = name.find_last_of(u'.');
  return dot != std::u16string_view::npos && InList(name.substr(dot + 1), extensions);
}

void PopLevel(FolderScanState& state) {
  FindClose(state.finds.back());
  state.finds.pop_back();
  state.savedLengths.pop_back();
}

}  // namespace

FolderScanState::~FolderScanState() {
  for (HANDLE find : finds) {
    FindClose(find);
  }
}

bool FolderScanner::Next(TextString& path, FolderScanState& state, const TextStringArray& skip,
                         const TextStringArray& extensions, bool recursive, bool first) {
  std::u16string work = WidePath(path);
  bool enter = first;
  for (;;) {
    bool got = false;
    if (enter) {
      enter = false;
      HANDLE find = FindFirstFileW((work + u"\\*").c_str(), &state.entry);
      if (find != INVALID_HANDLE_VALUE) {
        state.savedLengths.push_back(work.size());
        state.finds.push_back(find);
        got = true;
      }
    } else if (!state.finds.empty()) {
      got = FindNextFileW(state.finds.back(), &state.entry);
    }
    if (!got) {
      if (state.finds.empty()) {
        path.AssignWide(work.c_str());
        return true;
      }
      work.resize(state.savedLengths.back());
      PopLevel(state);
      if (state.finds.empty()) {
        path.AssignWide(work.c_str());
        return true;
      }
      continue;
    }
    std::u16string name(state.entry.cFileName);
    // The saved length cuts the last match or finished subfolder off again: with "\Books" open,
    // the first 6 characters of "\Books\a.txt" are kept.
    std::u16string base = work.substr(0, state.savedLengths.back());
    bool folder = (state.entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool hidden = (state.entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    if (!folder || !recursive || hidden) {
      if (HasExtensionIn(name, extensions)) {
        path.AssignWide((base + u"\\" + name).c_str());
        return false;
      }
      continue;
    }
    if (name != u"." && name != u".." && !InList(name, skip)) {
      work = base + u"\\" + name;
      enter = true;
    }
  }
}

void ScanFolder(TextStringArray& skip, const TextString& path, const TextStringArray& extensions,
                TextStringArray& found) {
  // The caller's own list grows by these two entries at each call.
  skip.Append(TextString(u"."));
  skip.Append(TextString(u".."));
  FolderScanState state;
  TextString current(path);
  // current carries the position between calls and must be passed back as Next left it.
  for (bool first = true; !FolderScanner::Next(current, state, skip, extensions, true, first);
       first = false) {
    found.Append(current);
  }
}

}  // namespace nubrio
