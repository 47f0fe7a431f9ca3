#pragma once

// The lines that list a side file's bookmarks, both sort groups in order:
// GROUP START END POSITION SECOND KIND FLAGS TEXT, the text (offset 28)
// in UTF-8 with CR and LF written as \r and \n, or "-" when there is none.

#include <iosfwd>

namespace nubrio {

class AnnotationFile;

void ListAnnotations(AnnotationFile& file, std::ostream& out);

}  // namespace nubrio
