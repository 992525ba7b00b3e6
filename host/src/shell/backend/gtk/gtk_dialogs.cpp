// The page's message boxes and open and save dialogs as GTK dialogs. None of them runs a loop
// of its own: each is shown and answers from its "response" signal, so the page's script and
// the window's event loop go on while the box is open.
#include <gtk/gtk.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "path_text.hpp"
#include "shell/backend/gtk/main_window.hpp"
#include "shell/dialog_choices.hpp"
#include "shell/native_services.hpp"

namespace plix::shell {
namespace {

using nlohmann::json;

// State of one open message box. It belongs to the "response" connection: the destroy function
// given there deletes it once the handler is gone, also when the box is destroyed together with
// its parent window. In that case `done` is dropped without being called.
struct PendingMessage {
  std::function<void(std::string)> done;
  std::vector<std::string> answers;  // by response id
  std::string dismissed;             // the answer when the box is closed without a button
};

// The GTK label of each answer's button.
const char* button_label(const std::string& answer) {
  // The underscore marks the letter that works as the keyboard shortcut. It stays in the label:
  // the page receives the answer's own text, also when the fallback label is shown.
  if (answer == "Cancel") return "_Cancel";
  if (answer == "Yes") return "_Yes";
  if (answer == "No") return "_No";
  return "_OK";
}

// Hands a dialog's answer on. Nothing thrown crosses back into GTK, which would end the
// program: the call whose answer failed is answered with that failure instead (its reply,
// dropped unanswered, rejects it).
template <typename Answer>
void answer_from_callback(std::function<void(Answer)>& done, Answer answer) {
  // Calling an empty function would throw std::bad_function_call and log a warning although nobody
  // waits for an answer.
  if (!done) return;
  try {
    done(std::move(answer));
  } catch (const std::exception& error) {
    g_warning("a dialog's answer could not be given: %s", error.what());
  }
}

// Any other kind, an empty one included, shows as plain information.
GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingMessage*>(data);
  // Button ids count up from 0, while GTK's own responses are negative, so the two cannot be
  // confused. With the answers Yes and No, response 1 gives "No"; closing the box sends
  // GTK_RESPONSE_DELETE_EVENT (-4) and gives the dismissed answer.
  std::string answer = response >= 0 && static_cast<std::size_t>(response) < pending->answers.size()
                           ? pending->answers[static_cast<std::size_t>(response)]
                           : pending->dismissed;
  // Answer and callback are taken out of `pending` before the dialog is destroyed, because
  // destroying it drops the connection that owns `pending`. The callback runs last, when the box
  // is already gone.
  auto done = std::exchange(pending->done, nullptr);
  gtk_widget_destroy(GTK_WIDGET(dialog));
  answer_from_callback(done, std::move(answer));
}

void show_message(const MessageBoxRequest& request, std::function<void(std::string)> done) {
  GtkWindow* parent = gtk::main_window();
  // The message is passed as an argument to "%s", so a percent sign in it is shown and not read as
  // a format. GTK adds no buttons of its own; the loop below adds them with ids that match the
  // answers.
  GtkWidget* dialog =
      gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, message_type(request.kind),
                             GTK_BUTTONS_NONE, "%s", request.message.c_str());
  // Modal to the window's user, never to the page's script.
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  const char* parent_title = parent ? gtk_window_get_title(parent) : nullptr;
  std::string title = !request.title.empty() ? request.title : parent_title ? parent_title : "";
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());

  auto* pending = new PendingMessage{std::move(done), {}, dismissed_answer(request.buttons)};
  auto answers = button_answers(request.buttons);
  for (const auto& answer : answers) {
    // The id is the list's size before the push, so the first button gets 0 and each id equals its
    // answer's index. Swapping the two statements would shift every answer by one.
    gtk_dialog_add_button(GTK_DIALOG(dialog), button_label(answer),
                          static_cast<gint>(pending->answers.size()));
    pending->answers.push_back(answer);
  }
  // Enter picks the last button: id 1 when there are two.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), static_cast<gint>(answers.size() - 1));
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(on_message_response), pending,
      [](gpointer data, GClosure*) { delete static_cast<PendingMessage*>(data); },
      GConnectFlags(0));
  gtk_widget_show_all(dialog);
}

