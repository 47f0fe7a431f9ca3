/*
 * Turns a log database into readable text, one line for each record. DumpLog parses the records in
 * order and pushes a line before it passes a form record to FormDump, which appends the entries to
 * that line. As entries run across a form's records, FormDump carries an unfinished one from one
 * Add to the next; End, called at a record of another kind and after the last one, marks an entry
 * still open as damaged. A line's position equals its record's index, which End relies on.
 */
#include "book/log/LogDump.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "book/log/LogRecords.h"
#include "core/encoding/Encoding.h"
#include "core/palm/PalmDatabase.h"
#include "core/stream/ByteOrder.h"

namespace nubrio {

namespace {

constexpr size_t kLengthWord = 4;

std::string Quoted(std::span<const uint8_t> utf8) {
  std::string out = "\"";
  // Bytes from 0x80 up pass unchanged, so multi-byte characters survive; a line feed becomes \x0A,
  // which keeps a record on one line.
  for (uint8_t byte : utf8) {
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out + '"';
}

// An entry's UTF-16 text (big-endian units) as UTF-8.
std::string QuotedEntry(std::span<const uint8_t> units) {
  std::vector<uint8_t> host(units.size());
  for (size_t i = 0; i + 1 < units.size(); i += 2) {
    const char16_t unit = ReadBigEndian16(units.data() + i);
    std::memcpy(&host[i], &unit, 2);
  }
  // Two bytes make a unit of at most three UTF-8 bytes, so twice the size is ample; the extra byte
  // keeps the buffer from being empty for an empty entry.
  std::vector<uint8_t> utf8(units.size() * 2 + 1);
  size_t size = utf8.size();
  if (!ConvertToUtf8(host, kCodePageUtf16, utf8.data(), size)) size = 0;
  return Quoted({utf8.data(), size});
}

// The entries of a form's records, which run on from one record into the
// next of the same form.
class FormDump {
 public:
  explicit FormDump(std::vector<std::string>& lines) : m_lines(lines) {}

  void Add(std::span<const uint8_t> record, const LogFormHeader& header, size_t line) {
    // A record carries on the open entry when it belongs to the same text and has the next
    // sequence number; otherwise that entry was cut off.
    const bool continues = m_partial && m_partial->header.textIndex == header.textIndex &&
                           m_partial->header.sequence + 1 == header.sequence;
    if (!continues) End();
    std::span<const uint8_t> rest = record.subspan(kLogFormHeader);
    if (m_partial) {
      m_partial->header = header;
      rest = Fill(rest);
      if (m_partial) return;  // the entry runs on past this record too
    }
    while (!rest.empty()) {
      m_partial = Partial{line, header, {}};
      rest = Fill(rest);
      if (m_damaged) return;
    }
  }

  // What was cut off marks its record damaged.
  void End() {
    if (m_partial) m_lines[m_partial->line] = std::to_string(m_partial->line) + " damaged";
    m_partial.reset();
    m_damaged = false;
  }

 private:
  struct Partial {
    size_t line;
    LogFormHeader header;
    std::vector<uint8_t> bytes;  // the length word and the text so far
  };

  // Takes what the pending entry still needs; an entry that completes goes
  // to its record's line. The rest of bytes is returned.
  std::span<const uint8_t> Fill(std::span<const uint8_t> bytes) {
    std::vector<uint8_t>& have = m_partial->bytes;
    // The length word itself may be split: with 2 of its bytes at the end of a record, the other 2
    // come from the next.
    if (have.size() < kLengthWord) {
      const size_t n = std::min(kLengthWord - have.size(), bytes.size());
      have.insert(have.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      bytes = bytes.subspan(n);
      if (have.size() < kLengthWord) return bytes;
    }
    const uint64_t length = ReadBigEndian32(have.data());
    if (length % 2 != 0 || length > uint64_t{kLogFormRecordSize} * 256) {
      // End clears m_damaged, so the flag is set after it. The rest of the record is given up,
      // since a bad length does not tell where the next entry starts.
      End();
      m_damaged = true;
      return {};
    }
    // With a length of 10 and 6 bytes left in the record, 6 are taken and 4 stay wanted.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kLengthWord + length - have.size(), bytes.size()));
    have.insert(have.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    bytes = bytes.subspan(n);
    if (have.size() == kLengthWord + length) {
      m_lines[m_partial->line] += ' ' + QuotedEntry(std::span<const uint8_t>(have).subspan(kLengthWord));
      m_partial.reset();
    }
    return bytes;
  }

  std::vector<std::string>& m_lines;
  std::optional<Partial> m_partial;
  bool m_damaged = false;
};

std::string TextLine(size_t index, const LogText& text) {
  return std::to_string(index) + " text form=" + std::to_string(text.form[0]) + ',' + std::to_string(text.form[1]) +
         ' ' + Quoted(text.text);
}

std::string UseLine(size_t index, const LogUse& use) {
  // The field has a fixed size and is padded with zeros; the text ends at the first one.
  size_t length = 0;
  while (length < use.text.size() && use.text[length] != 0) ++length;
  return std::to_string(index) + " use " + Quoted(use.text.first(length)) + " text=" + std::to_string(use.textIndex) +
         " count=" + std::to_string(use.count);
}

}  // namespace

std::string DumpLog(PalmDatabase& database) {
  std::vector<std::string> lines;
  FormDump forms(lines);
  for (uint16_t i = 0; i < database.GetRecordCount(); ++i) {
    RecordPtr handle = database.GetRecord(i, false);
    const std::span<const uint8_t> record = handle != nullptr ? handle->GetBytes() : std::span<const uint8_t>();
    LogText text;
    LogUse use;
    LogFormHeader form;
    if (ParseLogFormHeader(record, form)) {
      lines.push_back(std::to_string(i) + " form text=" + std::to_string(form.textIndex) +
                      " seq=" + std::to_string(form.sequence) + " size=" + std::to_string(record.size()));
      forms.Add(record, form, lines.size() - 1);
    } else {
      forms.End();
      if (ParseLogText(record, text)) {
        lines.push_back(TextLine(i, text));
      } else if (ParseLogUse(record, use)) {
        lines.push_back(UseLine(i, use));
      } else {
        lines.push_back(std::to_string(i) + " damaged");
      }
    }
    // The parsed spans point into the record, so it is released after its line is made.
    if (handle != nullptr) database.ReleaseRecord(std::move(handle), false);
  }
  forms.End();
  std::string out;
  for (const std::string& line : lines) out += line + '\n';
  return out;
}

}  // namespace nubrio
