// URI escaping and argument formatting of string slices.
#include <algorithm>

#include "core/text/StringSlice.h"
#include "platform/AsciiDigits.h"

namespace nubrio {

namespace {

bool IsUnreserved(char16_t unit) {
  if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')) {
    return true;
  }
  return std::u16string_view(u"!'()*-._~").find(unit) != std::u16string_view::npos;
}

// Characters that separate the parts of a whole URI; URI mode leaves them
// as they are when encoding, and leaves their escapes alone when decoding so
// that decoding never changes how a URI splits.
bool IsUriSeparator(char16_t unit) {
  return std::u16string_view(u"$&+,/:=?@").find(unit) != std::u16string_view::npos;
}

bool IsKeptEscapedWhenDecodingUri(char16_t unit) {
  return unit == u';' || unit == u'#' || IsUriSeparator(unit);
}

char16_t HexDigit(unsigned value) {
  return static_cast<char16_t>(value < 10 ? u'0' + value : u'A' + value - 10);
}

// Builds the changed text only from the first unit that changes, so that a
// text without anything to escape is left as it is, buffer and all.
class LazyCopy {
 public:
  explicit LazyCopy(const StringSlice& source) : m_source(source) {}

  // Units [m_copied, upTo) of the source go to the output unchanged.
  [[nodiscard]] bool CopyUpTo(std::uint32_t upTo) {
    const bool ok = m_out.AppendRange(m_source, m_copied, upTo - m_copied);
    m_copied = upTo;
    return ok;
  }
  // Replaces units [at, at + consumed) of the source with the given units.
  [[nodiscard]] bool Replace(std::uint32_t at, std::uint32_t consumed, std::u16string_view units) {
    if (!m_changed && !m_out.Reserve(m_source.Length() + 8)) {
      return false;
    }
    m_changed = true;
    if (!CopyUpTo(at) || !m_out.AppendChars(units)) {
      return false;
    }
    m_copied = at + consumed;
    return true;
  }
  [[nodiscard]] bool Finish(StringSlice& target) {
    if (!m_changed) {
      return true;
    }
    if (!CopyUpTo(m_source.Length())) {
      return false;
    }
    target = std::move(m_out);
    return true;
  }

 private:
  const StringSlice& m_source;
  StringSlice m_out;
  std::uint32_t m_copied = 0;
  bool m_changed = false;
};

bool Encode(const StringSlice& text, bool component, LazyCopy& copy) {
  const std::u16string_view units = text.View();
  for (std::uint32_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 256 || IsUnreserved(unit) || (!component && IsUriSeparator(unit))) {
      continue;
    }
    const char16_t escape[3] = {u'%', HexDigit(unit >> 4), HexDigit(unit & 15)};
    if (!copy.Replace(i, 1, std::u16string_view(escape, 3))) {
      return false;
    }
  }
  return true;
}

bool Decode(const StringSlice& text, bool component, LazyCopy& copy) {
  const std::u16string_view units = text.View();
  const auto length = static_cast<std::uint32_t>(units.size());
  for (std::uint32_t i = 0; i < length; ++i) {
    // A '+' names itself (the encoding writes a blank as %20, and a file
    // name or a title may hold a '+'). A percent sign too close to the end
    // to start an escape is text too: dropping it would lose it and the
    // digit after it.
    if (units[i] != u'%' || length - i < 3) {
      continue;
    }
    // Exactly two hexadecimal digits: no sign, no blank.
    const int high = platform::HexDigitValue(units[i + 1]);
    const int low = platform::HexDigitValue(units[i + 2]);
    if (high < 0 || low < 0) {
      return false;
    }
    const auto decoded = static_cast<char16_t>(high * 16 + low);
    if (component || !IsKeptEscapedWhenDecodingUri(decoded)) {
      if (!copy.Replace(i, 3, std::u16string_view(&decoded, 1))) {
        return false;
      }
    }
    i += 2;
  }
  return true;
}

}  // namespace

// Encoding escapes every unit below 256 except the unreserved ones (and, in
// URI mode, the URI separators) as %XX; units from 256 up stay as they are.
// Decoding turns %XX (two hexadecimal digits, anything else fails the call)
// into the unit of that value; in URI mode the escapes of separators stay
// escaped. '+' and a '%' with less than two units after it stay as they
// are. On failure the slice is untouched.
bool StringSlice::EscapeUri(bool encode, bool component) {
  LazyCopy copy(*this);
  const bool done = encode ? Encode(*this, component, copy) : Decode(*this, component, copy);
  return done && copy.Finish(*this);
}

bool StringSlice::FormatArgs(std::span<const StringSlice> arguments, StringSlice& result) const {
  std::uint64_t total = m_length;
  for (const StringSlice& argument : arguments) {
    total += argument.Length();
  }
  StringSlice work;
  if (total > 0x7FFFFFFF || !work.Reserve(static_cast<std::uint32_t>(total))) {
    return false;
  }
  std::uint32_t position = 0;
  while (position < m_length) {
    const std::uint32_t percent = FindCharOrEnd('%', position, kToEnd);
    if (percent + 1 >= m_length) {
      if (!work.AppendRange(*this, position, m_length - position)) {
        return false;
      }
      break;
    }
    const char16_t next = (*this)[percent + 1];
    bool ok = work.AppendRange(*this, position, percent - position);
    if (next >= u'0' && next <= u'9') {
      const std::size_t index = next == u'0' ? 9 : static_cast<std::size_t>(next - u'1');
      if (index < arguments.size()) {
        ok = ok && work.Append(arguments[index]);
      }
    } else if (next == u'%') {
      ok = ok && work.AppendRepeated(u'%', 1);
    } else {
      // Any other unit after a percent sign is kept as written.
      ok = ok && work.AppendRange(*this, percent, 2);
    }
    if (!ok) {
      return false;
    }
    position = percent + 2;
  }
  result = std::move(work);
  return true;
}

}  // namespace nubrio
