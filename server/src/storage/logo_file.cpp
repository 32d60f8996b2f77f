/*
 * Keeps the club logo as a single file named logo.bin in the data folder. replace writes a sibling
 * .tmp file and renames it over logo.bin. read loads the whole file, and remove deletes it,
 * ignoring any failure.
 */
#include "storage/logo_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace korvane {

LogoFile::LogoFile(std::filesystem::path data_dir) : path_(std::move(data_dir) / "logo.bin") {}

bool LogoFile::replace(const std::string& bytes, std::string* error) {
  auto temporary = path_;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // The stream state checked after flush covers a failed open, write or flush. The partial
    // temporary file is then deleted so no stale .tmp stays behind.
    if (!out) {
      *error = "cannot write " + temporary.string();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code code;
  std::filesystem::rename(temporary, path_, code);
  if (code) {
    *error = "cannot replace " + path_.string() + ": " + code.message();
    // The rename error text is already copied into error, so code is reused only as a sink for a
    // failing remove.
    std::filesystem::remove(temporary, code);
    return false;
  }
  return true;
}

std::optional<std::string> LogoFile::read() const {
  std::ifstream in(path_, std::ios::binary);
  // A missing or unopenable file gives nothing, which differs from an empty logo file that gives
  // an empty string.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void LogoFile::remove() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace korvane
