// nubrio-tool page: a server-side page served as the reader serves a page
// stored inside a book, one opening per query, in one document manager.
#include <charconv>
#include <memory>
#include <ostream>

#include "book/document/Document.h"
#include "book/document/DocumentHandlers.h"
#include "book/serverpage/ServerPageDocument.h"
#include "book/stream/MemoryTextStream.h"
#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "core/text/MemoryTextBlockProvider.h"
#include "script/server/ServerPageTranslator.h"
#include "script/values/ScriptErrorCode.h"
#include "script/values/ScriptHeap.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/FileArgument.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage =
    "usage: nubrio-tool page [--url URL] [--translate] [--stored [--record-size N]] FILE [QUERY...]\n";
constexpr uint32_t kDefaultRecordSize = 4096;

struct Options {
  std::string url = "page.asp";
  bool translate = false;
  bool stored = false;
  uint32_t recordSize = kDefaultRecordSize;
  std::string file;
  std::vector<std::string> queries;
};

// Options end at the first word without a leading "--". That word is FILE and everything after it
// is a query, even one that starts with "--". With "--stored a.bin x=1 y=2" the file is a.bin and
// there are two queries. An option whose value is missing falls through to the last branch and
// fails.
bool ParseOptions(const std::vector<std::string>& args, Options& options) {
  size_t i = 0;
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--url" && hasValue) {
      options.url = args[++i];
    } else if (args[i] == "--translate") {
      options.translate = true;
    } else if (args[i] == "--stored") {
      options.stored = true;
    } else if (args[i] == "--record-size" && hasValue) {
      const std::string& word = args[++i];
      const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), options.recordSize);
      // from_chars stops at the first character that is no digit, so the end is compared to refuse
      // "12k". Zero is refused because SetRecords steps by this size and would never reach the
      // end.
      if (error != std::errc() || end != word.data() + word.size() || options.recordSize == 0) {
        return false;
      }
    } else {
      return false;
    }
  }
  if (i == args.size()) {
    return false;
  }
  options.file = args[i++];
  options.queries.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return true;
}

std::string Utf8Of(const StringSlice& text) { return Utf16ToUtf8(text.Data(), text.Length()); }

StringSlice SliceOfUtf8(const std::string& utf8) {
  StringSlice slice;
  if (!utf8.empty()) {
    (void)slice.AssignString(TextFromUtf8(utf8));
  }
  return slice;
}

// What a page is served from: its text, or the records of its stored
// program after a record 0, as a book holds them.
class PageSource final : public Document {
 public:
  bool HasBinaryContent() override { return false; }
  RefPtr<BookResource> OpenResourceByNumber(uint32_t) override { return {}; }
  TextStream* GetReader() override { return &m_text; }
  bool CreateItemSource(ItemSource*& source, Paginator**) override {
    source = nullptr;
    return false;
  }
  bool IsDatabase() override { return false; }
  // Null until SetRecords has run, so a page served from its text has no database.
  PalmDatabase* GetPalmDatabase() override { return m_records.get(); }

  [[nodiscard]] bool SetText(const StringSlice& text) { return m_text.AppendPiece(text); }
  // Cuts the bytes into records numbered from 1, behind an 8-byte record 0, and sets count to the
  // number of pieces. For example, 10000 bytes at 4096 give records of 4096, 4096 and 1808 bytes
  // and a count of 3. Empty input succeeds with a count of 0.
  [[nodiscard]] bool SetRecords(const std::string& bytes, uint32_t recordSize, uint32_t& count) {
    m_records = WritablePalmDatabase::CreateInMemory(OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kMemoryOnly,
                                                     DatabaseCreator{FourCc("XELO")}, DatabaseType{FourCc("BOOK")});
    if (!m_records || !m_records->InsertRecord(0, 8)) {
      return false;
    }
    count = 0;
    for (size_t at = 0; at < bytes.size(); at += recordSize, ++count) {
      const auto size = static_cast<uint32_t>(std::min<size_t>(recordSize, bytes.size() - at));
      RecordPtr record = m_records->InsertRecord(static_cast<uint16_t>(count + 1), size);
      if (!record || !record->Write(0, bytes.data() + at, size)) {
        return false;
      }
      m_records->ReleaseRecord(std::move(record), true);
    }
    return true;
  }

 private:
  // Private, so a PageSource can be neither a local variable nor deleted from outside: RunPage
  // creates it with new and hands it to a RefPtr.
  ~PageSource() override = default;

  MemoryTextStream m_text;
  std::unique_ptr<PalmDatabase> m_records;
};

std::string PageText(Document& page) {
  std::string text;
  TextStream& stream = *page.GetReader();
  ChunkDescriptor chunk;
  // The next offset is the end of the chunk that came back, so the walk does not rely on a chunk
  // starting exactly where it was asked for. Each chunk is released only after its units are
  // copied.
  for (uint32_t offset = 0; stream.GetChunk(offset, chunk, 0, false); offset = chunk.start + chunk.length) {
    text += Utf16ToUtf8(chunk.Units(), chunk.length);
    stream.ReleaseChunk(chunk.chunkId);
  }
  return text;
}

