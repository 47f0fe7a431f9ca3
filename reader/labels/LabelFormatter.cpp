/*
 * Formats page numbers, percentages and time pairs into a caller's text. Each formatter calls
 * Start, appends its parts and calls Finish, so a failed append gives an empty label.
 */
#include "reader/labels/LabelFormatter.h"

#include "core/text/TextString.h"

namespace nubrio {

namespace {

void AppendAscii(TextString& out, const char* text) {
  for (; *text != '\0'; ++text) {
    out.AppendChar(static_cast<std::uint8_t>(*text));
  }
}

// The label becomes the text's view; a text that ran out of memory is
// emptied rather than left half written.
void Finish(TextString& out) {
  if (!out.IsOk()) {
    out.Clear();
  }
  out.SelectAll();
}

// The status is cleared as well, or an earlier failure would make Finish empty the new label.
void Start(TextString& out) {
  out.Clear();
  out.ClearStatus();
  out.MarkAsUtf16();
}

// Minutes are not split into hours: 125 gives "02:05" and 3725 gives "62:05". The unknown value
// must be caught first, as it would otherwise print as a huge time.
void AppendTime(TextString& out, std::uint32_t seconds) {
  if (seconds == TimePairFormatter::kUnknownTime) {
    AppendAscii(out, "N/A");
    return;
  }
  out.AppendPaddedNumber(seconds / 60, 10, 2, true, '0');
  out.AppendChar(':');
  out.AppendPaddedNumber(seconds % 60, 10, 2, true, '0');
}

const PageNumberFormatter kPageNumberFormatter;
const PercentFormatter kPercentFormatter;
const TimePairFormatter kTimePairFormatter;

}  // namespace

const LabelFormatter* g_pageNumberFormatter = &kPageNumberFormatter;
const LabelFormatter* g_percentFormatter = &kPercentFormatter;
const LabelFormatter* g_timePairFormatter = &kTimePairFormatter;

void PageNumberFormatter::Format(TextString& out, std::uint32_t /*a*/, std::uint32_t b) const {
  Start(out);
  AppendAscii(out, "Pg. ");
  out.AppendNumber(b, 10);
  Finish(out);
}

void PercentFormatter::Format(TextString& out, std::uint32_t a, std::uint32_t b) const {
  Start(out);
  // The division rounds down, so 2 of 3 gives 66, and b above a gives more than 100.
  std::uint64_t percent = a == 0 ? 0 : std::uint64_t{b} * 100 / a;
  out.AppendNumber(percent, 10);
  out.AppendChar('%');
  Finish(out);
}

void TimePairFormatter::Format(TextString& out, std::uint32_t a, std::uint32_t b) const {
  Start(out);
  AppendTime(out, b);
  AppendAscii(out, " | ");
  AppendTime(out, a);
  Finish(out);
}

}  // namespace nubrio
