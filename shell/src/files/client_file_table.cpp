/*
 * Looks up and unpacks compiled-in client files: find uses the shared perfect hash to pick the one
 * slot a path could occupy and confirms it by exact comparison, and decodeEntry turns that entry's
 * Brotli bytes back into the original file.
 */
#include "files/client_file_table.h"

#include <brotli/decode.h>

#include <stdexcept>

#include "files/perfect_hash.h"

namespace korvane::files {

const ClientFileEntry* ClientFileTable::find(std::string_view path) const {
  // Returns before perfectHashSlot takes a modulo by size, so an empty table's null arrays are
  // never read.
  if (size == 0) return nullptr;
  const ClientFileEntry& candidate = entries[perfectHashSlot(displacements, size, path)];
  // An unknown path still lands in some slot; this compare rejects it, stopping at the stored
  // path's terminating NUL.
  return path == candidate.path ? &candidate : nullptr;
}

std::string decodeEntry(const ClientFileEntry& entry) {
  std::string bytes(entry.originalSize, '\0');
  std::size_t decodedSize = bytes.size();
  const BrotliDecoderResult result = BrotliDecoderDecompress(
      entry.compressedSize, entry.compressed, &decodedSize,
      reinterpret_cast<std::uint8_t*>(bytes.data()));
  // A buffer that is too small makes the decoder fail, and one that is too large leaves
  // decodedSize short; either way the recorded size is not met.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != entry.originalSize) {
    throw std::runtime_error(std::string("corrupt client file in the table: ") + entry.path);
  }
  return bytes;
}

}  // namespace korvane::files
