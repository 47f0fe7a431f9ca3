#pragma once

// The user hears of documents that cannot be opened through a message
// reporter: the shell shows string-table messages in message boxes, the
// command-line tool and the tests keep them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio {

enum class MessageStyle : uint32_t {
  kInformation = 0,
  kWarning = 1,
  kError = 2,
  kQuestion = 3,
};

// String-table ids of the messages about opening documents.
namespace DocumentMessage {
inline constexpr uint32_t kBadVersion = 5023;
inline constexpr uint32_t kFileCorrupted = 5025;
inline constexpr uint32_t kNewerVersionNeeded = 5032;
inline constexpr uint32_t kNotEnoughMemory = 5034;
inline constexpr uint32_t kFileNotFound = 5035;
inline constexpr uint32_t kRecordSizeNotSupported = 5041;
// A book's damaged annotation file was set aside and a new one started.
inline constexpr uint32_t kDamagedSideFileSetAside = 5960;
// Some of a book's annotations could not be read; the file as found was
// kept.
inline constexpr uint32_t kSomeAnnotationsUnread = 5961;
// Why the cart's list of interactions was not checked.
inline constexpr uint32_t kInteractionsNoDictionary = 5930;
inline constexpr uint32_t kInteractionsNotAReference = 5931;
inline constexpr uint32_t kInteractionsUnknownItem = 5932;
inline constexpr uint32_t kInteractionsNone = 5933;
}  // namespace DocumentMessage

class MessageReporter {
 public:
  virtual ~MessageReporter() = default;
  // stringId is the English id; the reporter picks the text of the
  // interface language.
  virtual void ShowMessage(uint32_t stringId, MessageStyle style) = 0;
  // The same about the file at a device path, which the message names.
  virtual void ShowFileMessage(uint32_t stringId, MessageStyle style, std::u16string_view file) = 0;
};

// Keeps the ids of the messages shown, in the interface language (French
// texts at the English id plus 1000), in order.
class RecordingMessageReporter final : public MessageReporter {
 public:
  struct Shown {
    uint32_t stringId;
    MessageStyle style;
    std::u16string file;  // empty for a message about no file
  };

  void ShowMessage(uint32_t stringId, MessageStyle style) override;
  void ShowFileMessage(uint32_t stringId, MessageStyle style, std::u16string_view file) override;
  [[nodiscard]] const std::vector<Shown>& GetShown() const { return m_shown; }
  void Clear() { m_shown.clear(); }

 private:
  std::vector<Shown> m_shown;
};

}  // namespace nubrio
