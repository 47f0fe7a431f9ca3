#pragma once

// ScriptProgram: what the compiler makes and the executor runs. Code words,
// the pool of string literals, the functions declared in the text with the
// code ranges of their bodies, the declared names, and the labels that
// jumps name while the text is compiled. Programs are shared by reference
// count (pages, eval frames and function objects hold them) and have a
// stored form (ScriptProgram::Save, ScriptProgramLoader) so that a page need
// not be compiled again.

#include <cstdint>
#include <memory>
#include <span>

#include "core/containers/TypedPagedArray.h"
#include "core/text/StringSlice.h"
#include "core/text/StringSliceArray.h"
#include "core/text/StringSlicePool.h"
#include "script/objects/MemberRef.h"
#include "script/program/ScriptOperator.h"
#include "script/values/ScriptMemoryAccount.h"

namespace nubrio {

class ByteStream;

// The scope of top-level declarations, and "no function" in a declaration.
inline constexpr std::uint32_t kScriptTopLevel = 0xFFFFFFFF;
inline constexpr std::uint32_t kScriptNoLabel = 0xFFFFFFFF;

enum class ScriptDeclarationKind : std::uint32_t {
  kParameter = 0,
  kVariable = 1,
  kFunction = 2,
};

struct ScriptDeclaration {
  std::uint32_t scope = kScriptTopLevel;  // function table index, or top level
  std::uint32_t kind = 0;                 // a ScriptDeclarationKind
  std::uint32_t name = 0;                 // literal index
  std::uint32_t function = kScriptTopLevel;  // kind 2: the declared function's table index
};

enum class ScriptLiteralJump : std::uint8_t { kNone, kIfFalse, kIfTrue };

// A name pushed and resolved in the code, and what the executor learnt of
// it.
struct ScriptNameSite {
  // Only its value is used (see ScriptProgram::FindNameUse): the next
  // instruction to take it reads its value, and every instruction before
  // that reads only values and changes nothing.
  bool valueLoad = false;
  // Taken that way as the object of a member access ("." or "["), which
  // asks the object a variable holds for the member.
  bool memberBase = false;
  // Taken as the callee of a call that follows (its arguments may do
  // anything: the callee is read again at the call).
  bool callee = false;
  // Taken by the "++" or "--" right after it.
  bool increment = false;
  // Taken as the variable "=" stores into ("x = ..."), whatever the value
  // stored does first: the name's reference is what it was when the name
  // was read.
  bool assignTarget = false;
  // Taken as an argument of the call whose callee is this many places
  // below it on the stack, with nothing between that can change a
  // variable (0: none). A script function reads its arguments' values as
  // the call begins, so when the callee pushed for the call is one, the
  // value is what is used.
  std::uint32_t argumentOffset = 0;
  // For calls of this function: the name's member in the activation
  // object, -1 when the function declares no such name; the object's member
  // count at the call's start.
  std::uint32_t declaredFor = kScriptTopLevel;
  std::int32_t declared = -1;
  std::uint32_t layoutCount = 0;
  // declaredFor when the name is a variable of that function read for its
  // value (neither stored into nor a member's object), so that the run
  // loop asks one question for the most common name.
  std::uint32_t localReadFor = kScriptTopLevel;
  // The object (by serial) the name was last found on when it was the only
  // one to ask, and what it answered.
  std::uint64_t foundOn = 0;
  MemberRef found;
  // The dynamic member whose value is the found member's, or -1.
  std::int32_t plainIndex = -1;
  // The script function (by serial) last called by its name here, or,
  // with the top bit set, the last object found to be no callee the quick
  // path takes (no function, or held by no dynamic object).
  std::uint64_t calleeSerial = 0;
  // The integer literal and the operator of numbers (arithmetic, "+" or a
  // comparison) that take the value next ("n - 1", "i < 10"), kNone when
  // anything else follows; and the conditional jump that takes a
  // comparison's answer, when one does. Read from the code once, so that
  // each run of the site does not decode the instructions again.
  ScriptOperatorAction literalAction = ScriptOperatorAction::kNone;
  std::uint32_t literalOperator = 0;
  std::int32_t literal = 0;
  ScriptLiteralJump literalJump = ScriptLiteralJump::kNone;
  std::uint32_t jumpTarget = 0;
  // The name pushed and resolved where the jump lands, when one is; and
  // the statement's line where it falls through, when a line instruction
  // is there.
  ScriptNameSite* targetName = nullptr;
  bool fallHasLine = false;
  std::uint32_t fallLine = 0;
  // Or, in place of the literal, a second name pushed and resolved, whose
  // site this is ("a < b", "i + n"); and the words from the operand's push
  // to the operator's end (4 with a literal, 5 with a name).
  ScriptNameSite* operandName = nullptr;
  std::uint32_t operationWords = 0;
  // A return of the value follows at once ("return n").
  bool returned = false;
  // The name pushed and resolved right after what this one takes (its
  // resolve, or the operation after it), when one is ("f(a, b)",
  // "f(n - 1, m)"): read with it when both are a call's variables.
  ScriptNameSite* nextName = nullptr;
};

// A member of an object named by a pushed text ("o.name"), and what the
// executor learnt of it.
struct ScriptMemberSite {
  // How the member's reference is taken, as for a name (ScriptNameSite).
  bool valueLoad = false;
  std::uint32_t argumentOffset = 0;
  bool assignTarget = false;
  // What the access found last on a dynamic object: the member's index in
  // the layout it found it in (by serial), or in the object (by serial)
  // that keeps its names itself.
  std::uint64_t layoutSerial = 0;
  std::uint64_t objectSerial = 0;
  std::int32_t index = -1;
  // What a "=" into a member its object lacked did last: the layout it
  // found the object in and the one the new member moved it to (by
  // serials), so that the next object of the first layout moves without
  // looking for the name.
  std::uint64_t grownFromSerial = 0;
  std::uint64_t grownToSerial = 0;
};

struct ScriptFunctionRange {
  std::uint32_t start = 0;  // first word of the body
  std::uint32_t end = 0;    // one past the last
};

class ScriptProgram {
 public:
  // A new empty program with no reference yet; null when memory runs out.
  [[nodiscard]] static ScriptProgram* Create();
  ScriptProgram(const ScriptProgram&) = delete;
  ScriptProgram& operator=(const ScriptProgram&) = delete;

