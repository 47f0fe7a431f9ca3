// Any bytes as the configuration file: it opens (set aside and started
// afresh when damaged) and upgrades; the reader settings load from it and
// save back; categories are counted, found, added and walked; it flushes
// and opens again with a whole header.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "library/ReaderSettings.h"
#include "platform/fs/DevicePath.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

// Stands in for the reader as the settings' host: metrics and a font family get fixed answers, and
// what the settings push out is dropped, so a load or a save touches nothing but the
// configuration.
class FuzzHost final : public ReaderSettingsHost {
 public:
  // Shifted by 3 so that low metrics come out zero or negative: value 1 gives -2, value 3 gives 0.
  int32_t GetMetric(ThemeMetric metric) override { return static_cast<int32_t>(metric) - 3; }
  void GetDefaultFontFamily(TextString& family) override { family.AssignWide(u"Sans"); }
  void SetFontFamily(FontSlot /*slot*/, const TextString& /*family*/) override {}
  void SetClearType(bool /*on*/) override {}
  void ApplyToReader(const ReaderSettings& /*settings*/) override {}
};

void SetUpRoot() { static_cast<void>(fuzz::FuzzFolder("config")); }

// Counts before walking, so the walk must meet exactly the counted records. Every name that isn't
// empty must be findable, though with duplicates the record found may be another one. The added
// category must raise the count by one even if the file already holds a "Fuzz".
void UseCategories(GlobalConfigFile& config) {
  uint32_t count = config.CountCategories();
  uint32_t walked = 0;
  for (uint32_t id = config.FirstCategory(); id != TaggedRecordStore::kNoRecord; id = config.NextCategory()) {
    std::u16string name;
    Check(config.ReadCategory(id, name) == StoreStatus::kDone);
    Check(name.empty() || config.FindCategory(name) != TaggedRecordStore::kNoRecord);
    ++walked;
  }
  Check(walked == count);
  Check(config.AddCategory(u"Fuzz") != TaggedRecordStore::kNoRecord);
  Check(config.CountCategories() == count + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpRoot();
  std::filesystem::path folder = platform::GetDeviceRoot();
  // A damaged copy left by an earlier input would otherwise still lie here when this input starts.
  std::filesystem::remove(folder / "c.vrp.damaged");
  Check(fuzz::WriteWholeFile(folder / "c.vrp", data, size));
  {
    // The inner scope destroys the settings, the host and the config, in that order, before the
    // file is opened again.
    GlobalConfigFile config;
    Check(config.Open(TextString(u"\\c.vrp"), false) == 0);
    FuzzHost host;
    ReaderSettings settings;
    settings.SetHost(&host);
    settings.SetConfigFile(&config);
    Check(settings.LoadFromConfig(false));
    settings.SetKeyCommand(size % 12, static_cast<uint32_t>(size));
    (void)settings.SetFontSize(static_cast<int8_t>(size));
    Check(settings.SaveToConfig());
    std::u16string text;
    (void)config.GetCurrentBookUrl(text);
    (void)config.GetDictionaryPath(text);
    UseCategories(config);
    Check(config.Flush());
    // Dropped after the flush, so that the second open rests on what Flush wrote.
    config.GetDatabase()->DiscardChanges();
  }
  GlobalConfigFile again;
  Check(again.Open(TextString(u"\\c.vrp"), true) == 0);
  Check(again.GetSetAsidePath().IsEmpty());
  uint32_t length = 0;
  // The lock fills length, and && makes that happen before length is compared.
  Check(again.LockRecord(TaggedRecordStore::kRecordZero, &length, kTagGpar) != nullptr && length >= 312);
  return 0;
}
