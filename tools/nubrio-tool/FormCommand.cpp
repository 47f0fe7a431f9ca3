// nubrio-tool form: a page with forms in a page view, played by events:
// taps, keys, typed characters, re-layouts, scripts, saved and restored
// form states; navigations and messages are printed, stored forms are read
// back from the log database.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "book/log/LogDatabase.h"
#include "book/log/LogDump.h"
#include "core/stream/ByteStream.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "layout/view/PageView.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/Utf8.h"
#include "tools/nubrio-tool/FileArgument.h"
#include "tools/nubrio-tool/FormPageOwner.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/LayoutArguments.h"
#include "tools/nubrio-tool/LayoutDocument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage =
    "usage: nubrio-tool form FILE --page WxH --font test:N|dejavu:N --events FILE [--root DIR]\n";

struct KeyName {
  const char* name;
  std::uint32_t code;
};
// The Shift entries are the plain code plus 256: Left is 3 and ShiftLeft 259, Home is 17 and
// ShiftHome 273.
constexpr KeyName kKeys[] = {{"Enter", 23},      {"Backspace", 19},  {"Delete", 20},     {"Left", 3},
                             {"Right", 4},       {"Up", 1},          {"Down", 2},        {"Home", 17},
                             {"End", 18},        {"Escape", 24},     {"ShiftLeft", 259}, {"ShiftRight", 260},
                             {"ShiftHome", 273}, {"ShiftEnd", 274}};

std::string Quoted(const std::u16string& text) { return "\"" + platform::Utf16ToUtf8(text) + "\""; }

// One run of the page: the document, its page view, its forms.
class FormPage {
 public:
  FormPage(const LayoutOptions& options, std::ostream& out, LogDatabase* log)
      : m_document(options), m_out(out), m_log(log) {}
  // Unties the page from the document while both still exist: the view is detached, and the flow
  // builder drops its pointer to the form set before m_forms is freed. m_opened guards the
  // paginator, which is asked for only once the document has opened.
  ~FormPage() {
    if (m_view) {
      m_view->Detach();
    }
    if (m_opened) {
      m_document.GetPaginator().GetFlowBuilder().SetFormHook(nullptr);
    }
  }

  // The order matters: the document opens first, because the paginator and the surface come from
  // it, and the form set precedes the page owner, which keeps a reference to it. False ends the
  // run with status 1.
  [[nodiscard]] bool Open(std::ostream& err) {
    if (!m_document.Open(err, "form")) {
      return false;
    }
    m_opened = true;
    Paginator& paginator = m_document.GetPaginator();
    m_forms = std::make_unique<PageFormSet>();
    m_owner = std::make_unique<FormPageOwner>(m_out, *m_forms);
    m_viewOwner = std::make_unique<FormPageViewOwner>(paginator);
    m_view = std::make_unique<PageView>(*m_viewOwner);
    if (!m_owner->Ready() || !m_view->SetParent(&m_document.GetSurface().Surface())) {
      err << "nubrio-tool form: the page cannot be made\n";
      return false;
    }
    (void)Surface().SetVisible(true);
    (void)m_document.GetSurface().Backend().RunUntilIdle();
    // Forms stored just before a message are thus printed ahead of it, not after the event ends.
    m_owner->SetBeforeMessage([this] { PrintLog(); });
    m_forms->SetOwner(m_owner.get());
    m_forms->SetLogDatabase(m_log);
    m_forms->SetListener(m_view.get());
    // The hook, and the set's owner, log and listener above, are in place before the first layout,
    // so that forms built during it can use them.
    paginator.GetFlowBuilder().SetFormHook(m_forms.get());
    return LayOut(err);
  }

  // The page laid out again: its controls are made anew.
  [[nodiscard]] bool LayOut(std::ostream& err) {
    Paginator& paginator = m_document.GetPaginator();
    paginator.Invalidate(3);
    if (paginator.LayOutCurrentPage() == nullptr) {
      err << "nubrio-tool form: the page cannot be laid out\n";
      return false;
    }
    paginator.ShowCurrentPage();
    (void)paginator.PaintCurrentPage();
    (void)paginator.Links().GetLinkAreas();
    return true;
  }

  [[nodiscard]] bool Play(const std::string& line, std::ostream& err);
  void PrintLog();

 private:
  [[nodiscard]] DrawingSurface& Surface() { return m_document.GetSurface().Surface(); }
  void Key(std::uint32_t code, char16_t character) {
    KeyEvent key;
    key.code = code;
    key.character = character;
    (void)Surface().HandleKey(key);
  }
  void PrintFields();
  [[nodiscard]] bool SaveState(const std::string& path, std::ostream& err);
  [[nodiscard]] bool RestoreState(const std::string& path, std::ostream& err);

  // Members are destroyed in reverse order, so the view goes before the view owner it was made
  // with, the page owner before the form set it refers to, and the document last. Keep this order
  // when adding members.
  LayoutDocument m_document;
  std::ostream& m_out;
  LogDatabase* m_log;
  bool m_opened = false;
  std::unique_ptr<PageFormSet> m_forms;
  std::unique_ptr<FormPageOwner> m_owner;
  std::unique_ptr<FormPageViewOwner> m_viewOwner;
  std::unique_ptr<PageView> m_view;
  std::multiset<std::string> m_printedForms;
};

