#pragma once

// A link taken from a page that is about to go away: its texts share the
// page's buffers until they are given private copies.

namespace nubrio {

class LinkTarget;
class StringSlice;

// Gives the link's text, title, anchor name and target name buffers of
// their own; false when memory runs out (the link keeps what it had).
[[nodiscard]] bool DetachLinkStrings(LinkTarget& link);

// Whether a link's text is a web address (it begins "http:" or "https:"),
// which only the device's browser opens.
[[nodiscard]] bool IsWebLink(const StringSlice& url);

}  // namespace nubrio
