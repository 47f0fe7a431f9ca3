#pragma once

// A word list page: the rows of a table "wl_" + language of the word list
// database, one per word (columns orth, dict, icon, formatted, ent,
// shortid). A row opens its word in its dictionary; rows are marked (0, 1,
// 2), deleted and added, the word waiting to be added asked about first.
// When the page goes, the database is saved to its file once, so that what
// changed while it was shown is kept.

#include <cstdint>
#include <optional>

#include "core/text/StringSlice.h"
#include "pages/list/ListPageView.h"
#include "pages/list/WordListEntry.h"

namespace nubrio {

class Database;
class DatabaseRecordSet;
class DatabaseTable;

class WordListPageView final : public ListPageView {
 public:
  // The reader actions the page carries out.
  static constexpr std::uint32_t kAddPendingAction = 92;
  static constexpr std::uint32_t kFirstMarkAction = 93;
  static constexpr std::uint32_t kCycleMarkAction = 96;
  static constexpr std::uint32_t kDeleteAction = 97;
  static constexpr std::uint32_t kAskWordAction = 98;
  static constexpr std::uint32_t kReopenAction = 99;
  static constexpr std::uint32_t kTipMilliseconds = 1000;
  static constexpr std::uint32_t kAddedString = 5116;
  static constexpr std::uint32_t kAlreadyThereString = 5117;

  WordListPageView(ShownDocument& owner, PageWindow* window, DrawingSurface* surface);
  ~WordListPageView() override;

  void SetPendingEntry(const WordListEntry& entry) { m_pending = entry; }
  void ClearPendingEntry() { m_pending.reset(); }
  [[nodiscard]] const std::optional<WordListEntry>& GetPendingEntry() const { return m_pending; }

  // Opens the row's word at its entry of its dictionary.
  void OpenWord(const RowPosition& row);
  // The selected row's mark: 0, 1 or 2, or -1 for the one after its
  // current mark.
  void SetMark(std::int32_t value);
  // Asks, then deletes the selected word.
  void DeleteWord();
  // Asks, then adds the pending word; the pending word is let go.
  void AddPendingWord();
  // The entry already in the list, or the end mark.
  [[nodiscard]] RowPosition FindWordEntry(const WordListEntry& entry);
  // The row added for the entry; the end mark when none could be.
  [[nodiscard]] RowPosition AddWordRow(const WordListEntry& entry);
  // The entry added or found: the page says which and selects its row.
  void ShowEntry(const WordListEntry& entry);
  // The two letters after "wl_" of the table's name; empty without them.
  [[nodiscard]] StringSlice GetLanguageCode();
  // The language those letters name; 0 when none.
  [[nodiscard]] std::uint32_t GetLanguageId();

  void UpdateTitle() override;
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override;
  bool HandleKey(const KeyEvent& key) override;

 private:
  void OnItemActivated(const RowPosition& row) override;
  [[nodiscard]] DatabaseRecordSet* Rows() const;
  // Whether the view's URL forbids adding words.
  [[nodiscard]] bool IsAddingRefused() const;
  void AskForWord();
  // The dictionary's entry that the row names; false when there is none.
  [[nodiscard]] bool FindRowEntry(const RowPosition& row, StringSlice& url);
  void SaveDatabase();

  std::optional<WordListEntry> m_pending;
};

}  // namespace nubrio
