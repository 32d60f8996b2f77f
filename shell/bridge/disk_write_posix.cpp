// The real file write behind `writeFileBytes`, with POSIX calls.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bridge.h"

namespace korvane::bridge {

namespace {

// Owns one file descriptor and closes it unless `release`d first.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

int openFlags(const WriteOptions& options) {
  int flags = O_WRONLY | O_CLOEXEC;
  if (options.append) flags |= O_APPEND;
  if (options.truncate && !options.append) flags |= O_TRUNC;
  if (options.createNew) {
    flags |= O_CREAT | O_EXCL;
  } else if (options.create) {
    flags |= O_CREAT;
  }
  return flags;
}

WriteFailure failure(WriteFailure::Stage stage) { return {stage, std::strerror(errno)}; }

}  // namespace

std::optional<WriteFailure> writeBytesToDisk(const std::string& path,
                                             const std::vector<std::uint8_t>& bytes,
                                             const WriteOptions& options) {
  mode_t mode = options.mode ? static_cast<mode_t>(*options.mode) : 0666;
  UniqueFd file(::open(path.c_str(), openFlags(options), mode));
  if (!file.valid()) return failure(WriteFailure::Stage::Open);

  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return failure(WriteFailure::Stage::Write);
    }
    written += static_cast<std::size_t>(count);
  }
  // A failing close can be the first report of a lost write (full disk on
  // some file systems), so it counts as a failed write.
  if (::close(file.release()) != 0) return failure(WriteFailure::Stage::Write);
  return std::nullopt;
}

}  // namespace korvane::bridge
