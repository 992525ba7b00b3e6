// The system's default handlers through GIO: addresses and files are opened with the program
// the desktop has chosen for them, and "reveal" asks the file manager to show a file selected.
// Nothing is run through a shell: GIO starts the handler with an argument list of its own.
#include <gio/gio.h>

#include <memory>
#include <string>

#include "shell/native_services.hpp"

namespace plix::shell {
namespace {

std::string uri_of_path(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  gchar* uri = g_file_get_uri(file);
  std::string out = uri;
  g_free(uri);
  g_object_unref(file);
  return out;
}

std::string parent_folder(const std::string& path) {
  gchar* folder = g_path_get_dirname(path.c_str());
  std::string out = folder;
  g_free(folder);
  return out;
}

void on_items_shown(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::string> folder(static_cast<std::string*>(data));
  GError* error = nullptr;
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (answer) {
    g_variant_unref(answer);
    return;
  }
  // No file manager answers the request: the folder itself is opened instead.
  g_error_free(error);
  if (auto opened = open_with_default_handler(*folder); !opened) {
    g_warning("%s", opened.error().c_str());
  }
}

// Types whose default handler runs what the file says, or installs it: desktop entries,
// programs, scripts, packages. A type that is a kind of one of these (a subclass in the
// shared MIME database) counts as it; a program ("application/x-executable") counts as itself
// only, since the database makes every script a kind of it, JavaScript and with it JSON too,
// which the desktop shows in an editor (the opener refuses script names by itself).
constexpr const char* kProgramType = "application/x-executable";
constexpr const char* kRunnableTypes[] = {
    "application/x-desktop", "application/x-sharedlib",
    "application/x-pie-executable", "application/x-shellscript", "application/x-csh",
    "application/x-perl", "text/x-python", "text/x-python3", "application/x-ruby",
    "application/x-php", "application/x-java-archive", "application/x-java-jnlp-file",
    "application/x-ms-dos-executable",
    "application/x-msdownload", "application/vnd.microsoft.portable-executable", "application/x-msi",
    "application/x-ms-shortcut", "application/x-mswinurl", "application/vnd.debian.binary-package",
    "application/x-deb", "application/x-rpm", "application/x-redhat-package-manager",
    "application/vnd.flatpak", "application/vnd.flatpak.ref", "application/vnd.flatpak.repo",
    "application/vnd.appimage", "application/x-iso9660-appimage", "application/x-executable-script",
};

}  // namespace

bool runs_when_opened(const std::string& path) {
  // The type GIO gives the file when the default handler opens it, by its name and, where the
  // name says nothing sure, by its first bytes; and the type its first bytes alone give, which
  // other desktops' openers go by ("x.desktop." and a file named "launcher" that start
  // "[Desktop Entry]" are desktop entries to them).
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                      G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
  GFileInputStream* stream = info ? g_file_read(file, nullptr, nullptr) : nullptr;
  g_object_unref(file);
  // A file whose type cannot be told is not opened.
  if (!info || !stream || !g_file_info_get_content_type(info)) {
    if (info) g_object_unref(info);
    if (stream) g_object_unref(stream);
    return true;
  }
  guchar head[4096];
  gssize got = g_input_stream_read(G_INPUT_STREAM(stream), head, sizeof head, nullptr, nullptr);
  g_object_unref(stream);
  gchar* sniffed = g_content_type_guess(nullptr, head, got > 0 ? static_cast<gsize>(got) : 0, nullptr);
  bool runs = got < 0;
  for (const char* type : {g_file_info_get_content_type(info), static_cast<const char*>(sniffed)}) {
    runs = runs || g_content_type_equals(type, kProgramType);
    for (const char* runnable : kRunnableTypes) runs = runs || g_content_type_is_a(type, runnable);
  }
  g_free(sniffed);
  g_object_unref(info);
  return runs;
}

Result<void> open_with_default_handler(const std::string& target) {
  std::string uri = g_path_is_absolute(target.c_str()) ? uri_of_path(target) : target;
  // A folder named with a trailing separator keeps it, so that a file in its place fails.
  if (g_path_is_absolute(target.c_str()) && target.size() > 1 && target.back() == '/' &&
      uri.back() != '/') {
    uri += '/';
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string why = error ? error->message : "no handler";
    if (error) g_error_free(error);
    return Result<void>::failure("cannot open " + target + ": " + why);
  }
  return {};
}

Result<void> reveal_in_file_manager(const std::string& path) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_error_free(error);
    return open_with_default_handler(parent_folder(path));
  }
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&items, "s", uri_of_path(path).c_str());
  // Answered asynchronously so that the window never waits on the file manager.
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                         nullptr, on_items_shown, new std::string(parent_folder(path) + "/"));
  g_object_unref(bus);
  return {};
}

}  // namespace plix::shell
