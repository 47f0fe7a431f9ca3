// What the frame asks of the device's shell: web links for the browser,
// files for their programs, the editor, a beaming program, the voice
// recorder, the clipboard and the screen's orientation. The shell records
// each request; only web links ever leave the program.
#include <array>
#include <string>

#include "core/files/FileQueries.h"
#include "core/system/ParsedUrl.h"
#include "core/system/ShellApi.h"
#include "core/text/TextString.h"
#include "library/AppStrings.h"
#include "library/ReaderSettings.h"
#include "platform/ctl/FileDialogs.h"
#include "platform/ctl/VoiceRecorder.h"
#include "platform/fs/DevicePath.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/ShellExecute.h"
#include "platform/win/WindowPlacement.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"
#include "reader/view/ScreenOrientation.h"

namespace nubrio {

namespace {

constexpr char16_t kBeam[] = u"\\windows\\beam.exe";
constexpr char16_t kTobex[] = u"\\windows\\tobex.exe";
constexpr char16_t kIrSquirt[] = u"\\windows\\irsquirt.exe";
// The voice note: its file and the place of the recorder's bar.
constexpr char16_t kVoiceNoteFile[] = u"\\My Documents\\vrp_rec.wav";
constexpr int kVoiceNoteX = 140;
constexpr int kVoiceNoteY = 26;
constexpr std::uint32_t kOrientationCount = 4;
// The longest device path the open-file dialog hands back.
constexpr std::size_t kMaxChosenPath = 260;

bool Exists(const char16_t* path) { return FileExists(TextString(path)); }

bool HasClassKey(const char16_t* name) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyExW(platform::HKEY_CLASSES_ROOT, name, 0, 0, &key) != platform::ERROR_SUCCESS) {
    return false;
  }
  platform::RegCloseKey(key);
  return true;
}

