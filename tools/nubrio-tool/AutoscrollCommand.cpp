/*
 * Takes leading options, then a mode word, then key codes. In keys mode a single ScrollSpeed lives
 * through the whole loop, so each printed line depends on the keys before it; map treats each code
 * by itself, and cycle needs no codes. The height matters only to keys and the orientation only to
 * map. Wrong usage or a bad code gives status 2.
 */
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "reader/app/KeyRecords.h"
#include "reader/frame/ScrollSpeed.h"
#include "reader/view/ScreenOrientation.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// In keys mode these are compared with the codes as typed, without turning them. Another code
// changes nothing but still prints the current speed.
constexpr std::uint32_t kFasterKey = 21;
constexpr std::uint32_t kSlowerKey = 22;

// Decimal digits only, and the whole word must be used up: 12a, -1 and 4294967296 are all refused.
bool ParseNumber(const std::string& word, std::uint32_t& out) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out);
  return error == std::errc() && end == word.data() + word.size();
}

int Usage(ToolInvocation& call) {
  call.err << "usage: nubrio-tool autoscroll [--orientation O] [--height H] keys K... | map CODE... | cycle\n";
  return 2;
}

// The auto-scroller's speed keys, key turning and rotation cycle, without a
// window: the speed after each key, the codes turned with the screen, or
// the orientations the rotate action walks through from 0.
int RunAutoscroll(ToolInvocation& call) {
  std::uint32_t orientation = 0;
  std::uint32_t height = 320;
  std::size_t at = 0;
  // Options are read only before the mode. One without a value ends the loop, is then taken for
  // the mode and refused with the usage text.
  while (at + 1 < call.args.size() && call.args[at].starts_with("--")) {
    std::uint32_t* target = call.args[at] == "--orientation" ? &orientation
                            : call.args[at] == "--height"    ? &height
                                                             : nullptr;
    // The order of the tests matters: target is checked before it is followed, and its value is
    // compared only once it has been parsed.
    if (target == nullptr || !ParseNumber(call.args[at + 1], *target) || *target > 0xFFFF) {
      return Usage(call);
    }
    at += 2;
  }
  if (at >= call.args.size()) {
    return Usage(call);
  }
  const std::string& mode = call.args[at++];
  if (mode == "cycle") {
    std::uint8_t current = 0;
    // The starting 0 is not printed first; the four numbers are the results of four successive
    // steps.
    for (int i = 0; i < 4; ++i) {
      current = NextOrientation(current);
      call.out << (i > 0 ? " " : "") << static_cast<unsigned>(current);
    }
    call.out << '\n';
    return 0;
  }
  if (mode != "keys" && mode != "map") {
    return Usage(call);
  }
  ScrollSpeed speed;
  ScreenTurn turn{orientation, true};
  for (std::size_t i = at; i < call.args.size(); ++i) {
    std::uint32_t code = 0;
    // Codes are parsed as the loop reaches them, so output for the ones before a bad code has
    // already been written.
    if (!ParseNumber(call.args[i], code)) {
      call.err << "nubrio-tool: not a key code: " << call.args[i] << '\n';
      return 2;
    }
    if (mode == "map") {
      call.out << (i > at ? " " : "") << TurnKeyCode(code, turn);
      continue;
    }
    if (code == kFasterKey) {
      speed.Faster(static_cast<std::int32_t>(height));
    } else if (code == kSlowerKey) {
      speed.Slower();
    }
    call.out << "interval=" << speed.interval << " step=" << speed.step << '\n';
  }
  // map puts its codes on one line, which is closed here; keys has ended each of its lines itself.
  if (mode == "map") {
    call.out << '\n';
  }
  return 0;
}

const CommandRegistrar kAutoscroll{{"autoscroll", "[--orientation O] [--height H] keys K... | map CODE... | cycle",
                                    "the auto-scroller's speed after each key, key codes turned with the screen, "
                                    "or the rotate action's cycle",
                                    &RunAutoscroll}};

}  // namespace
}  // namespace nubrio::tool
