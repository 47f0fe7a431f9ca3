#pragma once

// A book's properties: the details page (title, author, rating stars,
// size, dates, file kind and path) and the page of the reading lists it
// belongs to. OK stores the rating and the book's reading lists.

#include <string>
#include <vector>

#include "gui/dialog/DialogPage.h"

namespace nubrio {

class LibraryListRow;
class LibraryModel;

class BookDetailsPage final : public DialogPage {
 public:
  static constexpr std::uint16_t kTemplate = 136;
  BookDetailsPage(LibraryModel& model, LibraryListRow& row);
  ~BookDetailsPage() override;

 protected:
  void OnInitDialog() override;
  bool OnOK() override;
  void OnPaint(platform::HDC hdc) override;
  void OnMouse(int x, int y, bool up) override;
  void OnDeltaPos(platform::NMUPDOWN* change) override;

 private:
  [[nodiscard]] platform::RECT StarArea() const;
  void SetRating(int rating);

  LibraryModel& m_model;
  LibraryListRow& m_row;
  int m_rating = 0;
  platform::HICON m_star = nullptr;
  platform::HICON m_emptyStar = nullptr;
};

class ReadingListPage final : public DialogPage {
 public:
  static constexpr std::uint16_t kTemplate = 183;
  ReadingListPage(LibraryModel& model, LibraryListRow& row);

 protected:
  void OnInitDialog() override;
  bool OnOK() override;
  void OnCommand(platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnEndLabelEdit(platform::WPARAM wParam, platform::LPARAM lParam) override;
  bool OnCtlColorStatic(platform::HDC hdc, platform::HWND control) override;

 private:
  [[nodiscard]] std::vector<std::u16string> RowNames() const;
  void AddRow(const std::u16string& name, bool checked);

  LibraryModel& m_model;
  LibraryListRow& m_row;
};

class BookPropertiesSheet final : public DialogPageList {
 public:
  BookPropertiesSheet(LibraryModel& model, LibraryListRow& row);
  ~BookPropertiesSheet() override { DeleteAll(); }

  using DialogPageList::Run;
  bool Run(platform::HWND owner, ReaderFrameFace* frame);
};

}  // namespace nubrio
