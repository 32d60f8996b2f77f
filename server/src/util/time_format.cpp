/*
 * Formats Unix seconds as a UTC ISO 8601 string with gmtime_r and strftime.
 */
#include "util/time_format.h"

#include <ctime>

namespace korvane {

std::string format_utc_timestamp(std::int64_t unix_seconds) {
  std::time_t seconds = static_cast<std::time_t>(unix_seconds);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  // 32 bytes fit the 20 characters of a four-digit year plus the terminating NUL.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace korvane
