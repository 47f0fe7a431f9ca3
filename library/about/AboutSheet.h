#pragma once

// The About sheet: a page with the program's name, version and a notice,
// and a page of credits. Run modally from the library window and from the
// application's About command.

#include <string>

#include "gui/dialog/DialogPage.h"

namespace nubrio {

class AboutPage final : public DialogPage {
 public:
  static constexpr std::uint16_t kTemplate = 171;
  AboutPage();

  // "Nubrio® Reader", a line break and "v.5.2 - Build 563".
  [[nodiscard]] static std::u16string VersionText();

 protected:
  void OnInitDialog() override;
  void OnSize(platform::RECT client) override;
};

class CreditsPage final : public DialogPage {
 public:
  static constexpr std::uint16_t kTemplate = 174;
  CreditsPage();

  // One name a paragraph, paragraphs apart by a blank line.
  [[nodiscard]] static std::u16string CreditsText();

 protected:
  void OnInitDialog() override;
  void OnSize(platform::RECT client) override;
};

class AboutSheet final : public DialogPageList {
 public:
  AboutSheet();
  ~AboutSheet() override { DeleteAll(); }

  using DialogPageList::Run;
  // The sheet's result.
  bool Run(platform::HWND owner, ReaderFrameFace* frame);
};

}  // namespace nubrio
