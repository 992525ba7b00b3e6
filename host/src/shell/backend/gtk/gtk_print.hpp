#pragma once

#include <webkit2/webkit2.h>

namespace plix::shell::gtk {

// The page's print opens the print dialog over the window and prints the frame that asked;
// the page hears of the end of each print operation (`plix-print-finished`).
void handle_printing(WebKitWebView* view);

}  // namespace plix::shell::gtk
