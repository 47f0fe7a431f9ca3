// nubrio-tool settings: the reader settings of one document window over a
// configuration file, with a fixed display theme; NAME=VALUE words change
// them and save them back.
#include <ostream>

#include "library/ReaderSettings.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/SideFileArguments.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage =
    "usage: nubrio-tool settings FILE [keyN=MASK] [fullscreen=0|1] [view=KIND,COLUMN,FLAG]...\n";

// Font steps -4 to 8 (default 2, tick 1), margins 10 and 8, no default
// family; fonts, ClearType and redraws go nowhere.
class FixedHost final : public ReaderSettingsHost {
 public:
  int32_t GetMetric(ThemeMetric metric) override {
    switch (metric) {
      case ThemeMetric::kMinimumFontStep:
        return -4;
      case ThemeMetric::kMaximumFontStep:
        return 8;
      case ThemeMetric::kDefaultFontStep:
        return 2;
      case ThemeMetric::kFontTickStep:
        return 1;
      case ThemeMetric::kDefaultHorizontalMargin:
        return 10;
      case ThemeMetric::kDefaultVerticalMargin:
        return 8;
    }
    // Reached for a metric the switch doesn't list.
    return 0;
  }
  void GetDefaultFontFamily(TextString& family) override { family.Clear(); }
  void SetFontFamily(FontSlot /*slot*/, const TextString& /*family*/) override {}
  void SetClearType(bool /*on*/) override {}
  void ApplyToReader(const ReaderSettings& /*settings*/) override {}
};

// Splits "a,b,c" into three numbers.
bool ParseTriple(std::string_view text, uint32_t (&values)[3]) {
  // The third number takes the whole rest of the text, so "1,2,3,4" fails on "3,4" and "1,2" fails
  // for want of a second comma.
  for (size_t i = 0; i < 3; ++i) {
    size_t comma = i < 2 ? text.find(',') : text.size();
    if (comma == std::string_view::npos || !ParseToolNumber(text.substr(0, comma), values[i])) {
      return false;
    }
    // Drops the number and its comma; the minimum keeps the last round, which has no comma, from
    // removing more than is left.
    text.remove_prefix(std::min(text.size(), comma + 1));
  }
  return true;
}

// Applies one NAME=VALUE word to the settings in memory. An unknown name, a malformed number or a
// key index out of range falls through to false, which the caller answers with the usage text.
bool ApplySetting(ReaderSettings& settings, std::string_view word) {
  size_t equals = word.find('=');
  if (equals == std::string_view::npos) {
    return false;
  }
  std::string_view name = word.substr(0, equals);
  std::string_view value = word.substr(equals + 1);
  uint32_t number = 0;
  uint32_t key = 0;
  // "key3=0x10" gives key 3 the value 16: the digits after "key" are the index, which must be
  // below kKeyCount.
  if (name.starts_with("key") && ParseToolNumber(name.substr(3), key) && key < ReaderSettings::kKeyCount &&
      ParseToolNumber(value, number)) {
    settings.SetKeyCommand(key, number);
    return true;
  }
  if (name == "fullscreen" && ParseToolNumber(value, number)) {
    settings.Options().fullScreen = number != 0 ? 1 : 0;
    return true;
  }
  uint32_t view[3] = {};
  if (name == "view" && ParseTriple(value, view)) {
    // The third number counts as a flag, so any value but 0 is true; the settings may still refuse
    // the view, and that result is passed on.
    return settings.SetLibraryView(LibraryView{view[0], view[1], view[2] != 0, {}});
  }
  return false;
}

// Returns 2 for wrong arguments, 1 when the file or the settings fail, and 0 after printing.
int RunSettings(ToolInvocation& call) {
  if (call.args.empty()) {
    call.err << kUsage;
    return 2;
  }
  std::u16string path = DevicePathOfHostFile(call.args[0]);
  GlobalConfigFile config;
  // Flushing straight after opening finds a file that can't be written before any setting is read
  // or changed.
  if (path.empty() || config.Open(TextString(path.c_str()), false) != 0 || !config.Flush()) {
    call.err << "nubrio-tool: cannot open or write " << call.args[0] << " as the configuration file\n";
    return 1;
  }
  FixedHost host;
  // Declared after the configuration and the host, so it is destroyed before the two objects it is
  // given pointers to.
  ReaderSettings settings;
  settings.SetHost(&host);
  settings.SetConfigFile(&config);
  // Loading comes before the words are applied, so settings that no word names keep their loaded
  // values.
  if (!settings.LoadFromConfig(false)) {
    call.err << "nubrio-tool: the settings of " << call.args[0] << " cannot be read\n";
    return 1;
  }
  for (size_t i = 1; i < call.args.size(); ++i) {
    if (!ApplySetting(settings, call.args[i])) {
      call.err << kUsage;
      // A bad word returns before SaveToConfig is called, even if earlier words were accepted.
      return 2;
    }
  }
  // With only FILE given, the command prints the settings and skips the save.
  if (call.args.size() > 1 && !settings.SaveToConfig()) {
    call.err << "nubrio-tool: the settings cannot be saved to " << call.args[0] << '\n';
    return 1;
  }
  call.out << "keys=";
  for (uint32_t key = 0; key < ReaderSettings::kKeyCount; ++key) {
    call.out << (key > 0 ? "," : "") << settings.GetKeyCommand(key);
  }
  LibraryView view;
  settings.GetLibraryView(view);
  call.out << "\nfullscreen=" << static_cast<unsigned>(settings.Options().fullScreen) << "\nview=" << view.kind
           << ',' << view.column << ',' << (view.ascending ? 1 : 0) << '\n';
  return 0;
}

const CommandRegistrar kSettings{{"settings", "FILE [NAME=VALUE]...",
                                  "the reader settings kept in a configuration file", &RunSettings}};

}  // namespace
}  // namespace nubrio::tool
