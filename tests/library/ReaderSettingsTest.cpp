/*
 * Checks how ReaderSettings merges theme defaults from its host with values from the global
 * configuration file, and how it writes them back. FakeHost supplies a fixed theme and records the
 * calls made to it; Fixture ties a host, a file and the settings together. Most tests load first,
 * change something, save, and then load a second ReaderSettings from the same file to see what was
 * kept. Some values need no save at all, such as the dictionary choice, which goes straight to the
 * file.
 */
#include "library/ReaderSettings.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/stream/ByteOrder.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr StoreStatus kDone = StoreStatus::kDone;

// The theme allows font steps from -2 to 6 and starts at 3; the tests below count on these
// numbers.
class FakeHost final : public ReaderSettingsHost {
 public:
  int32_t GetMetric(ThemeMetric metric) override {
    switch (metric) {
      case ThemeMetric::kMinimumFontStep:
        return -2;
      case ThemeMetric::kMaximumFontStep:
        return 6;
      case ThemeMetric::kDefaultFontStep:
        return 3;
      case ThemeMetric::kFontTickStep:
        return 1;
      case ThemeMetric::kDefaultHorizontalMargin:
        return 12;
      case ThemeMetric::kDefaultVerticalMargin:
        return 9;
    }
    return 0;
  }
  void GetDefaultFontFamily(TextString& family) override { family.AssignWide(u"Theme Sans"); }
  void SetFontFamily(FontSlot slot, const TextString& family) override {
    // Keeps the slot and only the length of the family name, as that many blanks: the byte count
    // is halved because a character takes two bytes.
    slots.push_back({static_cast<uint32_t>(slot), std::u16string(family.GetViewBytes().size() / 2, u' ')});
  }
  void SetClearType(bool on) override { clearType.push_back(on); }
  void ApplyToReader(const ReaderSettings& /*settings*/) override { ++applied; }

  std::vector<std::pair<uint32_t, std::u16string>> slots;
  std::vector<bool> clearType;
  int applied = 0;
};

// Members are destroyed in reverse order, so the settings go before the host and the file they
// point to, and the file goes before its folder.
struct Fixture {
  test::TempDeviceRoot root;
  GlobalConfigFile config;
  FakeHost host;
  ReaderSettings settings;

  Fixture() {
    // EXPECT is needed here: ASSERT returns from the function on failure, which a constructor does
    // not allow.
    EXPECT_EQ(config.Open(TextString(u"\\c.vrp"), false), 0);
    settings.SetHost(&host);
    settings.SetConfigFile(&config);
  }

  // The settings another window loads from the same file.
  void LoadAgain(ReaderSettings& other) {
    // Shares the fixture's host too, so calls made by this load are added to the same records.
    other.SetHost(&host);
    other.SetConfigFile(&config);
    ASSERT_TRUE(other.LoadFromConfig(false));
  }
};

// LoadFromConfig(true) asks for the defaults alone and works without a file; LoadFromConfig(false)
// needs the file and fails, as saving does.
TEST(ReaderSettings, WithoutAFileOnlyTheThemeDefaultsLoad) {
  FakeHost host;
  ReaderSettings settings;
  settings.SetHost(&host);
  EXPECT_TRUE(settings.LoadFromConfig(true));
  EXPECT_TRUE(settings.HoldsOnlyDefaults());
  EXPECT_EQ(settings.GetFontQuality(), 1) << "no font mode chosen yet";
  EXPECT_EQ(settings.GetCurrentFontStep(), 3);
  EXPECT_EQ(settings.GetHorizontalMargin(), 12u);
  EXPECT_FALSE(settings.LoadFromConfig(false));
  EXPECT_FALSE(settings.SaveToConfig());
  EXPECT_EQ(settings.GetKeyCommand(0), ReaderSettings::kNoAction);
  EXPECT_EQ(settings.GetColor45(), 0xFFFFFFu);
}

