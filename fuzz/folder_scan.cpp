// Any bytes as a book folder: each byte makes a folder, a book, another
// file or a host link (to a folder above, to an entry made before, to a
// device, to the device root or to nothing), or climbs a folder, with names taken raw from the
// bytes that follow (not UTF-8, blanks, dots, the device's separators). The
// walk ends; it finds each book at most once, under the folder it walked,
// with a book's extension; and a walk through shared listings finds the
// same books in the same order.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "library/BookFolderScan.h"
#include "library/FolderListings.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;
namespace fs = std::filesystem;

// Entries made at most, so that each input stays a small tree.
constexpr std::size_t kMaxEntries = 48;

const char* const kExtensions[] = {".txt", ".PDB", ".html", ".htm", ".prc", ".xelo", ".Txt", ""};
const char* const kOtherExtensions[] = {".vrp", ".txt~", ".ebase", "", ".", ".txt."};

class TreeBuilder {
 public:
  TreeBuilder(const std::uint8_t* data, std::size_t size, fs::path top) : m_data(data), m_size(size) {
    m_folders.push_back(std::move(top));
    m_made.push_back(m_folders.back());
  }

  // The number of files and links made: no walk finds more books.
  std::size_t Build() {
    while (m_at < m_size && m_made.size() < kMaxEntries) {
      const std::uint8_t op = m_data[m_at++];
      const fs::path& here = m_folders.back();
      std::error_code ignored;
      switch (op % 7) {
        case 0: {
          fs::path folder = here / Name("");
          if (fs::create_directory(folder, ignored)) {
            m_folders.push_back(folder);
            m_made.push_back(folder);
          }
          break;
        }
        case 1:
          MakeFile(here / Name(kExtensions[(op >> 3) % std::size(kExtensions)]));
          break;
        case 2:
          MakeFile(here / Name(kOtherExtensions[(op >> 3) % std::size(kOtherExtensions)]));
          break;
        case 3:
          // A link to a folder above: a loop.
          MakeLink(m_folders[(op >> 3) % m_folders.size()], here / Name(""));
          break;
        case 4:
          // A link to anything made before, with a book's name or not.
          MakeLink(m_made[(op >> 3) % m_made.size()], here / Name(kExtensions[(op >> 5) % 4]));
          break;
        case 5: {
          // A device, the device root itself, nothing, the folder above.
          const fs::path targets[] = {"/dev/zero", m_folders.front().parent_path(), "missing", ".."};
          MakeLink(targets[(op >> 3) % 4], here / Name(kExtensions[(op >> 5) % 4]));
          break;
        }
        default:
          if (m_folders.size() > 1) {
            m_folders.pop_back();
          }
          break;
      }
    }
    return m_files;
  }

 private:
  // Up to 11 raw bytes (no '/' or zero, which no host name holds), never
  // empty, "." or "..".
  std::string Name(const char* extension) {
    std::string name;
    const std::size_t length = m_at < m_size ? m_data[m_at++] % 12 : 0;
    for (std::size_t i = 0; i < length && m_at < m_size; ++i) {
      const char byte = static_cast<char>(m_data[m_at++]);
      name += byte == '/' || byte == '\0' ? '_' : byte;
    }
    if (name.empty() || name == "." || name == "..") {
      name += "n";
    }
    return name + extension;
  }
  void MakeFile(const fs::path& file) {
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(file, ignored))) {
      return;
    }
    static constexpr std::uint8_t kText[] = {'t', 'e', 'x', 't'};
    static_cast<void>(fuzz::WriteWholeFile(file, kText, sizeof kText));
    m_made.push_back(file);
    ++m_files;
  }
  void MakeLink(const fs::path& target, const fs::path& link) {
    if (::symlink(target.c_str(), link.c_str()) == 0) {
      m_made.push_back(link);
      ++m_files;
    }
  }

  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
  std::vector<fs::path> m_folders;
  std::vector<fs::path> m_made;
  std::size_t m_files = 0;
};

std::vector<std::u16string> Walk(FolderListings* listings) {
  std::vector<std::u16string> found;
  BookFolderScan::WalkFolder(u"\\eBooks\\", true, [&](const std::u16string& path) { found.push_back(path); },
                             listings);
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<void>(fuzz::FuzzFolder("folder_scan"));
  const fs::path top = platform::GetDeviceRoot() / "eBooks";
  std::error_code ignored;
  fs::remove_all(top, ignored);
  Check(fs::create_directory(top));
  const std::size_t files = TreeBuilder(data, size, top).Build();

  const std::vector<std::u16string> found = Walk(nullptr);
  Check(found.size() <= files);
  Check(std::set<std::u16string>(found.begin(), found.end()).size() == found.size());
  for (const std::u16string& path : found) {
    Check(path.starts_with(u"\\eBooks\\") && HasBookExtension(path));
  }
  FolderListings listings;
  Check(Walk(&listings) == found);
  for (const std::u16string& path : found) {
    Check(listings.FileExists(path));
  }
  return 0;
}
