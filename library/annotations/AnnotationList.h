#pragma once

// The annotation list's rows and what is done with them, apart from the
// window that shows them: loading every annotation of the open book in
// the side file's order, showing those of a kind mask in the chosen order,
// the selection, the status words, renaming and deleting.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/annotations/AnnotationKind.h"
#include "library/annotations/AnnotationRow.h"

namespace nubrio {

class AnnotationFile;
class AnnotationSource;
class PalmDatabase;

class AnnotationList {
 public:
  static constexpr int kNoSelection = -1;

  enum class DeleteResult : std::uint8_t { kNothingSelected, kRefused, kDeleted };

  void SetSource(AnnotationSource* source) { m_source = source; }
  [[nodiscard]] AnnotationSource* GetSource() const { return m_source; }

  // Reads the rows again, then shows them under the mask in force; the
  // selected annotation stays selected when it is still shown.
  void Load();
  // Shows the rows of the mask in the order in force. A selection that is
  // gone falls to the first row shown.
  void Refresh(std::uint32_t mask);
  void SetAscending(bool ascending);

  [[nodiscard]] std::uint32_t GetMask() const { return m_mask; }
  [[nodiscard]] bool IsAscending() const { return m_ascending; }
  [[nodiscard]] std::size_t GetRowCount() const { return m_rows.size(); }
  [[nodiscard]] const std::vector<AnnotationRow*>& GetShownRows() const { return m_shown; }
  [[nodiscard]] int GetSelectedIndex() const { return m_selected; }
  [[nodiscard]] AnnotationRow* GetSelectedRow() const;
  // kNoSelection or an index of the shown rows.
  void Select(int index);

  // The status bar's text: the number of rows shown, a blank, the mask's
  // word.
  [[nodiscard]] std::u16string GetStatusText() const;
  // The left soft key's string: "Open" with rows, "Close" without.
  [[nodiscard]] std::uint32_t GetLeftSoftKeyText() const;

  // The selected row's text becomes text; an empty text changes nothing.
  // True when it was stored.
  bool RenameSelected(std::u16string_view text);
  // Asks the source to delete the selected annotation; when it does, the
  // row goes and the selection stays at its index or falls to the new
  // last row.
  DeleteResult DeleteSelected();

 private:
  void ReadRecords(AnnotationFile& file, PalmDatabase& database);
  void AddRow(std::uint32_t key, std::uint32_t kind, std::uint32_t position, std::u16string text);
  [[nodiscard]] std::uint32_t SelectedKey() const;

  AnnotationSource* m_source = nullptr;
  std::vector<std::unique_ptr<AnnotationRow>> m_rows;
  std::vector<AnnotationRow*> m_shown;
  std::uint32_t m_mask = AnnotationKinds::kAll;
  bool m_ascending = true;
  int m_selected = kNoSelection;
  std::uint32_t m_nextOrdinal = 0;
};

}  // namespace nubrio