// Without a configuration file the options hold what a new file starts
// with, so links stay underlined and the progress bar shown.
TEST(ReaderSettings, WithoutAFileTheOptionsAreThoseOfANewFile) {
  Fixture f;
  ASSERT_TRUE(f.settings.LoadFromConfig(false));
  FakeHost host;
  ReaderSettings unbound;
  unbound.SetHost(&host);
  // The load reports failure, yet the options must still be filled in, which the loop below
  // compares with those of a new file.
  EXPECT_FALSE(unbound.LoadFromConfig(false));
  // Pointers to members let one loop check the same option in both objects and name it on failure.
  const std::pair<const char*, uint8_t ReaderOptions::*> cases[] = {
      {"jog wheel links", &ReaderOptions::jogWheelLinks},
      {"underline links", &ReaderOptions::underlineLinks},
      {"progress bar", &ReaderOptions::progressBar},
      {"single tap opens", &ReaderOptions::singleTapOpens},
      {"action button full screen", &ReaderOptions::actionButtonFullScreen},
      {"check books on eject", &ReaderOptions::checkBooksOnEject},
      {"caption bar", &ReaderOptions::captionBar},
  };
  for (const auto& [name, option] : cases) {
    EXPECT_EQ(f.settings.Options().*option, 1) << name << " in a new file";
    EXPECT_EQ(unbound.Options().*option, f.settings.Options().*option) << name;
  }
}

TEST(ReaderSettings, LoadTakesTheFileOverTheTheme) {
  Fixture f;
  // These values go into the file before the load, so each must win over the theme's; the vertical
  // margin is left alone to show the other case.
  ASSERT_EQ(f.config.SetWord(ConfigWord::kHorizontalMargin, 4), kDone);
  ASSERT_EQ(f.config.SetWord(ConfigWord::kFirstFontSize, 5), kDone);
  ASSERT_EQ(f.config.SetText(ConfigText::kSecondFontFamily, u"Mono"), kDone);
  ASSERT_EQ(f.config.SetWord(ConfigWord::kLayoutWord, 0), kDone);
  ASSERT_EQ(f.config.SetByte(ConfigByte::kJustified, 0), kDone);
  ASSERT_TRUE(f.settings.LoadFromConfig(false));
  // The result stays true although several values came from the file, because the first mode's
  // font family was not among them.
  EXPECT_TRUE(f.settings.HoldsOnlyDefaults()) << "the first mode's family came from the theme";
  EXPECT_EQ(f.settings.GetHorizontalMargin(), 4u);
  EXPECT_EQ(f.settings.GetVerticalMargin(), 9u) << "0xFFFFFFFF keeps the theme's";
  EXPECT_EQ(f.settings.GetCurrentFontStep(), 5);
  EXPECT_EQ(f.settings.GetFontQuality(), 3);
  EXPECT_EQ(f.settings.Options().layoutWord, 1u) << "0 reads as 1";
  EXPECT_EQ(f.settings.GetJustification(), ReaderSettings::kRagged);
  EXPECT_TRUE(f.settings.GetClearType());
  TextString family;
  EXPECT_TRUE(f.settings.GetFontFamily(true, family));
  // Passing true asks for the second mode's family, the one set in the file above.
  EXPECT_TRUE(family.EqualsWide(u"Mono"));
  ASSERT_EQ(f.host.slots.size(), 2u);
  // One load reports both families to the host, slot 4 before slot 3.
  EXPECT_EQ(f.host.slots[0].first, 4u);
  EXPECT_EQ(f.host.slots[1].first, 3u);
}

