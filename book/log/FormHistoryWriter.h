#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace nubrio {

class LogDatabase;

// One form stored in the log: its fields, as NAME=VALUE entries, are held
// here until the writer closes; only a committed form's records reach the
// log, after the text's earlier forms, so a form that fails half-way (or a
// crash before its commit) leaves nothing behind.
class FormHistoryWriter {
 public:
  // Forms larger than this many records are refused.
  static constexpr size_t kMaxRecords = 256;

  FormHistoryWriter(const FormHistoryWriter&) = delete;
  FormHistoryWriter& operator=(const FormHistoryWriter&) = delete;
  // Closes: a writer that was not committed leaves nothing.
  ~FormHistoryWriter();

  // Appends NAME=VALUE; false when the form grows past its records.
  [[nodiscard]] bool AddPair(std::u16string_view name, std::u16string_view value);
  [[nodiscard]] bool AddField(std::u16string_view name, std::u16string_view value) { return AddPair(name, value); }
  void Commit() { m_committed = true; }
  // Stores a committed form (each record cut to what it holds) and writes
  // the log back; true when it did. Anything else is dropped.
  bool Close();

 private:
  friend class LogDatabase;

  FormHistoryWriter(LogDatabase& log, std::vector<uint8_t> textRecord);
  void AppendBytes(const uint8_t* bytes, size_t n);
  void Detach() { m_log = nullptr; }

  LogDatabase* m_log;
  // The text record the form belongs to, found again when the form is
  // stored: texts added meanwhile may have moved it.
  std::vector<uint8_t> m_textRecord;
  std::vector<std::vector<uint8_t>> m_records;
  bool m_committed = false;
  bool m_closed = false;
  bool m_full = false;
};

// The form submission's names for the writer and its operations.
using LogEntryWriter = FormHistoryWriter;

}  // namespace nubrio
