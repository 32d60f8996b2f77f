// Everything a handler may use: options, storage, the logo file, the login
// throttle and the clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "security/login_throttle.h"
#include "storage/logo_file.h"
#include "storage/store.h"

namespace korvane {

struct ServiceOptions {
  std::filesystem::path data_dir;
  std::filesystem::path web_dir;
  std::vector<std::string> invite_codes;  // empty: registration is closed
  std::int64_t token_ttl_seconds = 604800;
  // Seconds since the Unix epoch; the system clock when left empty. Tests set
  // it to move time forward without waiting.
  std::function<std::int64_t()> clock;
};

class ServiceContext {
 public:
  ServiceContext(ServiceOptions options, Store& store);

  std::int64_t now() const;

  const ServiceOptions& options() const { return options_; }
  Store& store() { return store_; }
  LogoFile& logo() { return logo_; }
  security::LoginThrottle& throttle() { return throttle_; }

 private:
  ServiceOptions options_;
  Store& store_;
  LogoFile logo_;
  security::LoginThrottle throttle_;
};

}  // namespace korvane
