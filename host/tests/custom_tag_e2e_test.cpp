// "+ Add Custom Tag" in the real program: the page's question shows as the web view's prompt in
// the program's window, the user types the tag's name there and presses Return (OK), and the
// text element's content ends with the name in braces. A second prompt answered with Escape
// (Cancel) adds nothing. Screenshot of the prompt kept in build/artifacts/.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

constexpr auto kPatience = kLongestWait;

// The page's half: selects a text element in the designer, reports "ready" with its content,
// and on each go file the test writes clicks "+ Add Custom Tag" (after reporting "asking"),
// then reports the content once the prompt has been answered.
constexpr const char* kScript = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const host = window.__PLIX_HOST__;
  const until = async (test) => {
    for (const end = Date.now() + 600000; Date.now() < end;) {
      const value = await test();
      if (value) return value;
      await sleep(50);
    }
    throw new Error('timed out');
  };
  const exists = (path) => host.invoke('plugin:fs|exists', { path }).catch(() => false);
  const button = () => [...document.querySelectorAll('.properties-panel button')].find((b) => b.textContent === '+ Add Custom Tag');
  const content = () => document.querySelector('.properties-panel textarea').value;
  try {
    if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r, { once: true }));
    await until(() => [...document.querySelectorAll('.sidebar-nav .nav-item')].find((n) => n.textContent.includes('Card Designer')))
      .then((item) => item.click());
    await until(() => document.querySelectorAll('.layers-panel .layer-row').length > 0);
    for (const row of document.querySelectorAll('.layers-panel .layer-row')) {
      row.click();
      await sleep(100);
      if (button()) break;
    }
    await until(() => button());
    const docs = await host.invoke('plugin:path|resolve_directory', { directory: 'Document' });
    const before = content();
    report({ stage: 'ready', before });
    for (const go of ['go', 'go2']) {
      await until(() => exists(docs + '/' + go));
      report({ stage: 'asking' });
      // The prompt holds the page until it is answered.
      await sleep(200);
      const shown = content();
      button().click();
      await sleep(300);
      report({ stage: 'answered', content: content(), before: shown });
    }
  } catch (error) {
    report({ stage: 'error', error: String(error?.message ?? error) });
  }
})();
)JS";

// The share of pixels that differ between two pictures of one window.
double changed_share(const Pixels& a, const Pixels& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) changed += a.rgb[i] != b.rgb[i];
  return static_cast<double>(changed) / static_cast<double>(a.rgb.size());
}

class CustomTag : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run in a virtual display (in_virtual_display.sh)";
    home_ = fs::temp_directory_path() / ("plix-e2e-custom-tag-" + std::to_string(getpid()));
    remove_test_folder(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { remove_test_folder(home_); }
  fs::path home_;
};

TEST_F(CustomTag, ThePromptInTheWindowAppendsTheTypedName) {
  fs::path script = home_ / "custom-tag.js";
  std::ofstream(script) << kScript;
  Program program(home_, script);
  auto until = Clock::now() + kPatience;
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";
  auto next_stage = [&]() {
    auto line = program.read_line(until);
    return line ? json::parse(*line, nullptr, false) : json();
  };
  // Waits until the window's pixels differ from `calm` in at least `share` of its area.
  auto wait_change = [&](const Pixels& calm, double share) {
    Pixels now;
    while (Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      now = window_pixels(display.x, *window);
      if (changed_share(calm, now) >= share) return true;
    }
    return false;
  };

  json ready = next_stage();
  ASSERT_EQ(ready["stage"], "ready") << ready.dump();
  const std::string before = ready["before"];
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Pixels calm = window_pixels(display.x, *window);
  ASSERT_FALSE(calm.rgb.empty());

  std::ofstream(home_ / "home/Documents/go") << "go";
  json asking = next_stage();
  ASSERT_EQ(asking["stage"], "asking") << asking.dump();
  // The prompt is drawn over the page in the window itself: the page behind it is dimmed, so
  // most of the window changes.
  ASSERT_TRUE(wait_change(calm, 0.5)) << "no prompt showed in the window";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  save_screenshot(display.x, *window, fs::path(PLIX_ARTIFACTS) / "custom-tag-prompt-e2e.png");
  // The proposal in the prompt's field is replaced by what is typed.
  display.focus(*window);
  display.press(XK_a, true);
  display.type(*window, "Valid Upto");
  display.press(XK_Return);
  json answered = next_stage();
  ASSERT_EQ(answered["stage"], "answered") << answered.dump();
  EXPECT_EQ(answered["content"], before + " {Valid Upto}");

  // Cancel: the content stays as it is.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  calm = window_pixels(display.x, *window);
  std::ofstream(home_ / "home/Documents/go2") << "go";
  json asking2 = next_stage();
  ASSERT_EQ(asking2["stage"], "asking") << asking2.dump();
  ASSERT_TRUE(wait_change(calm, 0.5)) << "no second prompt showed in the window";
  display.focus(*window);
  display.press(XK_Escape);
  json cancelled = next_stage();
  ASSERT_EQ(cancelled["stage"], "answered") << cancelled.dump();
  EXPECT_EQ(cancelled["content"], before + " {Valid Upto}");

  display.close(*window);
  EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
}

}  // namespace
