/*
 * Records each message as its localized resource id and style, showing nothing.
 */
#include "book/MessageReporter.h"

#include "core/LanguageTable.h"

namespace nubrio {

void RecordingMessageReporter::ShowMessage(uint32_t stringId, MessageStyle style) {
  m_shown.push_back({GetLocalizedResourceId(stringId), style});
}

}  // namespace nubrio