// Plays one line of the events file: a verb, a blank and the rest. Blank lines and # comments
// count as played; an unknown verb or a failed step returns false, which ends the run. Whether a
// control took a pointer or key event is not looked at, so that alone never fails a line.
bool FormPage::Play(const std::string& line, std::ostream& err) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  std::string rest;
  std::getline(words, rest);
  // getline leaves the blank after the verb in rest. Just one is removed, so a char line with two
  // blanks before the a types a blank and then a.
  if (!rest.empty() && rest[0] == ' ') {
    rest.erase(0, 1);
  }
  if (verb.empty() || verb[0] == '#') {
    return true;
  }
  // tap 10 20 is a press and a release at the same point, with no move between; down, move and up
  // give the steps of a drag one by one. Both numbers are required.
  if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
    std::istringstream numbers(rest);
    Point point;
    if (!(numbers >> point.x >> point.y)) {
      return false;
    }
    if (verb == "tap" || verb == "down") {
      (void)Surface().OnPointerDown(point);
    }
    if (verb == "move") {
      (void)Surface().OnPointerMove(true, point);
    }
    if (verb == "tap" || verb == "up") {
      (void)Surface().OnPointerUp(point);
    }
    return true;
  }
  if (verb == "key") {
    for (const KeyName& key : kKeys) {
      if (rest == key.name) {
        Key(key.code, 0);
        return true;
      }
    }
    return false;
  }
  if (verb == "char") {
    // One key event for each UTF-16 unit, so a character beyond U+FFFF arrives as two events.
    for (char16_t c : platform::Utf8ToUtf16(rest)) {
      Key(KeyEvent::kCharacterCode, c);
    }
    return true;
  }
  if (verb == "relayout") {
    return LayOut(err);
  }
  if (verb == "script") {
    const std::u16string script = platform::Utf8ToUtf16(rest);
    // Runs without a this object and drops the result; a script that fails to compile or run fails
    // the event.
    return m_owner->RunFormScript(nullptr, StringSlice(script), nullptr, nullptr);
  }
  if (verb == "save-state") {
    return SaveState(rest, err);
  }
  if (verb == "restore-state") {
    return RestoreState(rest, err);
  }
  if (verb == "print" && rest == "fields") {
    PrintFields();
    return true;
  }
  return false;
}

void FormPage::PrintFields() {
  for (const auto& form : m_forms->GetForms()) {
    m_out << "form " << platform::Utf16ToUtf8(form->GetName()) << '\n';
    for (const FormField& field : form->GetFields()) {
      // The value kept in the form is the fallback, and a live control is asked for its own text.
      // kind stays 0 without a control, so read it together with control=.
      std::u16string value = field.currentValue;
      std::uint32_t kind = 0;
      if (field.control != nullptr) {
        (void)field.control->GetValueText(value);
        kind = static_cast<std::uint32_t>(field.control->GetFieldKind());
      }
      m_out << "field " << Quoted(field.name) << " kind=" << kind << " default=" << Quoted(field.defaultValue)
            << " value=" << Quoted(value) << " control=" << (field.control != nullptr ? 1 : 0) << '\n';
    }
  }
}

bool FormPage::SaveState(const std::string& path, std::ostream& err) {
  ByteStream stream;
  if (!m_forms->SaveState(stream, false)) {
    err << "nubrio-tool form: no form state to save\n";
    return false;
  }
  // If the file cannot be opened, the stream is in a failed state and the writes do nothing, so
  // the test at the end catches it.
  std::ofstream file(path, std::ios::binary);
  for (std::uint32_t i = 0; i < stream.Size(); ++i) {
    file.put(static_cast<char>(stream.ByteAt(i)));
  }
  return static_cast<bool>(file);
}