  // Counted references; the last release deletes the program.
  void AddRef() { ++m_references; }
  void Release();

  // Code.
  [[nodiscard]] std::uint32_t GetCodeCount() const { return m_code.Count(); }
  [[nodiscard]] std::uint32_t GetCodeWord(std::uint32_t i) const { return m_code.Get(i); }
  // The code words in one block, for the executor's loop; made on the first
  // call once the code is complete. Null when memory runs out.
  [[nodiscard]] const std::uint32_t* GetFlatCode();
  [[nodiscard]] bool AppendCode(std::uint32_t word);
  [[nodiscard]] bool AppendOperand(std::uint32_t word) { return AppendCode(word); }
  [[nodiscard]] bool AppendDouble(std::uint32_t low, std::uint32_t high) {
    return AppendCode(low) && AppendCode(high);
  }
  [[nodiscard]] bool AppendBoolean(bool value) { return AppendCode(value ? 1 : 0); }
  // Replaces word i (below the count).
  void SetCodeWord(std::uint32_t i, std::uint32_t word) { m_code.At(i) = word; }

  // Literals. AddLiteral reuses one of the last three literals when it is
  // equal, else appends a copy (short ones packed into shared blocks when
  // intern is set). On failure the error flag is set and 0 returned.
  [[nodiscard]] std::uint32_t GetLiteralCount() const { return m_literals.Count(); }
  [[nodiscard]] const StringSlice& GetLiteral(std::uint32_t i) const { return m_literals.Get(i); }
  std::uint32_t AddLiteral(const StringSlice& text, bool intern);
  std::uint32_t AddLiteralChars(const char16_t* chars, std::uint32_t count);
  // A new last literal sharing the text's characters, never merged with an
  // equal one: a server page's literal n must stay literal n.
  std::uint32_t AppendLiteral(const StringSlice& text);
  // The name code of literal i as a member name (0 for texts that are no
  // script name), worked out once per literal.
  [[nodiscard]] std::uint32_t GetLiteralNameCode(std::uint32_t i);

