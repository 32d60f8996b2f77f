/*
 * Prepares what the service needs on disk before it serves. prepare_data_dir creates the data
 * folder and proves it writable by creating and then removing a probe file. ensure_first_admin
 * adds an administrator only while the store is empty. The password file is written before the
 * user is created, so a failed write leaves the store without users and the next start tries
 * again.
 */
#include "bootstrap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "security/secrets.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kInitialPasswordLength = 16;

bool write_private_file(const fs::path& path, const std::string& content, std::string* error) {
  // O_NOFOLLOW refuses to write through a symbolic link at the target path, and mode 0600 only
  // applies when the file is newly created.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  // The file may have existed with wider permissions.
  bool ok = ::fchmod(fd, 0600) == 0 &&
            ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
            ::fsync(fd) == 0;
  if (!ok) *error = "cannot write " + path.string() + ": " + std::strerror(errno);
  ::close(fd);
  return ok;
}

}  // namespace

bool prepare_data_dir(const fs::path& dir, std::string* error) {
  std::error_code code;
  fs::create_directories(dir, code);
  if (code || !fs::is_directory(dir)) {
    *error = "cannot create the data folder " + dir.string() +
             (code ? ": " + code.message() : std::string(": not a folder"));
    return false;
  }
  auto probe = dir / ".write-probe";
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "the data folder " + dir.string() + " is not writable: " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool ensure_first_admin(Store& store, const fs::path& data_dir,
                        std::optional<FirstAdmin>* created, std::string* error) {
  created->reset();
  // Any existing user, administrator or not, skips this step, so no password file is written.
  if (store.count_users() > 0) return true;

  FirstAdmin admin{"admin", security::random_password(kInitialPasswordLength),
                   data_dir / "initial-admin-password"};
  if (!write_private_file(admin.password_file, admin.password + "\n", error)) return false;
  NewUser user{admin.username, security::hash_password(admin.password), std::nullopt, true};
  if (!store.create_user(user)) {
    *error = "cannot create the administrator: the name \"admin\" is taken";
    return false;
  }
  *created = admin;
  return true;
}

}  // namespace korvane
