#include "shell/backend/gtk/page_memory.hpp"

#include <gtest/gtest.h>

namespace plix::shell::gtk {
namespace {

// Each look of the web view at the page's memory pauses the page; at WebKit's own pace (every
// 30 seconds) a photo import of 2,000 photos froze eight times for up to a third of a second.
TEST(PageMemory, APhotoImportOfASchoolRunsBetweenTwoLooksAtThePagesMemory) {
  // 3,000 photos at 90 ms each, the most a school brings at the pace the import is held to.
  constexpr double kLargestImportSeconds = 3000 * 0.090;
  EXPECT_GT(kPageMemoryPollSeconds, kLargestImportSeconds);
}

}  // namespace
}  // namespace plix::shell::gtk
