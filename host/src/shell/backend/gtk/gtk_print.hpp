#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace plix::shell::gtk {

// The page's print opens the print dialog over the window and prints the frame that asked, on
// the paper the page of `origin` named just before (`plixPrintPage`); the page hears of the end
// of each print operation (`plix-print-finished`).
void handle_printing(WebKitWebView* view, WebKitUserContentManager* content,
                     const std::string& origin);

}  // namespace plix::shell::gtk
