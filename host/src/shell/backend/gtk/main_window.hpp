#pragma once

#include <gtk/gtk.h>

namespace plix::shell::gtk {

// The window `main`, once built: the parent of the dialogs the page opens.
inline GtkWindow*& main_window() {
  static GtkWindow* window = nullptr;
  return window;
}

}  // namespace plix::shell::gtk