TEST(ReaderSettings, FontStepsStopAtTheEndsOfTheThemeRange) {
  Fixture f;
  ASSERT_TRUE(f.settings.LoadFromConfig(false));
  // The return value tells whether the step changed: -3 is cut to -2, which differs from 3. Asking
  // again gives -2 once more, so the next call returns false.
  EXPECT_TRUE(f.settings.SetFontSize(-3));
  EXPECT_EQ(f.settings.GetCurrentFontStep(), -2) << "past the minimum is the minimum";
  EXPECT_FALSE(f.settings.SetFontSize(-3));
  EXPECT_TRUE(f.settings.SetFontSize(7));
  EXPECT_EQ(f.settings.GetCurrentFontStep(), 6) << "past the maximum is the maximum";
  EXPECT_FALSE(f.settings.SetFontSize(7));
  // 6 is within the range but already current, so this is no change either.
  EXPECT_FALSE(f.settings.SetFontSize(6));
  f.settings.SetFontMode(1);
  EXPECT_EQ(f.settings.GetFontQuality(), 4);
  // Each mode has its own size: the second is still at the theme's 3 while the first stays at 6.
  EXPECT_EQ(f.settings.GetCurrentFontStep(), 3) << "the second mode keeps its own size";
  f.settings.SetFontMode(0);
  EXPECT_EQ(f.settings.GetCurrentFontStep(), 6);
  ASSERT_TRUE(f.settings.SaveToConfig());
  ReaderSettings other;
  f.LoadAgain(other);
  EXPECT_EQ(other.GetCurrentFontStep(), 6);
}

TEST(ReaderSettings, KeysAreStoredAsBitNumbers) {
  Fixture f;
  ASSERT_TRUE(f.settings.LoadFromConfig(false));
  f.settings.SetKeyCommand(0, 0x0003);
  f.settings.SetKeyCommand(1, 0x0400);
  // Key 11 is the last one. Setting key 12 has no effect, and reading it gives no action.
  f.settings.SetKeyCommand(11, 1);
  f.settings.SetKeyCommand(12, 1);
  EXPECT_EQ(f.settings.GetKeyCommand(12), ReaderSettings::kNoAction);
  ASSERT_TRUE(f.settings.SaveToConfig());
  uint8_t stored[3] = {};
  ASSERT_EQ(f.config.GetHardwareKey(0, stored[0]), kDone);
  ASSERT_EQ(f.config.GetHardwareKey(1, stored[1]), kDone);
  ASSERT_EQ(f.config.GetHardwareKey(11, stored[2]), kDone);
  // A command with exactly one bit is stored as that bit's number: 0x0400 is bit 10 and 1 is bit
  // 0. 0x0003 has two bits and becomes 255.
  EXPECT_EQ(std::vector<uint8_t>(stored, stored + 3), (std::vector<uint8_t>{255, 10, 0}));
  // Written straight to the file, since SetKeyCommand cannot produce a bit number of 40 from a
  // 32-bit command.
  ASSERT_EQ(f.config.SetHardwareKey(2, 40), kDone);
  ReaderSettings other;
  f.LoadAgain(other);
  EXPECT_EQ(other.GetKeyCommand(0), ReaderSettings::kNoAction) << "two bits are no action";
  EXPECT_EQ(other.GetKeyCommand(1), 0x0400u);
  EXPECT_EQ(other.GetKeyCommand(2), 0u) << "a bit number past 31";
  EXPECT_EQ(other.GetKeyCommand(11), 1u);
}

TEST(ReaderSettings, TheStatusBarIsShownUnlessAStoredChoiceHidesIt) {
  {
    FakeHost host;
    ReaderSettings settings;
    settings.SetHost(&host);
    EXPECT_TRUE(settings.LoadFromConfig(true));
    EXPECT_EQ(settings.Options().captionBar, 1) << "without a file";
  }
  for (const uint8_t stored : {0, 1}) {
    SCOPED_TRACE(stored);
    Fixture f;
    // Only 0 has to be written; a new file already starts with 1.
    if (stored == 0) {
      ASSERT_EQ(f.config.SetByte(ConfigByte::kCaptionBar, 0), kDone);
    }
    ASSERT_TRUE(f.settings.LoadFromConfig(false));
    EXPECT_EQ(f.settings.Options().captionBar, stored);
    // Saves the opposite of what was loaded, so both directions of the switch are covered: 0 to 1
    // and 1 to 0.
    f.settings.Options().captionBar = 1 - stored;
    ASSERT_TRUE(f.settings.SaveToConfig());
    ReaderSettings other;
    f.LoadAgain(other);
    EXPECT_EQ(other.Options().captionBar, 1 - stored);
  }
}

