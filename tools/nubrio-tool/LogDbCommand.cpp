/*
 * Plays a list of verbs against one input log file. RunLogDb walks the words twice: first to check
 * that each verb is known and has its arguments, before the log is opened, then to run them
 * through a LogSession. The session keeps the form writer between verbs, so pair, commit and close
 * act on the entry the last form began. A failed verb is reported and makes the status 1, but the
 * verbs after it still run.
 */
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "book/log/FormHistoryWriter.h"
#include "book/log/LogDatabase.h"
#include "book/log/LogDump.h"
#include "core/files/FileQueries.h"
#include "platform/backend/Utf8.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// The status of "exit", which ends the process as a crash would.
constexpr int kCrashStatus = 3;

const char kUsage[] =
    "usage: nubrio-tool logdb FILE VERB...\n"
    "  add T | suggest T | form ACTION METHOD ENCODING | pair NAME=VALUE | commit | close | exit | dump\n";

// Three digits at most keep std::stoi far from overflow, and the last test refuses 256 to 999. The
// value is written even then (256 leaves 0), so it counts only when the result is true.
bool ParseByte(const std::string& text, uint8_t& value) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::stoi(text);
  value = static_cast<uint8_t>(number);
  return number <= 255;
}

// How many words a verb takes after it; -1 for an unknown verb.
int ArgumentCount(const std::string& verb) {
  if (verb == "add" || verb == "suggest" || verb == "pair") return 1;
  if (verb == "form") return 3;
  if (verb == "commit" || verb == "close" || verb == "exit" || verb == "dump") return 0;
  return -1;
}

class LogSession {
 public:
  LogSession(ToolInvocation& call, LogDatabase& log) : m_call(call), m_log(log) {}

  // False when the verb failed.
  bool Run(const std::string& verb, const std::string* args) {
    if (verb == "add") return m_log.AddEntry(platform::Utf8ToUtf16(args[0]));
    if (verb == "suggest") {
      m_log.Suggest(platform::Utf8ToUtf16(args[0]));
      return true;
    }
    if (verb == "form") {
      uint8_t method = 0;
      uint8_t encoding = 0;
      // The old writer goes before the new arguments are parsed, so after a failed form there is
      // no entry open and a following pair, commit or close fails.
      m_writer.reset();
      if (!ParseByte(args[1], method) || !ParseByte(args[2], encoding)) return false;
      const std::u16string action = platform::Utf8ToUtf16(args[0]);
      m_writer = m_log.BeginEntry({action, method, encoding});
      return m_writer != nullptr;
    }
    if (verb == "pair") {
      // Splits at the first equals sign: "a=b=c" is the name "a" with the value "b=c".
      const size_t equals = args[0].find('=');
      if (m_writer == nullptr || equals == std::string::npos) return false;
      return m_writer->AddField(platform::Utf8ToUtf16(args[0].substr(0, equals)),
                                platform::Utf8ToUtf16(args[0].substr(equals + 1)));
    }
    if (verb == "commit") {
      if (m_writer == nullptr) return false;
      // The writer stays in place after a commit; close is the verb that drops it.
      m_writer->Commit();
      return true;
    }
    if (verb == "close") {
      const bool stored = m_writer != nullptr && m_writer->Close();
      m_writer.reset();
      return stored;
    }
    if (verb == "exit") {
      // _exit runs no destructors and flushes no streams, so the output so far must be pushed out
      // by hand. An open writer and the log are left just as they are.
      m_call.out.flush();
      m_call.err.flush();
      _exit(kCrashStatus);
    }
    // Only dump can reach this point, since RunLogDb has already refused unknown verbs.
    m_call.out << DumpLog(*m_log.GetDatabase());
    return true;
  }

 private:
  ToolInvocation& m_call;
  LogDatabase& m_log;
  std::unique_ptr<FormHistoryWriter> m_writer;
};

// The input log as the reader keeps it, changed verb by verb; each change
// is written back as it is made.
int RunLogDb(ToolInvocation& call) {
  bool usable = !call.args.empty();
  // For the words FILE form A 1, i is 1 and count is 3; 1 + 3 is not below the 4 words, so the
  // line is refused. An unknown verb makes the step 1 + (-1) = 0, but usable is false by then and
  // ends the loop.
  for (size_t i = 1; usable && i < call.args.size(); i += 1 + static_cast<size_t>(ArgumentCount(call.args[i]))) {
    const int count = ArgumentCount(call.args[i]);
    usable = count >= 0 && i + static_cast<size_t>(count) < call.args.size();
  }
  if (!usable) {
    call.err << kUsage;
    return 2;
  }
  const std::u16string path = DevicePathOfHostFile(call.args[0]);
  std::unique_ptr<LogDatabase> log = path.empty() ? nullptr : LogDatabase::OpenFile(TextString(path.c_str()));
  if (log == nullptr) {
    call.err << "nubrio-tool: cannot open or create the log " << call.args[0] << '\n';
    return 1;
  }
  const std::u16string setAside = WidePath(log->GetSetAsidePath());
  if (!setAside.empty()) {
    // Keeps what the set-aside path has beyond the log's own path, so the message can add it to
    // the host name the user typed. The min keeps substr from throwing when that path is the
    // shorter one.
    const std::u16string suffix = setAside.substr(std::min(path.size(), setAside.size()));
    call.err << "log: damaged file kept as " << call.args[0] << Utf16ToUtf8(suffix.data(), suffix.size()) << '\n';
  }
  int status = 0;
  LogSession session(call, *log);
  for (size_t i = 1; i < call.args.size(); i += 1 + static_cast<size_t>(ArgumentCount(call.args[i]))) {
    // For a verb without arguments this may point one past the last word; Run does not read it
    // then.
    if (!session.Run(call.args[i], &call.args[i] + 1)) {
      call.err << "nubrio-tool: logdb: " << call.args[i] << " failed\n";
      status = 1;
    }
  }
  return status;
}

const CommandRegistrar kLogDb{{"logdb", "FILE VERB...",
                               "the input log, changed verb by verb: add T, suggest T, form ACTION METHOD "
                               "ENCODING, pair NAME=VALUE, commit, "
                               "close, exit (ends at once, status 3), dump",
                               &RunLogDb}};

}  // namespace
}  // namespace nubrio::tool
