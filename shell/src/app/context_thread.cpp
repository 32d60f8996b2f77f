/*
 * Runs the context builder on a thread created with a chosen stack size, waits for that thread,
 * and returns the context it built. Both a failure to create the thread and an exception from the
 * builder end the process with one line on standard error and exit status 101.
 */
#include "app/context_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

namespace korvane::app {

namespace {

constexpr int kFailureExitStatus = 101;

struct ContextJob {
  const ContextBuilder* builder;
  std::optional<AppContext> context;
  std::string failure;
};

// Exceptions are caught here because one escaping a thread function would terminate the process
// without the startup notice.
void* runContextJob(void* argument) {
  auto* job = static_cast<ContextJob*>(argument);
  try {
    job->context = (*job->builder)();
  } catch (const std::exception& error) {
    job->failure = error.what();
  } catch (...) {
    job->failure = "unknown error";
  }
  return nullptr;
}

[[noreturn]] void failStartup(const std::string& line) {
  // A single line even when the failure text spans several.
  std::string notice = "korvane: " + line;
  for (char& c : notice) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  notice += '\n';
  std::fwrite(notice.data(), 1, notice.size(), stderr);
  std::fflush(stderr);
  // _Exit ends the process at once, without running exit handlers or destructors.
  std::_Exit(kFailureExitStatus);
}

}  // namespace

AppContext buildContextOnThread(const ContextBuilder& builder, std::size_t stackBytes) {
  ContextJob job{&builder, std::nullopt, {}};

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int status = pthread_attr_setstacksize(&attributes, stackBytes);
  pthread_t thread;
  if (status == 0) status = pthread_create(&thread, &attributes, runContextJob, &job);
  pthread_attr_destroy(&attributes);
  if (status != 0) {
    failStartup(std::string("unable to create thread with 8MiB stack: ") + std::strerror(status));
  }
  // The join makes the fields the thread wrote into the job visible here before they are read.
  pthread_join(thread, nullptr);

  if (!job.context) failStartup("building the application context failed: " + job.failure);
  return std::move(*job.context);
}

}  // namespace korvane::app