  // Labels, used while compiling: a label's value is a word index, or
  // kScriptNoLabel until bound.
  std::uint32_t NewLabel();
  // The label takes the current code count (not once the error flag is set).
  void BindLabel(std::uint32_t label);
  std::uint32_t NewLabelHere();
  [[nodiscard]] std::uint32_t GetLabelCount() const { return m_labels.Count(); }
  // Every jump's label operand becomes the label's word index; a label that
  // is unknown or not bound to a place in the code sets the error flag. The
  // labels are then dropped.
  void ResolveJumps();

  // Declarations and functions. A function declaration also gets a function
  // table entry, whose index is stored in the record and returned.
  std::uint32_t Declare(const ScriptDeclaration& record);
  void SetFunctionRange(std::uint32_t function, std::uint32_t start, std::uint32_t end);
  [[nodiscard]] std::uint32_t GetDeclarationCount() const { return m_declarations.Count(); }
  [[nodiscard]] const ScriptDeclaration& GetDeclaration(std::uint32_t i) const { return m_declarations.Get(i); }
  [[nodiscard]] std::uint32_t GetFunctionCount() const { return m_functions.Count(); }
  [[nodiscard]] const ScriptFunctionRange& GetFunction(std::uint32_t i) const { return m_functions.Get(i); }
  // The code range of a function, or of the main code for kScriptTopLevel;
  // false for an index beyond the table.
  [[nodiscard]] bool GetCodeRange(std::uint32_t function, std::uint32_t& start, std::uint32_t& end) const;
  // The declarations of one scope in list order, as indexes into the
  // declaration table (grouped once, on the first call). False for a scope
  // beyond the function table, or when memory runs out.
  [[nodiscard]] bool GetScopeDeclarations(std::uint32_t scope, std::span<const std::uint32_t>& declarations);

  // What the executor knows of the name pushed and resolved at pc (a
  // push-name followed by a resolve): made for the whole code on the first
  // call; null for any other pc, or when memory runs out.
  [[nodiscard]] ScriptNameSite* GetNameSite(std::uint32_t pc) {
    if (!m_nameSitesFound && !FindNameSites()) {
      return nullptr;
    }
    return pc < m_siteWordCount ? m_nameSiteAt[pc] : nullptr;
  }
  // The same for every word below end at once, indexed by pc, so that a
  // frame running code that ends there asks the program once rather than
  // at every name it runs; null when memory runs out, or for code added
  // after the sites were found (which has none).
  [[nodiscard]] ScriptNameSite* const* GetNameSiteTable(std::uint32_t end) {
    return (m_nameSitesFound || FindNameSites()) && end <= m_siteWordCount ? m_nameSiteAt.get() : nullptr;
  }
  // The same for a text pushed at pc as the member a "." takes.
  [[nodiscard]] ScriptMemberSite* GetMemberSite(std::uint32_t pc) {
    if (!m_nameSitesFound && !FindNameSites()) {
      return nullptr;
    }
    const std::uint32_t site = m_memberSiteOfWord != nullptr && pc < m_siteWordCount ? m_memberSiteOfWord[pc] : 0;
    return site != 0 ? &m_memberSites[site - 1] : nullptr;
  }
  [[nodiscard]] bool IsValueLoad(std::uint32_t pc) {
    const ScriptNameSite* site = GetNameSite(pc);
    return site != nullptr && site->valueLoad;
  }
  // Where a function's call finds a name among its own declarations: the
  // index of its member in the function's activation object as the call
  // makes it (the last of that name), or -1; and how many members that
  // object has when the call starts. False when memory runs out.
  [[nodiscard]] bool FindDeclaredMember(std::uint32_t function, const StringSlice& name, std::int32_t& index,
                                        std::uint32_t& layoutCount);

