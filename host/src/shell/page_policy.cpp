/*
 * Decides from the address alone, with no state, where a navigation, new window or frame may go,
 * and which policy text a page carries. navigation_for keeps the application's own addresses in
 * the window and leaves the rest to new_window_for.
 */
#include "shell/page_policy.hpp"

#include <string>

#include "shell/bridge.hpp"

namespace plix::shell {

bool stays_in_app(std::string_view uri, std::string_view app_origin) {
  if (origin_of(uri) == app_origin) return true;
  if (uri.starts_with("about:") || uri.starts_with("data:")) return true;
  return uri.starts_with("blob:") && uri.substr(5).starts_with(app_origin) &&
         uri.substr(5 + app_origin.size()).starts_with("/");
}

bool is_external(std::string_view uri) {
  return uri.starts_with("http://") || uri.starts_with("https://") ||
         uri.starts_with("mailto:") || uri.starts_with("tel:");
}

Navigation navigation_for(std::string_view uri, std::string_view app_origin, bool user_gesture) {
  if (stays_in_app(uri, app_origin)) return Navigation::stay;
  return new_window_for(uri, app_origin, user_gesture);
}

Navigation new_window_for(std::string_view uri, std::string_view app_origin, bool user_gesture) {
  // Never true when called from navigation_for, which has already answered those addresses with
  // stay.
  if (stays_in_app(uri, app_origin)) return Navigation::refuse;
  return is_external(uri) && user_gesture ? Navigation::open_outside : Navigation::refuse;
}

bool refused_frame_document(std::string_view uri, bool main_frame) {
  return !main_frame && (uri.starts_with("blob:") || uri.starts_with("data:"));
}

const char* page_security_policy(std::string_view content_type) {
  // A prefix test, so a type with parameters such as "text/html; charset=utf-8" counts as a page
  // too.
  if (!content_type.starts_with("text/html")) return nullptr;
  return "script-src 'self' 'unsafe-eval' 'wasm-unsafe-eval'; object-src 'none'; "
         "frame-src 'self'; child-src 'self'; worker-src 'self' blob:";
}

}  // namespace plix::shell
