// The window backend on GTK 3 + WebKitGTK: the window `main`, its web view, the application's
// own origin serving the embedded files, and the page's call bridge.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.hpp"
#include "shell/backend/gtk/gtk_print.hpp"
#include "shell/backend/gtk/main_window.hpp"
#include "shell/backend/gtk/page_memory.hpp"
#include "shell/backend/gtk/realtime_threads.hpp"
#include "shell/app_origin.hpp"
#include "shell/app_server.hpp"
#include "shell/bridge.hpp"
#include "shell/bridge_script.hpp"
#include "shell/dialog_choices.hpp"
#include "shell/page_policy.hpp"
#include "shell/transfer_request.hpp"
#include "shell/transfer_table.hpp"

namespace plix::shell {
namespace {

constexpr const char* kScheme = "plix";
constexpr const char* kMessageHandler = "plix";
// Automation on request only: a test or benchmark names a script to run in the page, whose
// reports reach the standard output through this handler.
constexpr const char* kAutomationScriptVariable = "PLIX_AUTOMATION_SCRIPT";
constexpr const char* kAutomationHandler = "plixAutomation";

// Where a page answer goes: a WebKit reply object, answered on the main thread.
struct ReplyTarget {
  WebKitScriptMessageReply* reply;
  JSCContext* js;
};

struct PendingAnswer {
  ReplyTarget target;
  bool ok;
  std::string text;
};

// The value of an answer's JSON text in the page's terms. A long string without escapes (a
// file's bytes as base64) is taken as it is; anything else is read by the engine's own parser.
JSCValue* answer_value(JSCContext* js, const std::string& json_text) {
  std::string_view text = json_text;
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
      text.find('\\', 1) == std::string_view::npos) {
    GBytes* bytes = g_bytes_new_static(text.data() + 1, text.size() - 2);
    JSCValue* value = jsc_value_new_string_from_bytes(js, bytes);
    g_bytes_unref(bytes);
    return value;
  }
  JSCValue* value = jsc_value_new_from_json(js, json_text.c_str());
  jsc_context_clear_exception(js);
  return value;
}

// Resolves the page's call with {ok: value} or {err: text}, as one structured value: the page
// reads it without parsing any text.
gboolean deliver_answer(gpointer data) {
  auto* answer = static_cast<PendingAnswer*>(data);
  JSCContext* js = answer->target.js;
  const char* field = "ok";
  JSCValue* value = answer->ok ? answer_value(js, answer->text) : nullptr;
  if (!value) {
    // Error texts may quote a path that is not UTF-8; such bytes are shown as U+FFFD.
    field = "err";
    std::string error = answer->ok ? std::string("the host's answer is not JSON") : answer->text;
    value = answer_value(
        js, nlohmann::json(error).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  JSCValue* envelope = jsc_value_new_object(js, nullptr, nullptr);
  jsc_value_object_set_property(envelope, field, value);
  webkit_script_message_reply_return_value(answer->target.reply, envelope);
  g_object_unref(envelope);
  g_object_unref(value);
  webkit_script_message_reply_unref(answer->target.reply);
  g_object_unref(js);
  delete answer;
  return G_SOURCE_REMOVE;
}

Reply reply_to(WebKitScriptMessageReply* reply, JSCContext* js) {
  auto target = std::make_shared<ReplyTarget>(
      ReplyTarget{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(js))});
  return Reply([target](bool ok, std::string text) {
    // Answers may come from worker threads; WebKit objects are touched on the main thread only.
    auto* answer = new PendingAnswer{*target, ok, std::move(text)};
    g_main_context_invoke(nullptr, deliver_answer, answer);
  });
}

}  // namespace

struct App::State {
  config::AppContext context;
  PluginRegistry plugins;
  std::unique_ptr<Bridge> bridge;
  std::shared_ptr<TransferTable> transfers;
  std::unique_ptr<AppServer> server;
  WebKitWebContext* web = nullptr;
  WebKitUserContentManager* content = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // Known only to the bridge script in the top frame; a call without it is refused.
  std::string bridge_token;
  // The user is told once per run that the page was brought back.
  bool told_of_page_restart = false;
  // The page's calls not yet answered; answered with an error should the page's process end.
  std::vector<Reply::Pending> unanswered;

