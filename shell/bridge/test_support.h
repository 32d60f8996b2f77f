// Shared by the bridge's tests: a recording fake of the desktop and a
// scratch folder that is removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bridge.h"

namespace korvane::bridge::testing {

// Records every call; answers the save dialog with `nextDialogAnswer` and
// writes files for real through writeBytesToDisk.
class RecordingPlatform : public Platform {
 public:
  struct Write {
    std::string path;
    std::vector<std::uint8_t> bytes;
    WriteOptions options;
  };

  std::optional<std::string> nextDialogAnswer;
  std::optional<std::string> openUriError;

  std::vector<std::string> dialogSuggestions;
  std::vector<Write> writes;
  std::vector<std::string> openedUris;
  std::vector<std::string> messages;

  void showSaveDialog(const std::string& suggestedName,
                      std::function<void(std::optional<std::string>)> chosen) override {
    dialogSuggestions.push_back(suggestedName);
    chosen(nextDialogAnswer);
  }
  std::optional<WriteFailure> writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                        const WriteOptions& options) override {
    writes.push_back({path, bytes, options});
    return writeBytesToDisk(path, bytes, options);
  }
  std::optional<std::string> openUri(const std::string& uri) override {
    openedUris.push_back(uri);
    return openUriError;
  }
  void showMessage(const std::string& text) override { messages.push_back(text); }
};

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("korvane-bridge-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string file(const std::string& name) const { return (path_ / std::filesystem::u8path(name)).u8string(); }

 private:
  std::filesystem::path path_;
};

inline std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

inline std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeTextFile(const std::string& path, const std::string& text) {
  std::ofstream(std::filesystem::u8path(path), std::ios::binary) << text;
}

}  // namespace korvane::bridge::testing
