/*
 * Checks that buildContextOnThread runs the builder on another thread with a stack of at least 8
 * MiB, and that both failure paths print exactly one line and exit with status 101.
 */
#include "app/context_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using korvane::app::AppContext;
using korvane::app::buildAppContext;
using korvane::app::buildContextOnThread;
using korvane::app::kContextThreadStackBytes;

std::size_t currentThreadStackSize() {
  pthread_attr_t attributes;
  // pthread_getattr_np is a GNU extension that reports the attributes of a running thread,
  // including its actual stack size.
  pthread_getattr_np(pthread_self(), &attributes);
  std::size_t size = 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

// True when the captured standard error is exactly one line containing `text`.
auto isOneLineContaining(std::string text) {
  return testing::Truly([text](const std::string& output) {
    // The only newline allowed is the final character, so the output is a single line.
    return output.find(text) != std::string::npos && output.find('\n') == output.size() - 1;
  });
}

TEST(ContextThread, BuildsOnAnotherThreadWithAnEightMebibyteStack) {
  const pthread_t mainThread = pthread_self();
  bool ranElsewhere = false;
  std::size_t stackSize = 0;
  const AppContext context = buildContextOnThread([&] {
    ranElsewhere = !pthread_equal(pthread_self(), mainThread);
    stackSize = currentThreadStackSize();
    return buildAppContext();
  });
  EXPECT_TRUE(ranElsewhere);
  EXPECT_EQ(kContextThreadStackBytes, 8388608u);
  EXPECT_GE(stackSize, kContextThreadStackBytes);
  // 8388608 is 8 x 1024 x 1024; the stack may be rounded up, but by less than one more mebibyte.
  EXPECT_LT(stackSize, kContextThreadStackBytes + 1024 * 1024);
  EXPECT_EQ(context.window.label, "main");
}

using ContextThreadDeathTest = testing::Test;

TEST(ContextThreadDeathTest, FailingBuilderPrintsOneLineAndExitsWith101) {
  // The threadsafe style re-executes the test binary for the death test instead of forking a
  // process that already has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(buildContextOnThread([]() -> AppContext {
                // The message has two lines, yet the captured output must be a single line.
                throw std::runtime_error("the file table is broken\nsecond line");
              }),
              testing::ExitedWithCode(101),
              isOneLineContaining("building the application context failed: the file table is broken"));
}

TEST(ContextThreadDeathTest, UnstartableThreadStopsWithTheFatalError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No address space can hold this stack, so the thread cannot be created.
  const std::size_t impossibleStack = SIZE_MAX / 2;
  // The expected message still names 8MiB even though this request is far larger.
  EXPECT_EXIT(buildContextOnThread(buildAppContext, impossibleStack), testing::ExitedWithCode(101),
              isOneLineContaining("unable to create thread with 8MiB stack"));
}

}  // namespace
