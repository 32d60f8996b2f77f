/*
 * Counts recent sign-in failures per user name under one mutex, and locks a name once
 * max_failures_ of them fall within window_seconds_. Callers pass the current time in seconds, so
 * every check compares only the numbers it is given.
 */
#include "security/login_throttle.h"

namespace korvane::security {

LoginThrottle::LoginThrottle(int max_failures, std::int64_t window_seconds,
                             std::int64_t lock_seconds)
    : max_failures_(max_failures), window_seconds_(window_seconds), lock_seconds_(lock_seconds) {}

bool LoginThrottle::is_locked(const std::string& username, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto found = attempts_.find(username);
  return found != attempts_.end() && now < found->second.locked_until;
}

void LoginThrottle::record_failure(const std::string& username, std::int64_t now) {
  std::lock_guard lock(mutex_);
  forget_stale(now);
  auto& entry = attempts_[username];
  entry.failures.push_back(now);
  // Failures at or before now - window drop out. With the defaults, failures at 0, 100, 200, 300
  // and 400 all stay, and the fifth locks the name until 1000.
  while (!entry.failures.empty() && entry.failures.front() <= now - window_seconds_) {
    entry.failures.pop_front();
  }
  if (static_cast<int>(entry.failures.size()) >= max_failures_) {
    entry.locked_until = now + lock_seconds_;
    // Clearing the failures means a fresh run of max_failures_ failures is needed after the lock
    // ends.
    entry.failures.clear();
  }
}

void LoginThrottle::record_success(const std::string& username) {
  std::lock_guard lock(mutex_);
  attempts_.erase(username);
}

// Drops entries that can no longer lock anything, so that guessed names do
// not pile up in memory. Runs at most once a window.
void LoginThrottle::forget_stale(std::int64_t now) {
  if (now - last_sweep_ < window_seconds_) return;
  last_sweep_ = now;
  for (auto it = attempts_.begin(); it != attempts_.end();) {
    const auto& entry = it->second;
    bool stale = now >= entry.locked_until &&
                 (entry.failures.empty() || entry.failures.back() <= now - window_seconds_);
    it = stale ? attempts_.erase(it) : std::next(it);
  }
}

}  // namespace korvane::security
