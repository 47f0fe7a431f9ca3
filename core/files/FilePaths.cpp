/*
 * Decides whether a path starts at the root by stepping a cursor over a local copy, leaving the
 * caller's string untouched.
 */
#include "core/files/FilePaths.h"

namespace nubrio {

bool IsAbsolutePath(const TextString& path) {
  TextString whole;
  whole.CopyRaw(path);
  whole.SelectAll();
  TextCursor cursor;
  uint32_t first = whole.NextCharAt(cursor);
  if (cursor.offset >= whole.GetByteLength() || first != '\\') {
    return false;
  }
  static_cast<void>(whole.NextCharAt(cursor));
  return cursor.offset < whole.GetByteLength();
}

}  // namespace nubrio
