/*
 * Turns a compiled program into text in one forward pass over its code words, then lists its
 * functions, declarations and literals. ListCode decodes each instruction's first word into an
 * opcode and an operand count, has OperandText print the operands by the kind given in the opcode
 * table, and has StackEffect work out how the instruction changes the stack. The depth shown is
 * therefore an estimate carried along from line to line and corrected at function starts and jump
 * targets, not something read from the program.
 */
#include "script/program/ScriptDisassembler.h"

#include <bit>
#include <cstdio>
#include <map>
#include <string_view>

#include "core/encoding/Encoding.h"
#include "script/names/ScriptName.h"
#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

// Appends the parts in order (a form that gcc's string warnings accept).
template <class... Parts>
std::string Cat(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  return text;
}

std::string Number(std::uint64_t n) { return std::to_string(n); }

void AppendUtf8(std::u16string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    // A surrogate pair becomes one code point, and ++i skips its second half: D83D DE00 gives
    // 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone surrogate goes to the encoder as it is.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    std::uint8_t bytes[4];
    const std::uint32_t n = EncodeUtf8Char(c, bytes);
    out.append(reinterpret_cast<const char*>(bytes), n);
  }
}

// A text in double quotes, with quotes, backslashes and control characters
// escaped so that a listing stays one line per item.
void AppendQuoted(std::u16string_view text, std::string& out) {
  out += '"';
  for (char16_t c : text) {
    if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c == u'\r') {
      out += "\\r";
    } else if (c < 0x20) {
      // Two hex digits are enough below 0x20: a tab becomes \x09.
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\x%02X", static_cast<unsigned>(c));
      out += escape;
    } else {
      AppendUtf8(std::u16string_view(&c, 1), out);
    }
  }
  out += '"';
}

std::string NameOfCode(std::uint32_t code) {
  StringSlice name;
  std::string text;
  // A code without a name yields an empty text, and the listing then shows the number alone.
  if (ScriptNames::GetName(code, name)) {
    AppendUtf8(name.View(), text);
  }
  return text;
}

std::string OperatorText(const ScriptProgram& program, std::uint32_t pc, std::uint32_t operands) {
  const std::uint32_t code = program.GetCodeWord(pc + 1);
  std::string text;
  const ScriptOperatorInfo& info = GetScriptOperatorInfo(code);
  if (!info.display.empty()) {
    AppendQuoted(info.display, text);
    text += ' ';
  }
  text += std::to_string(code);
  // The second operand is an argument count: code 7 without a display text and with a second word
  // of 3 reads "7 args 3".
  if (operands == 2) {
    text += Cat(" args ", Number(program.GetCodeWord(pc + 2)));
  }
  return text;
}

std::string OperandText(const ScriptProgram& program, std::uint32_t pc, const ScriptOpcodeInfo& info,
                        std::uint32_t operands) {
  if (operands == 0) {
    return {};
  }
  const std::uint32_t first = program.GetCodeWord(pc + 1);
  std::string text;
  switch (info.operand) {
    case ScriptOperandKind::kOperator:
      return OperatorText(program, pc, operands);
    case ScriptOperandKind::kBoolean:
      return first != 0 ? "true" : "false";
    case ScriptOperandKind::kDouble: {
      // The low half comes first: the words 0 and 0x3FF00000 make 0x3FF0000000000000, printed as
      // 1. Seventeen significant digits are enough to tell any two doubles apart.
      const std::uint64_t bits = operands == 2 ? std::uint64_t{program.GetCodeWord(pc + 2)} << 32 | first : first;
      char number[40];
      std::snprintf(number, sizeof(number), "%.17g", std::bit_cast<double>(bits));
      return number;
    }
    case ScriptOperandKind::kInteger:
      // Read as signed, so the word 0xFFFFFFFF prints as -1.
      return std::to_string(static_cast<std::int32_t>(first));
    case ScriptOperandKind::kLiteral:
      text = Cat("#", Number(first));
      // An index past the literals is still listed, as its number without a text.
      if (first < program.GetLiteralCount()) {
        text += ' ';
        AppendQuoted(program.GetLiteral(first).View(), text);
      }
      return text;
    case ScriptOperandKind::kNameCode:
      return Cat(Number(first), " ", NameOfCode(first));
    case ScriptOperandKind::kJumpTarget:
      return Cat("-> ", Number(first));
    default:
      for (std::uint32_t i = 0; i < operands; ++i) {
        text += Cat(i > 0 ? " " : "", Number(program.GetCodeWord(pc + 1 + i)));
      }
      return text;
  }
}

// Values the instruction takes from the stack and leaves on it.
void StackEffect(const ScriptProgram& program, std::uint32_t pc, const ScriptOpcodeInfo& info,
                 std::uint32_t operands, int& pops, int& pushes) {
  pops = info.pops;
  pushes = info.pushes;
  const std::uint32_t first = operands > 0 ? program.GetCodeWord(pc + 1) : 0;
  // The table's pops can be one of two markers instead of a count, and the real number then comes
  // from the operands. By operand, a first word of 1 takes one value and any other takes none. By
  // operator, a second operand gives the arguments plus one more value, so 3 arguments take 4;
  // without it the operator table decides.
  if (info.pops == kPopsByOperand) {
    pops = first == 1 ? 1 : 0;
  } else if (info.pops == kPopsByOperator) {
    pops = operands == 2 ? static_cast<int>(program.GetCodeWord(pc + 2)) + 1
                         : GetScriptOperatorInfo(first).operands;
  }
}

