#pragma once

// SpeechReader: the document view's reading aloud through the speech
// plug-in, which it loads when first asked to speak. Without the plug-in
// nothing is spoken and nothing else changes.

#include <cstdint>
#include <memory>

namespace nubrio {

class ItemSource;
class PlaceMoves;
class ShownPage;
class StringSlice;
class TextToSpeech;
class ViewSurroundings;

class SpeechReader {
 public:
  SpeechReader(ViewSurroundings& view,
               ShownPage& shown,
               PlaceMoves& moves);
  ~SpeechReader();
  SpeechReader(const SpeechReader&) = delete;
  SpeechReader& operator=(const SpeechReader&) = delete;

  [[nodiscard]] bool IsSpeaking() const;
  void Stop();
  // The plug-in's progress message: a word starts.
  void OnProgress();
  void SpeakText(const StringSlice& text);
  // From position, or (continuing) from where the last sentence ended.
  void ReadAloud(bool continuing, std::uint32_t position);
  // The plug-in and the item source go; the open document keeps its own.
  void Unload();
  // The plug-in's first setting for what is spoken next (the language);
  // 0 takes the book's language.
  void SetLanguage(std::uint32_t language) { m_language = language; }
  // Whether the speech plug-in is there to speak.
  [[nodiscard]] bool IsAvailable() const;

 private:
  [[nodiscard]] bool Prepare(std::int32_t readMode);

  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  std::unique_ptr<TextToSpeech> m_speech;
  // The document's item source that reading aloud walks; the document's.
  ItemSource* m_source = nullptr;
  std::uint32_t m_language = 0;
};

}  // namespace nubrio
