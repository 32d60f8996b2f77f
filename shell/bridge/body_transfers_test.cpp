/*
 * Runs BodyTransfers through scripted part sequences. Each case says, per part, whether beginPart
 * refuses it, returns the requested options, or returns appending options, and each accepted part
 * is then reported to endPart with its write outcome. A separate test pushes more first parts than
 * kMaxTransfers and checks that the oldest transfer is the one forgotten.
 */
#include "body_transfers.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane::bridge {
namespace {

const std::string kPath = "/home/u/项目.zip";

// The mode shows that a first part passes the caller's options through; the test also relies on a
// default WriteOptions having truncate set.
WriteOptions requestedOptions() {
  WriteOptions options;
  options.mode = 0600;
  return options;
}

// One part offered to the transfers after the ones before it were written.
struct PartStep {
  std::string transfer;
  std::uint64_t offset;
  std::uint64_t total;
  std::size_t size;
  std::string path = kPath;
  bool written = true;  // how the write of an accepted part went
};

struct TransferCase {
  const char* name;
  std::vector<PartStep> steps;
  // Per step: nothing = refused, true = opened as requested, false = appending.
  std::vector<std::optional<bool>> expected;
};

void PrintTo(const TransferCase& c, std::ostream* out) { *out << c.name; }

class BodyTransferSteps : public ::testing::TestWithParam<TransferCase> {};

TEST_P(BodyTransferSteps, AcceptOnlyPartsThatContinueTheirBody) {
  BodyTransfers transfers;
  const TransferCase& c = GetParam();
  // Catches a case whose expectation list is out of step with its steps.
  ASSERT_EQ(c.steps.size(), c.expected.size());
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const PartStep& step = c.steps[i];
    BodyPart part{step.transfer, step.offset, step.total};
    std::optional<WriteOptions> options = transfers.beginPart(part, step.size, step.path, requestedOptions());
    ASSERT_EQ(options.has_value(), c.expected[i].has_value()) << "step " << i;
    // Refused parts skip endPart, since a caller reports only parts it went on to write.
    if (!options) continue;
    if (*c.expected[i]) {
      EXPECT_TRUE(options->truncate) << "step " << i;
      EXPECT_EQ(options->mode, 0600u) << "step " << i;
    } else {
      EXPECT_TRUE(options->append) << "step " << i;
      EXPECT_FALSE(options->truncate) << "step " << i;
      EXPECT_FALSE(options->create) << "a later part must not create the file again, step " << i;
      EXPECT_FALSE(options->createNew) << "step " << i;
    }
    transfers.endPart(part, step.size, step.written);
  }
}

// In failed_part_ends_the_transfer the second part is accepted but reported unwritten, so endPart
// erases "a" and the part at offset 8 finds nothing. In unreadable_length a total of 0 makes any
// nonempty part too long.
INSTANTIATE_TEST_SUITE_P(
    Parts, BodyTransferSteps,
    ::testing::Values(
        TransferCase{"three_parts_in_order", {{"a", 0, 10, 4}, {"a", 4, 10, 4}, {"a", 8, 10, 2}}, {true, false, false}},
        TransferCase{"part_skipping_ahead", {{"a", 0, 10, 4}, {"a", 8, 10, 2}}, {true, std::nullopt}},
        TransferCase{"part_repeated", {{"a", 0, 10, 4}, {"a", 4, 10, 4}, {"a", 4, 10, 4}}, {true, false, std::nullopt}},
        TransferCase{"unknown_transfer", {{"a", 0, 10, 4}, {"b", 4, 10, 4}}, {true, std::nullopt}},
        TransferCase{"later_part_for_another_file",
                     {{"a", 0, 10, 4}, {"a", 4, 10, 4, "/home/u/other.zip"}},
                     {true, std::nullopt}},
        TransferCase{"later_part_with_another_length", {{"a", 0, 10, 4}, {"a", 4, 12, 4}}, {true, std::nullopt}},
        TransferCase{"part_past_the_length", {{"a", 0, 10, 4}, {"a", 4, 10, 7}}, {true, std::nullopt}},
        TransferCase{"first_part_longer_than_the_body", {{"a", 0, 3, 4}}, {std::nullopt}},
        TransferCase{"empty_part", {{"a", 0, 10, 0}}, {std::nullopt}},
        TransferCase{"unreadable_length", {{"a", 0, 0, 4}}, {std::nullopt}},
        TransferCase{"later_part_without_a_first", {{"a", 4, 10, 4}}, {std::nullopt}},
        TransferCase{"failed_part_ends_the_transfer",
                     {{"a", 0, 10, 4}, {"a", 4, 10, 4, kPath, false}, {"a", 8, 10, 2}},
                     {true, false, std::nullopt}},
        TransferCase{"first_part_again_restarts", {{"a", 0, 10, 4}, {"a", 0, 10, 4}, {"a", 4, 10, 4}}, {true, true, false}},
        TransferCase{"two_bodies_interleaved",
                     {{"a", 0, 8, 4}, {"b", 0, 8, 4, "/home/u/b.zip"}, {"a", 4, 8, 4}, {"b", 4, 8, 4, "/home/u/b.zip"}},
                     {true, true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nine first parts (t0 to t8) are each written; the ninth evicts t0, so t0's second half is
// refused while t1 still expects offset 4.
TEST(BodyTransfers, ForgetsTheOldestTransferForANewOne) {
  BodyTransfers transfers;
  for (std::size_t i = 0; i <= BodyTransfers::kMaxTransfers; ++i) {
    BodyPart first{"t" + std::to_string(i), 0, 8};
    ASSERT_TRUE(transfers.beginPart(first, 4, kPath, {}));
    transfers.endPart(first, 4, true);
  }
  EXPECT_FALSE(transfers.beginPart({"t0", 4, 8}, 4, kPath, {})) << "the oldest was dropped";
  EXPECT_TRUE(transfers.beginPart({"t1", 4, 8}, 4, kPath, {}));
}

}  // namespace
}  // namespace korvane::bridge
