/*
 * Keeps track of file bodies sent in several requests, under one mutex. beginPart checks that a
 * part fits and chooses how the file is opened, and endPart, called after the write, moves the
 * transfer on or drops it. A part at offset 0 always starts afresh: it replaces any transfer of
 * the same name and evicts the oldest when the list is full. A later part must match the name,
 * path and total and start at the recorded offset.
 */
#include "body_transfers.h"

namespace korvane::bridge {

std::list<BodyTransfers::Transfer>::iterator BodyTransfers::find(const std::string& name) {
  for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
    if (it->name == name) return it;
  }
  return transfers_.end();
}

std::optional<WriteOptions> BodyTransfers::beginPart(const BodyPart& part, std::size_t partSize,
                                                     const std::string& path, const WriteOptions& requested) {
  // The offset is checked before the subtraction, so the subtraction cannot wrap: with offset 4
  // and total 10, sizes 1 to 6 pass. A total of 0 refuses every nonempty part.
  if (partSize == 0 || part.offset > part.total || partSize > part.total - part.offset) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  auto transfer = find(part.transfer);

  if (part.offset == 0) {
    if (transfer != transfers_.end()) transfers_.erase(transfer);
    if (transfers_.size() >= kMaxTransfers) transfers_.pop_front();
    transfers_.push_back({part.transfer, path, 0, part.total});
    return requested;
  }

  if (transfer == transfers_.end() || transfer->path != path || transfer->next != part.offset ||
      transfer->total != part.total) {
    return std::nullopt;
  }
  WriteOptions appending;
  appending.append = true;
  appending.create = false;
  appending.createNew = false;
  appending.truncate = false;
  return appending;
}

void BodyTransfers::endPart(const BodyPart& part, std::size_t partSize, bool written) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto transfer = find(part.transfer);
  if (transfer == transfers_.end()) return;
  // With parts of 4, 4 and 2 against a total of 10, next goes to 4, 8 and then 10, and the last
  // part erases the transfer.
  transfer->next += partSize;
  if (!written || transfer->next >= transfer->total) transfers_.erase(transfer);
}

}  // namespace korvane::bridge
