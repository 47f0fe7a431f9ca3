#pragma once

#include <string>

namespace nubrio {

class PalmDatabase;

// The log's records, one line each, in record order:
//   N text form=M,E "TEXT"
//   N use "TEXT" text=I count=C
//   N form text=I seq=S size=Z "NAME=VALUE"...   (an entry that runs on into
//                                                 the form's next record is
//                                                 shown where it starts)
//   N damaged                                    (a record that does not
//                                                 parse, or a form entry cut
//                                                 off)
// Texts are UTF-8; '"', '\' and control characters are escaped.
[[nodiscard]] std::string DumpLog(PalmDatabase& database);

}  // namespace nubrio