bool FormPage::RestoreState(const std::string& path, std::ostream& err) {
  std::string bytes;
  if (!ReadFileArgument(path, kWholeTextLimit, bytes, err)) {
    return false;
  }
  ByteStream stream;
  if (!bytes.empty()) {
    (void)stream.WriteBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  stream.SetPosition(0);
  // A fresh set, as at a restart: the page is laid out again.
  m_forms->RemoveForms(0);
  if (!m_forms->RestoreState(stream)) {
    err << "nubrio-tool form: " << path << " holds no form state\n";
    return false;
  }
  // The layout comes after the state is in the set, so that the new controls are made with it
  // there.
  return LayOut(err);
}

// The forms the log holds that were not printed yet, read back from it.
void FormPage::PrintLog() {
  if (m_log == nullptr || m_log->GetDatabase() == nullptr) {
    return;
  }
  std::istringstream lines(DumpLog(*m_log->GetDatabase()));
  // All lines are kept, not just the forms, since text= below is an index into this list.
  std::vector<std::string> records;
  for (std::string line; std::getline(lines, line);) {
    records.push_back(line);
  }
  for (const std::string& record : records) {
    // The number before the first blank is cut off, and the body that remains is compared with
    // those already printed: an equal body is passed over.
    const std::size_t blank = record.find(' ');
    if (blank == std::string::npos || record.compare(blank + 1, 5, "form ") != 0) {
      continue;
    }
    const std::string body = record.substr(blank + 1);
    if (m_printedForms.count(body) != 0) {
      continue;
    }
    m_printedForms.insert(body);
    const std::size_t textAt = body.find("text=");
    // text=7 points to records[7], the line with the form's action, method and encoding. An index
    // past the end leaves out the log entry line, but the fields are still printed.
    const std::uint32_t textIndex = static_cast<std::uint32_t>(std::strtoul(body.c_str() + textAt + 5, nullptr, 10));
    if (textIndex < records.size()) {
      const std::string& text = records[textIndex];
      const std::size_t form = text.find("form=");
      const std::size_t quote = text.find('"');
      if (form != std::string::npos && quote != std::string::npos) {
        // From form=1,2 and a blank this cuts out 1,2 and prints 1 as the method and 2 as the
        // encoding. The action is printed from the first quote to the end of the line.
        const std::string bytes = text.substr(form + 5, text.find(' ', form) - form - 5);
        const std::size_t comma = bytes.find(',');
        m_out << "log entry action=" << text.substr(quote) << " method=" << bytes.substr(0, comma)
              << " encoding=" << bytes.substr(comma + 1) << '\n';
      }
    }
    // The entries: "NAME=VALUE" each, quoted.
    for (std::size_t at = body.find('"'); at != std::string::npos;) {
      std::size_t end = at + 1;
      // A backslash takes the next character with it, so an escaped quote does not end the entry.
      // After a last backslash end can pass the end of the body, hence the bound checked before
      // the next search.
      while (end < body.size() && body[end] != '"') {
        end += body[end] == '\\' ? 2 : 1;
      }
      const std::string entry = body.substr(at + 1, end - at - 1);
      // Split at the first equals sign: q=a=b gives the name q and the value a=b. Without one, the
      // whole entry is the name and the value is empty.
      const std::size_t equals = entry.find('=');
      m_out << "log field \"" << entry.substr(0, equals) << "\" \""
            << (equals == std::string::npos ? std::string() : entry.substr(equals + 1)) << "\"\n";
      at = end + 1 < body.size() ? body.find('"', end + 1) : std::string::npos;
    }
  }
}

// Reads the arguments and the whole events file before a page is made, then plays line by line
// until the first failure, printing newly stored forms after each line. Status 2 is wrong usage, 1
// any later failure.
int RunForm(ToolInvocation& call) {
  LayoutOptions options;
  std::string events;
  std::string root;
  for (std::size_t i = 0; i < call.args.size() && options.valid; ++i) {
    const std::string& arg = call.args[i];
    const bool hasValue = i + 1 < call.args.size();
    if (arg == "--events" && hasValue) {
      events = call.args[++i];
    } else if (arg == "--root" && hasValue) {
      root = call.args[++i];
    } else if (!options.Take(call.args, i)) {
      options.valid = false;
    }
  }
  if (!options.Complete() || events.empty()) {
    call.err << kUsage;
    return 2;
  }
  // The device root named before the command holds the log too.
  if (root.empty() && call.deviceRoot) {
    root = call.deviceRoot->string();
  }
  std::string eventsText;
  if (!ReadFileArgument(events, kWholeTextLimit, eventsText, call.err)) {
    return 1;
  }
  std::istringstream script(eventsText);
  std::error_code error;
  std::filesystem::path logFolder = root;
  // Without a root the log goes to a folder of its own, which mkdtemp creates by replacing the six
  // X in place and which is removed at the end. A given root is kept, with the log in it.
  if (root.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path(error) / "nubrio-form-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      call.err << "nubrio-tool form: no temporary folder\n";
      return 1;
    }
    logFolder = pattern;
  }
  const std::u16string logPath = DevicePathOfHostFile((logFolder / "NubrioLog.vrp").string());
  std::unique_ptr<LogDatabase> log = logPath.empty() ? nullptr : LogDatabase::OpenFile(TextString(logPath.c_str()));
  FormPage page(options, call.out, log.get());
  int status = page.Open(call.err) ? 0 : 1;
  for (std::string line; status == 0 && std::getline(script, line);) {
    if (!page.Play(line, call.err)) {
      call.err << "nubrio-tool form: event failed: " << line << '\n';
      status = 1;
    }
    page.PrintLog();
  }
  if (root.empty()) {
    log.reset();
    std::filesystem::remove_all(logFolder, error);
  }
  return status;
}

const CommandRegistrar kForm{{"form", "FILE --page WxH --font test:N|dejavu:N --events FILE [--root DIR]",
                              "a page with forms played by events: tap, down, move, up X Y; key NAME; char TEXT; "
                              "relayout; script TEXT; save-state F; restore-state F; print fields",
                              &RunForm, true}};

}  // namespace
}  // namespace nubrio::tool
