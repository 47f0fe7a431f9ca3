#include "layout/flow/DocumentIdentity.h"

#include "book/document/Document.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/text/TextStream.h"
#include "layout/markup/ItemSource.h"

namespace nubrio {
namespace {

// Keys from here up (-2 and -1) stand for "no key".
constexpr std::uint32_t kNoKeyLimit = 0xFFFFFFFE;

}  // namespace

void DocumentIdentity::SetAnnotationFile(AnnotationFile* file) {
  m_annotations = file;
  AttachAnnotationIdentity();
}

void DocumentIdentity::ComputeKey() {
  m_documentKey = m_kind != nullptr ? m_kind->ComputeDocumentKey() : KeyFromText();
  if (m_documentKey >= kNoKeyLimit) {
    m_documentKey = KeyFromText();
  }
  AttachAnnotationIdentity();
}

// A side file kept for another text loses its annotations and its last
// opening; the lead of that time that the document keeps goes with it.
void DocumentIdentity::AttachAnnotationIdentity() {
  if (m_annotations == nullptr || m_documentKey == kNoDocumentKey) {
    return;
  }
  BookIdentity identity = GetIdentity();
  if (m_annotations->AttachIdentity(identity) && m_document != nullptr) {
    m_document->SetReadingTimeLead(0);
  }
}

// Books were keyed by their text before they were keyed by their own id:
// what was saved under that key is still theirs.
BookIdentity DocumentIdentity::GetIdentity() {
  return BookIdentity(m_documentKey, [this] { return KeyFromText(); });
}

// A keyless document takes its key from its text: the same text gives the
// same key at every opening, so its saved places and annotations stay.
std::uint32_t DocumentIdentity::KeyFromText() {
  TextStream* stream = m_source != nullptr ? m_source->GetSource() : nullptr;
  const std::uint32_t parameter = m_source != nullptr ? m_source->GetSourceParameter() : 0;
  return nubrio::ComputeDocumentKey(kNoDocumentKey, stream, parameter);
}

void DocumentIdentity::TakeSettingsFlag(const DisplaySettings& settings) {
  m_settingsFlag = m_kind != nullptr ? m_kind->QuerySettingsFlag(settings) : true;
}

}  // namespace nubrio
