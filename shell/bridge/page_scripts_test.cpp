/*
 * Checks the scripts from pageScripts: their order, the key and transport names set into the
 * bridge script, that no placeholder survives, and that the key appears only in the first script.
 */
#include <gtest/gtest.h>

#include <regex>

#include "bridge.h"

namespace korvane::bridge {
namespace {

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(PageScripts, ComeInInjectionOrder) {
  std::vector<std::string> scripts = pageScripts("HelloWorldHelloWorld");
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_TRUE(contains(scripts[0], "'__KORVANE__'"));
  EXPECT_TRUE(contains(scripts[1], "openExternalUrl"));
  EXPECT_TRUE(contains(scripts[2], "window.alert"));
}

TEST(PageScripts, BridgeScriptCarriesTheKeyAndTransportNames) {
  std::string bridge = pageScripts("HelloWorldHelloWorld")[0];
  EXPECT_TRUE(contains(bridge, "const KEY = \"HelloWorldHelloWorld\";"));
  // The protocol keeps its colon and the host drops the "//", matching the browser's location
  // fields.
  EXPECT_TRUE(contains(bridge, "location.protocol !== \"korvane:\" || location.host !== \"localhost\""));
  EXPECT_TRUE(contains(bridge, "const HANDLER = \"" + std::string(kMessageHandlerName) + "\";"));
  EXPECT_TRUE(contains(bridge, "const BRIDGE_URL = \"korvane://localhost/__bridge__/\";"));
  EXPECT_TRUE(contains(bridge, "const KEY_HEADER = \"" + std::string(kKeyHeader) + "\";"));
  EXPECT_TRUE(contains(bridge, "const FIELD_PREFIX = \"" + std::string(kFieldHeaderPrefix) + "\";"));
}

TEST(PageScripts, NoPlaceholderIsLeft) {
  for (const std::string& script : pageScripts(generateBridgeKey())) {
    // Needs an upper-case letter after __KORVANE_, so the literal '__KORVANE__' checked above is
    // not taken for a placeholder.
    static const std::regex placeholder("__KORVANE_[A-Z]");
    EXPECT_FALSE(std::regex_search(script, placeholder)) << script.substr(0, 80);
  }
}

TEST(PageScripts, OnlyTheBridgeScriptKnowsTheKey) {
  // A fresh random key is unlikely to occur in the script text by chance, so finding it shows that
  // it came from the substitution.
  std::string key = generateBridgeKey();
  std::vector<std::string> scripts = pageScripts(key);
  EXPECT_TRUE(contains(scripts[0], key));
  EXPECT_FALSE(contains(scripts[1], key));
  EXPECT_FALSE(contains(scripts[2], key));
}

}  // namespace
}  // namespace korvane::bridge
