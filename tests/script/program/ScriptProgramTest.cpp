/*
 * Builds script programs by compiling text or by appending code words, writes them to their stored
 * byte form and loads them back in pieces of a chosen size. Compile feeds Save, Save's bytes feed
 * Load, and a loaded program is judged by its disassembly, by the result of running it or by the
 * error the loader gives. StoredX supplies a tiny hand-written program in which single fields are
 * replaced to provoke one rejection at a time. Loading has three outcomes that the tests keep
 * apart: an error, a complete program, and no error but still waiting for bytes.
 */
#include "script/program/ScriptProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "core/stream/ByteStream.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/program/ScriptDisassembler.h"
#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptProgramLoader.h"
#include "tests/script/support/ScriptRun.h"

namespace nubrio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Uses EXPECT and not ASSERT, because the ASSERT macros return without a value and do not compile
// in a function that returns one. A failed compile is reported with its text, and the program is
// handed back as it is.
ScriptProgramRef Compile(std::string_view text) {
  ScriptCompiler engine;
  ScriptProgramRef program(ScriptProgram::Create());
  ScriptCompileError error;
  const std::u16string units = test::Utf16(text);
  EXPECT_TRUE(engine.CompileText(StringSlice(units), *program.Get(), error)) << text;
  return program;
}

Bytes Save(const ScriptProgram& program, std::int32_t codePage = 65001) {
  ByteStream stream;
  EXPECT_TRUE(program.Save(stream, codePage));
  Bytes bytes(stream.Size());
  // Writing leaves the stream at its end, so it goes back to 0 before the bytes are taken.
  stream.SetPosition(0);
  stream.TakeBytesRaw(bytes.data(), stream.Size());
  return bytes;
}

// What came of feeding a stored form to a loader. complete can be false with no error, when the
// bytes end early, so callers check both.
struct Loaded {
  ScriptErrorCode error = ScriptErrorCode::kNone;
  bool complete = false;
  ScriptProgramRef program;
};

Loaded Load(const Bytes& bytes, std::size_t piece) {
  Loaded loaded;
  loaded.program.Assign(ScriptProgram::Create());
  ScriptProgramLoader loader(*loaded.program.Get());
  // Feeds at most piece bytes per call and stops at the first error, so a later call cannot
  // replace it. The last piece may be shorter: 50 bytes in pieces of 7 go as seven full pieces and
  // one of 1. piece must not be 0, or at would not advance.
  for (std::size_t at = 0; at < bytes.size() && !IsError(loaded.error); at += piece) {
    loaded.error = loader.Load(std::span<const std::uint8_t>(bytes.data() + at, std::min(piece, bytes.size() - at)));
  }
  // The loop makes no call for an empty input; this one lets the loader answer to zero bytes.
  if (bytes.empty()) {
    loaded.error = loader.Load(std::span<const std::uint8_t>());
  }
  loaded.complete = loader.IsComplete();
  return loaded;
}

// Running this gives 41café €0121.5: g(20, 1) is 41, the loop appends 0, 1 and 2 to the text, and
// 1.5 is joined last. h is declared but not called.
constexpr const char* kSample =
    "function g(a, b) { var t = a * 2; function h() { return 'h\\u00e9'; } return t + b; }\n"
    "s = 'caf\xC3\xA9 \xE2\x82\xAC'; for (i = 0; i < 3; i++) { s = s + i; }\n"
    "result = g(20, 1) + s + 1.5;";

TEST(ScriptProgramTest, LiteralsAreReusedWithinTheLastThree) {
  ScriptProgramRef once = Compile("a = 'x'; b = 'x';");
  EXPECT_EQ(once->GetLiteralCount(), 3u);  // a, x, b
  // The names b, c, d and e come between the two texts here, more than the three literals that are
  // looked back over, so x is stored again. In the first program only b lies between them.
  ScriptProgramRef again = Compile("a = 'x'; b = 1; c = 2; d = 3; e = 'x';");
  std::uint32_t copies = 0;
  for (std::uint32_t i = 0; i < again->GetLiteralCount(); ++i) {
    copies += again->GetLiteral(i).View() == u"x" ? 1 : 0;
  }
  EXPECT_EQ(copies, 2u);
}

