/*
 * Fills a script program from a place in a document, choosing the way by the target's kind. Page
 * text goes through the translator; its literals enter the program first, and its output pieces
 * are joined into one script for the compiler. A stored program is fed to a loader record by
 * record until the loader has all of it. A failure can leave the program partly filled, so a
 * caller should use it only after kNone.
 */
#include "book/serverpage/CompilePage.h"

#include "book/document/Document.h"
#include "book/stream/MemoryTextStream.h"
#include "core/palm/PalmDatabase.h"
#include "core/text/ClippedTextBlockProvider.h"
#include "core/text/StreamTextBlockProvider.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/program/ScriptProgram.h"
#include "script/program/ScriptProgramLoader.h"
#include "script/server/ServerPageTranslator.h"

namespace nubrio {

namespace {

ScriptErrorCode CompileText(ScriptCompiler& engine, TextStream& text, const SubpathTarget& target,
                            ScriptProgram& program, ScriptCompileError* error) {
  if (target.end == SubpathTarget::kNone || target.start == SubpathTarget::kNone || target.end < target.start) {
    return ScriptErrorCode::kCannotLoad;
  }
  const std::uint32_t section = target.extra == SubpathTarget::kNone ? 0 : target.extra;
  StreamTextBlockProvider blocks(text);
  // The clip sets where the page's text ends; where it begins is set by the Rewind below.
  ClippedTextBlockProvider page(blocks, target.end);
  ServerPageTranslator translator;
  translator.SetSource(&page, section);
  translator.Rewind(target.start);
  if (translator.Fill() != PageTranslation::kDone) {
    return ScriptErrorCode::kNoMemory;
  }
  // Literal n of the page must be literal n of the program: they come
  // first, one each, before the compiler adds (and merges) its own.
  const StringSliceArray& literals = translator.GetLiterals();
  for (std::uint32_t i = 0; i < literals.Count(); ++i) {
    (void)program.AppendLiteral(literals.Get(i));
  }
  MemoryTextStream script;
  const StringSliceArray& output = translator.GetOutput();
  for (std::uint32_t i = 0; i < output.Count(); ++i) {
    if (!script.AppendPiece(output.Get(i))) {
      return ScriptErrorCode::kNoMemory;
    }
  }
  // The results of AppendLiteral are dropped above because the program remembers a failure, so
  // this one test covers all the literals.
  if (program.HasError()) {
    return ScriptErrorCode::kNoMemory;
  }
  StreamTextBlockProvider scriptBlocks(script);
  ScriptCompileError compileError;
  if (!engine.Compile(scriptBlocks, 0, 0, script.GetTextLength(), program, compileError)) {
    if (error != nullptr) {
      *error = compileError;
    }
    return ScriptErrorCode::kCannotParse;
  }
  return ScriptErrorCode::kNone;
}

ScriptErrorCode LoadStored(PalmDatabase* database, const SubpathTarget& target, ScriptProgram& program) {
  // Record target.start itself is not part of the program: with start 4 and end 7, records 5, 6
  // and 7 are loaded. The sum is made in 64 bits so that adding 1 cannot wrap to 0.
  const std::uint64_t first = std::uint64_t{target.start} + 1;
  const std::uint64_t last = target.end;
  if (database == nullptr || target.start == SubpathTarget::kNone || last < first ||
      last >= database->GetRecordCount()) {
    return ScriptErrorCode::kCannotLoad;
  }
  ScriptProgramLoader loader(program);
  // Stops as soon as the loader is complete, leaving later records of the run unread.
  for (std::uint64_t index = first; index <= last && !loader.IsComplete(); ++index) {
    RecordPtr record = database->GetRecord(static_cast<std::uint16_t>(index), false);
    if (!record) {
      return ScriptErrorCode::kCannotLoad;
    }
    const ScriptErrorCode error = loader.Load(record->GetBytes());
    // Given back before the error is looked at, so that a failed load does not leave the record
    // held.
    database->ReleaseRecord(std::move(record), false);
    if (IsError(error)) {
      return error;
    }
  }
  return loader.IsComplete() ? ScriptErrorCode::kNone : ScriptErrorCode::kCorruptData;
}

}  // namespace

ScriptErrorCode CompilePage(ScriptCompiler& engine, Document& source, const SubpathTarget& target,
                            ScriptProgram& program, ScriptCompileError* error) {
  switch (static_cast<PageSourceKind>(target.kind)) {
    case PageSourceKind::kText: {
      TextStream* text = source.GetReader();
      return text != nullptr ? CompileText(engine, *text, target, program, error) : ScriptErrorCode::kCannotLoad;
    }
    case PageSourceKind::kStoredProgram:
      return LoadStored(source.GetPalmDatabase(), target, program);
    default:
      return ScriptErrorCode::kNotImplemented;
  }
}

}  // namespace nubrio
