#pragma once

// Where a book's annotation file lies. A book's file is named after it: its
// path with the extension replaced by ".vrp" ("long.txt" -> "long.vrp").
// Books of one base name in one folder ("long.txt", "long.pdb") would share
// that name, so it goes to the first of them that opens its file; the
// identity stamp the file then carries tells the others that it is not
// theirs, and each of them keeps a file under its whole file name
// ("long.pdb.vrp"). A file whose stamp names another text is still the
// book's own when no other book of the folder could claim its name: the
// book's text changed, and attaching the new identity resets it.
//
// Earlier versions wrote "long.vrp " for a book with a four-letter
// extension ("long.html"): the name was padded with blanks to the length of
// the extension. Such a file is found, and renamed once when the book's
// file is next opened for writing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/DocumentKey.h"

namespace nubrio {

enum class AnnotationLookup {
  // The book's existing file; empty when it has none.
  kReading,
  // The book's existing file, an old padded name renamed; else where a new
  // one goes. Empty only when every name is another book's.
  kWriting,
};

// The book's path with its extension replaced by ".vrp", ".vrp" added when
// it has none.
[[nodiscard]] std::u16string AnnotationPathOf(std::u16string_view bookPath);

// Whether a file is at a path; a caller that already listed the folder
// answers from its listing, so that looking for a book's file reads no
// folder again. Empty: the file system is asked.
using AnnotationFileExists = std::function<bool(const std::u16string& path)>;

// Where the book's file most likely is, without reading one: under the
// book's whole file name when exists says a file is there, else under the
// book's name. For checks of change times that must stay cheap.
[[nodiscard]] std::u16string GuessAnnotationPath(std::u16string_view bookPath,
                                                 const AnnotationFileExists& exists = {});

// The stamp of the annotation file at a path that is open in this process,
// which may not have reached the disk yet; none when no file is open there.
using OpenAnnotationStamp = std::function<std::optional<uint32_t>(std::u16string_view path)>;

// Where the book's annotation file is; identity says which stamps are the
// book's. Without an identity (a tool that has only the book's path), a
// file under the book's whole name is taken first, else the one under its
// name.
[[nodiscard]] std::u16string FindAnnotationPath(std::u16string_view bookPath, BookIdentity& identity,
                                                AnnotationLookup lookup, const OpenAnnotationStamp& openStamp,
                                                const AnnotationFileExists& exists = {});

}  // namespace nubrio
