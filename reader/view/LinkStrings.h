#pragma once

// A link taken from a page that is about to go away: its texts share the
// page's buffers until they are given private copies.

namespace nubrio {

class LinkTarget;

// Gives the link's text, title and anchor name buffers of their own; false
// when memory runs out (the link keeps what it had).
[[nodiscard]] bool DetachLinkStrings(LinkTarget& link);

}  // namespace nubrio
