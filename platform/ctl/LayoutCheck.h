#pragma once

// `print layout`: what a person would see cut or covered on the screen.
// Each shown window is looked at: the bars and panes that share a
// top-level window (not a dialog, whose controls may stand on a group box
// or a tab) must not cover each other, and the text of every shown push
// button, check box, radio button, one-line static and tool button must
// fit in it in its own font.

#include <iosfwd>

namespace nubrio::platform {

// A line per fault ("overlap A B", "cut A \"TEXT\" needs N has M", each
// window named CLASS:ID), or "layout ok".
void PrintLayout(std::ostream& out);

}  // namespace nubrio::platform