// Keeps a literal on one output line: a line feed becomes a backslash and an n, and a carriage
// return is dropped, so a CR LF pair prints as a single \n.
std::string Escaped(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

int PrintTranslation(const StringSlice& text, ToolInvocation& call) {
  MemoryTextBlockProvider provider(text);
  ServerPageTranslator translator;
  translator.SetSource(&provider, 0);
  // Any result but kDone is printed as the out-of-memory code, whatever stopped the translator.
  if (translator.Fill() != PageTranslation::kDone) {
    call.out << "error " << static_cast<unsigned>(ScriptErrorCode::kNoMemory) << "\n";
    return 1;
  }
  std::string script;
  for (uint32_t i = 0; i < translator.GetOutput().Count(); ++i) {
    script.append(Utf8Of(translator.GetOutput().Get(i)));
  }
  // The script's line breaks are CR LF; one line break each is printed.
  std::string lines;
  for (char c : script) {
    if (c != '\r') {
      lines.push_back(c);
    }
  }
  call.out << lines << "\n";
  for (uint32_t i = 0; i < translator.GetLiterals().Count(); ++i) {
    call.out << "literal " << i << " \"" << Escaped(Utf8Of(translator.GetLiterals().Get(i))) << "\"\n";
  }
  return 0;
}

// Goes to err, so out carries just the page. Code 0 means there is nothing to report, and an
// unhandled exception is passed over too.
void PrintScriptError(const ScriptErrorReport& report, ToolInvocation& call) {
  if (report.code == 0 || report.code == static_cast<uint32_t>(ScriptErrorCode::kUnhandledException)) {
    return;
  }
  const std::u16string_view message = GetScriptErrorText(report.code);
  call.err << "script error " << report.code << " line " << report.line << ": "
           << Utf16ToUtf8(message.data(), message.size()) << Utf8Of(report.detail) << "\n";
}

// One opening: the page's text, a redirect elsewhere, or the error.
bool ServeOnce(ToolDocuments& documents, PageSource& source, const SubpathTarget& target, const std::string& url,
               ToolInvocation& call) {
  ParsedUrl pageUrl;
  if (!pageUrl.Parse(SliceOfUtf8(url), true)) {
    call.out << "error " << static_cast<unsigned>(ScriptErrorCode::kCannotResolve) << "\n";
    return false;
  }
  // Set after Parse, so the page is opened as a book link whatever kind the text was parsed as.
  pageUrl.SetKind(UrlKind::kBookLink);
  ServerPageOutcome outcome;
  RefPtr<Document> page;
  // Adopt takes over the returned reference without adding one. When no page comes back, outcome
  // tells a redirect from an error.
  page.Adopt(GetDocumentHandlers().runServerPage(documents.manager, source, target, pageUrl, outcome));
  if (page) {
    call.out << PageText(*page) << "\n";
    // A script error is printed beside the page's text and does not make the opening fail; a
    // document of another class has no report to print.
    if (auto* served = dynamic_cast<ServerPageDocument*>(page.Get())) {
      PrintScriptError(served->GetServer().GetLastReport(), call);
    }
    return true;
  }
  // A redirect counts as a successful opening, even when its URL cannot be built and prints as
  // nothing.
  if (outcome.redirected) {
    StringSlice text;
    call.out << "redirect " << (outcome.redirectUrl.BuildText(text, true) ? Utf8Of(text) : "") << "\n";
    return true;
  }
  call.out << "error " << outcome.error << "\n";
  return false;
}

int RunPage(ToolInvocation& call) {
  Options options;
  if (!ParseOptions(call.args, options)) {
    call.err << kUsage;
    return 2;
  }
  std::string bytes;
  if (!ReadFileArgument(options.file, kWholeTextLimit, bytes, call.err)) {
    return 1;
  }
  // Translation needs only the file's text, so the URL, the queries and --stored have no effect
  // with it.
  if (options.translate) {
    return PrintTranslation(SliceOfUtf8(bytes), call);
  }
  ToolDocuments documents(false);
  ScriptHeap heap;
  // Only its address is used, as the module pointer of the script context; being static, it
  // outlives the openings.
  static char s_toolModule;
  documents.manager.SetScriptContext(&heap, &s_toolModule);
  RefPtr<PageSource> source;
  source.Adopt(new PageSource);
  SubpathTarget target;
  target.value = SliceOfUtf8(options.url);
  target.start = 0;
  bool ready = false;
  if (options.stored) {
    target.kind = 3;
    // The target's end depends on the kind: here it is the number of program records, while for a
    // text page it is the length in UTF-16 units.
    ready = source->SetRecords(bytes, options.recordSize, target.end);
  } else {
    const StringSlice text = SliceOfUtf8(bytes);
    target.kind = 2;
    target.end = text.Length();
    // An empty file has no piece to append but still counts as ready, so it is served as an empty
    // page.
    ready = text.IsEmpty() || source->SetText(text);
  }
  if (!ready) {
    call.err << "nubrio-tool: cannot hold " << options.file << "\n";
    return 1;
  }
  // With no query given, one empty query makes the loop run once, with the URL as it stands.
  // Otherwise "page.asp" and "id=5" make "page.asp?id=5".
  if (options.queries.empty()) {
    options.queries.emplace_back();
  }
  bool ok = true;
  for (const std::string& query : options.queries) {
    std::string url = options.url;
    if (!query.empty()) {
      url.push_back('?');
      url.append(query);
    }
    // ServeOnce stands left of the && so that an earlier failure does not skip the later queries;
    // one failure is enough for exit status 1.
    ok = ServeOnce(documents, *source, target, url, call) && ok;
  }
  // heap is declared after documents and so is destroyed first. Clearing the context keeps the
  // manager from being left with a pointer to it.
  documents.manager.SetScriptContext(nullptr, nullptr);
  return ok ? 0 : 1;
}

const CommandRegistrar kPage{{"page", "[--url URL] [--translate] [--stored [--record-size N]] FILE [QUERY...]",
                              "a server-side page's text as the reader shows it, one opening per query",
                              &RunPage}};

}  // namespace
}  // namespace nubrio::tool
