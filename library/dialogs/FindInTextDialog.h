#pragma once

// The find bar: the text to find, a find button whose words follow the
// direction, and behind "More options..." the direction, "Match case" and
// "Whole word". Each search runs from where the last one left off; a miss
// says so and turns the direction round to wrap.

#include <cstdint>
#include <memory>
#include <string>

#include "book/document/Document.h"
#include "core/containers/RefCounted.h"
#include "library/dialogs/DockedBar.h"
#include "library/dialogs/TextFinder.h"

namespace nubrio {

class FindInTextDialog final : public DockedBar {
 public:
  static constexpr std::uint16_t kTemplate = 184;
  static constexpr int kEdit = 1069;
  static constexpr int kFind = 40177;
  static constexpr int kMoreOptions = 1109;
  static constexpr int kClose = 40169;
  static constexpr int kOptionsLabel = 1077;
  static constexpr int kDirection = 1078;
  static constexpr int kMatchCase = 1080;
  static constexpr int kWholeWord = 1081;
  static constexpr std::uint32_t kNoRotation = 255;

  FindInTextDialog();

  // Whether a bar made in the orientation it recorded still fits the
  // current one: both portrait or both landscape, or no rotation.
  [[nodiscard]] bool FitsOrientation() const;
  [[nodiscard]] static bool OrientationsFit(std::uint32_t recorded, std::uint32_t current);
  // The text searched last, kept while the program runs.
  [[nodiscard]] static const std::u16string& LastSearch();
  // Forgets the last search and its hit, as a new process starts without
  // them (a test that runs readers one after another in one process).
  static void ForgetLastSearch();
  // "Find next" of the menus: the bar's search runs again from where the
  // last one left off.
  void FindAgain() { (void)OnOK(); }

 protected:
  [[nodiscard]] std::span<const int> ControlIds() const override;
  void InitBar() override;
  [[nodiscard]] int Height(int width) override;
  void Arrange(int width) override;
  [[nodiscard]] bool IsLink(int id) const override { return id == kMoreOptions || id == kClose; }
  bool OnOK() override;
  void OnCommand(platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnEditUpdate(int controlId) override;

 private:
  void ShowDirection();
  void ShowOptions(bool shown);
  [[nodiscard]] std::u16string EditText() const;

  RefPtr<Document> m_document;
  std::unique_ptr<TextFinder> m_finder;
  std::uint32_t m_orientation = kNoRotation;
  bool m_optionsShown = false;
};

}  // namespace nubrio
