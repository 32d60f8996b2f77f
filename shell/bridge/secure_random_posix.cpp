// The system's secure random source on Linux: getrandom(2), falling back to
// /dev/urandom on kernels without it.
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "bridge_key.h"

namespace korvane::bridge {

namespace {

bool fillFromUrandom(std::uint8_t* bytes, std::size_t count) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen("/dev/urandom", "rbe"), &std::fclose);
  return file && std::fread(bytes, 1, count, file.get()) == count;
}

}  // namespace

// Fills in a loop because getrandom may return fewer bytes than asked, and an interrupted call is
// retried.
void fillSecureRandom(std::uint8_t* bytes, std::size_t count) {
  std::size_t filled = 0;
  while (filled < count) {
    ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == ENOSYS) {
      // Without getrandom in the kernel, the rest comes from /dev/urandom; if that fails too, the
      // loop ends short and throws.
      if (fillFromUrandom(bytes + filled, count - filled)) return;
      break;
    } else {
      // A zero return or any other error also leaves the buffer short, which ends in the exception
      // below.
      break;
    }
  }
  if (filled < count) throw std::runtime_error("no secure random source for the bridge key");
}

}  // namespace korvane::bridge
