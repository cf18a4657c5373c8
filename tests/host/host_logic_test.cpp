/*
 * Checks the host's decisions through calls that open no window: scaling a rectangle for a
 * monitor, dispatching window messages, choosing the dark title bar, converting UTF-16 and
 * registering plugins. The dispatch test passes a recording target in place of a window and
 * compares the calls it collected, in order, with a table. The other tests compare returned
 * values, or what an engine holds once the plugins have been registered on it.
 */
#include "host_logic.h"

#include "engine/engine.h"
#include "network_status/network_status_plugin.h"
#include "plugin_registrant.h"
#include "screen_geometry/screen_geometry_plugin.h"
#include "window_management/window_management_plugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::Rect;
using host::WindowMessage;

// Origin and size are scaled alike by DPI / 96. At 144 the factor is 1.5, so 10 becomes 15 and 720
// becomes 1080; at 96 the rectangle stays as given.
TEST(HostLogic, WindowPlacementFollowsMonitorDpi) {
  EXPECT_EQ(host::ScaledWindowRect({10, 10}, {1280, 720}, 144), (Rect{15, 15, 1920, 1080}));
  EXPECT_EQ(host::ScaledWindowRect({10, 10}, {1280, 720}, 96), (Rect{10, 10, 1280, 720}));
  // 120 DPI: 12.5 truncates to 12.
  EXPECT_EQ(host::ScaledWindowRect({10, 10}, {1280, 720}, 120), (Rect{12, 12, 1600, 900}));
}

// The overrides that act on a window append a text to calls, so one vector comparison checks which
// actions ran, with which values and in which order. quitWhenClosed records nothing: it answers
// from quit, and being asked is not an action.
class RecordingTarget : public host::WindowMessageTarget {
 public:
  void clearWindowHandle() override { calls.push_back("clear"); }
  void onDestroy() override { calls.push_back("onDestroy"); }
  bool quitWhenClosed() const override { return quit; }
  void postQuit(int code) override { calls.push_back("quit:" + std::to_string(code)); }
  void moveToRect(const Rect& r) override {
    calls.push_back("move:" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "x" +
                    std::to_string(r.height));
  }
  void fitChildToClient() override { calls.push_back("fit"); }
  void focusChild() override { calls.push_back("focus"); }
  void applySystemTheme() override { calls.push_back("theme"); }

  bool quit = true;
  std::vector<std::string> calls;
};

TEST(HostLogic, MessageTable) {
  struct Case {
    WindowMessage message;
    bool quitWhenClosed;
    bool handled;
    std::vector<std::string> calls;
  };
  // Passed with each message, though only the DpiChanged row expects its numbers in the calls.
  const Rect suggested{100, 50, 1920, 1080};
  const std::vector<Case> cases = {
      {WindowMessage::Destroy, true, true, {"clear", "onDestroy", "quit:0"}},
      {WindowMessage::Destroy, false, true, {"clear", "onDestroy"}},
      {WindowMessage::DpiChanged, true, true, {"move:100,50,1920x1080"}},
      {WindowMessage::Size, true, true, {"fit"}},
      {WindowMessage::Activate, true, true, {"focus"}},
      {WindowMessage::ColorizationChanged, true, true, {"theme"}},
      {WindowMessage::FontChange, true, false, {}},
      {WindowMessage::Other, true, false, {}},
  };
  for (const auto& c : cases) {
    // A new target for each row, so calls of one message cannot show up in the next.
    RecordingTarget target;
    target.quit = c.quitWhenClosed;
    const auto result = host::DispatchWindowMessage(c.message, &suggested, target);
    // The number printed on failure tells which row of the table went wrong.
    EXPECT_EQ(result.handled, c.handled) << static_cast<int>(c.message);
    EXPECT_EQ(result.result, 0);
    EXPECT_EQ(target.calls, c.calls) << static_cast<int>(c.message);
  }
}

// Zero alone gives the dark attribute; 7 counts as light just as 1 does. A missing setting gives
// no attribute at all, not a default.
TEST(HostLogic, DarkTitleBarExactlyWhenAppsUseLightThemeIsZero) {
  EXPECT_EQ(host::DarkModeAttributeFor(0u), 1u);
  EXPECT_EQ(host::DarkModeAttributeFor(1u), 0u);
  EXPECT_EQ(host::DarkModeAttributeFor(7u), 0u);
  EXPECT_FALSE(host::DarkModeAttributeFor(std::nullopt).has_value());
}

TEST(HostLogic, Utf16ToUtf8) {
  EXPECT_EQ(host::Utf16ToUtf8(u""), "");
  EXPECT_EQ(host::Utf16ToUtf8(u"--post-update"), "--post-update");
  // The joiner U+200D inside the word must survive, or the letters would no longer join.
  EXPECT_EQ(host::Utf16ToUtf8(u"\u0dc1\u0dca\u200d\u0dbb\u0dd3"), "\u0dc1\u0dca\u200d\u0dbb\u0dd3");
  // One character outside the 16-bit range: its surrogate pair has to become a single UTF-8
  // sequence.
  EXPECT_EQ(host::Utf16ToUtf8(u"\U0001F600"), "\U0001F600");
  const char16_t loneHigh[] = {u'a', 0xD800, u'b', 0};
  const char16_t loneLow[] = {0xDC00, 0};
  const char16_t trailingHigh[] = {u'x', 0xDBFF, 0};
  EXPECT_EQ(host::Utf16ToUtf8(loneHigh), "");
  EXPECT_EQ(host::Utf16ToUtf8(loneLow), "");
  EXPECT_EQ(host::Utf16ToUtf8(trailingHigh), "");
}

TEST(HostLogic, PluginsRegisteredInFixedOrder) {
  Engine engine;
  RegisterAllPlugins(&engine);
  const std::vector<std::string> expected = {"NetworkStatusPlugin", "FileOpenDialogPlugin",   "CloudCorePlugin",
                                             "SecureStoragePlugin", "UserVerificationPlugin", "PermissionsPlugin",
                                             "PrintingPlugin",      "AppRestartPlugin",       "ScreenGeometryPlugin",
                                             "SharingPlugin",       "UrlLaunchingPlugin",     "WindowManagementPlugin"};
  // Comparing the whole list catches a missing, added or swapped plugin.
  EXPECT_EQ(engine.registrationOrder(), expected);
  EXPECT_NE(engine.plugins().get<NetworkStatusApi>(), nullptr);
  EXPECT_NE(engine.plugins().get<ScreenGeometryApi>(), nullptr);
  EXPECT_NE(engine.plugins().get<WindowManagementApi>(), nullptr);
}

}  // namespace
