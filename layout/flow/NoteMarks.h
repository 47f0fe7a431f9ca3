#pragma once

// The marks of the notes on a laid-out page, found before it is painted:
// the page's lines are walked as the painter places their items, and every
// text run a note covers gets the note's mark. Underlined marks of one note
// in one column join; the rest are drawn one by one. The last mark is the
// one a tap shows the note's text from.

#include <cstdint>

namespace nubrio {

class AnnotationFile;
class PageSlot;

// Puts the page's marks in slot.marks, and the last one's note and
// rectangle in slot.tipIndex and slot.markerRect (kNoPage when no note
// marks the page). markWords are the display settings' highlight colour,
// second word and default note style. False when memory ran out (the page
// then has no marks).
[[nodiscard]] bool FindNoteMarks(PageSlot& slot, AnnotationFile* file, const std::uint32_t (&markWords)[3],
                                 std::uint8_t defaultAlignment);

}  // namespace nubrio
