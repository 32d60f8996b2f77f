#pragma once

#include <cstddef>
#include <functional>

#include "app/app_context.h"

namespace korvane::app {

inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;

using ContextBuilder = std::function<AppContext()>;

// Runs `builder` on a dedicated thread with a `stackBytes` stack and waits for it.
// If the thread cannot be started, writes "unable to create thread with 8MiB
// stack" to standard error and exits with status 101; if the builder fails, writes
// one line saying that building the application context failed and exits with
// status 101.
AppContext buildContextOnThread(const ContextBuilder& builder,
                                std::size_t stackBytes = kContextThreadStackBytes);

}  // namespace korvane::app
