/*
 * Checks the files named on the command line and reads them within a size limit. Both public
 * functions go through Inspect, which opens the file, checks its kind and size, and writes the
 * reason for a refusal. CheckFileArgument then returns just the path, while ReadFileArgument goes
 * on reading from the descriptor that Inspect opened.
 */
#include "tools/nubrio-tool/FileArgument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "tools/nubrio-tool/HostFileArgument.h"

namespace nubrio::tool {

namespace {

// A descriptor of a file argument that it closes when it goes.
class ArgumentFile {
 public:
  // O_NOCTTY keeps a terminal named by the argument from becoming the controlling one, and
  // O_CLOEXEC keeps the descriptor out of executed programs. A failed open leaves -1 here and its
  // reason in errno.
  explicit ArgumentFile(const std::filesystem::path& path)
      // Without blocking, a pipe opens at once and is refused below.
      : m_descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
  ~ArgumentFile() {
    if (m_descriptor >= 0) {
      ::close(m_descriptor);
    }
  }
  // A copy would close the same descriptor a second time.
  ArgumentFile(const ArgumentFile&) = delete;
  ArgumentFile& operator=(const ArgumentFile&) = delete;

  [[nodiscard]] int Descriptor() const { return m_descriptor; }

 private:
  int m_descriptor;
};

void Refuse(std::ostream& err, const std::string& argument, const std::string& why) {
  err << "nubrio-tool: " << argument << ": " << why << '\n';
}

std::string LimitWords(std::uint64_t size, std::uint64_t limit) {
  return std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " this command reads";
}

// Opens the argument and checks its kind and size; the descriptor is -1
// after writing why to err.
std::optional<std::filesystem::path> Inspect(const std::string& argument, std::uint64_t limit, std::ostream& err,
                                             std::optional<ArgumentFile>& file, std::uint64_t& size) {
  const std::filesystem::path path = HostPathOfArgument(argument);
  if (path.empty()) {
    Refuse(err, argument, std::strerror(ENOENT));
    return std::nullopt;
  }
  file.emplace(path);
  struct stat status {};
  // The kind and size come from the open descriptor, not the path, so they describe the very file
  // that is read later even if the path is renamed meanwhile. Whichever call failed has set errno
  // for the refusal.
  if (file->Descriptor() < 0 || ::fstat(file->Descriptor(), &status) != 0) {
    Refuse(err, argument, std::strerror(errno));
    return std::nullopt;
  }
  // Opening a folder for reading succeeds on POSIX systems, so it has to be refused here.
  if (S_ISDIR(status.st_mode)) {
    Refuse(err, argument, std::strerror(EISDIR));
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    Refuse(err, argument, "not a regular file");
    return std::nullopt;
  }
  size = static_cast<std::uint64_t>(status.st_size);
  if (size > limit) {
    Refuse(err, argument, LimitWords(size, limit));
    return std::nullopt;
  }
  return path;
}

}  // namespace

std::optional<std::filesystem::path> CheckFileArgument(const std::string& argument, std::uint64_t limit,
                                                       std::ostream& err) {
  std::optional<ArgumentFile> file;
  std::uint64_t size = 0;
  // The descriptor closes on return; the caller gets a path to open itself.
  return Inspect(argument, limit, err, file, size);
}

// When the check fails, bytes is left as it was; when a later read fails, it holds the part read
// so far.
bool ReadFileArgument(const std::string& argument, std::uint64_t limit, std::string& bytes, std::ostream& err) {
  std::optional<ArgumentFile> file;
  std::uint64_t size = 0;
  if (!Inspect(argument, limit, err, file, size)) {
    return false;
  }
  bytes.clear();
  // The size has passed the limit check, so this reservation is never larger than the limit.
  bytes.reserve(size);
  char block[1 << 16];
  for (;;) {
    // Reading goes on until the system reports the end, not until size bytes have come, because
    // the file may shrink or grow meanwhile.
    const ssize_t got = ::read(file->Descriptor(), block, sizeof block);
    // A signal that interrupts the read before any byte came is no error; the read is tried again.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      Refuse(err, argument, std::strerror(errno));
      return false;
    }
    if (got == 0) {
      return true;
    }
    // The file may have grown since its size was read.
    if (bytes.size() + static_cast<std::uint64_t>(got) > limit) {
      Refuse(err, argument, LimitWords(bytes.size() + static_cast<std::uint64_t>(got), limit));
      return false;
    }
    bytes.append(block, static_cast<size_t>(got));
  }
}

}  // namespace nubrio::tool
