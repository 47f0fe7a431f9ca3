#pragma once

// The input log: the texts the user typed in page forms (offered again as
// suggestions), how often a suggestion led to a text, the forms stored to
// be sent at the next synchronisation, and the named lists of the cart. It
// is a Palm database ("LogF"/"XELO", NubrioLog.vrp in the data folder),
// opened once when the reader starts. Every completed change is written
// back at once, into a file beside it renamed over it, so a crash loses at
// most the change under way; a form that was not committed never reaches
// the file. A file that is no log is kept aside as NAME.bad (NAME.bad2,
// ...) and a new log begins.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/log/FormHistoryWriter.h"
#include "book/log/NamedLists.h"
#include "core/palm/PalmDatabase.h"
#include "core/text/TextString.h"

namespace nubrio {

class ApplicationPaths;

// What identifies a stored form: its action and the method and encoding of
// the form, which the action's text record keeps as its form bytes.
struct LogEntryHeader {
  std::u16string_view action;
  uint8_t method = 0;
  uint8_t encoding = 0;
};

class LogDatabase {
 public:
  static constexpr size_t kRecentLimit = 1024;
  // Characters of an entry that a recent entry keeps.
  static constexpr size_t kRecentCharacters = 10;

  // The log of the data folder (what the reader opens for its first
  // instance at start-up); null when it can neither be opened nor made.
  [[nodiscard]] static std::unique_ptr<LogDatabase> Open(const ApplicationPaths& paths);
  [[nodiscard]] static std::unique_ptr<LogDatabase> OpenFile(const TextString& path);
  LogDatabase(const LogDatabase&) = delete;
  LogDatabase& operator=(const LogDatabase&) = delete;
  // Closes.
  ~LogDatabase();

  // Writers still open are cut off: what they hold is dropped.
  void Close();

  // Stores a typed text (found, or inserted in order) and remembers it as a
  // recent entry. False when it is empty, longer than 65535 bytes in UTF-8,
  // or cannot be stored.
  bool AddEntry(std::u16string_view text);
  // Counts a use of the recent entry that begins the text (blanks at both
  // ends dropped) and keeps the most of it; nothing without one.
  void Suggest(std::u16string_view text);
  // The cart's lists, in memory only.
  [[nodiscard]] NamedLists& GetNamedList() { return m_lists; }

  // A writer for a new form of the text (found, or added, with the form
  // bytes); its records follow the text's earlier forms. Null on failure.
  [[nodiscard]] std::unique_ptr<FormHistoryWriter> FindText(std::u16string_view text, uint8_t form1, uint8_t form2);
  // The form submission's name for FindText(action, method, encoding).
  [[nodiscard]] std::unique_ptr<FormHistoryWriter> BeginEntry(const LogEntryHeader& header) {
    return FindText(header.action, header.method, header.encoding);
  }

  // Where a damaged file was kept when the log opened; empty when none was.
  [[nodiscard]] const TextString& GetSetAsidePath() const { return m_setAsidePath; }
  [[nodiscard]] PalmDatabase* GetDatabase() const { return m_database.get(); }

 private:
  friend class FormHistoryWriter;

  struct RecentEntry {
    std::u16string start;
    uint32_t textIndex = 0;
  };

  LogDatabase() = default;
  [[nodiscard]] bool OpenPath(const TextString& path);
  [[nodiscard]] bool PutInOrder();
  // The index of the text record, inserted when it is new; false when it
  // cannot be.
  [[nodiscard]] bool FindOrAddText(std::span<const uint8_t> record, uint32_t& index);
  [[nodiscard]] std::span<const uint8_t> RecordAt(uint16_t index) const;
  // Where key belongs; true when a sound record equal to it stands there.
  [[nodiscard]] bool FindRecord(std::span<const uint8_t> key, uint16_t& index) const;
  [[nodiscard]] bool InsertRecord(uint16_t index, std::span<const uint8_t> bytes);
  // Every stored text index at or above from goes up by one.
  void RaiseTextIndexes(uint32_t from);
  void KeepInOrder(uint32_t from);
  // The sequence number after the text's last form record (0 without one).
  [[nodiscard]] bool NextFormSequence(uint32_t textIndex, uint32_t& sequence);
  // Stores a committed form's records (headers filled in here).
  [[nodiscard]] bool StoreForm(std::span<const uint8_t> textRecord, std::vector<std::vector<uint8_t>>& records);
  [[nodiscard]] bool WriteBack();
  void Forget(FormHistoryWriter& writer);

  std::vector<RecentEntry> m_recent;
  std::unique_ptr<PalmDatabase> m_database;
  NamedLists m_lists;
  TextString m_setAsidePath;
  std::vector<FormHistoryWriter*> m_writers;
};

}  // namespace nubrio