TEST(ReaderSettings, FullScreenIsNotCarriedToTheNextStart) {
  Fixture f;
  ASSERT_TRUE(f.settings.LoadFromConfig(false));
  f.settings.Options().fullScreen = 1;
  ASSERT_TRUE(f.settings.SaveToConfig());
  uint8_t stored = 0;
  ASSERT_EQ(f.config.GetByte(ConfigByte::kFullScreen, stored), kDone);
  // The save does write the flag. It is the load that ignores it, as the second object shows.
  EXPECT_EQ(stored, 1);
  ReaderSettings other;
  f.LoadAgain(other);
  EXPECT_EQ(other.Options().fullScreen, 0);
}

TEST(ReaderSettings, LibraryViewKeepsColumnAndDirection) {
  Fixture f;
  ASSERT_TRUE(f.settings.LoadFromConfig(false));
  ASSERT_TRUE(f.settings.SetLibraryView({6, 2, false, u"Travel"}));
  ASSERT_TRUE(f.settings.SaveToConfig());
  uint32_t word = 0;
  ASSERT_EQ(f.config.GetWord(ConfigWord::kLibraryView, word), kDone);
  // The high half is the kind, 6. The low half is the column, inverted when descending: ~2 is
  // 0xFFFD. Inverting rather than negating also gives column 0 a distinct descending form, 0xFFFF.
  EXPECT_EQ(word, (6u << 16) | 0xFFFDu);
  ReaderSettings other;
  f.LoadAgain(other);
  LibraryView view;
  other.GetLibraryView(view);
  EXPECT_EQ(view.kind, 6u);
  EXPECT_EQ(view.column, 2u);
  EXPECT_FALSE(view.ascending);
  EXPECT_EQ(view.filter, u"Travel");
  // This kind takes no filter, so the text given is dropped.
  ASSERT_TRUE(f.settings.SetLibraryView({2, 0, true, u"ignored"}));
  f.settings.GetLibraryView(view);
  // The view still holds "Travel" from the read above, so the getter has to clear the filter, not
  // just leave it alone.
  EXPECT_TRUE(view.ascending && view.column == 0 && view.filter.empty());
}

// The dictionary choice lives in the file: another window's settings, and
// the next look-up, see a change at once; without a file it stays in
// memory.
TEST(ReaderSettings, DictionaryChoiceIsReadFromTheFileEachTime) {
  Fixture f;
  ASSERT_TRUE(f.settings.LoadFromConfig(false));
  EXPECT_EQ(f.settings.GetDictionaryChoice(), u"") << "the automatic choice";
  ReaderSettings other;
  f.LoadAgain(other);
  ASSERT_TRUE(f.settings.SetDictionaryChoice(u"\\eBooks\\d.pdb"));
  // The other settings see the choice with no save on one side and no new load on the other.
  EXPECT_EQ(other.GetDictionaryChoice(), u"\\eBooks\\d.pdb");
  std::u16string stored;
  ASSERT_EQ(f.config.GetDictionaryPath(stored), kDone);
  EXPECT_EQ(stored, u"\\eBooks\\d.pdb");
  ASSERT_EQ(f.config.SetDictionaryPath(u""), kDone);
  EXPECT_EQ(f.settings.GetDictionaryChoice(), u"") << "changed in the file behind the settings";

  FakeHost host;
  // No configuration file is set here, so the choice has only this object to live in.
  ReaderSettings alone;
  alone.SetHost(&host);
  EXPECT_TRUE(alone.SetDictionaryChoice(u"\\d2.pdb"));
  EXPECT_EQ(alone.GetDictionaryChoice(), u"\\d2.pdb");
}