  // About what the program holds in bytes (its code twice: the paged and
  // the flat copy).
  [[nodiscard]] std::uint64_t GetMemorySize() const;
  // Charges that size to the account until the program goes: a program
  // that a script compiled (eval) counts against its heap's budget.
  void ChargeTo(ScriptMemoryAccount& account);

  // Set by any append that failed; such a program must not be run or saved.
  [[nodiscard]] bool HasError() const { return m_error; }
  void SetError() { m_error = true; }
  // No declaration, function, code word or literal.
  [[nodiscard]] bool IsEmpty() const;

  // The stored form, with the literals in the code page. False (nothing
  // written) when the error flag is set or a literal cannot be converted.
  [[nodiscard]] bool Save(ByteStream& stream, std::int32_t codePage) const;

 private:
  friend class ScriptProgramLoader;

  ScriptProgram();
  ~ScriptProgram();

  [[nodiscard]] bool GroupScopes();
  void DropScopeGroups();

  TypedPagedArray<std::uint32_t> m_labels;
  TypedPagedArray<ScriptFunctionRange> m_functions;
  TypedPagedArray<ScriptDeclaration> m_declarations;
  TypedPagedArray<std::uint32_t> m_code;
  StringSliceArray m_literals;
  StringSlicePool m_intern;
  bool m_error = false;
  std::uint32_t m_references = 0;
  ScriptMemoryCharge m_charge;

  // Filled lazily for the executor: name codes of literals (all bits set:
  // not worked out yet) and declaration indexes grouped by scope, top level
  // first, with where each scope's group starts.
  TypedPagedArray<std::uint32_t> m_literalCodes;
  std::uint32_t* m_scopeOrder = nullptr;
  std::uint32_t* m_scopeStarts = nullptr;
  std::unique_ptr<std::uint32_t[]> m_flatCode;
  std::uint32_t m_flatCount = 0;
  // Per code word a member site's index + 1 (0: none; no list when the
  // program has no member site), and the sites.
  std::unique_ptr<std::uint32_t[]> m_memberSiteOfWord;
  std::uint32_t m_siteWordCount = 0;
  std::unique_ptr<ScriptNameSite[]> m_nameSites;
  // Per code word its name site, or null: the run loop's lookup is one load.
  std::unique_ptr<ScriptNameSite*[]> m_nameSiteAt;
  std::unique_ptr<ScriptMemberSite[]> m_memberSites;
  bool m_nameSitesFound = false;
  [[nodiscard]] bool FindNameSites();
  // How the value of the name pushed at pc is taken.
  enum class NameUse : std::uint8_t { kOther, kValue, kMemberBase, kCallee, kArgument, kAssignTarget };
  [[nodiscard]] NameUse FindNameUse(std::uint32_t pc, std::uint32_t& argumentOffset) const;
  // How the value pushed just before the instruction at "at" is taken.
  [[nodiscard]] NameUse FindUseFrom(std::uint32_t at, std::uint32_t& argumentOffset) const;
};

// A counted reference to a program.
class ScriptProgramRef {
 public:
  ScriptProgramRef() = default;
  explicit ScriptProgramRef(ScriptProgram* program) { Assign(program); }
  ScriptProgramRef(const ScriptProgramRef& other) { Assign(other.m_program); }
  ScriptProgramRef& operator=(const ScriptProgramRef& other) {
    Assign(other.m_program);
    return *this;
  }
  ~ScriptProgramRef() { Assign(nullptr); }

  void Assign(ScriptProgram* program) {
    if (program != nullptr) {
      program->AddRef();
    }
    if (m_program != nullptr) {
      m_program->Release();
    }
    m_program = program;
  }
  [[nodiscard]] ScriptProgram* Get() const { return m_program; }
  [[nodiscard]] ScriptProgram* operator->() const { return m_program; }
  [[nodiscard]] explicit operator bool() const { return m_program != nullptr; }

 private:
  ScriptProgram* m_program = nullptr;
};

}  // namespace nubrio
