/*
 * Records each message in order instead of displaying it, converting the id to the interface
 * language when it is shown, not when it is read.
 */
#include "book/document/MessageReporter.h"

#include "core/encoding/LanguageTable.h"

namespace nubrio {

void RecordingMessageReporter::ShowMessage(uint32_t stringId, MessageStyle style) {
  m_shown.push_back({GetLocalizedResourceId(stringId), style, {}});
}

void RecordingMessageReporter::ShowFileMessage(uint32_t stringId, MessageStyle style, std::u16string_view file) {
  m_shown.push_back({GetLocalizedResourceId(stringId), style, std::u16string(file)});
}

}  // namespace nubrio
