// The service's configuration: command-line flags, each with an environment
// variable as fall-back and a safe default.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/result.h"

namespace korvane {

struct Config {
  std::string host = "127.0.0.1";
  int port = 8000;
  std::string data_dir = "var";
  std::string web_dir = "dist";
  std::vector<std::string> invite_codes;
  std::int64_t token_ttl_seconds = 604800;
  bool show_help = false;
};

// Reads an environment variable; nothing when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;

struct ConfigOutcome {
  std::optional<Config> config;
  std::string error;  // set when config is empty
};

// Flags win over environment variables, which win over the defaults.
ConfigOutcome parse_config(const std::vector<std::string>& args, const EnvironmentLookup& env);

// The --help text.
std::string usage_text();

// Splits "HOST:PORT" ("[::1]:8000" for IPv6); false when malformed.
bool parse_listen_address(const std::string& text, std::string* host, int* port);

}  // namespace korvane
