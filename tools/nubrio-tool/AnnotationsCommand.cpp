// nubrio-tool annotations: a book's side file, listed as it is, or opened as
// the document view opens it (created when missing, read-write, named after
// the book's database), changed and flushed before the tool ends.
#include <ostream>
#include <string>

#include "book/sidefile/AnnotationFile.h"
#include "book/sidefile/AnnotationListing.h"
#include "core/containers/RefCounted.h"
#include "core/files/FileQueries.h"
#include "core/files/OpenFlags.h"
#include "reader/sketch/SketchPage.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/SideFileArguments.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Runs one of four actions on a side file, in two halves. list and sketch go through ReadSideFile
// and change nothing; attach and add have their arguments parsed into a Request, then go through
// OpenSideFile. Both openers tell their own failures and return null, so RunAnnotations only has
// to pass on status 1. A change that succeeds is flushed and one that is refused is discarded.
// Status 2 stands for a command line that cannot be understood, 1 for a command that failed.
constexpr const char* kUsage =
    "usage: nubrio-tool annotations attach BOOK VALUE\n"
    "       nubrio-tool annotations add BOOK START END POSITION SECOND KIND FLAGS [TEXT]\n"
    "       nubrio-tool annotations list BOOK\n"
    "       nubrio-tool annotations sketch BOOK\n";
constexpr const char* kCannotAdd = "nubrio-tool: the bookmark cannot be added\n";

// Opens the book just long enough to copy its database name; the copy is needed because the
// database closes on return. A book that cannot be opened gives an empty name, not an error.
std::string BookDatabaseName(const std::u16string& bookPath) {
  std::unique_ptr<PalmDatabase> book =
      PalmDatabase::Open(bookPath.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting, {}, {}, nullptr);
  return book != nullptr ? std::string(book->GetName()) : std::string();
}

// The side file as it is, for the commands that only show it.
RefPtr<AnnotationFile> ReadSideFile(ToolInvocation& call, const std::string& hostBook) {
  const std::u16string bookPath = DevicePathOfHostFile(hostBook);
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  // Open gives 0 for success. A file read only in part still counts as open: the warning is told
  // and the listing shows what was read.
  if (!bookPath.empty() && file->Open(TextString(bookPath.c_str()), true) == 0) {
    if (!file->WasReadWhole()) {
      call.err << "nubrio-tool: some annotations of " << hostBook << " could not be read\n";
    }
    return file;
  }
  // Reached only when the open failed. The side path is built to choose the message: no file at
  // that path, or a file that is there but would not open.
  TextString sidePath;
  AnnotationFile::BuildPath(TextString(bookPath.c_str()), sidePath);
  const std::string hostSide = HostPathBeside(hostBook, sidePath);
  if (bookPath.empty() || !FileExists(sidePath)) {
    call.err << "nubrio-tool: " << hostBook << " has no side file\n";
  } else {
    call.err << "nubrio-tool: " << hostSide << " is no side file the reader can read as it is\n";
  }
  return {};
}

// The side file as the document view opens it: made when missing, a
// damaged one set aside, an older one mended.
RefPtr<AnnotationFile> OpenSideFile(ToolInvocation& call, const std::string& hostBook) {
  std::u16string bookPath = DevicePathOfHostFile(hostBook);
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  // The empty path is tested first, so neither BookDatabaseName nor OpenOrCreate runs without a
  // path.
  if (bookPath.empty() ||
      file->OpenOrCreate(TextString(bookPath.c_str()), BookDatabaseName(bookPath), false, true, true) != 0) {
    call.err << "nubrio-tool: cannot open the side file of " << hostBook << '\n';
    return {};
  }
  // The notices below go to the error stream and do not fail the command; the file is returned and
  // the change goes ahead.
  if (!file->GetSetAsidePath().IsEmpty()) {
    call.err << "damaged side file kept as " << HostPathBeside(hostBook, file->GetSetAsidePath()) << '\n';
  }
  if (!file->WasReadWhole()) {
    call.err << "some annotations could not be read; the side file as found is ";
    if (file->GetDamagedCopyPath().IsEmpty()) {
      call.err << "left as it is\n";
    } else {
      call.err << "kept as " << HostPathBeside(hostBook, file->GetDamagedCopyPath()) << '\n';
    }
  }
  return file;
}

