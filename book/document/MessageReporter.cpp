#include "book/document/MessageReporter.h"

#include "core/encoding/LanguageTable.h"

namespace nubrio {

void RecordingMessageReporter::ShowMessage(uint32_t stringId, MessageStyle style) {
  m_shown.push_back({GetLocalizedResourceId(stringId), style});
}

}  // namespace nubrio
