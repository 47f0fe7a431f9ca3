#pragma once

// Plain text read as a minimal mark-up document: HTML and BODY, the text as
// runs with its spaces and tabs kept (tabs to 8-column stops), a BR for
// each line break, then the closing BODY and HTML.

#include <cstdint>
#include <memory>

#include "layout/markup/ItemSource.h"
#include "script/source/ScriptSource.h"

namespace nubrio {

class TextBlockProvider;

class PlainTextReader : public ItemSource {
 public:
  static constexpr std::int32_t kMaxRunLength = 30;
  static constexpr std::uint32_t kTabStop = 8;

  PlainTextReader();
  ~PlainTextReader() override;

  void SetProvider(TextBlockProvider* provider, std::uint32_t parameter);

  [[nodiscard]] bool GetPosition(std::uint32_t& position) override;
  [[nodiscard]] std::uint32_t GetCurrentTag(bool& closing, bool& empty) override;
  [[nodiscard]] std::uint32_t GetAttributeCount() override { return 0; }
  [[nodiscard]] const AttributeRecord* GetAttribute(std::uint32_t /*index*/) override { return nullptr; }
  [[nodiscard]] bool Restart(std::uint32_t position, bool resynchronise) override;
  void Seek(std::uint32_t position) override;
  [[nodiscard]] bool SeekBack(std::uint32_t /*position*/) override { return true; }
  void SetSource(TextStream* source, std::uint32_t parameter) override;
  void ReleaseCache() override;
  [[nodiscard]] ItemResult Next() override;
  [[nodiscard]] ItemResult GetLastResult() override;
  [[nodiscard]] const StringSlice& GetText() override { return m_run; }
  [[nodiscard]] TextStream* GetSource() override { return m_stream; }
  [[nodiscard]] std::uint32_t GetSourceParameter() override { return m_parameter; }
  [[nodiscard]] bool SaveState(ByteStream& stream) override;
  [[nodiscard]] bool RestoreState(ByteStream& stream) override;
  // The start of the line that holds position, when it begins within
  // reach; else position itself, a line that long taken up where asked
  // with its tab stops counted from there.
  [[nodiscard]] bool FindFreshStart(std::uint32_t position, std::uint32_t reach, std::uint32_t& start) override;

 private:
  enum class State : std::uint32_t {
    kStart = 0,
    kHtml = 1,
    kBody = 2,
    kBodyEnd = 3,
    kHtmlEnd = 4,
    kScanning = 5,
    kLineBreak = 6,
    kBlankText = 7,  // the text of a blank run, its last character to come as a space
    kSpace = 8,
    kEnd = 9,
  };

  [[nodiscard]] ItemResult Scan();
  // A run of blanks of that length: its text, and then a space to come.
  [[nodiscard]] ItemResult BlankRun(std::uint32_t length);
  [[nodiscard]] bool ExpandTabs(const StringSlice& blanks);

  std::unique_ptr<TextBlockProvider> m_ownProvider;
  ScriptSource m_scanner;
  TextStream* m_stream = nullptr;
  std::uint32_t m_parameter = 0;
  State m_state = State::kStart;
  std::uint32_t m_column = 0;
  bool m_scannerFailed = false;
  std::uint32_t m_tokenCode = 0;
  StringSlice m_run;
};

}  // namespace nubrio
