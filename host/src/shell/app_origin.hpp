#pragma once

#include <string_view>

namespace plix::shell {

// The origin under which the window's web view is served the embedded files, and the only one
// whose page may call the host. WebKitGTK serves a scheme of the program's own; WebView2 serves
// the application as the web view's own content under http://plix.localhost, answered by the
// program before any request leaves it (a name under .localhost never reaches a network, and
// the page keeps a secure context there).
#ifdef _WIN32
inline constexpr std::string_view kAppOrigin = "http://plix.localhost";
#else
inline constexpr std::string_view kAppOrigin = "plix://localhost";
#endif

}  // namespace plix::shell
