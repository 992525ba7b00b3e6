// Printing from the page: the page's print (a print frame's `print()`) opens the GTK print
// dialog over the window and prints that frame. WebKit may let the page's script go on before
// the printing has ended, so the host tells the page each time a print operation is over
// (printed, failed or cancelled): the print center's back-side prompt waits for that notice.
// WebKit reads no page size from the print document ("@page { size }"), so just before a print
// the page names the paper of its job (`plixPrintPage`), and the dialog starts on that paper.
// The dialog's "Print to File" starts in the program's folder in Documents, and each later
// print starts where the one before saved, with the printer the user chose for it.
#include "shell/backend/gtk/gtk_print.hpp"

#include "acl/known_folders.hpp"

#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

namespace plix::shell::gtk {
namespace {

// For the desktop tests only: print every job into this PDF file, without the dialog.
constexpr const char* kPrintToFileVariable = "PLIX_PRINT_TO_FILE";

// The page learns of the end of a print operation through this event, and can read how many
// have ended so far, whether or not it was listening at that moment.
constexpr const char* kFinishedNotice =
    "window.__PLIX_PRINTS_FINISHED__ = (window.__PLIX_PRINTS_FINISHED__ || 0) + 1;"
    "window.dispatchEvent(new CustomEvent('plix-print-finished'));";

// The page's message that names the paper of its next print: {width, height} in millimetres.
constexpr const char* kPageHandler = "plixPrintPage";

struct Operation {
  GWeakRef view;
};

struct PageSize {
  double width;
  double height;
};

// Named by the page for the print that follows; taken by that print.
std::optional<PageSize> next_page;
std::string app_origin;
// What the last print's dialog was left with; the next dialog starts from it.
GtkPrintSettings* last_settings = nullptr;

// The program's working folder in the user's Documents, as the page's own file services name it.
std::string working_folder() {
  const auto documents = acl::KnownFolders::from_environment(acl::kAppIdentifier).document;
  return (documents / "PLIX CARDWRIGHT").string();
}

// The front and back passes of one job are two prints: the back pass starts where the front
// pass saved. Kept when the operation ends, printed, failed or cancelled.
void on_operation_finished(WebKitPrintOperation* print, gpointer) {
  GtkPrintSettings* next = next_print_settings(webkit_print_operation_get_print_settings(print), "");
  if (last_settings) g_object_unref(last_settings);
  last_settings = next;
}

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

// The paper of `page`: a known paper of that size, else a paper of the page's own size. Always
// upright: WebKit prints blank pages on paper turned across, so a page wider than high is a
// paper of its own size rather than a known one turned.
GtkPageSetup* page_setup_for(const PageSize& page) {
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* paper = nullptr;
  GList* known = gtk_paper_size_get_paper_sizes(FALSE);
  auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
  for (GList* item = known; item && !paper; item = item->next) {
    auto* size = static_cast<GtkPaperSize*>(item->data);
    if (near(gtk_paper_size_get_width(size, GTK_UNIT_MM), page.width) &&
        near(gtk_paper_size_get_height(size, GTK_UNIT_MM), page.height)) {
      paper = gtk_paper_size_copy(size);
    }
  }
  g_list_free_full(known, reinterpret_cast<GDestroyNotify>(gtk_paper_size_free));
  if (!paper) {
    gchar* name = g_strdup_printf("custom_%gx%gmm", page.width, page.height);
    gchar* shown = g_strdup_printf("%g × %g mm", page.width, page.height);
    paper = gtk_paper_size_new_custom(name, shown, page.width, page.height, GTK_UNIT_MM);
    g_free(name);
    g_free(shown);
  }
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_paper_size_free(paper);
  return setup;
}

// A page size the page named: two numbers of millimetres, each within what any printer takes.
std::optional<PageSize> read_page(JSCValue* value) {
  if (!jsc_value_is_object(value)) return std::nullopt;
  double lengths[2] = {0, 0};
  const char* names[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    JSCValue* length = jsc_value_object_get_property(value, names[i]);
    const bool number = jsc_value_is_number(length);
    if (number) lengths[i] = jsc_value_to_double(length);
    g_object_unref(length);
    if (!number || !std::isfinite(lengths[i]) || lengths[i] < 10 || lengths[i] > 2000) {
      return std::nullopt;
    }
  }
  return PageSize{lengths[0], lengths[1]};
}

gboolean on_page_named(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                       gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  JSCContext* context = jsc_value_get_context(value);
  // Only the application's own page chooses the paper.
  if (!uri || !g_str_has_prefix(uri, (app_origin + "/").c_str())) {
    webkit_script_message_reply_return_error_message(reply, "print page: not the application's page");
    return TRUE;
  }
  auto page = read_page(value);
  if (!page) {
    webkit_script_message_reply_return_error_message(
        reply, "print page: width and height must be numbers of millimetres from 10 to 2000");
    return TRUE;
  }
  next_page = page;
  JSCValue* done = jsc_value_new_boolean(context, TRUE);
  webkit_script_message_reply_return_value(reply, done);
  g_object_unref(done);
  return TRUE;
}

gboolean on_print(WebKitWebView* view, WebKitPrintOperation* print, gpointer) {
  auto* operation = new Operation{};
  g_weak_ref_init(&operation->view, view);
  g_object_weak_ref(G_OBJECT(print), on_operation_gone, operation);
  if (next_page) {
    GtkPageSetup* setup = page_setup_for(*next_page);
    webkit_print_operation_set_page_setup(print, setup);
    g_object_unref(setup);
    next_page.reset();
  }
  start_without_margins(print);
  GtkPrintSettings* start = next_print_settings(last_settings, last_settings ? "" : working_folder());
  webkit_print_operation_set_print_settings(print, start);
  g_object_unref(start);
  g_signal_connect(print, "finished", G_CALLBACK(on_operation_finished), nullptr);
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

GtkPrintSettings* next_print_settings(GtkPrintSettings* done, const std::string& folder) {
  GtkPrintSettings* next = done ? gtk_print_settings_copy(done) : gtk_print_settings_new();
  // The file the last print saved gives its folder; the next one gets a name of its own.
  if (const char* saved = gtk_print_settings_get(next, GTK_PRINT_SETTINGS_OUTPUT_URI)) {
    GFile* file = g_file_new_for_uri(saved);
    if (GFile* parent = g_file_get_parent(file)) {
      gchar* dir = g_file_get_uri(parent);
      gtk_print_settings_set(next, GTK_PRINT_SETTINGS_OUTPUT_DIR, dir);
      g_free(dir);
      g_object_unref(parent);
    }
    g_object_unref(file);
    gtk_print_settings_unset(next, GTK_PRINT_SETTINGS_OUTPUT_URI);
  }
  if (!folder.empty()) {
    g_mkdir_with_parents(folder.c_str(), 0700);
    if (gchar* dir = g_filename_to_uri(folder.c_str(), nullptr, nullptr)) {
      gtk_print_settings_set(next, GTK_PRINT_SETTINGS_OUTPUT_DIR, dir);
      g_free(dir);
    }
  }
  // The paper is the page's to name for each print, and the pages to print are all of them.
  for (const char* key : {GTK_PRINT_SETTINGS_PAPER_FORMAT, GTK_PRINT_SETTINGS_PAPER_WIDTH,
                          GTK_PRINT_SETTINGS_PAPER_HEIGHT, GTK_PRINT_SETTINGS_ORIENTATION,
                          GTK_PRINT_SETTINGS_PRINT_PAGES, GTK_PRINT_SETTINGS_PAGE_RANGES}) {
    gtk_print_settings_unset(next, key);
  }
  return next;
}

void handle_printing(WebKitWebView* view, WebKitUserContentManager* content,
                     const std::string& origin) {
  app_origin = origin;
  g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kPageHandler,
                                                                         nullptr);
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kPageHandler).c_str(),
                   G_CALLBACK(on_page_named), view);
}

}  // namespace plix::shell::gtk
