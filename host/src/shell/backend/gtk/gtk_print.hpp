#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace plix::shell::gtk {

// The page's print opens the print dialog over the window and prints the frame that asked, on
// the paper the page of `origin` named just before (`plixPrintPage`); the page hears of the end
// of each print operation (`plix-print-finished`).
void handle_printing(WebKitWebView* view, WebKitUserContentManager* content,
                     const std::string& origin);

// The settings a print dialog starts from (a new reference): those the last print was left
// with (`done`, none before the first print) with its saved file's folder as the folder of
// "Print to File" and no saved file, paper or page range of its own; `folder`, when given,
// is the folder to start in instead (made when missing).
GtkPrintSettings* next_print_settings(GtkPrintSettings* done, const std::string& folder);

}  // namespace plix::shell::gtk
