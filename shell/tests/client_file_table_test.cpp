/*
 * Checks the generated tables against the folders they were made from: each table must hold every
 * regular file under its folder with its exact bytes, stored compressed; find must reject
 * near-miss keys and work on an empty table, and decodeEntry must reject entries whose sizes
 * disagree.
 */
#include "files/client_file_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace korvane::files {
extern const ClientFileTable kFixtureFiles;
}

namespace {

namespace fs = std::filesystem;
using korvane::files::ClientFileTable;
using korvane::files::decodeEntry;
using korvane::files::kClientFiles;
using korvane::files::kFixtureFiles;

struct FolderFile {
  std::string key;
  std::string bytes;
};

std::vector<FolderFile> filesUnder(const fs::path& root) {
  std::vector<FolderFile> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    std::ifstream in(item.path(), std::ios::binary);
    // Keys are built as the generator builds them, "/" plus the path relative to the root with
    // forward slashes, so they match table paths exactly.
    files.push_back({"/" + fs::relative(item.path(), root).generic_string(),
                     {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  return files;
}

struct TableAndFolder {
  const char* name;
  const ClientFileTable* table;
  const char* folder;
};

class GeneratedTable : public testing::TestWithParam<TableAndFolder> {};

TEST_P(GeneratedTable, HoldsExactlyTheFolderFilesWithTheirBytes) {
  const auto files = filesUnder(GetParam().folder);
  const ClientFileTable& table = *GetParam().table;
  ASSERT_FALSE(files.empty());
  // Together with every file being found, an equal count means the table holds no extra entries.
  EXPECT_EQ(table.size, files.size());
  for (const auto& file : files) {
    const auto* entry = table.find(file.key);
    ASSERT_NE(entry, nullptr) << file.key;
    EXPECT_EQ(entry->path, file.key);
    EXPECT_EQ(entry->originalSize, file.bytes.size()) << file.key;
    EXPECT_EQ(decodeEntry(*entry), file.bytes) << file.key;
  }
}

TEST_P(GeneratedTable, StoresBrotliNotTheOriginalBytes) {
  for (const auto& file : filesUnder(GetParam().folder)) {
    const auto* entry = GetParam().table->find(file.key);
    ASSERT_NE(entry, nullptr) << file.key;
    const std::string stored(reinterpret_cast<const char*>(entry->compressed), entry->compressedSize);
    // Equal bytes would mean the stored array is the raw file rather than its compressed form.
    EXPECT_NE(stored, file.bytes) << file.key;
  }
}

TEST_P(GeneratedTable, HoldsTheEntryDocument) {
  EXPECT_NE(GetParam().table->find(korvane::files::kEntryDocumentPath), nullptr);
}

// The parameter names become the test-name suffixes Fixture and Client; the folders come from the
// KORVANE_FIXTURE_DIR and KORVANE_DIST_DIR macros.
INSTANTIATE_TEST_SUITE_P(
    Tables, GeneratedTable,
    testing::Values(TableAndFolder{"Fixture", &kFixtureFiles, KORVANE_FIXTURE_DIR},
                    TableAndFolder{"Client", &kClientFiles, KORVANE_DIST_DIR}),
    [](const testing::TestParamInfo<TableAndFolder>& info) { return info.param.name; });

class NearMissKey : public testing::TestWithParam<std::string> {};

TEST_P(NearMissKey, IsNotFound) { EXPECT_EQ(kFixtureFiles.find(GetParam()), nullptr); }

// Each key is one step from a stored path: a missing slash, a shortened or slash-ended name, other
// case, a trailing newline, a folder that find does not expand, a query find does not strip, and
// the path plus a NUL, twelve characters against the stored eleven.
INSTANTIATE_TEST_SUITE_P(Lookup, NearMissKey,
                         testing::Values("", "/", "index.html", "/index.htm", "/index.html/",
                                         "/INDEX.HTML", "/index.html\n", "/guide", "/guide/",
                                         "/assets", "/icons/pixel.png?x",
                                         std::string("/index.html\0", 12)));

TEST(GeneratedTable, EmptyTableFindsNothing) {
  // Size zero with null arrays; find must return before touching them.
  const ClientFileTable empty{nullptr, nullptr, 0};
  EXPECT_EQ(empty.find("/index.html"), nullptr);
}

TEST(DecodeEntry, RejectsStoredBytesThatDoNotMatchTheRecordedSize) {
  const auto* entry = kFixtureFiles.find("/index.html");
  ASSERT_NE(entry, nullptr);
  korvane::files::ClientFileEntry wrongSize = *entry;
  // One byte more than the file leaves the decoder short of the recorded size.
  wrongSize.originalSize += 1;
  EXPECT_THROW(decodeEntry(wrongSize), std::runtime_error);
  korvane::files::ClientFileEntry truncated = *entry;
  // Half the stream cannot finish, so the decoder reports failure.
  truncated.compressedSize /= 2;
  EXPECT_THROW(decodeEntry(truncated), std::runtime_error);
}

}  // namespace
