// Any bytes as the saved state of a word list page over a list of 40
// words: only a state that begins with "LIST" restores, restoring never
// reads past the end, a restored top row is one of the list's rows or a
// mark, and the page then saves a state that begins with "LIST" and
// restores again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/stream/ByteStream.h"
#include "database/engine/Database.h"
#include "database/rows/DatabaseRecordSet.h"
#include "fuzz/FuzzCheck.h"
#include "gui/controls/ItemListControl.h"
#include "pages/list/WordListPageView.h"
#include "reader/view/DocumentView.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

constexpr std::uint32_t kWords = 40;

struct Scene {
  Scene() {
    database.Adopt(new Database());
    table = database->CreateTable(StringSlice(std::u16string_view(u"wl_en")));
    DatabaseTable& words = *database->GetTable(table);
    const std::int32_t orth = words.AddField(StringSlice(std::u16string_view(u"orth")), 0);
    for (std::uint32_t i = 0; i < kWords; ++i) {
      const std::string word = "w" + std::to_string(i);
      (void)words.SetString(words.AddNew(), orth, std::u16string(word.begin(), word.end()));
    }
  }
  DocumentView owner;
  RefPtr<Database> database;
  std::int32_t table = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) {
    return 0;
  }
  static Scene scene;
  RefPtr<TableSource> rows;
  rows.Adopt(new DatabaseRecordSet(*scene.database, scene.table));
  WordListPageView page(scene.owner, nullptr, nullptr);
  page.Configure(rows, -1, 0);
  ByteStream stream;
  (void)stream.WriteBytes(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  const bool restored = page.RestoreState(-1, 0, stream);
  Check(stream.Position() <= stream.Size());
  Check(!restored || (size >= 4 && data[0] == 'L' && data[1] == 'I' && data[2] == 'S' && data[3] == 'T'));
  const RowPosition top = page.GetList()->GetTop();
  Check(!top.IsRow() || top.index < kWords);
  ByteStream saved;
  std::int32_t position = 0;
  std::uint32_t flags = 0;
  Check(page.SaveState(position, flags, saved) && position == -1);
  saved.SetPosition(0);
  Check(page.RestoreState(-1, 0, saved));
  return 0;
}
