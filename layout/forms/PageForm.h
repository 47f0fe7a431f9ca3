#pragma once

// A form of a page: where and how it is sent, its scripts, and for every
// field its name, its default value and its current value. Forms outlive
// the pages that show them: each layout makes the controls again, a new
// control takes its field's current value and a control that goes hands
// it back. Scripts reach a form by name and its fields as its members,
// and can submit and reset it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/index/IndexPosition.h"
#include "core/containers/RefCounted.h"
#include "core/system/LifetimeGuard.h"
#include "layout/forms/FormControl.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

class ByteStream;
class ContainerView;
class IndexReader;
struct FormTableEntry;
class ItemSource;
class TagSource;
class OpenTagStack;
class PageFormSet;

struct FormField {
  // The source position of the control's tag; -1 when none.
  std::int32_t id = -1;
  std::u16string name;
  std::u16string defaultValue;
  std::u16string currentValue;
  // The control that shows the field now, or none.
  FormControl* control = nullptr;
  // A control the form made itself (a substitute): the form holds it.
  RefPtr<FormControl> owned;
};

// How a form is sent.
enum class FormMethod : std::uint32_t { kPost = 0, kGet = 1 };
enum class FormEncoding : std::uint32_t { kXml = 0, kUrlEncoded = 1, kMultipart = 2 };

class PageForm final : public ScriptObject {
 public:
  // The name of the field whose value "yes" keeps a stored form quiet.
  static constexpr std::u16string_view kSilentField = u"vrprdr_silent";
  // The click scripts of SUBMIT and RESET buttons.
  static constexpr std::u16string_view kSubmitScript = u"form.submit()";
  static constexpr std::u16string_view kResetScript = u"form.reset()";

  explicit PageForm(PageFormSet& set);
  ~PageForm() override;

  void SetName(std::u16string_view name);
  [[nodiscard]] const std::u16string& GetName() const { return m_name; }
  [[nodiscard]] const std::u16string& GetAction() const { return m_action; }
  [[nodiscard]] FormMethod GetMethod() const { return m_method; }
  [[nodiscard]] FormEncoding GetEncoding() const { return m_encoding; }
  [[nodiscard]] bool IsPersistent() const { return m_persistent; }
  // Whether a SUBMIT button of the form was made.
  [[nodiscard]] bool HasSubmitButton() const { return m_hasSubmitButton; }
  [[nodiscard]] std::int32_t GetPass() const { return m_pass; }
  void SetPass(std::int32_t pass) { m_pass = pass; }
  [[nodiscard]] std::uint32_t GetStart() const { return m_start; }
  [[nodiscard]] std::uint32_t GetEnd() const { return m_end; }
  void SetEnd(std::uint32_t end) { m_end = end; }
  [[nodiscard]] PageFormSet& GetSet() const { return m_set; }
  [[nodiscard]] LifetimeGuardList& Lifetime() { return m_lifetime; }
  // The page view the controls' views stand in (not owned).
  void SetListener(ContainerView* listener) { m_listener = listener; }
  [[nodiscard]] ContainerView* GetListener() const { return m_listener; }

  // The FORM tag the reader stands on (at position): action, method,
  // encoding, scripts and flags.
  void ReadFromTag(TagSource& tag, std::uint32_t position);
  // A form of a book's forms table: name, positions, action, encoding,
  // method, submit script and flags from the index entry. False when the
  // entry cannot be read or has no name.
  [[nodiscard]] bool ReadFromIndexEntry(IndexReader& index, const IndexPosition& entry);
  [[nodiscard]] bool ReadFromEntry(const FormTableEntry& entry);

  // The control of the element the reader stands on; null when none (a
  // new reference otherwise).
  [[nodiscard]] FormControl* CreateControl(ItemSource& reader, const OpenTagStack& styles, std::uint32_t position);
  [[nodiscard]] bool AttachControl(FormControl& control, std::u16string_view name, std::int32_t id, bool owned);
  void DetachControl(FormControl& control);
  [[nodiscard]] FormField* FindField(std::int32_t id, std::u16string_view name);
  [[nodiscard]] const std::vector<FormField>& GetFields() const { return m_fields; }

  void Reset();
  // True when handled (sent, or kept back by the submit script).
  [[nodiscard]] bool Submit();
  [[nodiscard]] bool SubmitIfAuto();
  [[nodiscard]] bool Send();
  [[nodiscard]] bool IsUnchanged();
  void RaiseControlEvent(FormControl& control, const std::u16string& script);

  // The state: name, then the fields whose value differs from their
  // default; with length, a big-endian byte count first and padding to 4.
  [[nodiscard]] bool SaveState(ByteStream& stream, bool withLength);
  [[nodiscard]] bool RestoreState(ByteStream& stream);

  // Script face.
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

 private:
  // A script's text read as a yes or a no.
  [[nodiscard]] bool RunFormScript(const std::u16string& script, bool& yes);
  [[nodiscard]] FormControl* MakeInput(ItemSource& reader);
  [[nodiscard]] FormControl* MakeSelect(ItemSource& reader);
  [[nodiscard]] std::u16string CurrentValue(FormField& field);
  void DetachAll();

  LifetimeGuardList m_lifetime;
  PageFormSet& m_set;
  ContainerView* m_listener = nullptr;
  std::u16string m_name;
  std::u16string m_action;
  FormMethod m_method = FormMethod::kGet;
  FormEncoding m_encoding = FormEncoding::kUrlEncoded;
  std::u16string m_resetScript;
  std::u16string m_submitScript;
  std::vector<FormField> m_fields;
  bool m_autoSubmit = false;
  bool m_destroying = false;
  bool m_persistent = false;
  bool m_hasSubmitButton = false;
  std::uint32_t m_start = 0;
  std::uint32_t m_end = 0;
  std::int32_t m_pass = -1;
};

// "false", "0" and a text of two double quotes are no; all else is yes.
[[nodiscard]] bool IsTrueText(std::u16string_view text);

}  // namespace nubrio
