/*
 * Runs writeBytesToDisk on real files in a scratch folder. A DiskCase table pairs prior content
 * and WriteOptions with the expected failure stage and resulting content. Single tests cover an
 * open failure, a write failure on /dev/full, the permission bits of a new file and a
 * multi-megabyte body.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "bridge.h"
#include "test_support.h"

namespace korvane::bridge {
namespace {

using testing::bytesOf;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeTextFile;

// Ties truncate to the opposite of append, so each case built here either appends to the old
// content or replaces it.
WriteOptions optionsWith(bool append, bool create, bool createNew) {
  WriteOptions options;
  options.append = append;
  options.create = create;
  options.createNew = createNew;
  options.truncate = !append;
  return options;
}

struct DiskCase {
  const char* name;
  std::optional<std::string> existing;  // content before the write, nothing = no file
  WriteOptions options;
  std::optional<std::string> after;     // content after, nothing = no file
  std::optional<WriteFailure::Stage> failure;
};

void PrintTo(const DiskCase& c, std::ostream* out) { *out << c.name; }

class DiskWrite : public ::testing::TestWithParam<DiskCase> {};

TEST_P(DiskWrite, OpensAsTheOptionsSay) {
  const DiskCase& c = GetParam();
  ScratchFolder folder;
  std::string path = folder.file("saved.bin");
  if (c.existing) writeTextFile(path, *c.existing);

  std::optional<WriteFailure> failure = writeBytesToDisk(path, bytesOf("new"), c.options);

  // ASSERT stops the case on a mismatch, and the streamed text shows the strerror message of an
  // unexpected failure.
  ASSERT_EQ(failure.has_value(), c.failure.has_value()) << (failure ? failure->error : "");
  if (failure) {
    EXPECT_EQ(failure->stage, *c.failure);
    EXPECT_FALSE(failure->error.empty());
  }
  // Checked on failure too: a refused open must leave the old content as it was, or leave no file
  // at all.
  EXPECT_EQ(readFile(path), c.after);
}

const std::string kLonger = "an older and much longer content";

// Names become test suffixes, so they stay letters, digits and underscores.
// create_new_fails_on_existing_file keeps kLonger because O_EXCL refuses the open before any
// truncation.
INSTANTIATE_TEST_SUITE_P(
    Options, DiskWrite,
    ::testing::Values(
        DiskCase{"defaults_create_missing_file", std::nullopt, WriteOptions{}, "new", std::nullopt},
        DiskCase{"defaults_truncate_larger_file", kLonger, WriteOptions{}, "new", std::nullopt},
        DiskCase{"append_keeps_old_bytes", kLonger, optionsWith(true, true, false), kLonger + "new", std::nullopt},
        DiskCase{"no_append_truncates", kLonger, optionsWith(false, true, false), "new", std::nullopt},
        DiskCase{"append_creates_missing_file", std::nullopt, optionsWith(true, true, false), "new", std::nullopt},
        DiskCase{"no_create_fails_on_missing_file", std::nullopt, optionsWith(false, false, false), std::nullopt,
                 WriteFailure::Stage::Open},
        DiskCase{"create_new_fails_on_existing_file", kLonger, optionsWith(false, true, true), kLonger,
                 WriteFailure::Stage::Open},
        DiskCase{"create_new_writes_missing_file", std::nullopt, optionsWith(false, true, true), "new",
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiskWriteFailure, MissingFolderFailsToOpen) {
  ScratchFolder folder;
  auto failure = writeBytesToDisk(folder.file("missing/saved.bin"), bytesOf("x"), WriteOptions{});
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->stage, WriteFailure::Stage::Open);
  // Open fails with ENOENT because the parent folder does not exist, and the text is the strerror
  // message for it.
  EXPECT_EQ(failure->error, "No such file or directory");
}

TEST(DiskWriteFailure, FullDeviceFailsToWrite) {
  // Opening /dev/full succeeds, so the failure lands in the write loop with ENOSPC.
  auto failure = writeBytesToDisk("/dev/full", bytesOf("x"), WriteOptions{});
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->stage, WriteFailure::Stage::Write);
  EXPECT_EQ(failure->error, "No space left on device");
}

TEST(DiskWriteMode, NewFileGetsTheRequestedPermissions) {
  ScratchFolder folder;
  std::string path = folder.file("private.bin");
  WriteOptions options;
  options.mode = 0600;
  ASSERT_FALSE(writeBytesToDisk(path, bytesOf("secret"), options));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // Only the permission bits are compared, since st_mode also carries the file type bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(DiskWriteSize, WritesLargeBodiesCompletely) {
  ScratchFolder folder;
  std::string path = folder.file("large.bin");
  std::vector<std::uint8_t> bytes(3 * 1024 * 1024 + 7);
  // The size is 3 MiB plus 7 bytes, not a round number, and byte i holds i*31 mod 256 (i = 9 gives
  // 279, stored as 23), so a dropped or shifted chunk changes the content.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
  ASSERT_FALSE(writeBytesToDisk(path, bytes, WriteOptions{}));
  EXPECT_EQ(readFile(path), std::string(bytes.begin(), bytes.end()));
}

}  // namespace
}  // namespace korvane::bridge