TEST(ScriptProgramTest, LabelsAreDroppedOnceJumpsAreResolved) {
  ScriptProgramRef straight = Compile("a = 1;");
  EXPECT_EQ(straight->GetLabelCount(), 0u);
  // A loop jumps back to its test and out past its body, so it needs labels while it is compiled;
  // none may remain afterwards.
  ScriptProgramRef loop = Compile("while (a) { a = a - 1; }");
  EXPECT_EQ(loop->GetLabelCount(), 0u);
  // A hand-built jump whose operand is a label without a place. ResolveJumps has no target to
  // write for it, so the program must be marked as failed rather than keep the label number as if
  // it were an address.
  ScriptProgramRef broken(ScriptProgram::Create());
  (void)broken->AppendCode(MakeCodeWord(ScriptOpcode::kJump, 1));
  (void)broken->AppendOperand(broken->NewLabel());  // never bound
  broken->ResolveJumps();
  EXPECT_TRUE(broken->HasError());
}

TEST(ScriptProgramTest, StoredFormLoadsBackWholeAndByteByByte) {
  ScriptProgramRef program = Compile(kSample);
  const Bytes bytes = Save(*program.Get());
  const std::string listing = DisassembleScriptProgram(*program.Get());
  // Pieces of 1, 3 and 7 cut the four-byte code words and the longer integers at shifting places,
  // so the loader has to carry partly read values from one call to the next.
  for (std::size_t piece : {bytes.size(), std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
    const Loaded loaded = Load(bytes, piece);
    ASSERT_FALSE(IsError(loaded.error)) << piece;
    ASSERT_TRUE(loaded.complete) << piece;
    EXPECT_EQ(DisassembleScriptProgram(*loaded.program.Get()), listing) << piece;
    EXPECT_EQ(test::RunProgramText(*loaded.program.Get()).result, "41café €0121.5");
  }
}

TEST(ScriptProgramTest, LiteralsTravelInTheChosenCodePage) {
  ScriptProgramRef program = Compile("result = 'caf\xC3\xA9';");
  const Bytes utf8 = Save(*program.Get());
  const Bytes latin = Save(*program.Get(), 1252);
  // é is two bytes in UTF-8 and one in 1252; 65001 takes a byte more than 1252.
  EXPECT_EQ(utf8.size(), latin.size() + 2);
  const Loaded loaded = Load(latin, latin.size());
  ASSERT_TRUE(loaded.complete);
  EXPECT_EQ(test::RunProgramText(*loaded.program.Get()).result, "café");
  // A code page that cannot be used must leave the stream empty, with no partial header for the
  // caller to discard.
  ByteStream stream;
  EXPECT_FALSE(program->Save(stream, 12345));
  EXPECT_EQ(stream.Size(), 0u);
}

// The stored form of "x = 1;": header, then the five instructions, then the literal.
Bytes StoredX() {
  return {0, 0, 0, 1, 0x80, 0x80, 0x89, 0x81, 0x69, 0x7B, 0x83, 0x81,  //
          1, 0, 0, 9, 0, 0, 0, 0,                                       // push-name #0
          0, 0, 0, 3,                                                   // resolve
          1, 0, 0, 7, 0, 0, 0, 1,                                       // push-integer 1
          1, 0, 0, 2, 0, 0, 0, 0x1E,                                    // operator =
          1, 0, 0, 4, 0, 0, 0, 1,                                       // pop 1
          0x81, 'x'};
}

TEST(ScriptProgramTest, MalformedStoredForms) {
  // The unchanged form has to load first; otherwise the refusals below could have another cause
  // than the replaced bytes.
  ASSERT_TRUE(Load(StoredX(), 1).complete);
  // at counts bytes in StoredX. Bytes 0 to 3 hold the version. Integers follow, seven bits a byte,
  // lowest group first, with the high bit set on the last byte: 0x69 0x7B 0x83 is 105 + 123 * 128
  // + 3 * 16384 = 65001. Code starts at byte 12 in words with the highest byte first; the top byte
  // is the operand count, the low byte the opcode. So 1 at byte 20 gives resolve an operand, and 2
  // at byte 40 makes pop claim one word more than the code has.
  struct Case {
    const char* what;
    std::size_t at;
    std::vector<std::uint8_t> bytes;  // replace from at
    ScriptErrorCode error;
  } cases[] = {
      {"format version 2", 3, {2}, ScriptErrorCode::kNewerFormat},
      {"literal index past the pool", 19, {5}, ScriptErrorCode::kCorruptData},
      {"opcode 15", 23, {15}, ScriptErrorCode::kCorruptData},
      {"opcode 0", 23, {0}, ScriptErrorCode::kCorruptData},
      {"resolve with an operand", 20, {1}, ScriptErrorCode::kCorruptData},
      {"operand past the code", 40, {2}, ScriptErrorCode::kCorruptData},
      {"literal longer than the total", 48, {0x82}, ScriptErrorCode::kCorruptData},
      {"literal total larger than the literals", 11, {0x82}, ScriptErrorCode::kCorruptData},
      {"code page the platform lacks", 8, {0x01, 0x01, 0x81}, ScriptErrorCode::kCorruptData},
      {"count over its limit", 6, {0x00, 0x00, 0x00, 0x40, 0x80}, ScriptErrorCode::kCorruptData},
      {"variable-length integer of six bytes", 4, {0, 0, 0, 0, 0, 0x80}, ScriptErrorCode::kCorruptData},
      {"more functions than declarations", 5, {0x81}, ScriptErrorCode::kCorruptData},
  };
  for (const Case& c : cases) {
    Bytes bytes = StoredX();
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
      bytes[c.at + i] = c.bytes[i];
    }
    // Whole and byte by byte must end in the same error, so a check may not depend on how much of
    // the form is at hand.
    for (std::size_t piece : {bytes.size(), std::size_t{1}}) {
      const Loaded loaded = Load(bytes, piece);
      EXPECT_EQ(loaded.error, c.error) << c.what << ", pieces of " << piece;
      // The failure is recorded in the program as well, so code that holds only the program can
      // see it.
      EXPECT_TRUE(loaded.program->HasError()) << c.what;
    }
  }
  // Ending early is no failure: the loader waits for the rest.
  Bytes cut = StoredX();
  // Drops the x itself: the loader has read that a literal of one byte is to come and has not
  // received it.
  cut.pop_back();
  const Loaded waiting = Load(cut, 1);
  EXPECT_FALSE(IsError(waiting.error));
  EXPECT_FALSE(waiting.complete);
}

