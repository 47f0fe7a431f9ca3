#pragma once

// The mark-up reader: the text of a book or page as numbered items (tags
// with their attributes, text runs, white space, break opportunities). It
// forgives: unknown tags are dropped, missing end tags are supplied and
// misplaced tags dropped, so its reader always sees properly nested items.

#include <array>
#include <cstdint>
#include <memory>

#include "core/containers/ObjectPagedArray.h"
#include "layout/markup/ItemSource.h"
#include "script/source/QuoteScanner.h"

namespace nubrio {

class TextBlockProvider;

class MarkupReader : public ItemSource {
 public:
  // Open elements kept at most; deeper tags are dropped.
  static constexpr std::uint32_t kMaxDepth = 1024;
  // Characters of text read into one run at most.
  static constexpr std::int32_t kMaxRunLength = 30;
  static constexpr std::uint32_t kMaxJoins = 5;

  // With nesting on, missing end tags are supplied and misplaced tags
  // dropped.
  explicit MarkupReader(bool nesting = true);
  ~MarkupReader() override;

  // "<?" starts a tag, and only such a tag may be XML.
  void SetXmlOption(bool on) { m_xml = on; }
  void SetTableOptions(bool noNestedTables, bool tablesNeedInline) {
    m_noNestedTables = noNestedTables;
    m_tablesNeedInline = tablesNeedInline;
  }
  // Reads from a provider of text blocks (not owned) instead of a stream.
  void SetProvider(TextBlockProvider* provider, std::uint32_t parameter);

  [[nodiscard]] bool GetPosition(std::uint32_t& position) override;
  [[nodiscard]] std::uint32_t GetCurrentTag(bool& closing, bool& empty) override;
  [[nodiscard]] std::uint32_t GetAttributeCount() override { return m_closing ? 0 : m_attributeCount; }
  [[nodiscard]] const AttributeRecord* GetAttribute(std::uint32_t index) override;
  [[nodiscard]] bool Restart(std::uint32_t position, bool resynchronise) override;
  void Seek(std::uint32_t position) override;
  [[nodiscard]] bool SeekBack(std::uint32_t position) override;
  void SetSource(TextStream* source, std::uint32_t parameter) override;
  void ReleaseCache() override;
  [[nodiscard]] ItemResult Next() override;
  [[nodiscard]] ItemResult GetLastResult() override { return m_lastResult; }
  [[nodiscard]] const StringSlice& GetText() override { return m_run; }
  [[nodiscard]] TextStream* GetSource() override { return m_stream; }
  [[nodiscard]] std::uint32_t GetSourceParameter() override { return m_parameter; }
  [[nodiscard]] bool SaveState(ByteStream& stream) override;
  [[nodiscard]] bool RestoreState(ByteStream& stream) override;

 private:
  enum class ScanState : std::uint8_t { kContent, kTagName, kAttributeName, kAttributeRead, kValueExpected };
  enum class Resume : std::uint8_t { kNone = 0, kClosingAfterRaw = 1, kRawText = 5 };
  enum class Nesting : std::uint8_t { kKeep, kDrop, kQueued };

  // The tag being read.
  struct TagBuild {
    std::uint32_t code = 0;
    bool closing = false;
    bool empty = false;
    bool fromInstruction = false;
    std::uint32_t position = 0;
  };

  // MarkupReaderScan.cpp
  [[nodiscard]] ItemResult ScanItem();
  [[nodiscard]] std::uint32_t LookupName();
  [[nodiscard]] ItemResult TakeWord();
  [[nodiscard]] ItemResult TakeEntity();
  [[nodiscard]] ItemResult CheckJoin(ItemResult result);
  [[nodiscard]] bool TakeRawText();
  // A new attribute record for a name's code (0: unknown, its value is
  // skipped).
  void StartAttribute(std::uint32_t code);
  void StoreValue(bool quoted);
  [[nodiscard]] bool NameRunsIntoValue();
  [[nodiscard]] bool SteppedOverTagEnd() const;
  void SetMode(std::uint32_t mode);
  [[nodiscard]] std::uint32_t TokenStart(std::uint32_t length);
  [[nodiscard]] std::uint32_t ContentMode() const;
  void ClearJoin() {
    m_joining = false;
    m_joinCount = 0;
  }
  void ClearAttributes() { m_attributeCount = 0; }

  // MarkupReaderNesting.cpp
  [[nodiscard]] Nesting CheckNesting();
  [[nodiscard]] bool HasAttribute(std::uint32_t code) const;
  [[nodiscard]] std::uint32_t InnermostClass() const;
  [[nodiscard]] bool IsOpen(std::uint32_t code) const;
  void QueueEndTags(std::uint32_t from, std::uint32_t position);
  [[nodiscard]] ItemResult ReportQueued();
  [[nodiscard]] ItemResult Report(const TagBuild& tag);
  void ResetState();

  bool m_xml = false;
  bool m_nesting = true;
  bool m_noNestedTables = true;
  bool m_tablesNeedInline = true;

  std::array<std::uint8_t, kMaxDepth> m_queue{};
  std::uint32_t m_queueRead = 0;
  std::uint32_t m_queueCount = 0;
  std::uint32_t m_queuePosition = 0;
  std::array<std::uint8_t, kMaxDepth> m_stack{};
  std::uint32_t m_depth = 0;

  Resume m_resume = Resume::kNone;
  bool m_inRawText = false;
  std::uint32_t m_rereadLimit = 0;
  ItemResult m_lastResult = ItemResult::kEnd;

  // The last tag item.
  std::uint32_t m_code = 0;
  bool m_closing = false;
  bool m_empty = false;

  TagBuild m_build;
  bool m_hasPending = false;
  TagBuild m_pending;

  ObjectPagedArray<AttributeRecord> m_attributes;
  std::uint32_t m_attributeCount = 0;
  StringSlice m_run;
  bool m_joining = false;
  std::uint32_t m_joinCount = 0;

  TextStream* m_stream = nullptr;
  std::uint32_t m_parameter = 0;
  std::unique_ptr<TextBlockProvider> m_ownProvider;
  QuoteScanner m_scanner;
};

}  // namespace nubrio
