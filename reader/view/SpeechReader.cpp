// Reading aloud through the speech plug-in: a given text, or the book
// sentence by sentence from a position, the page turning as the speech
// passes its end. The plug-in asks for the next sentence (message 0x8005,
// action 86) when one is spoken; the view keeps where the item source
// stood after it.
#include "reader/view/SpeechReader.h"

#include "book/document/Document.h"
#include "core/text/TextStream.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/TagTable.h"
#include "reader/speech/TextToSpeech.h"
#include "reader/view/PageContent.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

// A sentence longer than this ends at the next item.
constexpr std::uint32_t kMaxSentence = 128;
// Text inside this tag is read as its attribute's text instead.
constexpr std::uint32_t kSpokenTextTag = ToCode(MarkupName::VrpTts);
constexpr std::uint32_t kSpokenTextAttribute = ToCode(MarkupName::Phon);
constexpr std::uint32_t kLineBreakTag = ToCode(MarkupName::Br);
constexpr std::int32_t kSpeakTextMode = 0;
constexpr std::int32_t kReadOnMode = 1;

// Only the last character counts, so "Stop." ends while a sentence closing with a quotation mark
// after the stop runs on. The empty check comes first because Length() - 1 would wrap round on an
// empty slice. The length limit is exclusive: 128 characters still go on, 129 end.
bool EndsSentence(const StringSlice& sentence) {
  if (sentence.IsEmpty()) {
    return false;
  }
  const char16_t last = sentence[sentence.Length() - 1];
  return last == u'.' || last == u'!' || last == u'?' || sentence.Length() > kMaxSentence;
}

}  // namespace

SpeechReader::SpeechReader(ViewSurroundings& view,
                           ShownPage& shown,
                           PlaceMoves& moves)
    : m_view(view),
      m_shown(shown),
      m_moves(moves) {}

SpeechReader::~SpeechReader() = default;

bool SpeechReader::IsSpeaking() const {
  return m_speech != nullptr && m_speech->IsLoaded() && m_speech->IsActive() && !m_speech->IsDone();
}

void SpeechReader::Stop() {
  if (m_speech != nullptr) {
    m_speech->Stop();
  }
}

void SpeechReader::OnProgress() {
  if (m_speech != nullptr) {
    m_speech->OnProgress();
  }
}

// Call this before another document is opened, since the item source is given back to whichever
// document is open at that moment. With none open the pointer is only dropped.
void SpeechReader::Unload() {
  m_speech.reset();
  Document* document = m_shown.GetOpenDocument();
  if (m_source != nullptr && document != nullptr) {
    document->ReleaseItemSource(m_source, nullptr);
  }
  m_source = nullptr;
}

// Gets the plug-in ready for a new utterance, stopping one still running. A plug-in that did not
// load is discarded with its object, so the next request tries to load it again.
bool SpeechReader::Prepare(std::int32_t readMode) {
  if (IsSpeaking()) {
    m_speech->Stop();
  }
  if (m_speech == nullptr) {
    m_speech = std::make_unique<TextToSpeech>(m_view, m_moves);
  }
  if (!m_speech->IsLoaded()) {
    Unload();
    return false;
  }
  // A language set on the reader wins over the book's, and only its low 16 bits reach the plug-in.
  std::uint32_t language = m_language;
  Document* document = m_shown.GetOpenDocument();
  if (language == 0 && document != nullptr) {
    if (TextStream* reader = document->GetReader()) {
      language = reader->GetLanguage();
    }
  }
  m_speech->SetFirstSetting(static_cast<std::int32_t>(language & 0xFFFF));
  // Clears the page turn that an earlier sentence may have left; ReadAloud sets the new one once
  // it has gathered its words.
  m_speech->SetTurnAt(TextToSpeech::kNever);
  m_speech->SetReadMode(readMode);
  m_speech->ClearStop();
  return true;
}

bool SpeechReader::IsAvailable() const { return m_speech != nullptr && m_speech->IsLoaded(); }