TEST(ScriptProgramTest, TablesMustAgreeWithTheCode) {
  ScriptProgramRef program = Compile("function f(a) { while (a) { a = a - 1; } return a; } x = f(3);");
  const Bytes good = Save(*program.Get());
  ASSERT_TRUE(Load(good, good.size()).complete);
  // The declarations come right after the 12-byte header (every count and
  // the code page of this program take one byte but the code page and the
  // code count, which take three and one).
  const std::size_t header = 4 + 1 + 1 + 1 + 1 + 3 + 1;
  // Each replaced byte has its high bit set, so it ends the variable-length integer it lies in;
  // the low seven bits are 5, 3, 112 and 0 in turn. The form keeps its length.
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t byte;
  } cases[] = {
      {"scope past the function table", header, 0x85},
      {"unknown kind", header + 5 + 1, 0x83},
      {"name past the literals", header + 5 + 2, 0xF0},
      {"function index of a variable", header + 5 + 3 + 5, 0x80},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    bytes[c.at] = c.byte;
    EXPECT_EQ(Load(bytes, bytes.size()).error, ScriptErrorCode::kCorruptData) << c.what;
  }
}

TEST(ScriptProgramTest, JumpsAndFunctionsMustLandOnInstructions) {
  ScriptProgramRef program(ScriptProgram::Create());
  const ScriptDeclaration function{kScriptTopLevel, 2, program->AddLiteral(StringSlice(std::u16string_view(u"f")), false),
                                   kScriptTopLevel};
  const std::uint32_t index = program->Declare(function);
  (void)program->AppendCode(MakeCodeWord(ScriptOpcode::kPushInteger, 1));
  (void)program->AppendOperand(7);
  (void)program->AppendCode(MakeCodeWord(ScriptOpcode::kJump, 1));
  (void)program->AppendOperand(0);
  // The code is four words: push-integer at 0, its 7 at 1, jump at 2 and its target at 3. Jump
  // targets and function ranges count words, so a target or a start at 1 or 3 would lie inside an
  // instruction.
  program->SetFunctionRange(index, 0, 4);
  EXPECT_TRUE(ValidateScriptProgram(*program.Get()));
  program->SetCodeWord(3, 1);  // into the integer's operand
  EXPECT_FALSE(ValidateScriptProgram(*program.Get()));
  program->SetCodeWord(3, 4);  // the end of the code is a boundary
  EXPECT_TRUE(ValidateScriptProgram(*program.Get()));
  // The jump is valid again by now, so this refusal comes from the range alone: its start, word 1,
  // is an operand.
  program->SetFunctionRange(index, 1, 4);
  EXPECT_FALSE(ValidateScriptProgram(*program.Get()));
}

