#pragma once

// ServerPageTranslator: turns the text of a server-side script page into a
// script. Every stretch of literal text becomes a numbered page literal and
// a call that writes it; a block "<%= expression %>" becomes a call that
// writes the expression; any other block is script text as it stands. The
// first block must be the language directive "@Language=Javascript". For
// each line feed inside a literal a line break is written after its call,
// so the script's lines are the page's lines and errors name page lines.

#include <cstdint>

#include "core/text/StringSlice.h"
#include "core/text/StringSliceArray.h"
#include "script/source/ScriptSource.h"

namespace nubrio {

enum class PageTranslation : std::uint8_t {
  kDone,
  kNoDirective,  // the first block is not the language directive
  kNoMemory,
};

class ServerPageTranslator : public ScriptSource {
 public:
  ServerPageTranslator();

  // Reads the source from its start position to its end.
  [[nodiscard]] PageTranslation Fill();

  // The script, in pieces of a few thousand characters.
  [[nodiscard]] const StringSliceArray& GetOutput() const { return m_output; }
  // Literal n of the page.
  [[nodiscard]] const StringSliceArray& GetLiterals() const { return m_literals; }

 private:
  [[nodiscard]] PageTranslation TakeBlock();
  [[nodiscard]] bool TakeLiteral(bool endsInOpening);
  // The current token's text without its last cut characters.
  [[nodiscard]] bool JoinToken(std::uint32_t cut, StringSlice& text) const;
  [[nodiscard]] bool Emit(std::u16string_view text);
  [[nodiscard]] bool Emit(const StringSlice& text) { return Emit(text.View()); }
  [[nodiscard]] bool FlushPiece();
  // A line break of the script for each line feed of the text.
  [[nodiscard]] bool EmitLineBreaks(const StringSlice& text);

  bool m_directiveSeen = false;
  StringSliceArray m_output;
  StringSlice m_piece;  // the script piece being written
  StringSliceArray m_literals;
};

}  // namespace nubrio
