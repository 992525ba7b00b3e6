#pragma once

#include <string_view>

namespace plix::shell {

// What the window does with an address the page, or the user in it, asks to go to. The same
// rule in every window backend: the window `main` never leaves the application's own origin,
// and outside links the user follows go to the system's default browser.
enum class Navigation {
  stay,          // the application's own content, or what the page makes itself
  open_outside,  // handed to the system's default handler, the window stays where it is
  refuse,        // nothing happens
};

// Addresses the window may show: the application's own content and what it makes itself
// (about:, data:, blob: of its own origin).
bool stays_in_app(std::string_view uri, std::string_view app_origin);
// Addresses handed to the system's default handler when the user follows them.
bool is_external(std::string_view uri);
// The answer to a navigation of the window or of one of its frames to `uri`.
Navigation navigation_for(std::string_view uri, std::string_view app_origin, bool user_gesture);
// A frame's document made from the page's own bytes (blob:, data:) could run script of the
// page's choosing beside the bridge: no frame shows one. The window itself may.
bool refused_frame_document(std::string_view uri, bool main_frame);

// A window the page opens (window.open, a link with a target) is never created: only the
// window `main` exists. An outside link asked for this way still opens in the default browser
// when the user followed it; the application's own pages never leave the window.
Navigation new_window_for(std::string_view uri, std::string_view app_origin, bool user_gesture);

// The policy sent with each page of the application's own origin: its pages run only its own
// scripts, embed no plug-in content, and frame only its own documents (and the blank frames
// that printing and the card capture write into, which run no script), for a frame's script
// could otherwise reach the bridge of the page around it. No value for what is not a page.
const char* page_security_policy(std::string_view content_type);

}  // namespace plix::shell