void ListCode(const ScriptProgram& program, std::string& out) {
  // The depth with which a jump arrives at its target, by word index. The first jump recorded for
  // a target wins, as emplace keeps an existing entry.
  std::map<std::uint32_t, int> jumpDepths;
  std::map<std::uint32_t, bool> functionStarts;
  for (std::uint32_t i = 0; i < program.GetFunctionCount(); ++i) {
    functionStarts[program.GetFunction(i).start] = true;
  }
  int depth = 0;
  bool fallsThrough = true;
  const std::uint32_t count = program.GetCodeCount();
  for (std::uint32_t pc = 0; pc < count;) {
    const std::uint32_t word = program.GetCodeWord(pc);
    const ScriptOpcodeInfo& info = GetScriptOpcodeInfo(OpcodeOf(word));
    std::uint32_t operands = OperandCountOf(word);
    // Operands that would run past the end are cut to the words left: with 10 words, an
    // instruction at 8 that claims 3 operands gets 1. The sum is made in 64 bits so that it cannot
    // wrap.
    if (pc + 1 + std::uint64_t{operands} > count) {
      operands = count - pc - 1;
    }
    // A function starts with an empty stack whatever came before it. Elsewhere a recorded depth is
    // used only when the instruction above cannot run on into this one; with no record the running
    // depth stays.
    if (functionStarts.count(pc) != 0) {
      depth = 0;
    } else if (!fallsThrough && jumpDepths.count(pc) != 0) {
      depth = jumpDepths[pc];
    }
    char head[32];
    std::snprintf(head, sizeof(head), "%5u %3d  ", pc, depth);
    out += head;
    // An opcode without a mnemonic is listed by number and skipped by its own operand count, which
    // keeps the following instructions in step. Its stack effect is unknown, so the depth stays.
    if (info.mnemonic == nullptr) {
      out += Cat("opcode ", Number(OpcodeOf(word)), " (", Number(operands), " operands)\n");
      pc += 1 + operands;
      continue;
    }
    char mnemonic[24];
    std::snprintf(mnemonic, sizeof(mnemonic), "%-14s", info.mnemonic);
    std::string line = mnemonic + OperandText(program, pc, info, operands);
    // The padding of the mnemonic, or an empty name after its code, can leave spaces at the end.
    // Quoted texts end in a quote, so none of their characters are lost.
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
    }
    out += line + "\n";
    int pops = 0;
    int pushes = 0;
    StackEffect(program, pc, info, operands, pops, pushes);
    depth += pushes - pops;
    const auto opcode = static_cast<ScriptOpcode>(OpcodeOf(word));
    if (info.operand == ScriptOperandKind::kJumpTarget && operands > 0) {
      // Recorded after the jump's own pops and pushes, as the target sees the stack in that state.
      jumpDepths.emplace(program.GetCodeWord(pc + 1), depth);
    }
    fallsThrough = opcode != ScriptOpcode::kJump && opcode != ScriptOpcode::kReturn;
    pc += 1 + operands;
  }
}

}  // namespace

std::string DisassembleScriptProgram(const ScriptProgram& program) {
  std::string out = Cat("code ", Number(program.GetCodeCount()), " words\n");
  ListCode(program, out);
  for (std::uint32_t i = 0; i < program.GetFunctionCount(); ++i) {
    const ScriptFunctionRange& range = program.GetFunction(i);
    out += Cat("function ", Number(i), ": words ", Number(range.start), "..", Number(range.end), "\n");
  }
  // Indexed by record.kind, so the order must match the kind numbers; kinds from 3 on are printed
  // as numbers.
  static const char* const kKinds[] = {"parameter", "variable", "function"};
  for (std::uint32_t i = 0; i < program.GetDeclarationCount(); ++i) {
    const ScriptDeclaration& record = program.GetDeclaration(i);
    out += Cat("declaration ", Number(i), ": ");
    out += record.scope == kScriptTopLevel ? std::string("top level") : Cat("in function ", Number(record.scope));
    out += ' ';
    out += record.kind < 3 ? std::string(kKinds[record.kind]) : Cat("kind ", Number(record.kind));
    out += Cat(" #", Number(record.name));
    if (record.name < program.GetLiteralCount()) {
      out += ' ';
      AppendQuoted(program.GetLiteral(record.name).View(), out);
    }
    if (record.function != kScriptTopLevel) {
      out += Cat(" -> function ", Number(record.function));
    }
    out += '\n';
  }
  for (std::uint32_t i = 0; i < program.GetLiteralCount(); ++i) {
    out += Cat("literal ", Number(i), ": ");
    AppendQuoted(program.GetLiteral(i).View(), out);
    out += '\n';
  }
  return out;
}

}  // namespace nubrio