// "png" → "*.[pP][nN][gG]": the file chooser's patterns match letters exactly.
std::string extension_pattern(const std::string& extension) {
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (char c : extension) {
    // Only ASCII letters have two cases here. Digits and the bytes of non-ASCII characters pass
    // through unchanged: "mp3" becomes "*.[mM][pP]3".
    char lower = g_ascii_tolower(c), upper = g_ascii_toupper(c);
    if (lower == upper) {
      pattern += c;
    } else {
      pattern += std::string("[") + lower + upper + "]";
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& filter : filters) {
    // A filter without patterns would match no file and leave the list empty.
    if (filter.extensions.empty()) continue;
    GtkFileFilter* out = gtk_file_filter_new();
    std::string shown;
    for (const auto& extension : filter.extensions) {
      gtk_file_filter_add_pattern(out, extension_pattern(extension).c_str());
      // Stands in for a missing name: "png" and "jpg" show as "*.png, *.jpg".
      shown += (shown.empty() ? "*." : ", *.") + extension;
    }
    gtk_file_filter_set_name(out, (filter.name.empty() ? shown : filter.name).c_str());
    // The chooser takes over the new filter's floating reference, so nothing is released here.
    gtk_file_chooser_add_filter(chooser, out);
  }
}

// Starts the chooser where the page suggests: in a folder, at a file, or with a file name.
void apply_default_path(GtkFileChooser* chooser, const FileDialogRequest& request) {
  const std::string path = path_from_text(request.default_path);
  if (path.empty()) return;
  // An existing folder is simply opened, also when saving; no file name is proposed then.
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  gchar* folder = g_path_get_dirname(path.c_str());
  gchar* name = g_path_get_basename(path.c_str());
  // The absolute check matters for a bare name: the folder of "report.pdf" is ".", which exists,
  // and the chooser would be sent to the program's working directory.
  bool folder_exists = g_path_is_absolute(path.c_str()) && g_file_test(folder, G_FILE_TEST_IS_DIR);
  if (request.save) {
    if (folder_exists) gtk_file_chooser_set_current_folder(chooser, folder);
    // "/docs/a.txt" proposes "a.txt" inside /docs if that folder exists; otherwise the whole text
    // goes into the name field.
    gtk_file_chooser_set_current_name(chooser, folder_exists ? name : path.c_str());
  } else if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  } else if (folder_exists) {
    gtk_file_chooser_set_current_folder(chooser, folder);
  }
  g_free(folder);
  g_free(name);
}

// Owned by its signal connection in the same way as PendingMessage.
struct PendingFile {
  std::function<void(json)> done;
  bool multiple;
};

json chosen_paths(GtkFileChooser* chooser, bool multiple) {
  if (!multiple) {
    gchar* path = gtk_file_chooser_get_filename(chooser);
    json out = path ? json(path_to_text(path)) : json();
    g_free(path);
    return out;
  }
  json out = json::array();
  GSList* paths = gtk_file_chooser_get_filenames(chooser);
  // The caller owns both the strings and the list; g_slist_free releases only the list's nodes.
  for (GSList* at = paths; at; at = at->next) {
    out.push_back(path_to_text(static_cast<const char*>(at->data)));
    g_free(at->data);
  }
  g_slist_free(paths);
  return out;
}

void on_file_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingFile*>(data);
  // The paths are read while the dialog still exists. Every response but accept gives null, even
  // for a multiple choice, so a cancel differs from an empty array.
  json answer = response == GTK_RESPONSE_ACCEPT
                    ? chosen_paths(GTK_FILE_CHOOSER(dialog), pending->multiple)
                    : json();
  auto done = std::exchange(pending->done, nullptr);
  gtk_widget_destroy(GTK_WIDGET(dialog));
  answer_from_callback(done, std::move(answer));
}

void show_file_dialog(const FileDialogRequest& request, std::function<void(json)> done) {
  // Save wins when both save and directory are set; label and title below follow the same order.
  GtkFileChooserAction action = request.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                    : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* accept = request.save ? "_Save" : request.directory ? "_Select" : "_Open";
  std::string title = !request.title.empty() ? request.title
                      : request.save         ? "Save File"
                      : request.directory    ? "Select Folder"
                                             : "Open File";
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(title.c_str(), gtk::main_window(), action, "_Cancel",
                                  GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  // When saving over an existing file, GTK asks first, and the accept response arrives only after
  // the user agrees.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.save);
  gtk_file_chooser_set_create_folders(chooser, request.save || request.directory);
  add_filters(chooser, request.filters);
  apply_default_path(chooser, request);

  auto* pending = new PendingFile{std::move(done), request.multiple};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(on_file_response), pending,
      [](gpointer data, GClosure*) { delete static_cast<PendingFile*>(data); }, GConnectFlags(0));
  gtk_widget_show(dialog);
}

}  // namespace

// Both functions return as soon as the dialog is shown; the answer comes later through `done`,
// from the GTK event loop.
NativeDialogs native_dialogs() { return NativeDialogs{show_message, show_file_dialog}; }

}  // namespace plix::shell
