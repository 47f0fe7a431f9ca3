#pragma once

// The item stream of a reader as text, one item a line:
//   POS tag NAME[ empty][ ATTR="VALUE"...]   POS end NAME   POS text "TEXT"
//   POS space   POS break "TEXT"   and last   POS end
// POS is the reader's position before the item's first Next (a Next that
// reports nothing is not asked again).

#include <functional>
#include <memory>
#include <ostream>

namespace nubrio {

class ItemSource;

// Makes a fresh reader over the same text, for the resave check.
using ItemSourceFactory = std::function<std::unique_ptr<ItemSource>()>;

// Writes "source markup" or "source plain", then every item. With a
// factory, after each item a fresh reader restored from the saved state
// reads on. False when a state cannot be saved or restored.
bool DumpItemStream(std::unique_ptr<ItemSource> source, std::ostream& out, const ItemSourceFactory& resave);

// One line for the reader's last item (without the end of line).
void WriteItemLine(ItemSource& source, std::uint32_t position, std::ostream& out);

}  // namespace nubrio
