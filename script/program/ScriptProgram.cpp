/*
 * Holds a compiled script as paged arrays of code words, literals, labels, functions and
 * declarations. While it is built, code is appended and jumps carry label numbers, which
 * ResolveJumps replaces with word indexes once the labels are bound. Failed appends set m_error
 * and often return 0, which is also a valid index, so the error flag decides whether the result
 * counts. Name codes of literals and the grouping of declarations by scope are worked out on first
 * request and kept.
 */
#include "script/program/ScriptProgram.h"

#include <new>

#include "script/names/ScriptName.h"
#include "script/program/ScriptOpcode.h"

namespace nubrio {

namespace {

// Pages of 2^10 = 1024 code words.
constexpr std::uint8_t kCodePageShift = 10;
constexpr std::uint32_t kLiteralReuseWindow = 3;
constexpr std::uint32_t kInternBlockSize = 60;
// Marks a cache entry not looked up yet, so it must differ from any result of ScriptNames::Lookup,
// including kNoNameCode.
constexpr std::uint32_t kCodeNotWorkedOut = 0xFFFFFFFF;

bool IsJump(std::uint32_t opcode) {
  return opcode == static_cast<std::uint32_t>(ScriptOpcode::kJump) ||
         opcode == static_cast<std::uint32_t>(ScriptOpcode::kJumpIfFalse) ||
         opcode == static_cast<std::uint32_t>(ScriptOpcode::kJumpIfTrue);
}

}  // namespace

ScriptProgram::ScriptProgram() : m_code(kCodePageShift) { m_intern.Reset(kInternBlockSize); }

ScriptProgram::~ScriptProgram() { DropScopeGroups(); }

ScriptProgram* ScriptProgram::Create() { return new (std::nothrow) ScriptProgram(); }

// The test for zero keeps the count from wrapping. The object deletes itself with the last
// reference, so a caller must not touch it afterwards.
void ScriptProgram::Release() {
  if (m_references > 0 && --m_references == 0) {
    delete this;
  }
}

bool ScriptProgram::AppendCode(std::uint32_t word) {
  if (m_code.Append(word) == TypedPagedArray<std::uint32_t>::kNoIndex) {
    m_error = true;
    return false;
  }
  return true;
}

// Only the last three literals are compared, which catches close repeats at a fixed cost: with 10
// stored, indexes 9, 8 and 7 are tried. Equal texts further apart get separate indexes, so an
// index does not identify a text.
std::uint32_t ScriptProgram::AddLiteral(const StringSlice& text, bool intern) {
  const std::uint32_t count = m_literals.Count();
  for (std::uint32_t i = count; i > 0 && i + kLiteralReuseWindow > count; --i) {
    if (m_literals.Get(i - 1).View() == text.View()) {
      return i - 1;
    }
  }
  StringSlice copy;
  bool copied = false;
  if (intern) {
    copy = text;
    copied = m_intern.Intern(copy, true);
  } else {
    copy = StringSlice(text.View());
    // A copy that failed shows up as a different length.
    copied = copy.Length() == text.Length();
  }
  StringSlice* slot = copied ? m_literals.AppendSlot() : nullptr;
  if (slot == nullptr) {
    m_error = true;
    return 0;
  }
  *slot = std::move(copy);
  // The count taken before the append is the new literal's index.
  return count;
}

// Skips the search for a recent equal text, so the literal gets an index of its own.
std::uint32_t ScriptProgram::AppendLiteral(const StringSlice& text) {
  const std::uint32_t index = m_literals.AppendCopy(text);
  if (index == StringSliceArray::kNoIndex) {
    m_error = true;
    return 0;
  }
  return index;
}

std::uint32_t ScriptProgram::AddLiteralChars(const char16_t* chars, std::uint32_t count) {
  StringSlice text;
  if (!text.AttachChars(chars, count)) {
    m_error = true;
    return 0;
  }
  return AddLiteral(text, false);
}

std::uint32_t ScriptProgram::GetLiteralNameCode(std::uint32_t i) {
  const std::uint32_t count = m_literals.Count();
  if (i >= count) {
    return kNoNameCode;
  }
  // A changed literal count discards the whole cache, since its entries stand in step with the
  // literals.
  if (m_literalCodes.Count() != count) {
    m_literalCodes.Clear();
    // Without memory for the cache the answer is still right, only looked up again each time.
    if (!m_literalCodes.Reserve(count)) {
      return ScriptNames::Lookup(m_literals.Get(i).View());
    }
    for (std::uint32_t k = 0; k < count; ++k) {
      m_literalCodes.At(k) = kCodeNotWorkedOut;
    }
  }
  std::uint32_t& code = m_literalCodes.At(i);
  if (code == kCodeNotWorkedOut) {
    code = ScriptNames::Lookup(m_literals.Get(i).View());
  }
  return code;
}

std::uint32_t ScriptProgram::NewLabel() {
  const std::uint32_t index = m_labels.Append(kScriptNoLabel);
  if (index == TypedPagedArray<std::uint32_t>::kNoIndex) {
    m_error = true;
    return 0;
  }
  return index;
}

// After an error the label may be the 0 returned by a failed NewLabel, and binding it would move
// another label.
void ScriptProgram::BindLabel(std::uint32_t label) {
  if (!m_error && label < m_labels.Count()) {
    m_labels.At(label) = m_code.Count();
  }
}

std::uint32_t ScriptProgram::NewLabelHere() {
  const std::uint32_t label = NewLabel();
  BindLabel(label);
  return label;
}

// Must run after the labels are bound. A jump to label 2, bound at word 40, has its operand 2
// replaced by 40.
void ScriptProgram::ResolveJumps() {
  if (m_error || m_labels.Count() == 0) {
    return;
  }
  const std::uint32_t count = m_code.Count();
  for (std::uint32_t pc = 0; pc < count;) {
    const std::uint32_t word = m_code.Get(pc);
    const std::uint32_t next = pc + 1 + OperandCountOf(word);
    if (IsJump(OpcodeOf(word)) && pc + 1 < count) {
      const std::uint32_t label = m_code.Get(pc + 1);
      const std::uint32_t target = label < m_labels.Count() ? m_labels.Get(label) : kScriptNoLabel;
      // A target equal to the count is allowed: it is the end of the code. An unbound label is
      // caught here because kScriptNoLabel is expected to lie above any code length.
      if (target > count) {
        m_error = true;
        break;
      }
      m_code.At(pc + 1) = target;
    }
    pc = next;
  }
  // With no labels left, a second call returns at once instead of reading finished targets as
  // label numbers.
  m_labels.Clear();
}

// Returns the function's index for a function and the declaration's index for anything else, so
// the caller must know the kind to use the result.
std::uint32_t ScriptProgram::Declare(const ScriptDeclaration& record) {
  ScriptDeclaration stored = record;
  if (stored.kind == static_cast<std::uint32_t>(ScriptDeclarationKind::kFunction)) {
    // Reserves the function's index now; SetFunctionRange gives it its code range later.
    stored.function = m_functions.Append(ScriptFunctionRange{});
    if (stored.function == TypedPagedArray<ScriptFunctionRange>::kNoIndex) {
      m_error = true;
      return 0;
    }
  }
  const std::uint32_t index = m_declarations.Append(stored);
  if (index == TypedPagedArray<ScriptDeclaration>::kNoIndex) {
    m_error = true;
    return 0;
  }
  return stored.kind == static_cast<std::uint32_t>(ScriptDeclarationKind::kFunction) ? stored.function : index;
}

void ScriptProgram::SetFunctionRange(std::uint32_t function, std::uint32_t start, std::uint32_t end) {
  if (function < m_functions.Count()) {
    m_functions.At(function) = ScriptFunctionRange{start, end};
  }
}

bool ScriptProgram::GetCodeRange(std::uint32_t function, std::uint32_t& start, std::uint32_t& end) const {
  if (function == kScriptTopLevel) {
    start = 0;
    end = m_code.Count();
    return true;
  }
  if (function >= m_functions.Count()) {
    return false;
  }
  const ScriptFunctionRange& range = m_functions.Get(function);
  start = range.start;
  end = range.end;
  return true;
}

// What the program's arrays hold is their whole pages, not the items in
// them: a small program's code still takes a page of 2^kCodePageShift
// words.
std::uint64_t ScriptProgram::GetMemorySize() const {
  auto paged = [](const PagedArray& array) {
    return ScriptPagedBytes(array.Allocated(), array.ItemSize(), array.PageShift());
  };
  std::uint64_t bytes =
      sizeof(ScriptProgram) + paged(m_labels) + paged(m_functions) + paged(m_declarations) + paged(m_code) +
      ScriptPagedBytes(m_literals.Allocated(), sizeof(StringSlice), m_literals.PageShift()) +
      std::uint64_t{kInternBlockSize} * sizeof(char16_t) + kScriptBlockBytes;
  for (std::uint32_t i = 0; i < m_literals.Count(); ++i) {
    // Counts each literal as owning its text, with overhead for two memory blocks, even where
    // texts might be shared.
    bytes += sizeof(StringSliceBuffer) + 2 * kScriptBlockBytes +
             std::uint64_t{m_literals.Get(i).Length()} * sizeof(char16_t);
  }
  // What running it builds: a flat copy of the code, a name site's place
  // and a member site number for each word and the sites (one for every
  // two words at most), the literals' name codes and the declarations in
  // scope order.
  const std::uint64_t words = m_code.Count();
  bytes += words * (2 * sizeof(std::uint32_t) + sizeof(ScriptNameSite*) + sizeof(ScriptNameSite) / 2) +
           std::uint64_t{m_literals.Count()} * sizeof(std::uint32_t) +
           (std::uint64_t{m_declarations.Count()} + m_functions.Count() + 2) * sizeof(std::uint32_t) +
           5 * kScriptBlockBytes;
  return bytes;
}

// The charge is the size at this moment; call again after the program has grown.
void ScriptProgram::ChargeTo(ScriptMemoryAccount& account) { m_charge.Set(account, GetMemorySize()); }

bool ScriptProgram::IsEmpty() const {
  return m_declarations.Count() == 0 && m_functions.Count() == 0 && m_code.Count() == 0 &&
         m_literals.Count() == 0;
}

bool ScriptProgram::GetScopeDeclarations(std::uint32_t scope, std::span<const std::uint32_t>& declarations) {
  declarations = {};
  // Slot 0 is the top level and function n has slot n + 1, so function 0 is in slot 1.
  const std::uint32_t slot = scope == kScriptTopLevel ? 0 : scope + 1;
  // The groups are made once and then kept, so functions and declarations must be complete before
  // the first request.
  if (slot > m_functions.Count() || (m_scopeStarts == nullptr && !GroupScopes())) {
    return false;
  }
  declarations = {m_scopeOrder + m_scopeStarts[slot], m_scopeStarts[slot + 1] - m_scopeStarts[slot]};
  return true;
}

// A counting sort of the declarations by scope, keeping list order inside
// each scope, so that a call finds its parameters and locals without
// walking the whole table.
bool ScriptProgram::GroupScopes() {
  const std::uint32_t slots = m_functions.Count() + 1;
  const std::uint32_t count = m_declarations.Count();
  // One entry more than the slots, so that starts[slot + 1] ends the last slot too. With one
  // function and scopes top, 0, top, starts becomes 0, 2, 3 and order 0, 2, 1.
  auto* starts = new (std::nothrow) std::uint32_t[slots + 1]();
  auto* order = new (std::nothrow) std::uint32_t[count > 0 ? count : 1];
  if (starts == nullptr || order == nullptr) {
    delete[] starts;
    delete[] order;
    return false;
  }
  auto slotOf = [&](std::uint32_t i) {
    const std::uint32_t scope = m_declarations.Get(i).scope;
    return scope == kScriptTopLevel ? 0 : scope + 1;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t slot = slotOf(i);
    // A declaration whose scope is beyond the function table is left out of the groups.
    if (slot < slots) {
      ++starts[slot + 1];
    }
  }
  for (std::uint32_t s = 0; s < slots; ++s) {
    starts[s + 1] += starts[s];
  }
  // The write positions advance while filling, so they need a copy: starts must keep the
  // beginnings.
  std::uint32_t* fill = new (std::nothrow) std::uint32_t[slots];
  if (fill == nullptr) {
    delete[] starts;
    delete[] order;
    return false;
  }
  for (std::uint32_t s = 0; s < slots; ++s) {
    fill[s] = starts[s];
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t slot = slotOf(i);
    if (slot < slots) {
      order[fill[slot]++] = i;
    }
  }
  delete[] fill;
  // Stored only once both arrays are finished, so a failure leaves the members null and a later
  // request tries again.
  m_scopeStarts = starts;
  m_scopeOrder = order;
  return true;
}

// Spans handed out by GetScopeDeclarations point into these arrays and end with them.
void ScriptProgram::DropScopeGroups() {
  delete[] m_scopeStarts;
  delete[] m_scopeOrder;
  m_scopeStarts = nullptr;
  m_scopeOrder = nullptr;
}

}  // namespace nubrio