  State(config::AppContext ctx, PluginRegistry registry)
      : context(std::move(ctx)), plugins(std::move(registry)) {}
  ~State() {
    if (content) g_object_unref(content);
    if (web) g_object_unref(web);
  }
};

namespace {

// Answers a request with a status and a body: the file bytes, the error text.
void finish_request(WebKitURISchemeRequest* request, guint status, const char* reason,
                    std::string body, const char* content_type) {
  auto* body_owner = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body_owner->data(), body_owner->size(),
      [](gpointer owner) { delete static_cast<std::string*>(owner); }, body_owner);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, content_type);
  // The page's own fetches read the type from the headers.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type);
  if (const char* policy = page_security_policy(content_type)) {
    soup_message_headers_replace(headers, "Content-Security-Policy", policy);
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

constexpr const char* kPlainText = "text/plain; charset=utf-8";

struct PendingTransferAnswer {
  WebKitURISchemeRequest* request;
  TransferResponse response;
};

gboolean deliver_transfer_answer(gpointer data) {
  auto* answer = static_cast<PendingTransferAnswer*>(data);
  TransferResponse& response = answer->response;
  finish_request(answer->request, static_cast<guint>(response.status), response.reason.c_str(),
                 std::move(response.body), response.content_type.c_str());
  g_object_unref(answer->request);
  delete answer;
  return G_SOURCE_REMOVE;
}

// A request's body as the web view hands it over.
class RequestBody final : public BodyStream {
 public:
  explicit RequestBody(GInputStream* stream) : stream_(stream) {}
  ~RequestBody() override { g_object_unref(stream_); }
  RequestBody(const RequestBody&) = delete;
  RequestBody& operator=(const RequestBody&) = delete;
  // WebKit holds a typed array's bytes in memory: reading them does not wait on anything.
  std::ptrdiff_t read(char* into, std::size_t room) override {
    return g_input_stream_read(stream_, into, room, nullptr, nullptr);
  }

 private:
  GInputStream* stream_;
};

std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  if (!value) return std::nullopt;
  return std::string_view(value);
}

// The bytes of a promised transfer (see answer_transfer). The request's body is asked of the
// web view only once the request has proved that the bridge sent it: WebKit's own reading of a
// body that holds a Blob ends the whole program.
void receive_transfer(WebKitURISchemeRequest* request, App::State& state, std::string_view path) {
  if (!state.transfers) {
    finish_request(request, 404, "Not Found", "not found", kPlainText);
    return;
  }
  const char* page = state.view ? webkit_web_view_get_uri(state.view) : nullptr;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const std::string bridge_header(kBridgeTokenHeader);
  TransferRequest described{method ? method : "", path.substr(kTransferPath.size()),
                            webkit_uri_scheme_request_get_web_view(request) == state.view &&
                                origin_of(page ? page : "") == kAppOrigin,
                            header(headers, "Origin"), header(headers, bridge_header.c_str())};
  auto* held = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
  answer_transfer(
      *state.transfers, kAppOrigin, state.bridge_token, described,
      [request]() -> std::unique_ptr<BodyStream> {
        GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
        if (!stream) return nullptr;
        return std::make_unique<RequestBody>(stream);
      },
      [held](TransferResponse response) {
        // Answers may come from worker threads; WebKit objects are touched on the main
        // thread only (called at once when this is the main thread).
        g_main_context_invoke(nullptr, deliver_transfer_answer,
                              new PendingTransferAnswer{held, std::move(response)});
      });
}

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<App::State*>(data);
  std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (path.starts_with(kTransferPath)) {
    // Never the embedded files' fallback page: this address is the transfers' alone.
    if (origin_of(uri) == kAppOrigin) {
      receive_transfer(request, *state, path);
    } else {
      finish_request(request, 404, "Not Found", "not found", kPlainText);
    }
    return;
  }
  auto file = state->server->file({uri, path, "GET"});
  if (!file) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", uri.data());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  finish_request(request, static_cast<guint>(file->status), file->reason.c_str(),
                 std::move(file->body), file->content_type.c_str());
}

constexpr const char* kNotTheAppsPage =
    "call refused: only the application's own page in the window main may call the host";

