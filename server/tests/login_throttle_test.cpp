/*
 * Checks LoginThrottle, which counts failed sign-ins per name and locks a name once five failures
 * fall within 600 seconds. Every call takes the time as an argument, so the tests move time by
 * passing larger numbers instead of waiting. record_success clears the count for a name, and locks
 * for one name never affect another.
 */
#include "security/login_throttle.h"

#include <gtest/gtest.h>

namespace korvane::security {
namespace {

constexpr std::int64_t kNow = 1000000;

void fail_times(LoginThrottle& throttle, const std::string& name, int times, std::int64_t at) {
  for (int i = 0; i < times; ++i) throttle.record_failure(name, at);
}

TEST(LoginThrottle, LocksAfterFiveFailuresWithinTenMinutes) {
  LoginThrottle throttle;
  fail_times(throttle, "alice", 4, kNow);
  EXPECT_FALSE(throttle.is_locked("alice", kNow));
  // The fifth failure at kNow + 599 is still within 600 seconds of the first four, which triggers
  // the lock.
  throttle.record_failure("alice", kNow + 599);
  EXPECT_TRUE(throttle.is_locked("alice", kNow + 599));
  EXPECT_FALSE(throttle.is_locked("bob", kNow + 599)) << "other names stay open";
}

TEST(LoginThrottle, LockEndsAfterTenMinutes) {
  LoginThrottle throttle;
  fail_times(throttle, "alice", 5, kNow);
  EXPECT_TRUE(throttle.is_locked("alice", kNow + 599));
  // Failures at kNow lock the name through kNow + 599; at kNow + 600 they no longer count, and the
  // name is open again.
  EXPECT_FALSE(throttle.is_locked("alice", kNow + 600));
}

TEST(LoginThrottle, FailuresOutsideTheWindowDoNotCount) {
  LoginThrottle throttle;
  fail_times(throttle, "alice", 4, kNow);
  throttle.record_failure("alice", kNow + 600);  // the first four have aged out
  EXPECT_FALSE(throttle.is_locked("alice", kNow + 600));
}

TEST(LoginThrottle, SuccessForgetsEarlierFailures) {
  LoginThrottle throttle;
  fail_times(throttle, "alice", 4, kNow);
  // After success only the one later failure counts, far below the five needed for a lock.
  throttle.record_success("alice");
  throttle.record_failure("alice", kNow + 1);
  EXPECT_FALSE(throttle.is_locked("alice", kNow + 1));
}

}  // namespace
}  // namespace korvane::security