// What no operation reads travels from the file and back unchanged.
TEST(ReaderSettings, CarriedFieldsRoundTrip) {
  Fixture f;
  ASSERT_EQ(f.config.SetWord(ConfigWord::kCarried84, 84), kDone);
  ASSERT_EQ(f.config.SetWord(ConfigWord::kCarried104, 104), kDone);
  ASSERT_EQ(f.config.SetWord(ConfigWord::kCodePage, 1252), kDone);
  ASSERT_EQ(f.config.SetWord(ConfigWord::kReserved292, 292), kDone);
  ASSERT_EQ(f.config.SetText(ConfigText::kCarriedText, u"carried"), kDone);
  ASSERT_EQ(f.config.SetCurrentBookUrl(u"\\b.pdb"), kDone);
  ASSERT_TRUE(f.settings.LoadFromConfig(false));
  EXPECT_EQ(f.settings.GetCurrentBookUrl().View(), u"\\b.pdb");
  // Wipes two of the values behind the settings' back. They can only return below if the save
  // writes out what the load had kept.
  ASSERT_EQ(f.config.SetWord(ConfigWord::kCarried84, 0), kDone);
  ASSERT_EQ(f.config.SetText(ConfigText::kCarriedText, u""), kDone);
  ASSERT_TRUE(f.settings.SaveToConfig());
  uint32_t words[4] = {};
  ASSERT_EQ(f.config.GetWord(ConfigWord::kCarried84, words[0]), kDone);
  ASSERT_EQ(f.config.GetWord(ConfigWord::kCarried104, words[1]), kDone);
  ASSERT_EQ(f.config.GetWord(ConfigWord::kCodePage, words[2]), kDone);
  ASSERT_EQ(f.config.GetWord(ConfigWord::kReserved292, words[3]), kDone);
  // 84 was wiped in the file and is back from memory.
  EXPECT_EQ(std::vector<uint32_t>(words, words + 4), (std::vector<uint32_t>{84, 104, 1252, 292}));
  std::u16string text;
  ASSERT_EQ(f.config.GetText(ConfigText::kCarriedText, text), kDone);
  EXPECT_EQ(text, u"carried");
}

// Neither call needs a load first: the switch reaches the host at once and is remembered as well.
TEST(ReaderSettings, ClearTypeAndApplyGoThroughTheHost) {
  Fixture f;
  f.settings.SetClearType(false);
  f.settings.ApplyToReader();
  EXPECT_EQ(f.host.clearType, std::vector<bool>{false});
  EXPECT_EQ(f.host.applied, 1);
  EXPECT_FALSE(f.settings.GetClearType());
}

TEST(ReaderSettings, PanesJoinTheStateStreamAsAnAlignedSection) {
  ByteStream stream;
  // Five bytes leave the stream unaligned, so the section has to pad before it starts.
  ASSERT_TRUE(stream.WriteBytes("abcde", 5));
  const uint8_t pane[] = {1, 2, 3};
  EXPECT_EQ(ReaderSettings::WriteStateText({}, stream), 5u) << "no pane, no section";
  // The result is the stream's new size: 5 bytes, 3 of padding up to 8, a 4-byte length, 3 of pane
  // and 1 more of padding make 16.
  EXPECT_EQ(ReaderSettings::WriteStateText(pane, stream), 16u);
  std::vector<uint8_t> bytes(stream.Size());
  // Writing left the position at the end, so it goes back to the start before reading.
  stream.SetPosition(0);
  ASSERT_TRUE(stream.ReadBytes(bytes.data(), stream.Size()));
  // The length is big-endian and counts the pane alone, 3, without the padding after it.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 0, 0, 0, 0, 0, 0, 3, 1, 2, 3, 0}));
  ByteStream copy;
  ASSERT_TRUE(ReaderSettings::ReplaceStateBlock(copy, stream));
  // The source was just read to its end, and the copy still receives all 16 bytes.
  EXPECT_EQ(copy.Size(), 16u);
}

}  // namespace
}  // namespace nubrio
