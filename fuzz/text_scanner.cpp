// Drives the token readers of TextScanner over arbitrary text, as the mark-up
// and script readers do: the first bytes choose the readers, the rest is the
// text (UTF-16, UTF-8 or a single-byte page, by the first byte). Checks that
// every view stays inside the text and that consuming tokens always ends.
#include <cstddef>
#include <cstdint>

#include "core/text/TextScanner.h"
#include "fuzz/FuzzCheck.h"

namespace {

using nubrio::fuzz::Check;

constexpr size_t kProgramBytes = 16;

void CheckView(const nubrio::TextScanner& scanner) {
  Check(scanner.GetViewEnd() <= scanner.GetByteLength() || scanner.IsViewEmpty());
}

void RunReader(nubrio::TextScanner& scanner, uint8_t op) {
  switch (op % 12) {
    case 0: scanner.SkipBlanks(); break;
    case 1: scanner.ReadWord(); break;
    case 2: scanner.ReadDigits(); break;
    case 3: scanner.ReadInteger(); break;
    case 4: scanner.ReadIdentifier(op & 0x10); break;
    case 5: static_cast<void>(scanner.ReadQuoted()); break;
    case 6: scanner.ReadAttributeValue(); break;
    case 7: static_cast<void>(scanner.ReadBalanced('(', ')', (op >> 4) & 1, op & 0x20)); break;
    case 8: scanner.ReadText(op & 0x10); break;
    case 9: static_cast<void>(scanner.FindMatchingClose('<', '>', op & 0x10)); break;
    case 10: {
      nubrio::TextString comment;
      scanner.ExtractComment(comment);
      Check(comment.GetByteLength() <= scanner.GetByteLength());
      break;
    }
    default: scanner.SelectTrimmed(); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size <= kProgramBytes || size > 1 << 16) {
    return 0;
  }
  static constexpr int32_t kCodePages[] = {nubrio::kCodePageUtf16, nubrio::kCodePageUtf8, nubrio::kCodePageWindows1252,
                                           nubrio::kCodePageShiftJis};
  const int32_t codePage = kCodePages[data[0] % 4];
  nubrio::TextScanner scanner;
  scanner.AssignBytes(data + kProgramBytes, size - kProgramBytes, codePage);
  for (size_t round = 0; round < 64; ++round) {
    const uint32_t before = scanner.GetCursor();
    RunReader(scanner, data[1 + round % (kProgramBytes - 1)]);
    CheckView(scanner);
    scanner.MoveCursorToEnd();
    if (scanner.GetCursor() == before || scanner.GetCursor() >= scanner.GetByteLength()) {
      scanner.NextChar();
    }
    if (scanner.GetCondition() == nubrio::TextCondition::kEndOfText && scanner.GetCursor() >= scanner.GetByteLength()) {
      break;
    }
  }
  return 0;
}
