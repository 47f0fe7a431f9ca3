#pragma once

// Message boxes from texts and string-table ids; each adds
// MB_SETFOREGROUND to the flags.

#include <cstdint>

#include "core/text/TextString.h"
#include "platform/Types.h"

namespace nubrio {

int MessageBoxText(platform::HWND owner, const TextString& caption, const TextString& text, platform::UINT flags);
int MessageBoxFromIds(platform::HWND owner, std::uint32_t captionId, std::uint32_t textId, platform::UINT flags);
// Every "%s" of the text replaced by the insert.
int MessageBoxFromIdsWithText(platform::HWND owner, std::uint32_t captionId, std::uint32_t textId,
                              const TextString& insert, platform::UINT flags);

}  // namespace nubrio