void SpeechReader::SpeakText(const StringSlice& text) {
  if (Prepare(kSpeakTextMode)) {
    (void)m_speech->Speak(text);
  }
}

// Each call gathers and speaks one sentence. A continuing call skips Prepare, so the language, the
// read mode and the stop state stay as the first call left them.
void SpeechReader::ReadAloud(bool continuing, std::uint32_t position) {
  if (!continuing && !Prepare(kReadOnMode)) {
    return;
  }
  Document* document = m_shown.GetOpenDocument();
  if (m_speech == nullptr || !m_speech->IsLoaded() || document == nullptr) {
    return;
  }
  // Speech reads with an item source of its own: the pages' source moves
  // whenever the paginator lays a page out, which the speech makes it do.
  if (m_source == nullptr && !document->CreateItemSource(m_source, nullptr)) {
    m_source = nullptr;
  }
  ItemSource* source = m_source;
  if (source == nullptr) {
    return;
  }
  if (continuing) {
    // The state is read from the start of the stream, where the previous call wrote it; position
    // is not used on this path.
    ByteStream& saved = m_speech->SourceState();
    saved.SetPosition(0);
    if (!source->RestoreState(saved)) {
      return;
    }
  } else if (!source->Restart(position, position != 0)) {
    return;
  }
  std::uint32_t pageStart = 0;
  std::uint32_t pageEnd = 0;
  const PageContent* page = m_shown.GetPageContent();
  const bool hasPage = page != nullptr && page->GetPageRange(pageStart, pageEnd);
  std::int32_t turnAt = TextToSpeech::kNever;
  std::int32_t words = 0;
  StringSlice sentence;
  bool complete = false;
  bool insideSpokenText = false;
  // Without a page range there is no end to pass, so the search for the turn is switched off from
  // the start.
  bool pageEndSeen = !hasPage;
  bool takePosition = true;
  while (!complete) {
    const ItemResult result = source->Next();
    if (result == ItemResult::kEnd) {
      break;
    }
    if (result == ItemResult::kText || result == ItemResult::kBreak) {
      if (!insideSpokenText) {
        (void)sentence.Append(source->GetText());
      }
      std::uint32_t at = 0;
      // The turn is the index of the first word at or past the page's end. With pageEnd 500 and
      // words at 480, 490 and 503, turnAt becomes 2. Only a word's first text item is checked, as
      // tags may split one word into several items.
      if (takePosition && !pageEndSeen && source->GetPosition(at) && at >= pageEnd) {
        pageEndSeen = true;
        turnAt = words;
      }
      takePosition = false;
    } else if (result == ItemResult::kTag) {
      bool closing = false;
      bool empty = false;
      const std::uint32_t tag = source->GetCurrentTag(closing, empty);
      if (tag == kSpokenTextTag) {
        // Until the closing tag the text items are skipped, or the words would be spoken twice.
        insideSpokenText = !closing;
        StringSlice spoken;
        if (!closing && source->GetAttributeText(kSpokenTextAttribute, spoken)) {
          (void)sentence.Append(spoken);
        }
      } else if ((IsBlockListClass(tag) || tag == kLineBreakTag) && !sentence.IsEmpty()) {
        complete = true;
      }
    } else if (result == ItemResult::kSpace && !sentence.IsEmpty()) {
      ++words;
      (void)sentence.AppendChars(u" ");
      takePosition = true;
    }
    complete = complete || EndsSentence(sentence);
  }
  // The turn and the source's state are stored before speaking, so that the request for the next
  // sentence finds both in place. At the end of the book the sentence is empty and nothing is
  // spoken, which ends the chain of requests.
  m_speech->SetTurnAt(turnAt);
  ByteStream& saved = m_speech->SourceState();
  saved.Clear();
  saved.SetPosition(0);
  (void)source->SaveState(saved);
  if (!sentence.IsEmpty()) {
    (void)m_speech->Speak(sentence);
  }
}

}  // namespace nubrio
