/*
 * Checks parse_config, which turns an argument list and an environment lookup into an outcome
 * holding either a config or a non-empty error. Values come from flags first, then environment
 * variables, then built-in defaults. The lookup is passed in as a function, so no test reads the
 * real process environment. parse_listen_address is also checked on its own for splitting host and
 * port.
 */
#include "config.h"

#include <gtest/gtest.h>

#include <map>

namespace korvane {
namespace {

// The lambda captures the map by value, so the lookup stays valid after the argument is gone; a
// name not in the map gives nullopt, as an unset variable would.
EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
}

TEST(ParseConfig, DefaultsWithoutFlagsOrEnvironment) {
  auto outcome = parse_config({}, environment({}));
  ASSERT_TRUE(outcome.config) << outcome.error;
  EXPECT_EQ(outcome.config->host, "127.0.0.1");
  EXPECT_EQ(outcome.config->port, 8000);
  EXPECT_EQ(outcome.config->data_dir, "var");
  EXPECT_EQ(outcome.config->web_dir, "dist");
  EXPECT_TRUE(outcome.config->invite_codes.empty());
  // 604800 seconds is seven days.
  EXPECT_EQ(outcome.config->token_ttl_seconds, 604800);
  EXPECT_FALSE(outcome.config->show_help);
}

TEST(ParseConfig, EnvironmentFillsInAndFlagsWin) {
  auto env = environment({{"KORVANE_LISTEN", "0.0.0.0:9000"},
                          {"KORVANE_DATA", "/srv/data"},
                          {"KORVANE_WEB", "/srv/web"},
                          {"KORVANE_INVITE_CODES", " A , B,,C "},
                          {"KORVANE_TOKEN_TTL", "60"}});
  // The invite list " A , B,,C " is split on commas, each piece is trimmed and empty pieces are
  // dropped, giving A, B and C.
  auto from_env = parse_config({}, env);
  ASSERT_TRUE(from_env.config) << from_env.error;
  EXPECT_EQ(from_env.config->host, "0.0.0.0");
  EXPECT_EQ(from_env.config->port, 9000);
  EXPECT_EQ(from_env.config->data_dir, "/srv/data");
  EXPECT_EQ(from_env.config->web_dir, "/srv/web");
  EXPECT_EQ(from_env.config->invite_codes, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(from_env.config->token_ttl_seconds, 60);

  // Both the "--flag value" and "--flag=value" spellings are accepted, and repeated --invite-code
  // flags add up.
  auto from_flags = parse_config({"--listen", "127.0.0.1:0", "--data=/tmp/d", "--web", "w",
                                  "--invite-code", "X", "--invite-code=Y", "--token-ttl", "1"},
                                 env);
  ASSERT_TRUE(from_flags.config) << from_flags.error;
  EXPECT_EQ(from_flags.config->port, 0);
  EXPECT_EQ(from_flags.config->data_dir, "/tmp/d");
  EXPECT_EQ(from_flags.config->web_dir, "w");
  // The flag codes replace the environment's A, B, C rather than being added to them.
  EXPECT_EQ(from_flags.config->invite_codes, (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(from_flags.config->token_ttl_seconds, 1);
}

TEST(ParseConfig, HelpIsRecognised) {
  auto outcome = parse_config({"--help"}, environment({}));
  ASSERT_TRUE(outcome.config);
  EXPECT_TRUE(outcome.config->show_help);
  for (const char* flag : {"--listen", "--data", "--web", "--invite-code", "--token-ttl"}) {
    EXPECT_NE(usage_text().find(flag), std::string::npos) << flag;
  }
}

TEST(ParseConfig, RefusesBadValues) {
  // Each case breaks one rule: no host, a port that is not a number, a port above 65535, an empty
  // host, a token lifetime that is not a positive whole number, an empty data path, an unknown
  // flag, a flag with no value, and a stray positional argument.
  const std::vector<std::vector<std::string>> cases = {
      {"--listen", "8000"},        {"--listen", "host:port"}, {"--listen", "host:70000"},
      {"--listen", ":8000"},       {"--token-ttl", "0"},      {"--token-ttl", "-5"},
      {"--token-ttl", "1h"},       {"--data", ""},            {"--unknown"},
      {"--data"},                  {"extra"},
  };
  for (const auto& args : cases) {
    auto outcome = parse_config(args, environment({}));
    // The failure message prints the flag and, when there is one, its value.
    EXPECT_FALSE(outcome.config) << args[0] << (args.size() > 1 ? " " + args[1] : "");
    EXPECT_FALSE(outcome.error.empty());
  }
}

TEST(ParseListenAddress, SplitsHostAndPort) {
  std::string host;
  int port = 0;
  // The square brackets around an IPv6 host are removed, leaving only the address.
  ASSERT_TRUE(parse_listen_address("[::1]:8080", &host, &port));
  EXPECT_EQ(host, "::1");
  EXPECT_EQ(port, 8080);
  ASSERT_TRUE(parse_listen_address("localhost:1", &host, &port));
  EXPECT_EQ(host, "localhost");
  EXPECT_EQ(port, 1);
}

}  // namespace
}  // namespace korvane
