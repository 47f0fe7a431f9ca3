/*
 * Turns the source's rows into token codes, one for each call of Next that finds a token. Line
 * breaks and blanks send its loop round again, and other rows leave it with a code. The line
 * number and line start carry over between calls, so columns and line instructions depend on the
 * text being read in order.
 */
#include "script/compiler/ScriptTokenReader.h"

#include "script/names/ScriptName.h"
#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgram.h"
#include "script/source/ScriptScanner.h"

namespace nubrio {

ScriptTokenReader::ScriptTokenReader(TextBlockProvider& provider, std::uint32_t part, std::uint32_t start,
                                     std::uint32_t end, ScriptProgram& program)
    : m_source(GetScriptScannerDescriptor()), m_program(program), m_end(end), m_lineStart(start) {
  m_source.SetSource(&provider, part);
  m_source.Rewind(start);
}

ScriptTokenReader::Result ScriptTokenReader::Next(std::int32_t& code) {
  code = static_cast<std::int32_t>(ScriptToken::kEndOfText);
  for (;;) {
    m_text.Release();
    // Taken before the read, so it is where the token begins: with a line starting at 40, a token
    // at 44 gets column 4.
    const std::uint32_t position = m_source.GetPosition();
    m_column = position - m_lineStart;
    // Tests only where a token would start; the read below is not told of this end.
    if (position >= m_end) {
      return Result::kEnd;
    }
    std::int32_t row = -1;
    const ReadTextResult read = m_source.ReadText(row, ScriptSource::kNoMaximum);
    if (read == ReadTextResult::kEndOfText) {
      return Result::kEnd;
    }
    if (read == ReadTextResult::kNoMemory) {
      return Result::kNoMemory;
    }
    if (read == ReadTextResult::kNoToken) {
      code = static_cast<std::int32_t>(ScriptToken::kNoToken);
      return Result::kNoToken;
    }
    if (row == static_cast<std::int32_t>(ScriptScannerToken::LineBreak)) {
      ++m_line;
      m_lineStart = m_source.GetPosition();
      // The operand follows only an opcode word that went in, so a failed append leaves no stray
      // line number.
      if (m_program.AppendCode(MakeCodeWord(ScriptOpcode::kLine, 1))) {
        (void)m_program.AppendOperand(m_line);
      }
      continue;
    }
    std::uint32_t tokenCode = 0;
    bool valueKind = false;
    if (!m_source.GetTokenCode(row, tokenCode, valueKind)) {
      continue;  // blanks
    }
    code = static_cast<std::int32_t>(tokenCode);
    if (valueKind) {
      if (!m_source.JoinPieces(m_text)) {
        return Result::kNoMemory;
      }
      if (row == static_cast<std::int32_t>(ScriptScannerToken::Identifier)) {
        const std::uint32_t name = ScriptNames::Lookup(m_text.View());
        if (name != kNoNameCode) {
          code = kKnownNameToken + static_cast<std::int32_t>(name);
        }
      }
    }
    return Result::kToken;
  }
}

}  // namespace nubrio