// Stored programs the fuzz target found, loaded as it loads them (the first
// byte chooses the piece size) and run as it runs them (within its step
// budget, or to their end): each stops with its error, or at its budget,
// and leaves no cell behind.
TEST(ScriptProgramTest, FoundStoredProgramsEndWithTheirErrors) {
  constexpr std::uint64_t kTargetSteps = 2000;
  const struct {
    const char* seed;
    // 0 sets no budget, which lets doubling_text run until its error.
    std::uint64_t steps;
    std::uint32_t code;
    bool ended;
  } cases[] = {
      // Appends a text to itself until the memory budget stops it.
      {"doubling_text", 0, 1, true},
      // Each step works on texts near the memory budget's size: the
      // characters they copy spend the steps long before 2000 instructions.
      {"long_text_steps_1", kTargetSteps, 0, false},
      {"long_text_steps_2", kTargetSteps, 0, false},
  };
  for (const auto& c : cases) {
    const std::filesystem::path path =
        std::filesystem::path(NUBRIO_SOURCE_DIR) / "fuzz/corpus/script_program" / c.seed;
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep this line from being parsed as the declaration of a function.
    const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << path;
    // The remainder plus 1 keeps the piece between 1 and 16, so it cannot be 0, with which Load
    // would not advance. The stored form itself starts at the second byte.
    const Loaded loaded = Load(Bytes(bytes.begin() + 1, bytes.end()), bytes[0] % 16 + 1);
    ASSERT_FALSE(IsError(loaded.error)) << c.seed;
    ASSERT_TRUE(loaded.complete) << c.seed;
    const test::ScriptRunOutcome outcome = test::RunProgramText(*loaded.program.Get(), 0, c.steps);
    EXPECT_EQ(outcome.runCode, c.code) << c.seed;
    EXPECT_EQ(outcome.ended, c.ended) << c.seed;
    EXPECT_EQ(outcome.liveCells, 0u) << c.seed;
  }
}

TEST(ScriptProgramTest, LoadingIntoAProgramThatHoldsCodeIsRefused) {
  ScriptProgramRef program = Compile("x = 1;");
  // StoredX is a valid form, as MalformedStoredForms shows, so the refusal is due to the program,
  // which already holds code. The second call checks that the loader keeps refusing and does not
  // start over.
  ScriptProgramLoader loader(*program.Get());
  const Bytes bytes = StoredX();
  EXPECT_EQ(loader.Load(std::span<const std::uint8_t>(bytes)), ScriptErrorCode::kUnhandledException);
  EXPECT_EQ(loader.Load(std::span<const std::uint8_t>(bytes)), ScriptErrorCode::kUnhandledException);
}

}  // namespace
}  // namespace nubrio
