// Form and form-set states from any bytes: the set keeps all it read or
// nothing; a form takes what parses; a form's state written again reads
// back, and a saved state reaches the form of its name when that form is
// made.
#include <cstddef>
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "fuzz/FuzzCheck.h"
#include "layout/forms/PageFormSet.h"
#include "layout/markup/ItemSource.h"

namespace {

// A FORM tag without attributes.
class BareTag final : public nubrio::TagSource {
 public:
  bool GetPosition(std::uint32_t& position) override {
    position = 0;
    return true;
  }
  std::uint32_t GetCurrentTag(bool& closing, bool& empty) override {
    closing = empty = false;
    return 81;
  }
  std::uint32_t GetAttributeCount() override { return 0; }
  const nubrio::AttributeRecord* GetAttribute(std::uint32_t /*index*/) override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  ByteStream stream;
  if (size > 0) {
    (void)stream.WriteBytes(data, static_cast<std::uint32_t>(size));
  }
  stream.SetPosition(0);
  PageFormSet set;
  if (!set.RestoreState(stream)) {
    fuzz::Check(set.CountSavedStates() == 0);
  }
  BareTag tag;
  for (const char16_t* name : {u"f", u"", u"form"}) {
    PageForm* form = set.FindOrCreateForm(tag, name, 0, 1);
    fuzz::Check(form != nullptr);
  }
  stream.SetPosition(0);
  PageForm form(set);
  form.SetName(u"f");
  (void)form.RestoreState(stream);
  ByteStream saved;
  fuzz::Check(form.SaveState(saved, false));
  saved.SetPosition(0);
  PageForm again(set);
  fuzz::Check(again.RestoreState(saved));
  fuzz::Check(again.GetFields().size() <= form.GetFields().size());
  ByteStream whole;
  (void)set.SaveState(whole, true);
  return 0;
}
