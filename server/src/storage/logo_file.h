// The club logo's bytes, kept as one file in the data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvane {

class LogoFile {
 public:
  explicit LogoFile(std::filesystem::path data_dir);

  // Replaces the logo atomically (a temporary file renamed over the old one),
  // so a failed write leaves the previous logo intact. False with `error` set
  // when the file cannot be written.
  bool replace(const std::string& bytes, std::string* error);
  // The logo's bytes, or nothing when there is no readable logo file.
  std::optional<std::string> read() const;
  void remove();

 private:
  std::filesystem::path path_;
};

}  // namespace korvane
