/*
 * Classifies files by extension through one table and hands out the extension lists. GetFileKind
 * and IsAudioFile share a single table lookup, so a path gets its kind and its audio flag from the
 * same row; the lists are separate arrays and do not follow the table.
 */
#include "book/document/FileExtensions.h"

#include <span>

namespace nubrio {

namespace {

struct ExtensionRow {
  const char16_t* extension;
  FileKind kind;
  // False unless a row says otherwise, so picture rows can leave it out.
  bool audio = false;
};
// Searched in this order.
constexpr ExtensionRow kExtensions[] = {
    {u"pdb", FileKind::kPalmDatabase}, {u"prc", FileKind::kPalmDatabase}, {u"vrg", FileKind::kPalmDatabase},
    {u"ebase", FileKind::kPalmDatabase}, {u"xelo", FileKind::kPalmDatabase}, {u"htm", FileKind::kHtml},
    {u"html", FileKind::kHtml},          {u"txt", FileKind::kPlainText},      {u"gif", FileKind::kBinary},
    {u"bmp", FileKind::kBinary},         {u"ogg", FileKind::kBinary, true},
    // Pictures the platform decodes.
    {u"jpg", FileKind::kBinary},         {u"jpeg", FileKind::kBinary},        {u"png", FileKind::kBinary},
};

constexpr const char16_t* kBookFileExtensions[] = {u"prc", u"xelo", u"txt", u"html", u"htm", u"pdb"};
// Counts the leading names of kBookFileExtensions, here prc and xelo; reordering that array
// changes the native list.
constexpr size_t kNativeBookExtensionCount = 2;
constexpr const char16_t* kBookExtensions[] = {u"prc", u"pdb", u"xelo"};

// Adds to what the array already holds; nothing is cleared first.
void AppendAll(std::span<const char16_t* const> names, TextStringArray& out) {
  for (const char16_t* name : names) {
    out.Append(TextString(name));
  }
}

// The row of a file path's extension; null for none.
const ExtensionRow* FindExtensionRow(const TextString& path) {
  // The selection is narrowed on a copy, because the path is const and must keep its own view.
  TextString extension(path);
  extension.SelectAll();
  extension.SelectExtension(false);
  if (extension.IsViewEmpty()) {
    return nullptr;
  }
  for (const ExtensionRow& row : kExtensions) {
    if (extension.MatchesWide(row.extension)) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

FileKind GetFileKind(const TextString& path) {
  const ExtensionRow* row = FindExtensionRow(path);
  return row != nullptr ? row->kind : FileKind::kNone;
}

bool IsAudioFile(const TextString& path) {
  const ExtensionRow* row = FindExtensionRow(path);
  return row != nullptr && row->audio;
}

void GetBookFileExtensions(TextStringArray& extensions) { AppendAll(kBookFileExtensions, extensions); }

void GetNativeBookExtensions(TextStringArray& extensions) {
  AppendAll(std::span(kBookFileExtensions, kNativeBookExtensionCount), extensions);
}

// Takes the bare extension, not a path: the whole view is compared with each name.
bool IsBookExtension(const TextString& extension) {
  for (const char16_t* name : kBookExtensions) {
    if (extension.MatchesWide(name)) {
      return true;
    }
  }
  return false;
}

}  // namespace nubrio