// The UTF-8 text of a string value, NUL characters included; no value for anything else.
std::optional<std::string> text_of(JSCValue* value) {
  if (!value || !jsc_value_is_string(value)) return std::nullopt;
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string out(data ? data : "", size);
  g_bytes_unref(bytes);
  return out;
}

// The characters of a string value, counted without converting it; each is at least one byte
// of UTF-8.
std::size_t length_of(JSCValue* value) {
  if (!jsc_value_is_string(value)) return 0;
  JSCValue* length = jsc_value_object_get_property(value, "length");
  double count = jsc_value_to_double(length);
  g_object_unref(length);
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// A call is JSON text, or {call: JSON text, bulk: {name: long text}} when it has long text
// arguments. The long texts are counted before any is read, so an oversize call is refused
// unread; the bridge checks the exact size once they are read.
std::optional<std::string> read_call(JSCValue* value, const std::string& token, std::string& text,
                                     std::vector<BulkText>& bulk) {
  const std::string malformed = "call refused: malformed bridge message";
  if (!jsc_value_is_object(value) || jsc_value_is_array(value)) return kNotTheAppsPage;
  JSCValue* call = jsc_value_object_get_property(value, "call");
  JSCValue* fields = jsc_value_object_get_property(value, "bulk");
  std::optional<std::string> refusal;
  gchar** names = jsc_value_is_object(fields) && !jsc_value_is_array(fields)
                      ? jsc_value_object_enumerate_properties(fields)
                      : nullptr;
  std::vector<JSCValue*> texts;
  std::size_t count = jsc_value_is_string(call) ? length_of(call) : 0;
  for (gchar** name = names; name && *name; ++name) {
    texts.push_back(jsc_value_object_get_property(fields, *name));
    count += length_of(texts.back());
  }
  JSCValue* sent_token = jsc_value_object_get_property(value, "token");
  const bool has_bulk = !jsc_value_is_undefined(fields);
  if (auto oversize = size_refusal(count)) {
    refusal = std::move(oversize);
  } else if (text_of(sent_token) != token) {
    refusal = kNotTheAppsPage;
  } else if (has_bulk && !names) {
    refusal = malformed;
  } else if (auto call_text = text_of(call)) {
    text = std::move(*call_text);
    for (std::size_t i = 0; i < texts.size() && !refusal; ++i) {
      auto field = text_of(texts[i]);
      if (field) {
        bulk.push_back({names[i], std::move(*field)});
      } else {
        refusal = malformed;
      }
    }
  } else {
    refusal = malformed;
  }
  for (JSCValue* field : texts) g_object_unref(field);
  g_object_unref(sent_token);
  g_strfreev(names);
  g_object_unref(fields);
  g_object_unref(call);
  return refusal;
}

void remember_unanswered(App::State& state, const Reply& reply) {
  std::erase_if(state.unanswered, [](const Reply::Pending& call) { return !call.open(); });
  state.unanswered.push_back(reply.pending());
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* state = static_cast<App::State*>(data);
  Reply answer = reply_to(reply, jsc_value_get_context(value));
  remember_unanswered(*state, answer);
  const char* page = state->view ? webkit_web_view_get_uri(state->view) : nullptr;
  std::string origin = origin_of(page ? page : "");
  // Only the application's own page is read at all.
  if (origin != state->bridge->app_origin()) {
    state->bridge->handle({"", kMainWindowLabel, origin}, answer);
    return TRUE;
  }
  std::string text;
  std::vector<BulkText> bulk;
  if (auto refusal = read_call(value, state->bridge_token, text, bulk)) {
    answer.reject(std::move(*refusal));
    return TRUE;
  }
  state->bridge->handle({text, kMainWindowLabel, origin, std::move(bulk)}, answer);
  return TRUE;
}

// A fresh random token for the run, as hexadecimal text.
std::string new_bridge_token() {
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", g_random_int());
    token += part;
  }
  return token;
}

