#pragma once

// The compiler's tokens from a ScriptSource: blanks are skipped, each line
// break raises the line and puts a line instruction in the program, and an
// identifier that is one of the script names comes back as 1000 + its name
// code.

#include <cstdint>

#include "core/text/StringSlice.h"
#include "core/text/TextBlockCache.h"
#include "script/source/ScriptSource.h"

namespace nubrio {

class ScriptProgram;


class ScriptTokenReader {
 public:
  enum class Result : std::uint8_t { kToken, kEnd, kNoToken, kNoMemory };

  ScriptTokenReader(TextBlockProvider& provider, std::uint32_t part, std::uint32_t start, std::uint32_t end,
                    ScriptProgram& program);

  // The next significant token: its code, its text (sharing the source's
  // characters; set for identifiers, names, numbers and strings), its line
  // and column.
  [[nodiscard]] Result Next(std::int32_t& code);
  [[nodiscard]] const StringSlice& Text() const { return m_text; }
  [[nodiscard]] std::uint32_t Line() const { return m_line; }
  [[nodiscard]] std::uint32_t Column() const { return m_column; }

 private:
  ScriptSource m_source;
  ScriptProgram& m_program;
  std::uint32_t m_end;
  std::uint32_t m_line = 1;
  std::uint32_t m_lineStart;
  std::uint32_t m_column = 0;
  StringSlice m_text;
};

}  // namespace nubrio
