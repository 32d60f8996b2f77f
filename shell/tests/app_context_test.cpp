#include "app/app_context.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_commands.h"
#include "app/shell_setup.h"

namespace {

using namespace korvane::app;

TEST(AppContext, CarriesTheIdentityWindowIconAndFiles) {
  const AppContext context = buildAppContext();
  EXPECT_EQ(context.identity.productName, "Korvane");
  EXPECT_EQ(context.identity.version, "0.4.0");
  EXPECT_EQ(context.identity.identifier, "com.korvane.windows");
  EXPECT_EQ(context.window.label, "main");
  EXPECT_EQ(context.window.page, "index.html");
  EXPECT_EQ(context.window.title, "Korvane");
  EXPECT_EQ(context.window.width, 1100);
  EXPECT_EQ(context.window.height, 850);
  EXPECT_EQ(context.window.minWidth, 900);
  EXPECT_EQ(context.window.minHeight, 700);
  EXPECT_TRUE(context.window.centered);
  EXPECT_TRUE(context.window.resizable);
  EXPECT_EQ(context.windowIcon.width, 16);
  EXPECT_EQ(context.windowIcon.height, 16);
  EXPECT_EQ(context.files, &korvane::files::kClientFiles);
  EXPECT_EQ(context.origin.urlOf(context.window.page), "korvane://localhost/index.html");
}

TEST(AppContext, WindowIconIsOpaqueWhereTheArtworkIs) {
  const RgbaImage& icon = buildAppContext().windowIcon;
  int opaquePixels = 0;
  for (int i = 0; i < icon.width * icon.height; ++i) opaquePixels += icon.pixels[i * 4 + 3] == 255;
  // The application icon fills its square.
  EXPECT_GT(opaquePixels, icon.width * icon.height / 2);
}

class Greeting : public testing::TestWithParam<std::string> {};

TEST_P(Greeting, IsOneFixedLineNamingTheCaller) {
  const AppCommands commands;
  const std::string sentence = commands.greet(GetParam());
  EXPECT_NE(sentence.find(GetParam()), std::string::npos);
  EXPECT_EQ(sentence.find('\n'), std::string::npos);
  std::string withoutName = sentence;
  withoutName.erase(withoutName.find(GetParam()), GetParam().size());
  EXPECT_EQ(withoutName, "Hello, ! You've been greeted from Korvane!");
}

INSTANTIATE_TEST_SUITE_P(Names, Greeting, testing::Values("Ada", "张三", "", "a b"));

TEST(AppCommands, KnowsOnlyGreet) {
  const AppCommands commands;
  EXPECT_TRUE(commands.knows("greet"));
  EXPECT_FALSE(commands.knows("Greet"));
  EXPECT_FALSE(commands.knows("showSaveDialog"));
}

TEST(ShellSetup, RegistersTheExtensionsInOrder) {
  ShellSetup setup;
  prepareBridge(setup);
  registerExtensions(setup);
  installCommandHandler(setup);
  ASSERT_EQ(setup.extensions.size(), 3u);
  EXPECT_EQ(setup.extensions[0].name, "url-opener");
  EXPECT_EQ(setup.extensions[1].name, "dialogs");
  EXPECT_EQ(setup.extensions[2].name, "file-system");
}

TEST(ShellSetup, PageScriptsPutTheBridgeFirstThenTheExtensions) {
  ShellSetup setup;
  setup.bridgeScript = "bridge";
  setup.extensions = {{"url-opener", "links"}, {"dialogs", "alert"}, {"file-system", ""}};
  EXPECT_EQ(setup.pageScripts(), (std::vector<std::string>{"bridge", "links", "alert"}));
}

}  // namespace
