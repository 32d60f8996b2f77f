// Resolves every client file through the request-path rules and decodes it,
// repeatedly, and prints the time for one pass over the whole table.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "files/client_file_table.h"
#include "files/request_path.h"

int main() {
  using namespace korvane::files;
  using Clock = std::chrono::steady_clock;

  // The paths are copied out of the table before timing starts, so building the list is not
  // measured; totalBytes is the decoded size of one pass.
  std::vector<std::string> targets;
  std::size_t totalBytes = 0;
  for (std::size_t i = 0; i < kClientFiles.size; ++i) {
    targets.emplace_back(kClientFiles.entries[i].path);
    totalBytes += kClientFiles.entries[i].originalSize;
  }

  // Each pass is timed on its own so the spread can be reported, not just an average.
  constexpr int kPasses = 50;
  std::vector<double> passMs;
  // Summing every decoded size keeps the decode work used; divided by kPasses it should equal
  // totalBytes.
  std::size_t checksum = 0;
  for (int pass = 0; pass < kPasses; ++pass) {
    const auto start = Clock::now();
    for (const std::string& target : targets) {
      const ResolvedRequest resolved = resolveRequest(kClientFiles, target);
      // The entry pointer is dereferenced unchecked, so every table path must resolve to an entry.
      checksum += decodeEntry(*resolved.entry).size();
    }
    passMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  // After sorting, front is the minimum and back the maximum. With 50 passes, index 25 (the upper
  // of the two middle values) is reported as the median.
  std::sort(passMs.begin(), passMs.end());
  std::printf("file table: %zu files, %zu bytes decoded per pass (checksum %zu)\n", targets.size(),
              totalBytes, checksum / kPasses);
  std::printf("file table: resolve + decode all files: median %.3f ms, min %.3f ms, max %.3f ms "
              "(goal < 5 ms)\n",
              passMs[passMs.size() / 2], passMs.front(), passMs.back());
  return 0;
}
