/*
 * Holds the options, the store reference, the logo file under data_dir and the login throttle for
 * handlers. now() gives Unix seconds from the injected clock when set, else from the system clock.
 */
#include "api/service_context.h"

#include <chrono>

namespace korvane {

// logo_ reads options_.data_dir after the move, which works because options_ is declared before
// logo_.
ServiceContext::ServiceContext(ServiceOptions options, Store& store)
    : options_(std::move(options)), store_(store), logo_(options_.data_dir) {}

std::int64_t ServiceContext::now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace korvane
