/*
 * Pins down the answers of the page policy for sample addresses: staying, opening outside or being
 * refused, with and without a user gesture, as well as the frame rule and the policy text.
 * Navigation is run against both application origins, because one of them is itself an http
 * address and would count as external if the own-origin test did not come first.
 */
#include "shell/page_policy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace plix::shell {
namespace {

// One address with its expected answer; the table holds those whose answer is the same under both
// origins.
struct Case {
  const char* uri;
  bool gesture;
  Navigation expected;
};

// The same rule for both origins the backends serve: the WebKit scheme and WebView2's http name.
TEST(PagePolicy, NavigationStaysHomeAndOutsideLinksGoToTheBrowserOnlyWhenFollowed) {
  // A std::string rather than a C string, so that the addresses below can be joined to it with
  // "+".
  for (std::string origin : {"plix://localhost", "http://plix.localhost"}) {
    const Case cases[] = {
        {"/index.html", false, Navigation::refuse},
        {"about:blank", false, Navigation::stay},
        {"data:text/html,x", false, Navigation::stay},
        {"https://example.com/", true, Navigation::open_outside},
        {"https://example.com/", false, Navigation::refuse},
        {"mailto:office@example.com", true, Navigation::open_outside},
        {"file:///C:/Windows/win.ini", true, Navigation::refuse},
        {"blob:https://example.com/1234", true, Navigation::refuse},
        {"javascript:alert(1)", true, Navigation::refuse},
    };
    // Adds the origin to a failure message, which otherwise would not tell which round of the loop
    // failed.
    SCOPED_TRACE(origin);
    EXPECT_EQ(navigation_for(origin + "/index.html", origin, false), Navigation::stay);
    // Query and fragment play no part in the origin, and a gesture does not send an own page
    // outside.
    EXPECT_EQ(navigation_for(origin + "/assets/app.js?x#y", origin, true), Navigation::stay);
    EXPECT_EQ(navigation_for("blob:" + origin + "/1234", origin, false), Navigation::stay);
    // An origin that only starts like the application's is another one.
    EXPECT_EQ(navigation_for(origin + ".example.com/", origin, false), Navigation::refuse);
    // The blob form is matched by prefix in the policy, so it needs its own look-alike case.
    EXPECT_EQ(navigation_for("blob:" + origin + ".example.com/1234", origin, false),
              Navigation::refuse);
    for (const auto& c : cases) {
      EXPECT_EQ(navigation_for(c.uri, origin, c.gesture), c.expected) << c.uri;
    }
  }
}

TEST(PagePolicy, NoNewWindowOfTheApplicationsOwnPages) {
  // WebView2's origin is an http address: a followed link to the application's own page must
  // not leave for the default browser, nor open a second window.
  EXPECT_EQ(new_window_for("http://plix.localhost/User_Manual.html", "http://plix.localhost", true),
            Navigation::refuse);
  EXPECT_EQ(new_window_for("plix://localhost/User_Manual.html", "plix://localhost", true),
            Navigation::refuse);
  // The same outside address with and without a gesture: only the gesture turns refuse into
  // open_outside.
  EXPECT_EQ(new_window_for("https://example.com/", "http://plix.localhost", true),
            Navigation::open_outside);
  EXPECT_EQ(new_window_for("https://example.com/", "http://plix.localhost", false),
            Navigation::refuse);
}

// The same blob address is refused in a frame and allowed in the main frame, so the flag decides;
// about:blank and the application's own pages pass in a frame.
TEST(PagePolicy, FramesShowNoDocumentMadeFromThePagesBytes) {
  EXPECT_TRUE(refused_frame_document("blob:plix://localhost/1", false));
  EXPECT_TRUE(refused_frame_document("data:text/html,<script>x</script>", false));
  EXPECT_FALSE(refused_frame_document("blob:plix://localhost/1", true));
  EXPECT_FALSE(refused_frame_document("about:blank", false));
  EXPECT_FALSE(refused_frame_document("plix://localhost/index.html", false));
}

TEST(PagePolicy, OnlyPagesCarryTheSecurityPolicy) {
  // Has to stop the test on null, because the next line builds a std::string from the pointer.
  ASSERT_NE(page_security_policy("text/html"), nullptr);
  EXPECT_NE(std::string(page_security_policy("text/html")).find("object-src 'none'"),
            std::string::npos);
  EXPECT_EQ(page_security_policy("text/javascript"), nullptr);
  EXPECT_EQ(page_security_policy("application/octet-stream"), nullptr);
}

}  // namespace
}  // namespace plix::shell
