#pragma once

// Pages of a property sheet, and the chain of pages shown as one sheet.

#include <cstdint>

#include "gui/dialog/Dialog.h"

namespace nubrio {

class DialogPage : public Dialog {
 public:
  DialogPage() = default;
  ~DialogPage() override = default;

  // Posts PSM_PRESSBUTTON to the sheet.
  void PressCancel();
  void PressOK();

  [[nodiscard]] DialogPage* Next() const { return m_next; }

 protected:
  virtual void OnSetActive() {}

 private:
  friend class DialogPageList;
  static platform::INT_PTR PageProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                    platform::LPARAM lParam);

  DialogPage* m_next = nullptr;
};

class DialogPageList {
 public:
  DialogPageList() = default;
  virtual ~DialogPageList();
  DialogPageList(const DialogPageList&) = delete;
  DialogPageList& operator=(const DialogPageList&) = delete;

  // Appends at the end of the chain; null is ignored.
  void Add(DialogPage* page);
  // Destroys every page, clears the chain and the sheet's text ids.
  void DeleteAll();
  // True when the sheet returned a positive result; false without pages.
  virtual bool Run(platform::HWND parent, ReaderFrameFace* owner, bool leaveFullScreen);

  [[nodiscard]] int Count() const { return m_count; }
  void SetStartPage(int index) { m_start = index; }

  // The sheet's caption and link texts, string ids its owner sets.
  static void SetTextIds(std::uint32_t captionId, std::uint32_t linkId);

 private:
  static int SheetCallback(platform::HWND sheet, platform::UINT message, platform::LPARAM lParam);

  DialogPage* m_first = nullptr;
  int m_count = 0;
  int m_start = 0;
};

}  // namespace nubrio