// What attach and add are asked, read before the side file is opened: a
// command refused for its arguments opens nothing, so it changes nothing
// (not even by keeping a copy of a damaged file).
struct Request {
  // In the order of the usage text: attach fills words[0] alone, add fills START, END, POSITION,
  // SECOND, KIND and FLAGS.
  uint32_t words[6] = {};
  std::u16string note;
};

// 0 when the arguments are good, else the exit status, told.
int ReadRequest(ToolInvocation& call, const std::string& action, Request& request) {
  // args[0] is the action and args[1] the book, so the numbers start at args[2]. That makes 3
  // arguments for attach and 8 for add, or 9 when a note follows at args[8].
  const size_t count = action == "attach" ? 1 : 6;
  bool parsed = action == "attach" ? call.args.size() == 3 : call.args.size() == 8 || call.args.size() == 9;
  // Testing parsed in the condition keeps args[2 + i] within range when the count was wrong, and
  // stops at the first bad number.
  for (size_t i = 0; parsed && i < count; ++i) {
    parsed = ParseToolNumber(call.args[2 + i], request.words[i]);
  }
  if (!parsed) {
    call.err << kUsage;
    return 2;
  }
  if (call.args.size() == 9) {
    request.note = UnitsFromUtf8(call.args[8]);
  }
  // The limit counts UTF-16 units after conversion, not the bytes typed. The command was well
  // formed, so this is status 1 without the usage text.
  if (request.note.size() > AnnotationFile::kMaxNoteLength) {
    call.err << kCannotAdd;
    return 1;
  }
  return 0;
}

// Both answers are successes, so RunAnnotations flushes after "kept" as well as after "reset".
int Attach(ToolInvocation& call, AnnotationFile& file, const Request& request) {
  call.out << (file.AttachIdentity(request.words[0]) ? "reset" : "kept") << '\n';
  return 0;
}

// Adds the bookmark first and then sets the note through the id it was given. If the note is
// refused the bookmark is already in the file's pending changes, and it is status 1 that makes
// RunAnnotations discard it.
int Add(ToolInvocation& call, AnnotationFile& file, const Request& request) {
  const uint32_t* words = request.words;
  const std::u16string& note = request.note;
  uint32_t id = file.HasRoomForNote(note.size())
                    ? file.AddBookmark(words[0], words[1], words[2], words[3], words[4], words[5])
                    : AnnotationFile::kNotFound;
  // An empty note skips SetBookmarkText, so a bookmark without text succeeds on its id alone.
  if (id == AnnotationFile::kNotFound ||
      (!note.empty() && file.SetBookmarkText(id, BookmarkSlot::kNote, note) != StoreStatus::kDone)) {
    call.err << kCannotAdd;
    return 1;
  }
  call.out << "id=" << id << '\n';
  return 0;
}

// Prints eight digits from the highest four bits down, without touching the stream's number
// format: 0x1A comes out as 0x0000001A.
void PrintHex(std::ostream& out, uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out << "0x";
  for (int shift = 28; shift >= 0; shift -= 4) {
    out << kDigits[(value >> shift) & 0xF];
  }
}

