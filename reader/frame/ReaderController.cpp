#include "reader/frame/ReaderController.h"

#include "core/system/ParsedUrl.h"
#include "gui/surface/DrawingSurface.h"
#include "reader/app/AppStrings.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

// Codes that travel on into the view tree as commands.
bool IsViewCommand(std::uint32_t action) {
  return (action >= 26 && action <= 39) || (action >= 85 && action <= 100) || (action >= 103 && action <= 105) ||
         (action >= 109 && action <= 112);
}

constexpr char16_t kLibraryUrl[] = u"oeb:library";

}  // namespace

void ReaderController::ExecuteAction(std::uint32_t action, bool fromPopup) {
  if (!fromPopup) {
    HidePopups();
  }
  if (IsViewCommand(action)) {
    if (m_documentView != nullptr) {
      (void)m_documentView->GetViewPart().DoCommand(action, 0);
    }
  } else if (action >= ReaderAction::kFirstScrollAction && action <= ReaderAction::kLastScrollAction) {
    if (m_surface != nullptr) {
      m_surface->ScrollerAction(action);
    }
  } else if (action < ReaderAction::kCount) {
    CarryOut(action);
  }
  NotifyObserver(action);
}

void ReaderController::CarryOut(std::uint32_t action) {
  switch (action) {
    case ReaderAction::kLibrary:
      if (m_documentView != nullptr) {
        (void)m_documentView->Navigate(StringSlice(std::u16string_view(kLibraryUrl)), false);
      }
      break;
    case ReaderAction::kExit: Close(); break;
    default: (void)CarryOutFrameAction(action); break;
  }
}

void ReaderController::NotifyObserver(std::uint32_t action) {
  // The view may have gone with the window (action 10 closes it later, by
  // a posted message, so it is still here).
  if (m_documentView != nullptr) {
    m_documentView->NotifyControllerEvent(action);
  }
}

const ParsedUrl* ReaderController::GetCurrentUrl() const {
  if (m_documentView == nullptr || !m_documentView->HasDocument()) {
    return nullptr;
  }
  return &m_documentView->GetUrl();
}

void ReaderController::SetContentRect(const Rect& rect, bool force) {
  if (m_layoutLocked && !force) {
    return;
  }
  if (force || !(rect == m_contentRect)) {
    m_contentRect = rect;
    ArrangeContent();
  }
}

void ReaderController::ArrangeContent() {
  if (m_surface != nullptr) {
    Rect rest;
    (void)m_surface->Arrange(rest, m_contentRect);
  }
}

void ReaderController::GetBarFlags(bool& first, bool& second, bool& third) const {
  ContentKind kind = m_documentView != nullptr ? m_documentView->GetContentKind() : ContentKind::kNone;
  bool shown = kind != ContentKind::kIndexPage && kind != ContentKind::kPicture;
  first = shown;
  second = shown;
  third = shown;
}

bool ReaderController::ShowMessage(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style) {
  return ShowFormattedMessage(captionId, textId, style, {});
}

bool ReaderController::ShowFormattedMessage(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style,
                                            std::span<const StringSlice> arguments) {
  StringSlice format;
  (void)AppStrings::LoadSlice(textId, format);
  StringSlice text;
  if (arguments.empty() || !format.FormatArgs(arguments, text)) {
    text = format;
  }
  return MessageBox(captionId, text, style);
}

void ReaderController::HidePopups() {
  HidePopup();
  if (m_surface != nullptr) {
    m_surface->OnBroadcast(0);
  }
}

}  // namespace nubrio
