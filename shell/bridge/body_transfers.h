// Long file bodies that arrive in several requests (see kBodyTransferHeader in
// bridge.h): which are under way, for which file, and where the next part must
// start, so that each part lands right after the one before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>

#include "bridge.h"

namespace korvane::bridge {

class BodyTransfers {
 public:
  // Transfers remembered at most. A page that goes away halfway through a
  // body leaves its transfer behind; the oldest one makes room for a new one.
  static constexpr std::size_t kMaxTransfers = 8;

  // How to open `path` for a part of `partSize` bytes: as the call asked
  // (`requested`) for the first part, which starts the transfer; appending to
  // what the earlier parts wrote, without creating, for the others. Nothing
  // when the part does not fit: an empty part, one past the announced length,
  // or one that does not continue a transfer of the same file where the last
  // part ended.
  std::optional<WriteOptions> beginPart(const BodyPart& part, std::size_t partSize, const std::string& path,
                                        const WriteOptions& requested);

  // Records how writing a part begun with `beginPart` went: a written part
  // moves its transfer on (and ends it when the body is complete), a failed
  // one ends it.
  void endPart(const BodyPart& part, std::size_t partSize, bool written);

 private:
  struct Transfer {
    std::string name;
    std::string path;
    std::uint64_t next = 0;  // offset the next part must start at
    std::uint64_t total = 0;
  };

  std::list<Transfer>::iterator find(const std::string& name);

  std::mutex mutex_;
  std::list<Transfer> transfers_;  // oldest first
};

}  // namespace korvane::bridge
