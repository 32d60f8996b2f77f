/*
 * Turns command-line arguments and environment variables into a Config. parse_config first takes
 * each setting from its environment variable, lets flags overwrite it, and only then validates the
 * chosen text. A bad environment value that a valid flag replaces is therefore never reported.
 * Invite codes work differently: any --invite-code flag replaces the environment list entirely.
 * Errors come back as a ConfigOutcome with an empty config and a message.
 */
#include "config.h"

#include <charconv>

#include "util/text.h"

namespace korvane {

namespace {

bool parse_integer(const std::string& text, std::int64_t* value) {
  auto end = text.data() + text.size();
  auto [last, error] = std::from_chars(text.data(), end, *value);
  // Accepts only a whole base-10 integer that fits in int64: "80x" fails because last stops before
  // the end, and a value that is too large fails with result_out_of_range.
  return error == std::errc() && last == end && !text.empty();
}

std::vector<std::string> split_codes(const std::string& text) {
  std::vector<std::string> codes;
  std::size_t start = 0;
  // The <= bound lets the piece after the last comma be read. For example, "a, ,b" yields "a" and
  // "b", because the blank middle piece trims to empty; start then reaches 6 and ends the loop.
  while (start <= text.size()) {
    auto end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    auto code = trim(text.substr(start, end - start));
    if (!code.empty()) codes.push_back(code);
    start = end + 1;
  }
  return codes;
}

ConfigOutcome failure(std::string error) { return ConfigOutcome{std::nullopt, std::move(error)}; }

}  // namespace

bool parse_listen_address(const std::string& text, std::string* host, int* port) {
  // rfind splits at the last colon so IPv6 hosts keep their own colons: "[::1]:8000" splits into
  // "[::1]" and "8000", and the brackets are stripped next.
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  auto host_part = text.substr(0, colon);
  if (host_part.size() >= 2 && host_part.front() == '[' && host_part.back() == ']') {
    host_part = host_part.substr(1, host_part.size() - 2);
  }
  std::int64_t number = 0;
  // Port 0 passes here, and HttpServer::bind then treats it as a request for any free port.
  if (host_part.empty() || !parse_integer(text.substr(colon + 1), &number) || number < 0 ||
      number > 65535) {
    return false;
  }
  *host = host_part;
  *port = static_cast<int>(number);
  return true;
}

std::string usage_text() {
  return "Usage: korvane-service [options]\n"
         "\n"
         "The reference backend service of Korvane.\n"
         "\n"
         "Options (each falls back to the environment variable named):\n"
         "  --listen HOST:PORT     address to listen on (KORVANE_LISTEN, default 127.0.0.1:8000)\n"
         "  --data DIR             data folder, created when missing (KORVANE_DATA, default var)\n"
         "  --web DIR              client files served for the web app (KORVANE_WEB, default dist)\n"
         "  --invite-code CODE     an invite code for registration; repeat for more\n"
         "                         (KORVANE_INVITE_CODES, comma-separated; none: registration closed)\n"
         "  --token-ttl SECONDS    lifetime of a sign-in token (KORVANE_TOKEN_TTL, default 604800)\n"
         "  --help                 show this text\n";
}

ConfigOutcome parse_config(const std::vector<std::string>& args, const EnvironmentLookup& env) {
  std::optional<std::string> listen = env("KORVANE_LISTEN");
  std::optional<std::string> data = env("KORVANE_DATA");
  std::optional<std::string> web = env("KORVANE_WEB");
  std::optional<std::string> ttl = env("KORVANE_TOKEN_TTL");
  std::vector<std::string> flag_codes;
  bool codes_from_flags = false;
  Config config;

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inline_value;
    auto equals = flag.find('=');
    // Only --name=value splits at the first '='. A value given as the next argument is taken
    // verbatim, so "--data a=b" keeps "a=b".
    if (flag.rfind("--", 0) == 0 && equals != std::string::npos) {
      inline_value = flag.substr(equals + 1);
      flag = flag.substr(0, equals);
    }
    // --help only sets a flag and parsing goes on, so an unknown option or a bad value anywhere
    // still yields an error instead of the help text.
    if (flag == "--help" || flag == "-h") {
      config.show_help = true;
      continue;
    }
    auto takes_value = flag == "--listen" || flag == "--data" || flag == "--web" ||
                       flag == "--invite-code" || flag == "--token-ttl";
    if (!takes_value) return failure("unknown option " + args[i] + " (see --help)");
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      // The pre-increment consumes the value so it is not read as a flag; "--listen --help" takes
      // "--help" as the address and fails below.
      value = args[++i];
    } else {
      return failure("option " + flag + " needs a value");
    }
    if (flag == "--listen") listen = value;
    if (flag == "--data") data = value;
    if (flag == "--web") web = value;
    if (flag == "--token-ttl") ttl = value;
    if (flag == "--invite-code") {
      codes_from_flags = true;
      auto code = trim(value);
      // A blank code is dropped but still sets codes_from_flags, which leaves the list empty and
      // ignores KORVANE_INVITE_CODES.
      if (!code.empty()) flag_codes.push_back(code);
    }
  }

  if (listen && !parse_listen_address(*listen, &config.host, &config.port)) {
    return failure("invalid listen address \"" + *listen + "\" (expected HOST:PORT)");
  }
  if (data) {
    if (data->empty()) return failure("the data folder must not be empty");
    config.data_dir = *data;
  }
  if (web) {
    if (web->empty()) return failure("the web folder must not be empty");
    config.web_dir = *web;
  }
  // Zero, negative and unparsable lifetimes are all refused.
  if (ttl && (!parse_integer(*ttl, &config.token_ttl_seconds) || config.token_ttl_seconds <= 0)) {
    return failure("invalid token lifetime \"" + *ttl + "\" (expected a positive number of seconds)");
  }
  if (codes_from_flags) {
    config.invite_codes = flag_codes;
  } else if (auto codes = env("KORVANE_INVITE_CODES")) {
    config.invite_codes = split_codes(*codes);
  }
  return ConfigOutcome{config, {}};
}

}  // namespace korvane