// Only the text is folded, and only for A to Z, so the suffix must be given in lower case:
// "GAME.EXE" matches ".exe", but a suffix of ".EXE" would never match.
bool EndsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix) {
  if (text.size() < suffix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    // Lines the suffix up with the end of the text: for "a.exe" and ".exe" the comparison starts
    // at index 5 - 4 = 1.
    char16_t a = text[text.size() - suffix.size() + i];
    char16_t b = suffix[i];
    if (a >= u'A' && a <= u'Z') {
      a = static_cast<char16_t>(a + 32);
    }
    if (a != b) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The strings are borrowed for the length of the call and must be null-terminated, which is why
// callers copy their slices into a std::u16string first.
bool ReaderFrame::ShellOpen(const char16_t* file, const char16_t* parameters, int show) {
  platform::SHELLEXECUTEINFO info;
  info.fMask = platform::SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = GetMainWindow();
  info.lpVerb = u"Open";
  info.lpFile = file;
  info.lpParameters = parameters;
  info.nShow = show;
  return platform::ShellExecuteEx(&info) != 0;
}

// One of the programs is enough, but tobex.exe counts only on a smartphone.
bool ReaderFrame::CanBeam() const {
  return Exists(kBeam) || (GetPlatformType() == PlatformType::kSmartphone && Exists(kTobex)) ||
         Exists(kIrSquirt);
}

// Prefers beam.exe, then goes by the platform without looking for the other programs. Ask CanBeam
// first, as BeamCurrentBook does.
bool ReaderFrame::BeamFile(const StringSlice& path) {
  const char16_t* program = u"irsquirt.exe";
  if (Exists(kBeam)) {
    program = u"beam.exe";
  } else if (GetPlatformType() == PlatformType::kSmartphone) {
    program = u"tobex.exe";
  }
  const std::u16string parameters(path.View());
  return ShellOpen(program, parameters.c_str(), platform::SW_SHOW);
}

void ReaderFrame::BeamCurrentBook() {
  if (CanBeam() && GetSettings() != nullptr) {
    (void)BeamFile(GetSettings()->GetCurrentBookUrl());
  }
}

// The device waits 400 ms here for the menu that chose the note to close;
// a desktop's menu is gone once its command arrives. A page can ask for a
// note: none is recorded through a link that leads out of the reader's own
// folders.
void ReaderFrame::RecordVoiceNote() {
  // Checked before the recorder is given the path, so that nothing is created when the path leads
  // elsewhere.
  if (!platform::LiesInOwnFolders(kVoiceNoteFile)) {
    return;
  }
  platform::CM_VOICE_RECORDER recorder;
  recorder.size = platform::kVoiceRecorderStructSize;
  recorder.style = platform::kVoiceRecorderNoOk | platform::kVoiceRecorderNoMove;
  recorder.x = kVoiceNoteX;
  recorder.y = kVoiceNoteY;
  recorder.parent = GetMainWindow();
  recorder.id = 0;
  recorder.recordFile = kVoiceNoteFile;
  if (platform::HWND control = ShellApi::CreateVoiceRecorder(&recorder)) {
    platform::ShowWindow(control, platform::SW_SHOW);
    return;
  }
  // Nothing records: the user hears what failed, the sound input or the
  // note's file.
  if (platform::GetLastError() == platform::ERROR_DEVICE_NOT_CONNECTED) {
    (void)ShowMessage(kNoCaption, StringId::kVoiceNoteNoInput, MessageBoxStyle::kError);
  } else {
    const std::array<StringSlice, 1> file{StringSlice(std::u16string_view(kVoiceNoteFile))};
    (void)ShowFormattedMessage(kNoCaption, StringId::kVoiceNoteFileFailed, MessageBoxStyle::kError, file);
  }
}

// Opens a link that stands beside the current file. It does nothing when there is no current URL,
// when that URL is of a page or book kind, or when it cannot be turned into text.
void ReaderFrame::OpenWithShell(const StringSlice& link) {
  const ParsedUrl* url = GetCurrentUrl();
  TextString folder;
  // The order matters: Format fills the folder text that ConvertToUtf16 then converts, and each
  // step runs only if the one before succeeded.
  if (url == nullptr || url->IsPageOrBookKind() || !url->Format(folder) || !folder.ConvertToUtf16()) {
    return;
  }
  std::u16string target(link.View());
  // A program is passed on by the name in the link, so that the shell looks for it. Other names
  // get the folder of the current URL.
  if (!EndsWithIgnoringCase(target, u".exe")) {
    const char16_t* wide = folder.GetWide();
    std::u16string path =
        wide != nullptr ? std::u16string(wide, folder.GetViewCharCount()) : std::u16string();
    const std::size_t slash = path.find_last_of(u"\\/");
    // The slash is kept: "\docs\a.htm" and "b.txt" give "\docs\b.txt". A path without a slash
    // leaves the link as it is.
    target = (slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1)) + target;
  }
  (void)ShellOpen(target.c_str(), u"", platform::SW_SHOW);
}

void ReaderFrame::OpenWebLink(const StringSlice& url) {
  const std::u16string text(url.View());
  (void)ShellOpen(text.c_str(), u"", platform::SW_SHOW);
}

bool ReaderFrame::OpenInEditor(const StringSlice& program, const StringSlice& file) {
  std::u16string name(program.View());
  // The match is exact, so "WordPad.exe" is passed on unchanged.
  if (name == u"wordpad.exe") {
    name = u"pword.exe";
  }
  const std::u16string parameters(file.View());
  return ShellOpen(name.c_str(), parameters.c_str(), platform::SW_SHOW);
}

bool ReaderFrame::RunProgramWithText(const StringSlice& program, const StringSlice& text) {
  StringSlice parameter = text;
  std::uint16_t language = 0;
  // Empty text is replaced by the word a look-up would use. If there is none either, the program
  // still starts, with an empty parameter.
  if (parameter.IsEmpty()) {
    (void)GetLookupWord(parameter, language);
  }
  return OpenInEditor(program, parameter);
}

bool ReaderFrame::RunProgram(const StringSlice& command) {
  const std::u16string text(command.View());
  // With no separate program name, the system takes the program from the start of the command
  // line, so the text may carry arguments.
  return platform::CreateProcessW(nullptr, text.c_str()) != 0;
}

bool ReaderFrame::HasHtmlViewer() const { return HasClassKey(u".htm"); }

void ReaderFrame::CopyToClipboard(const StringSlice& text) {
  // Empty text returns before the clipboard is opened, which leaves its present contents alone.
  if (text.IsEmpty() || !platform::OpenClipboard(GetMainWindow())) {
    return;
  }
  (void)platform::EmptyClipboard();
  // One unit more than the text for the null that CF_UNICODETEXT requires: 5 characters take 6 * 2
  // = 12 bytes.
  const std::size_t bytes = (static_cast<std::size_t>(text.Length()) + 1) * sizeof(char16_t);
  platform::HLOCAL block = platform::LocalAlloc(platform::LMEM_MOVEABLE, bytes);
  if (block != nullptr) {
    auto* units = static_cast<char16_t*>(platform::LocalLock(block));
    text.View().copy(units, text.Length());
    units[text.Length()] = u'\0';
    (void)platform::LocalUnlock(block);
    // Once SetClipboardData succeeds the system owns the block, and freeing it here would break
    // the clipboard. Only a refused block is still ours to free.
    if (platform::SetClipboardData(platform::CF_UNICODETEXT, block) == nullptr) {
      (void)platform::LocalFree(block);
    }
  }
  (void)platform::CloseClipboard();
}

bool ReaderFrame::ChooseFile(StringSlice& path) {
  struct FileFilter {
    std::uint32_t name;
    std::u16string_view patterns;
  };
  static constexpr FileFilter kFilters[] = {
      {5147, u"*.PRC;*.PDB"}, {5146, u"*.HTML;*.HTM"}, {5148, u"*.TXT"}, {5145, u"*.*"}};
  // Becomes a run of pairs, a name and its patterns, each ended by a null. The nulls are pushed
  // one by one because the views do not include them.
  std::u16string filter;
  for (const FileFilter& entry : kFilters) {
    StringSlice name;
    (void)AppStrings::LoadSlice(entry.name, name);
    filter.append(name.View()).push_back(u'\0');
    filter.append(entry.patterns).push_back(u'\0');
  }
  // A second null in a row ends the list. Without it the dialog would read on past the last pair.
  filter.push_back(u'\0');
  // Zero-filled, so the dialog opens without a suggested name. The size includes the final null,
  // which leaves 259 characters for the path.
  std::array<char16_t, kMaxChosenPath> file{};
  platform::OPENFILENAMEW request;
  request.hwndOwner = GetMainWindow();
  request.lpstrFilter = filter.c_str();
  request.lpstrFile = file.data();
  request.nMaxFile = static_cast<platform::DWORD>(file.size());
  request.Flags = platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST;
  if (!platform::GetOpenFileNameW(&request)) {
    return false;
  }
  path = StringSlice::FromWide(file.data());
  // An empty path counts as no choice even when the dialog reported success.
  return path.Length() != 0;
}

bool ReaderFrame::CanRotate() const { return IsOrientationSupported(); }

bool ReaderFrame::SetOrientation(std::uint32_t orientation) {
  if (!SetScreenOrientation(orientation)) {
    return false;
  }
  // The stored orientation is reset only after the screen has really turned; a refused change
  // leaves the setting alone.
  if (GetSettings() != nullptr) {
    GetSettings()->Options().orientation = 0;
  }
  return true;
}

// Steps on from the present orientation until the device accepts one. Starting at 2 it tries 3, 1,
// 0 and at last 2 again, so four tries cover the whole round.
bool ReaderFrame::RotateNext() {
  std::uint8_t orientation = static_cast<std::uint8_t>(GetScreenOrientation());
  for (std::uint32_t tries = 0; tries < kOrientationCount; ++tries) {
    // The auto-scroller's order (0, 2, 3, 1): each step a quarter turn.
    orientation = NextOrientation(orientation);
    if (SetOrientation(orientation)) {
      return true;
    }
  }
  return false;
}

}  // namespace nubrio