// The page's process ended (it crashed or was killed): the window would never answer again.
// The application's page is loaded anew, and the user is told once.
void on_web_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                              gpointer data) {
  auto* state = static_cast<App::State*>(data);
  g_warning("the page's process ended (%s); loading the page again",
            reason == WEBKIT_WEB_PROCESS_CRASHED          ? "crashed"
            : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
                                                          : "ended");
  for (const Reply::Pending& call : state->unanswered) call.reject(kPageEndedAnswer);
  state->unanswered.clear();
  std::string start = std::string(kAppOrigin) + "/" + state->context.config.windows.front().url;
  webkit_web_view_load_uri(view, start.c_str());
  if (!state->told_of_page_restart && state->window) {
    state->told_of_page_restart = true;
    GtkWidget* note = gtk_message_dialog_new(
        GTK_WINDOW(state->window), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
        GTK_BUTTONS_OK, "%s", kPageRestartedNote);
    g_signal_connect(note, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(note);
  }
}

void on_automation_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("%s\n", text);
  std::fflush(stdout);
  g_free(text);
}

// A frame's document made from the page's own bytes (blob:, data:) could run script of the
// page's choosing beside the bridge; no frame shows one. The window itself may.
bool refuse_made_frame_document(WebKitPolicyDecision* decision) {
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) return false;
  const char* uri =
      webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response_decision));
  if (!refused_frame_document(uri ? uri : "", false)) return false;
  webkit_policy_decision_ignore(decision);
  return true;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return refuse_made_frame_document(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string_view target = uri ? uri : "";
  // Only the window `main` exists, and it never leaves the application's own origin.
  const bool gesture = webkit_navigation_action_is_user_gesture(action);
  Navigation verdict = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION
                           ? navigation_for(target, kAppOrigin, gesture)
                           : new_window_for(target, kAppOrigin, gesture);
  if (verdict == Navigation::stay) return FALSE;
  if (verdict == Navigation::open_outside) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
      g_warning("cannot open %s: %s", uri, error->message);
      g_error_free(error);
    }
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A download the page starts (a file it offers under a name) is saved where the user says in the
// native save dialog, which proposes the page's name; Cancel writes nothing. No download goes to
// a folder of WebKit's choosing unasked.
gboolean on_download_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new("Save File", gtk::main_window(),
                                                  GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT,
                                                  nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  if (const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
    gtk_file_chooser_set_current_folder(chooser, downloads);
  }
  if (suggested && *suggested) gtk_file_chooser_set_current_name(chooser, suggested);
  gchar* path = nullptr;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    path = gtk_file_chooser_get_filename(chooser);
  }
  gtk_widget_destroy(dialog);
  if (!path) {
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, path);
  g_free(path);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_download_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer) {
                     // A cancelled download is the user's answer, not a failure to report.
                     if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR,
                                          WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
                       g_warning("download failed: %s", error->message);
                     }
                   }),
                   nullptr);
}

void add_script(WebKitUserContentManager* content, const std::string& source,
                WebKitUserScriptInjectionTime when) {
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, when, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// A machine without a GPU render node can only emulate GL on the CPU; there the page is painted
// directly, which reaches the first frame sooner and spares both processes the software GL
// driver. A user's own GDK_GL or WEBKIT_DISABLE_DMABUF_RENDERER setting is kept.
bool has_gpu() {
  GDir* devices = g_dir_open("/dev/dri", 0, nullptr);
  if (!devices) return false;
  bool found = false;
  for (const char* name; !found && (name = g_dir_read_name(devices));) {
    found = g_str_has_prefix(name, "renderD");
  }
  g_dir_close(devices);
  return found;
}

std::string app_folder(const gchar* base, const std::string& identifier) {
  gchar* path = g_build_filename(base, identifier.c_str(), nullptr);
  std::string out = path;
  g_free(path);
  return out;
}

}  // namespace

App::App(std::unique_ptr<State> state) : state_(std::move(state)) {}
App::~App() = default;