// Every sketch page: its range, colour word and block, then its strokes
// with their points.
int ListSketches(ToolInvocation& call, AnnotationFile& file) {
  BookmarkKey key;
  // The key carries the place of the search from one call to the next. The continue statements
  // below still run FindNextBookmark, so a skipped bookmark does not stop the walk.
  for (uint32_t id = file.FindBookmark(0, 0xFFFFFFFF, key); id != AnnotationFile::kNotFound;
       id = file.FindNextBookmark(key)) {
    BookmarkFields fields;
    ByteStream block;
    // The flags must equal 8 exactly; a bookmark with a further bit set, such as 9, is not listed
    // as a sketch.
    if (file.GetBookmarkFlags(id) != 8 || file.GetBookmarkFields(id, fields) != StoreStatus::kDone) {
      continue;
    }
    (void)file.GetBookmarkBlock(id, BookmarkSlot::kBlock36, block);
    // Load has to start at the first byte, wherever filling the block left the position.
    block.SetPosition(0);
    SketchPage page;
    // A block that Load refuses gets a line with its size, and the listing goes on with status 0.
    if (!page.Load(fields.start, fields.end, fields.kind, block)) {
      call.out << "sketch " << fields.start << ' ' << fields.end << " refused bytes=" << block.Size() << '\n';
      continue;
    }
    const Rect& frame = page.Frame();
    call.out << "sketch " << fields.start << ' ' << fields.end << " colour=";
    PrintHex(call.out, fields.kind);
    call.out << " transparent=" << (page.IsTransparent() ? 1 : 0) << " frame=" << frame.x << ',' << frame.y << ','
             << frame.width << ',' << frame.height << " strokes=" << page.Strokes().size()
             << " points=" << page.Points().size() << " bytes=" << block.Size() << '\n';
    for (const SketchStroke& stroke : page.Strokes()) {
      call.out << "stroke " << stroke.type << ' ' << stroke.first << ' ' << stroke.end << ' ';
      // A top byte of 0xFF is shown as no colour. Otherwise the three lower bytes are printed from
      // high to low: 0x00102030 gives 16,32,48.
      if ((stroke.colourBytes >> 24) == 0xFF) {
        call.out << "none";
      } else {
        call.out << ((stroke.colourBytes >> 16) & 0xFF) << ',' << ((stroke.colourBytes >> 8) & 0xFF) << ','
                 << (stroke.colourBytes & 0xFF);
      }
      call.out << "\npoints";
      // end is one past the stroke's last point. The second test keeps the index inside the page's
      // points when a stroke's range runs beyond them.
      for (uint32_t i = stroke.first; i < stroke.end && i < page.Points().size(); ++i) {
        call.out << ' ' << page.Points()[i].x << ',' << page.Points()[i].y;
      }
      call.out << '\n';
    }
  }
  return 0;
}

int RunAnnotations(ToolInvocation& call) {
  if (call.args.size() < 2) {
    call.err << kUsage;
    return 2;
  }
  const std::string& action = call.args[0];
  if (action != "attach" && action != "add" && action != "list" && action != "sketch") {
    call.err << kUsage;
    return 2;
  }
  // list and sketch take the book and nothing more; the counts for attach and add are checked in
  // ReadRequest.
  const bool shows = action == "list" || action == "sketch";
  if (shows && call.args.size() != 2) {
    call.err << kUsage;
    return 2;
  }
  Request request;
  if (!shows) {
    if (const int refused = ReadRequest(call, action, request); refused != 0) {
      return refused;
    }
  }
  RefPtr<AnnotationFile> file = shows ? ReadSideFile(call, call.args[1]) : OpenSideFile(call, call.args[1]);
  if (!file) {
    return 1;
  }
  if (action == "sketch") {
    return ListSketches(call, *file);
  }
  if (action == "list") {
    ListAnnotations(*file, call.out);
    return 0;
  }
  const int status = action == "attach" ? Attach(call, *file, request) : Add(call, *file, request);
  // A refused command changes nothing.
  if (status != 0) {
    // Add may have put in a bookmark before its note was refused; this drops it, and the return
    // below passes over Flush.
    file->GetDatabase()->DiscardChanges();
    return status;
  }
  // Flushing here, while the status can still be set, lets a failed write be told and end in 1.
  if (!file->Flush()) {
    call.err << "nubrio-tool: the side file of " << call.args[1] << " cannot be written\n";
    return 1;
  }
  return status;
}

const CommandRegistrar kAnnotations{{"annotations", "attach|add|list|sketch BOOK ...",
                                     "a book's side file: attach its text, add or list bookmarks, list sketches",
                                     &RunAnnotations}};

}  // namespace
}  // namespace nubrio::tool
