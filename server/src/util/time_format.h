#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// Seconds since the Unix epoch as ISO 8601 UTC, e.g. "2026-12-16T06:30:00Z".
std::string format_utc_timestamp(std::int64_t unix_seconds);

}  // namespace korvane
