/*
 * Checks that buildAppContext carries the fixed identity, window description, icon and file table,
 * and that start-up setup draws a fresh bridge key and registers the extensions in order with
 * their scripts.
 */
#include "app/app_context.h"

#include <gtest/gtest.h>

#include <string>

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
  // Byte 3 of each 4-byte RGBA pixel is its alpha; only fully opaque pixels are counted, and more
  // than 128 of the 16 x 16 must be.
  for (int i = 0; i < icon.width * icon.height; ++i) opaquePixels += icon.pixels[i * 4 + 3] == 255;
  // The application icon fills its square.
  EXPECT_GT(opaquePixels, icon.width * icon.height / 2);
}

TEST(ShellSetup, DrawsAFreshKeyCarriedOnlyByTheBridgeScript) {
  ShellSetup first;
  ShellSetup second;
  prepareBridge(first);
  prepareBridge(second);
  // Two separate draws must differ, so a fixed key would fail here.
  EXPECT_EQ(first.bridgeKey.size(), 20u);
  EXPECT_NE(first.bridgeKey, second.bridgeKey);
  EXPECT_NE(first.bridgeScript.find(first.bridgeKey), std::string::npos);
  // The link and dialogs scripts, which pageScripts also injects, must not contain the key.
  EXPECT_EQ(first.linkScript.find(first.bridgeKey), std::string::npos);
  EXPECT_EQ(first.dialogsScript.find(first.bridgeKey), std::string::npos);
}

TEST(ShellSetup, RegistersTheExtensionsInOrderWithTheirScripts) {
  ShellSetup setup;
  prepareBridge(setup);
  registerExtensions(setup);
  ASSERT_EQ(setup.extensions.size(), 3u);
  EXPECT_EQ(setup.extensions[0].name, "url-opener");
  EXPECT_EQ(setup.extensions[0].pageScript, setup.linkScript);
  EXPECT_EQ(setup.extensions[1].name, "dialogs");
  EXPECT_EQ(setup.extensions[1].pageScript, setup.dialogsScript);
  EXPECT_EQ(setup.extensions[2].name, "file-system");
  // The file-system extension has no script, so pageScripts below yields only three, the bridge
  // script first.
  EXPECT_TRUE(setup.extensions[2].pageScript.empty());
  EXPECT_NE(setup.linkScript, setup.dialogsScript);
  EXPECT_EQ(setup.pageScripts(),
            (std::vector<std::string>{setup.bridgeScript, setup.linkScript, setup.dialogsScript}));
}

}  // namespace
