#pragma once

// Compiling a server-side page from the place a path inside a document
// leads to: page text (kind 2) is translated into a script whose literal n
// is the page's literal n, then compiled; a stored program (kind 3) is
// loaded from the document's records, one record at a time, and validated.

#include <cstdint>

#include "script/compiler/ScriptCompileError.h"
#include "script/values/ScriptErrorCode.h"

namespace nubrio {

class Document;
class ScriptCompiler;
class ScriptProgram;
struct SubpathTarget;

enum class PageSourceKind : std::uint32_t {
  kText = 2,
  kStoredProgram = 3,
};

// Kind 2 reads section target.extra (0 when none) of the document's text
// from target.start up to target.end; kind 3 the records target.start + 1
// to target.end, as a record run counts them. Answers kNoMemory for a page
// that does not translate, kCannotParse for one that does not compile
// (with the compiler's report in error), kCannotLoad or the loader's error
// for a stored program, kCorruptData for one the records end inside, and
// kNotImplemented for any other kind.
ScriptErrorCode CompilePage(ScriptCompiler& engine, Document& source, const SubpathTarget& target,
                            ScriptProgram& program, ScriptCompileError* error = nullptr);

}  // namespace nubrio