Result<std::unique_ptr<App>> AppBuilder::build(config::AppContext context) && {
  using Built = Result<std::unique_ptr<App>>;
  // Read by GTK when it opens the display and by WebKit when it creates its context.
  const bool gpu = has_gpu();
  if (!gpu) {
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return Built::failure(std::string("cannot open the display") +
                          (display ? std::string(" ") + display : std::string()));
  }
  if (context.config.windows.empty() || !context.files) {
    return Built::failure("the configuration holds no window or no embedded files");
  }
  auto state = std::make_unique<App::State>(std::move(context), std::move(plugins_));
  App::State& s = *state;
  const config::WindowSettings& main = s.context.config.windows.front();
  const std::string& identifier = s.context.config.identity.identifier;

  // The web view's storage lives in the application's data folder, so the page's local
  // storage survives a restart.
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", app_folder(g_get_user_data_dir(), identifier).c_str(),
      "base-cache-directory", app_folder(g_get_user_cache_dir(), identifier).c_str(), nullptr);
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(pressure, gtk::kPageMemoryPollSeconds);
  s.web = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                          "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  g_object_unref(data);
  webkit_web_context_register_uri_scheme(s.web, kScheme, serve_request, &s, nullptr);
  // For as long as the program runs (see realtime_threads.hpp).
  g_timeout_add_seconds(gtk::kRealtimeLookSeconds, [](gpointer) -> gboolean {
    gtk::end_realtime_threads();
    return G_SOURCE_CONTINUE;
  }, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(s.web);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  g_signal_connect(s.web, "download-started", G_CALLBACK(on_download_started), nullptr);

  s.transfers = std::move(transfers_);
  s.server = std::make_unique<AppServer>(std::string(kAppOrigin), *s.context.files);
  s.bridge = std::make_unique<Bridge>(std::string(kAppOrigin), s.plugins, std::move(access_),
                                      std::move(handler_), std::move(scope_));
  s.content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(s.content, kMessageHandler,
                                                                         nullptr);
  g_signal_connect(s.content,
                   (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(on_message), &s);
  s.bridge_token = new_bridge_token();
  add_script(s.content, bridge_script(kWebKitChannel, s.bridge_token, kAppOrigin),
             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  for (const auto& script : s.plugins.init_scripts()) {
    add_script(s.content, script, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  }

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  if (!gpu) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  if (const char* script_file = g_getenv(kAutomationScriptVariable)) {
    gchar* source = nullptr;
    GError* error = nullptr;
    if (!g_file_get_contents(script_file, &source, nullptr, &error)) {
      std::string why = error->message;
      g_error_free(error);
      g_object_unref(settings);
      return Built::failure("cannot read the automation script: " + why);
    }
    webkit_user_content_manager_register_script_message_handler(s.content, kAutomationHandler);
    g_signal_connect(s.content,
                     (std::string("script-message-received::") + kAutomationHandler).c_str(),
                     G_CALLBACK(on_automation_report), nullptr);
    add_script(s.content, source, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
    g_free(source);
  }

  s.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", s.web,
                                        "user-content-manager", s.content, "settings", settings,
                                        nullptr));
  g_object_unref(settings);
  g_signal_connect(s.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  gtk::handle_printing(s.view, s.content, std::string(kAppOrigin));
  g_signal_connect(s.view, "web-process-terminated", G_CALLBACK(on_web_process_ended), &s);
  // The first load starts the web process; it starts now, so that it comes up while the
  // window is being built.
  std::string start = std::string(kAppOrigin) + "/" + main.url;
  webkit_web_view_load_uri(s.view, start.c_str());

  s.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(s.window), main.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(s.window), main.width, main.height);
  gtk_window_set_resizable(GTK_WINDOW(s.window), main.resizable);
  gtk_window_set_decorated(GTK_WINDOW(s.window), main.decorations);
  if (s.context.default_window_icon) {
    GdkPixbuf* icon = gdk_pixbuf_new_from_data(
        s.context.default_window_icon->data(), GDK_COLORSPACE_RGB, TRUE, 8, config::kWindowIconSize,
        config::kWindowIconSize, config::kWindowIconSize * 4, nullptr, nullptr);
    gtk_window_set_icon(GTK_WINDOW(s.window), icon);
    g_object_unref(icon);
  }
  gtk_container_add(GTK_CONTAINER(s.window), GTK_WIDGET(s.view));
  gtk::main_window() = GTK_WINDOW(s.window);
  // Closing the window ends the event loop, and with it the program.
  g_signal_connect(s.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) {
                     gtk::main_window() = nullptr;
                     gtk_main_quit();
                   }),
                   nullptr);

  if (main.visible) gtk_widget_show_all(s.window);
  return Built(std::make_unique<App>(std::move(state)));
}

void App::run() { gtk_main(); }

}  // namespace plix::shell
