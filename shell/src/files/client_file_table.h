#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::files {

// One compiled-in client file: its request path and its Brotli-compressed bytes.
struct ClientFileEntry {
  const char* path;
  const unsigned char* compressed;
  std::size_t compressedSize;
  std::size_t originalSize;
};

// The immutable table of client files, generated at build time. Entries sit in
// the slots chosen by the perfect hash, so a lookup is one hash and one compare.
struct ClientFileTable {
  const ClientFileEntry* entries;
  const std::int32_t* displacements;
  std::size_t size;

  // The entry whose path is exactly `path`, or nullptr.
  const ClientFileEntry* find(std::string_view path) const;
};

// The request path of the entry document.
inline constexpr std::string_view kEntryDocumentPath = "/index.html";

// The table of the built client, generated from the client build's output.
extern const ClientFileTable kClientFiles;

// The original bytes of an entry. Throws std::runtime_error when the stored
// bytes do not decode to the recorded size (a broken build).
std::string decodeEntry(const ClientFileEntry& entry);

}  // namespace korvane::files
