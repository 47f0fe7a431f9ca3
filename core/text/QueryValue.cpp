/*
 * Turns '+' into blanks before decoding the escapes, so the plus from a decoded %2B survives.
 */
#include "core/text/QueryValue.h"

#include <cstdint>
#include <utility>

namespace nubrio {

bool DecodeQueryValue(StringSlice& value) {
  StringSlice decoded = value;
  if (!decoded.ReplaceChar(u'+', u' ', UINT32_MAX) || !decoded.EscapeUri(false, true)) {
    return false;
  }
  value = std::move(decoded);
  return true;
}

}  // namespace nubrio
