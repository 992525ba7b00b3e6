#pragma once

namespace plix::shell::gtk {

// How often the web view's page process looks at its own memory. WebKit does it every 30
// seconds, on the page's thread, and each look froze the page of a photo import for 100 to
// 340 ms (the import benchmark: 2,000 photos, a long frame every 30 seconds, and none once
// the looks were an hour apart). The import bounds its own memory (a few photo workers, each
// photo's pictures given back once it is saved), and a machine short of memory still tells the
// page to give memory back, so an hour between looks loses nothing the import needs.
inline constexpr double kPageMemoryPollSeconds = 3600;

}  // namespace plix::shell::gtk
