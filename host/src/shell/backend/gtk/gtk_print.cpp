// Printing from the page: the page's print (a print frame's `print()`) opens the GTK print
// dialog over the window and prints that frame. WebKit may let the page's script go on before
// the printing has ended, so the host tells the page each time a print operation is over
// (printed, failed or cancelled): the print center's back-side prompt waits for that notice.
#include "shell/backend/gtk/gtk_print.hpp"

#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <initializer_list>

namespace plix::shell::gtk {
namespace {

// For the desktop tests only: print every job into this PDF file, without the dialog.
constexpr const char* kPrintToFileVariable = "PLIX_PRINT_TO_FILE";

// The page learns of the end of a print operation through this event, and can read how many
// have ended so far, whether or not it was listening at that moment.
constexpr const char* kFinishedNotice =
    "window.__PLIX_PRINTS_FINISHED__ = (window.__PLIX_PRINTS_FINISHED__ || 0) + 1;"
    "window.dispatchEvent(new CustomEvent('plix-print-finished'));";

struct Operation {
  GWeakRef view;
};

// Runs once per operation, when WebKit lets go of it: after the dialog was cancelled, or when
// the printing has finished or failed.
void on_operation_gone(gpointer data, GObject*) {
  auto* operation = static_cast<Operation*>(data);
  if (auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&operation->view))) {
    webkit_web_view_evaluate_javascript(view, kFinishedNotice, -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    g_object_unref(view);
  }
  g_weak_ref_clear(&operation->view);
  delete operation;
}

// Print settings that write a PDF file at `path` through GTK's file printer.
GtkPrintSettings* file_settings(const char* path) {
  GtkPrintSettings* settings = gtk_print_settings_new();
  gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  return settings;
}

// Test printing: once the dialog has found the file printer that the settings name, it is
// answered as if the user pressed Print. The dialog still prints the frame that asked.
gboolean accept_file_printer(gpointer) {
  GList* windows = gtk_window_list_toplevels();
  bool accepted = false;
  for (GList* item = windows; item && !accepted; item = item->next) {
    auto* window = static_cast<GtkWidget*>(item->data);
    if (!GTK_IS_PRINT_UNIX_DIALOG(window) || !gtk_widget_get_mapped(window)) continue;
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(window));
    if (printer && gtk_printer_is_virtual(printer)) {
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
      accepted = true;
    }
  }
  g_list_free(windows);
  return accepted ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// The sheets are laid out edge to edge ("@page { margin: 0mm }"), which WebKit does not read:
// the dialog starts from a page without margins, on the paper it would offer anyway.
void start_without_margins(WebKitPrintOperation* print) {
  GtkPageSetup* setup = webkit_print_operation_get_page_setup(print);
  GtkPageSetup* edge_to_edge = setup ? gtk_page_setup_copy(setup) : gtk_page_setup_new();
  for (auto set : {gtk_page_setup_set_top_margin, gtk_page_setup_set_bottom_margin,
                   gtk_page_setup_set_left_margin, gtk_page_setup_set_right_margin}) {
    set(edge_to_edge, 0, GTK_UNIT_MM);
  }
  webkit_print_operation_set_page_setup(print, edge_to_edge);
  g_object_unref(edge_to_edge);
}

gboolean on_print(WebKitWebView* view, WebKitPrintOperation* print, gpointer) {
  auto* operation = new Operation{};
  g_weak_ref_init(&operation->view, view);
  g_object_weak_ref(G_OBJECT(print), on_operation_gone, operation);
  start_without_margins(print);
  const char* file = g_getenv(kPrintToFileVariable);
  if (file && *file) {
    GtkPrintSettings* settings = file_settings(file);
    webkit_print_operation_set_print_settings(print, settings);
    g_object_unref(settings);
    g_timeout_add(50, accept_file_printer, nullptr);
  }
  // WebKit's own dialog, over the window, for the frame that asked.
  return FALSE;
}

}  // namespace

void handle_printing(WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr);
}

}  // namespace plix::shell::gtk
