// The yardstick of the start-up benchmark: the least a GTK + WebKitGTK program does to show a page
// (one window, one web view, a tiny page with the dashboard's "Total Records" text), with the
// same rendering settings as the program on a machine without a GPU. It runs the benchmark's page
// probe (PLIX_AUTOMATION_SCRIPT) and prints its report as the program does.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Minimal</title></head>"
    "<body><div id=\"root\"><h1>Dashboard</h1><p>Total Records</p><p>0</p></div></body></html>";

void on_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  gchar* text = jsc_value_to_string(value);
  std::printf("%s\n", text);
  std::fflush(stdout);
  g_free(text);
}

bool has_gpu() {
  GDir* devices = g_dir_open("/dev/dri", 0, nullptr);
  if (!devices) return false;
  bool found = false;
  for (const char* name; !found && (name = g_dir_read_name(devices));) found = g_str_has_prefix(name, "renderD");
  g_dir_close(devices);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (!has_gpu()) {
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  }
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (const char* probe = g_getenv("PLIX_AUTOMATION_SCRIPT")) {
    std::ifstream in(probe);
    std::stringstream text;
    text << in.rdbuf();
    WebKitUserScript* script = webkit_user_script_new(
        text.str().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    g_signal_connect(content, "script-message-received::plixAutomation", G_CALLBACK(on_report), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "plixAutomation");
  }
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "https://minimal.invalid/");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
