/*
 * Turns a code back into its name by walking the keyword tree once, on the first lookup, into a
 * table indexed by code.
 */
#include "layout/markup/MarkupNames.h"

#include <array>
#include <string>

#include "core/keywords/MarkupName.h"
#include "layout/markup/TagTable.h"

namespace nubrio {
namespace {

using NameTable = std::array<std::string, kMarkupCodeCount>;

// The names read back out of the keyword tree, so that they are written
// down once, in its definition.
void Collect(std::span<const KeywordNode> nodes, std::size_t index, std::string& prefix, NameTable& names) {
  const KeywordNode& node = nodes[index];
  // The higher and lower branches are alternatives for this same character, so both are walked
  // before it joins the prefix: under T, the siblings D and H give TD and TH.
  if (node.higher != 0) {
    Collect(nodes, index - node.higher, prefix, names);
  }
  if (node.lower != 0) {
    Collect(nodes, index + node.lower, prefix, names);
  }
  prefix.push_back(static_cast<char>(node.character));
  if (node.value != 0 && node.value < names.size()) {
    names[node.value] = prefix;
  }
  if (node.equal != 0) {
    Collect(nodes, index + node.equal, prefix, names);
  }
  prefix.pop_back();
}

const NameTable& Names() {
  static const NameTable kNames = [] {
    NameTable names;
    std::string prefix;
    const std::span<const KeywordNode> nodes = GetMarkupNameTree().Nodes();
    if (!nodes.empty()) {
      Collect(nodes, 0, prefix, names);
    }
    return names;
  }();
  // The views handed out point into this static table, so they stay valid after the call.
  return kNames;
}

}  // namespace

std::string_view GetMarkupNameText(std::uint32_t code) {
  return code < kMarkupCodeCount ? std::string_view(Names()[code]) : std::string_view();
}

}  // namespace nubrio
