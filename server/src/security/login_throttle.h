// Refuses sign-ins for a user name after repeated failures.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace korvane::security {

class LoginThrottle {
 public:
  // `max_failures` failures within `window_seconds` lock the name for
  // `lock_seconds`.
  LoginThrottle(int max_failures = 5, std::int64_t window_seconds = 600,
                std::int64_t lock_seconds = 600);

  bool is_locked(const std::string& username, std::int64_t now);
  void record_failure(const std::string& username, std::int64_t now);
  void record_success(const std::string& username);

 private:
  struct Attempts {
    std::deque<std::int64_t> failures;
    std::int64_t locked_until = 0;
  };
  void forget_stale(std::int64_t now);

  int max_failures_;
  std::int64_t window_seconds_;
  std::int64_t lock_seconds_;
  std::mutex mutex_;
  std::unordered_map<std::string, Attempts> attempts_;
  std::int64_t last_sweep_ = 0;
};

}  // namespace korvane::security
