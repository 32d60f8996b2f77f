// Generates the C++ source of a ClientFileTable from every file under a folder:
// each file Brotli-compressed, keys placed by a perfect hash found here, at build
// time, so that the shell's lookup is a hash and one exact compare.
//
// usage: make_file_table <folder> <output.cpp> <table symbol>

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/perfect_hash.h"

namespace fs = std::filesystem;
using korvane::files::seededHash;

namespace {

struct SourceFile {
  std::string key;  // request path, "/" + path relative to the folder
  std::string bytes;
  std::string compressed;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string compress(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  std::size_t outSize = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             &outSize, reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("Brotli compression failed");
  }
  out.resize(outSize);
  return out;
}

std::vector<SourceFile> collectFiles(const fs::path& root) {
  std::vector<SourceFile> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    SourceFile file;
    file.key = "/" + fs::relative(item.path(), root).generic_string();
    file.bytes = readFile(item.path());
    file.compressed = compress(file.bytes);
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.key < b.key; });
  return files;
}

// Hash-and-displace: buckets by seed-0 hash, largest first; a bucket of several
// keys searches for a seed that maps them to distinct free slots, a bucket of one
// key takes any free slot and records it directly.
struct PerfectHash {
  std::vector<std::int32_t> displacements;
  std::vector<std::size_t> slotOfFile;
};

PerfectHash buildPerfectHash(const std::vector<SourceFile>& files) {
  const std::size_t size = files.size();
  PerfectHash result{std::vector<std::int32_t>(size, 0), std::vector<std::size_t>(size)};
  std::vector<std::vector<std::size_t>> buckets(size);
  for (std::size_t i = 0; i < size; ++i) buckets[seededHash(0, files[i].key) % size].push_back(i);
  std::vector<std::size_t> order(size);
  for (std::size_t i = 0; i < size; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  std::vector<bool> taken(size, false);
  std::size_t nextFree = 0;
  for (std::size_t bucket : order) {
    const auto& members = buckets[bucket];
    if (members.empty()) break;
    if (members.size() == 1) {
      while (taken[nextFree]) ++nextFree;
      taken[nextFree] = true;
      result.slotOfFile[members[0]] = nextFree;
      result.displacements[bucket] = -static_cast<std::int32_t>(nextFree) - 1;
      continue;
    }
    for (std::int32_t seed = 1;; ++seed) {
      if (seed == INT32_MAX) throw std::runtime_error("no perfect hash found");
      std::vector<std::size_t> slots;
      bool fits = true;
      for (std::size_t member : members) {
        const std::size_t slot = seededHash(static_cast<std::uint64_t>(seed), files[member].key) % size;
        if (taken[slot] || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
          fits = false;
          break;
        }
        slots.push_back(slot);
      }
      if (!fits) continue;
      for (std::size_t k = 0; k < members.size(); ++k) {
        taken[slots[k]] = true;
        result.slotOfFile[members[k]] = slots[k];
      }
      result.displacements[bucket] = seed;
      break;
    }
  }
  return result;
}

std::string cppStringLiteral(const std::string& text) {
  std::ostringstream out;
  out << '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out << c;
    } else {
      // Octal escapes are at most three digits, so the next character cannot join them.
      const char digits[] = {'\\', static_cast<char>('0' + (c >> 6)),
                             static_cast<char>('0' + ((c >> 3) & 7)), static_cast<char>('0' + (c & 7))};
      out.write(digits, sizeof digits);
    }
  }
  out << '"';
  return out.str();
}

void writeByteArray(std::ostream& out, const std::string& name, const std::string& bytes) {
  out << "alignas(8) const unsigned char " << name << "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n   ";
    out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  }
  if (bytes.empty()) out << " 0";
  out << "\n};\n";
}

std::string generateSource(const std::vector<SourceFile>& files, const std::string& symbol) {
  const PerfectHash hash = buildPerfectHash(files);
  std::ostringstream out;
  out << "// Generated by make_file_table; do not edit.\n"
      << "#include \"files/client_file_table.h\"\n\n"
      << "namespace korvane::files {\n\nnamespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "// " << files[i].key << ": " << files[i].bytes.size() << " bytes, stored "
        << files[i].compressed.size() << "\n";
    writeByteArray(out, "kFile" + std::to_string(i), files[i].compressed);
  }
  std::vector<std::size_t> fileInSlot(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) fileInSlot[hash.slotOfFile[i]] = i;

  out << "\nconst ClientFileEntry kEntries[] = {\n";
  for (std::size_t slot = 0; slot < files.size(); ++slot) {
    const std::size_t i = fileInSlot[slot];
    out << "    {" << cppStringLiteral(files[i].key) << ", kFile" << i << ", "
        << files[i].compressed.size() << ", " << files[i].bytes.size() << "},\n";
  }
  if (files.empty()) out << "    {\"\", nullptr, 0, 0},\n";
  out << "};\n\nconst std::int32_t kDisplacements[] = {";
  for (std::int32_t d : hash.displacements) out << d << ", ";
  if (files.empty()) out << "0";
  out << "};\n\n}  // namespace\n\n"
      << "extern const ClientFileTable " << symbol << ";\n"
      << "const ClientFileTable " << symbol << "{kEntries, kDisplacements, " << files.size()
      << "};\n\n}  // namespace korvane::files\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_file_table <folder> <output.cpp> <table symbol>\n";
    return 2;
  }
  try {
    const auto files = collectFiles(argv[1]);
    if (files.empty()) std::cerr << "make_file_table: warning: no files under " << argv[1] << "\n";
    const std::string source = generateSource(files, argv[3]);
    // Write through a temporary so an interrupted run never leaves half a table.
    const fs::path output = argv[2];
    const fs::path temporary = output.string() + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary);
      out << source;
      if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, output);
  } catch (const std::exception& error) {
    std::cerr << "make_file_table: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
