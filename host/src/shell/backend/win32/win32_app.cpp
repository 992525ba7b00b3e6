// The window backend on Win32 + WebView2: the window `main`, its web view, the application's
// own origin served from the embedded files, and the page's call bridge. What the page is
// answered comes from the shared shell code (bridge, server, navigation policy); this file only
// carries the web view's events to it and its answers back.
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <WebView2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.hpp"
#include "shell/app_origin.hpp"
#include "shell/app_server.hpp"
#include "shell/backend/win32/win32_support.hpp"
#include "shell/bridge.hpp"
#include "shell/bridge_script.hpp"
#include "shell/dialog_choices.hpp"
#include "shell/native_services.hpp"
#include "shell/page_policy.hpp"
#include "shell/posted_call.hpp"
#include "shell/transfer_request.hpp"

namespace plix::shell {

namespace win32 {
// Defined in win32_dialogs.cpp and declared by hand here, so the two signatures must be changed
// together or the program no longer links.
std::optional<std::wstring> ask_download_path(const std::wstring& suggested);
}

namespace {

using win32::Com;
using win32::Handler;
using win32::take;
using win32::utf8;
using win32::wide;

constexpr const wchar_t* kWindowClass = L"PlixCardwrightMain";
constexpr const char* kLoaderName = "WebView2Loader.dll";
constexpr const char* kRuntimeAddress = "https://go.microsoft.com/fwlink/p/?LinkId=2124703";
// For the tests under Wine: every print of the page goes into this PDF file, without a dialog.
constexpr const char* kPrintToFileVariable = "PLIX_PRINT_TO_FILE";

// The page names the paper of its next print through the bridge's channel, as it does to the
// GTK backend's `plixPrintPage` handler; and it hears of each print's end as it does there.
constexpr const char* kPrintScript = R"JS(
(() => {
  if (window !== window.top || !window.__PLIX_HOST__) return;
  const finished = () => {
    window.__PLIX_PRINTS_FINISHED__ = (window.__PLIX_PRINTS_FINISHED__ || 0) + 1;
    window.dispatchEvent(new CustomEvent('plix-print-finished'));
  };
  // The print of a frame returns once its dialog has closed: then the print is over.
  const watchFrames = () => {
    for (const frame of document.querySelectorAll('iframe')) {
      let view;
      try { view = frame.contentWindow; } catch { continue; }
      if (!view || view.__plixWatched) continue;
      const print = view.print.bind(view);
      view.print = () => { try { print(); } finally { finished(); } };
      view.__plixWatched = true;
    }
  };
  const postMessage = (page) => { watchFrames(); return window.__PLIX_HOST__.invoke('plix:print_page', page); };
  window.webkit = Object.freeze({ messageHandlers: Object.freeze({ plixPrintPage: Object.freeze({ postMessage }) }) });
})();
)JS";

using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(
    PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
using AvailableVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

// The loader beside the executable, and the runtime it finds; the message names what is
// missing and where to get it.
struct Loader {
  // `create` points into this library, and recover may call it long after the start, so the
  // library must stay loaded for as long as the window lives.
  HMODULE module = nullptr;
  CreateEnvironment create = nullptr;
  // Empty when the loader and a runtime were found; otherwise the full text for the user, with
  // which AppBuilder::build ends the program.
  std::string problem;
};

// Takes the executable's full path and cuts it at the last separator: C:\Apps\Plix\plix.exe gives
// C:\Apps\Plix. Should the system give no path, the text is empty, no separator is found and the
// answer is the current folder.
std::wstring own_folder() {
  wchar_t path[MAX_PATH * 4] = {};
  DWORD size = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  std::wstring out(path, size);
  auto slash = out.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : out.substr(0, slash);
}

// Checks in three steps: the library loads, it has both entry points, and it finds an installed
// runtime. The first step that fails fills `problem`; after that the caller must not use `create`.
Loader load_webview2() {
  Loader out;
  std::wstring path = own_folder() + L"\\" + wide(kLoaderName);
  // Loading by path rather than by bare name takes the copy beside the executable, and the flag
  // makes the system look for that library's own dependencies in the same folder.
  out.module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!out.module) {
    out.problem = std::string(kLoaderName) + " is missing from the program's folder (" +
                  utf8(own_folder()) + "). Install PLIX CARDWRIGHT again to bring it back.";
    return out;
  }
  // The step through void* keeps the compiler from warning about a cast between unrelated function
  // types.
  auto version = reinterpret_cast<AvailableVersion>(reinterpret_cast<void*>(
      GetProcAddress(out.module, "GetAvailableCoreWebView2BrowserVersionString")));
  out.create = reinterpret_cast<CreateEnvironment>(reinterpret_cast<void*>(
      GetProcAddress(out.module, "CreateCoreWebView2EnvironmentWithOptions")));
  if (!version || !out.create) {
    out.problem = std::string(kLoaderName) + " in the program's folder is not the WebView2 loader. "
                  "Install PLIX CARDWRIGHT again to bring it back.";
    return out;
  }
  LPWSTR found = nullptr;
  // A null folder asks for the runtime installed on the computer. A call that succeeds without
  // giving a version string counts as not installed too.
  if (FAILED(version(nullptr, &found)) || !found) {
    out.problem =
        "PLIX CARDWRIGHT needs the Microsoft Edge WebView2 Runtime, which is not installed on "
        "this computer. Download the Evergreen runtime from Microsoft at " +
        std::string(kRuntimeAddress) + " , install it, and start PLIX CARDWRIGHT again.";
  }
  take(found);
  return out;
}

// Callers rely on this not returning: on_web_view, for one, uses its pointer right after the check
// that leads here. std::exit does not unwind the stack, so the destructors of the callers' locals
// do not run.
[[noreturn]] void stop_with_message(const std::string& message) {
  if (win32::messages_to_stderr()) {
    std::fprintf(stderr, "PLIX CARDWRIGHT cannot start: %s\n", message.c_str());
    std::fflush(stderr);
  } else {
    MessageBoxW(nullptr, wide(message).c_str(), L"PLIX CARDWRIGHT cannot start",
                MB_OK | MB_ICONERROR);
  }
  std::exit(1);
}

// For the identifier com.example.cards this gives com.example.cards\EBWebView under the user's
// local application data, or under the program's folder where the system names no such place.
std::wstring user_data_folder(const std::string& identifier) {
  PWSTR local = nullptr;
  std::wstring base;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local))) base = local;
  // The buffer is the caller's to free whether or not the call succeeded, and freeing null does
  // nothing.
  CoTaskMemFree(local);
  if (base.empty()) base = own_folder();
  std::wstring folder = base + L"\\" + wide(identifier);
  // The result is not looked at because the call also fails when the folder exists already, which
  // is the usual case after the first start.
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\EBWebView";
}

// A request's body as the web view hands it over.
class RequestBody final : public BodyStream {
 public:
  // Takes over the caller's reference, so the stream lives as long as this object, even after the
  // request's event is over.
  explicit RequestBody(Com<IStream> stream) : stream_(std::move(stream)) {}
  // Gives the number of bytes read, 0 at the end of the body and -1 on failure. A short read at
  // the end is a success code in COM and so passes the check. The cap of 1 GiB keeps `room` within
  // the 32 bits of ULONG: without it a room of exactly 4 GiB would become 0 and look like the end
  // of the body.
  std::ptrdiff_t read(char* into, std::size_t room) override {
    ULONG got = 0;
    HRESULT read = stream_->Read(into, static_cast<ULONG>(std::min<std::size_t>(room, 1u << 30)), &got);
    if (FAILED(read)) return -1;
    return static_cast<std::ptrdiff_t>(got);
  }

 private:
  Com<IStream> stream_;
};

}  // namespace

// The window's user data and the web view's callbacks hold this object's plain address, so it must
// not be moved or copied once build has made it, and must outlive the window. Members are
// destroyed from last to first: the web view goes before its controller and environment, and the
// bridge before the plugins and the context.
struct App::State {
  config::AppContext context;
  PluginRegistry plugins;
  std::unique_ptr<Bridge> bridge;
  std::unique_ptr<AppServer> server;
  // May be null; requests under the transfer path are then answered as not found.
  std::shared_ptr<TransferTable> transfers;
  Loader loader;
  HWND window = nullptr;
  std::wstring data_folder;
  // These three are filled by callbacks some time after the window exists, and are empty again
  // while recover waits for a new browser. Code that can run in between must test them first.
  Com<ICoreWebView2Environment> environment;
  Com<ICoreWebView2Controller> controller;
  Com<ICoreWebView2> view;
  // Made once for the run. The page gets it through the bridge script; on_message and the transfer
  // requests hand it on to be compared with what the page sent.
  std::string bridge_token;
  // Kept for the whole run because the web view that recover makes after a lost browser needs them
  // again, in the same order.
  std::vector<std::string> init_scripts;
  bool told_of_page_restart = false;
  // The page's calls not yet answered; answered with an error should the page's process end.
  std::vector<Reply::Pending> unanswered;
  // The paper the page named for its next print, in millimetres.
  std::optional<std::pair<double, double>> next_page;

  State(config::AppContext ctx, PluginRegistry registry)
      : context(std::move(ctx)), plugins(std::move(registry)) {}

  // For a window whose url is index.html this is the origin followed by /index.html. It needs at
  // least one configured window, which build has checked.
  std::wstring start_address() const {
    return wide(std::string(kAppOrigin) + "/" + context.config.windows.front().url);
  }
  // The address of the document shown at this moment, or empty text while there is no web view.
  std::string page() const {
    LPWSTR source = nullptr;
    if (!view || FAILED(view->get_Source(&source))) return {};
    return take(source);
  }
};

namespace {

// Declared ahead because the two need each other: recover makes a new web view, and the handlers
// of that web view call recover.
void create_web_view(App::State& state);

// The page's process ended, or the browser's: the window would never answer again. The calls
// the page waits for are answered with an error, the page is loaded anew (with a new browser
// where that one ended), and the user is told once.
void recover(App::State& state, bool browser_gone) {
  for (const Reply::Pending& call : state.unanswered) call.reject(kPageEndedAnswer);
  // Emptied so that a second failure does not reject the same calls again.
  state.unanswered.clear();
  std::fprintf(stderr, "the page's process ended (%s); loading the page again\n",
               browser_gone ? "browser" : "page");
  if (browser_gone) {
    // Close comes while the controller is still held; then the references are dropped. With the
    // members empty, a resize or a late answer that arrives before the new web view is ready finds
    // nothing to use and is skipped.
    if (state.controller) state.controller->Close();
    state.view = Com<ICoreWebView2>();
    state.controller = Com<ICoreWebView2Controller>();
    state.environment = Com<ICoreWebView2Environment>();
    create_web_view(state);
  } else if (state.view) {
    // Here the web view itself survives with its handlers and scripts, so loading the start
    // address is enough.
    state.view->Navigate(state.start_address().c_str());
  }
  if (!state.told_of_page_restart) {
    // Set before the message is asked for: its box runs a message loop, and another failure during
    // that time must not bring up a second one.
    state.told_of_page_restart = true;
    native_dialogs().message({kPageRestartedNote, "", "warning", "Ok"}, [](std::string) {});
  }
}

// Answers a call of the page with {id, ok} or {id, err}, on the window's thread, while the
// application's page is still the one shown.
Reply reply_to(App::State& state, nlohmann::json id) {
  // The web view may be used on its own thread only, while a reply can be completed elsewhere, so
  // the answer goes through the window's task queue. The id is kept in the closure so that the
  // page can match the answer to its call.
  return Reply([&state, id = std::move(id)](bool ok, std::string text) {
    win32::post_task([&state, id, ok, text = std::move(text)] {
      // Checked when the answer is delivered, not when the call came in: by then the web view may
      // be gone or may show something else.
      if (!state.view || origin_of(state.page()) != kAppOrigin) return;
      state.view->PostWebMessageAsJson(wide(posted_answer(id, ok, text)).c_str());
    });
  });
}

// Takes a message through its checks in a fixed order: the sender's origin, then its form and
// token, then its id. What passes is either the page's print request, settled here, or a command
// for the bridge. The call is listed as unanswered before it is refused or handled, so recover can
// answer it if the page's process ends first.
void on_message(App::State& state, ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR source = nullptr;
  args->get_Source(&source);
  std::string origin = origin_of(take(source));
  // Only the application's own page is read at all; another origin's message is not answered.
  if (origin != kAppOrigin) {
    std::fprintf(stderr, "bridge: message from %s left unanswered\n", origin.c_str());
    return;
  }
  LPWSTR json_text = nullptr;
  if (FAILED(args->get_WebMessageAsJson(&json_text))) return;
  PostedCall call;
  auto refusal = read_posted_call(take(json_text), state.bridge_token, call);
  // Without an id the page could not match an answer to its call, so nothing is sent, not even a
  // refusal.
  if (call.id.is_null()) return;
  Reply answer = reply_to(state, call.id);
  // Calls answered since the last message are dropped here; otherwise the list would grow for as
  // long as the program runs.
  std::erase_if(state.unanswered, [](const Reply::Pending& pending) { return !pending.open(); });
  state.unanswered.push_back(answer.pending());
  if (refusal) {
    answer.reject(std::move(*refusal));
    return;
  }
  // The paper of the next print (see kPrintScript): the page's own channel, not a command.
  auto parsed = nlohmann::json::parse(call.text, nullptr, false);
  // Text that is not JSON parses to a discarded value, which is no object, so it goes on to the
  // bridge like an ordinary command.
  if (parsed.is_object() && parsed.value("cmd", "") == "plix:print_page") {
    // If `args` is missing, this lookup adds it as null. The lengths below then come out as 0 and
    // the request is refused.
    const auto& page = parsed["args"];
    // A missing or non-numeric length becomes 0, which lies outside the accepted range, so the one
    // range check below also covers malformed input.
    auto length = [&page](const char* name) {
      return page.is_object() && page.contains(name) && page[name].is_number()
                 ? page[name].get<double>()
                 : 0.0;
    };
    double width = length("width"), height = length("height");
    // A4, 210 by 297, passes; a page that names its width alone has a height of 0 and is refused.
    // Both limits themselves are accepted.
    if (width < 10 || width > 2000 || height < 10 || height > 2000) {
      answer.reject("print page: width and height must be numbers of millimetres from 10 to 2000");
      return;
    }
    state.next_page = {width, height};
    // Answered before the printing below, so the page learns that its paper was accepted, not that
    // a print has finished.
    answer.resolve(true);
    const char* file = std::getenv(kPrintToFileVariable);
    auto printing = state.view.as<ICoreWebView2_7>(IID_ICoreWebView2_7);
    // Needs the variable set to a non-empty name and a runtime that offers this interface;
    // otherwise nothing is printed from here.
    if (file && *file && printing) {
      // Test printing: the page's print goes into the file on the paper it named, edge to edge.
      Com<ICoreWebView2PrintSettings> settings;
      auto environment = state.environment.as<ICoreWebView2Environment6>(IID_ICoreWebView2Environment6);
      if (environment) environment->CreatePrintSettings(settings.put());
      if (settings) {
        // The settings count in inches: 210 mm becomes about 8.27 and 297 mm about 11.69.
        settings->put_PageWidth(width / 25.4);
        settings->put_PageHeight(height / 25.4);
        settings->put_MarginTop(0);
        settings->put_MarginBottom(0);
        settings->put_MarginLeft(0);
        settings->put_MarginRight(0);
        settings->put_ShouldPrintBackgrounds(TRUE);
      }
      auto* done = new Handler<ICoreWebView2PrintToPdfCompletedHandler, HRESULT, BOOL>(
          [](HRESULT, BOOL ok) {
            std::fprintf(stderr, "print to file: %s\n", ok ? "written" : "failed");
            return S_OK;
          });
      printing->PrintToPdf(wide(file).c_str(), settings.get(), done);
      // The web view holds its own reference to the handler until the print ends, so the one from
      // `new` is given back at once. The event handlers in on_web_view follow the same pattern.
      done->Release();
    }
    return;
  }
  // The bulk data is moved out, so `call` must not be used for it after this line.
  state.bridge->handle({call.text, kMainWindowLabel, origin, std::move(call.bulk)}, answer);
}

// Turns an answer of the shared code into a web view response and puts it on the request. It runs
// directly for files and from a posted task for transfers, in both cases on the window's thread.
void respond(App::State& state, ICoreWebView2WebResourceRequestedEventArgs* args,
             PageResponse answer) {
  // The stream makes its own copy of the bytes, so `answer` may go when this function returns
  // although the web view reads the body later.
  Com<IStream> body(SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                      static_cast<UINT>(answer.body.size())));
  std::string headers = "Content-Type: " + answer.content_type;
  // The web view wants the headers as one text with a line break between them and none at the end,
  // hence the break in front of each further header.
  for (const auto& [name, value] : answer.headers) headers += "\r\n" + name + ": " + value;
  Com<ICoreWebView2WebResourceResponse> response;
  // The environment can be gone when a transfer's answer arrives after the browser ended; the
  // request then gets no response from here.
  if (state.environment &&
      SUCCEEDED(state.environment->CreateWebResourceResponse(
          body.get(), answer.status, wide(answer.reason).c_str(), wide(headers).c_str(),
          response.put()))) {
    args->put_Response(response.get());
  }
}

// Splits the requests to the application's origin in two: embedded files are answered before this
// returns, transfers later under a deferral. Returning without a response leaves the request to
// the web view itself.
void on_resource_requested(App::State& state, ICoreWebView2WebResourceRequestedEventArgs* args) {
  Com<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put()))) return;
  LPWSTR uri_text = nullptr, method_text = nullptr;
  request->get_Uri(&uri_text);
  request->get_Method(&method_text);
  const std::string uri = take(uri_text), method = take(method_text);
  if (origin_of(uri) != kAppOrigin) return;
  // What follows the origin, without query or fragment: /ui/main.css?v=2 becomes /ui/main.css.
  // Without either mark the whole rest is kept, and an address that is the bare origin becomes a
  // single slash.
  std::string path = uri.substr(kAppOrigin.size());
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty()) path = "/";
  if (!AppServer::is_transfer(path)) {
    auto file = state.server->file({uri, path, method});
    // An unknown file gets an explicit not-found answer, so the request does not go on to the
    // network.
    respond(state, args, file ? std::move(*file) : AppServer::not_found());
    return;
  }
  Com<ICoreWebView2HttpRequestHeaders> headers;
  request->get_Headers(headers.put());
  // Keeps a missing header (no value) apart from one that is present but empty.
  auto header = [&headers](const wchar_t* name) -> std::optional<std::string> {
    LPWSTR value = nullptr;
    if (!headers || FAILED(headers->GetHeader(name, &value)) || !value) return std::nullopt;
    return take(value);
  };
  const std::optional<std::string> sender = header(L"Origin");
  const std::optional<std::string> bridge = header(wide(kBridgeTokenHeader).c_str());
  if (!state.transfers) {
    respond(state, args, AppServer::not_found());
    return;
  }
  const std::string page = state.page();
  // Holds views into `path`, `sender` and `bridge`, not copies, so these locals must stay
  // unchanged and alive for the whole call below. The transfer's own part is what follows the
  // prefix, whose presence is_transfer has confirmed.
  TransferRequest described{method, std::string_view(path).substr(kTransferPath.size()),
                            origin_of(page) == kAppOrigin,
                            sender ? std::optional<std::string_view>(*sender) : std::nullopt,
                            bridge ? std::optional<std::string_view>(*bridge) : std::nullopt};
  // The answer may come later, from any thread: the request waits under a deferral.
  Com<ICoreWebView2Deferral> deferral;
  // The deferral has to be taken before this handler returns; without it the web view would treat
  // the request as settled at that point.
  args->GetDeferral(deferral.put());
  // The event lends its arguments for the length of the callback, and Com takes over a reference
  // without adding one. The extra reference is what `held` gives back later.
  args->AddRef();
  Com<ICoreWebView2WebResourceRequestedEventArgs> held(args);
  answer_transfer(
      *state.transfers, kAppOrigin, state.bridge_token, described,
      [&request]() -> std::unique_ptr<BodyStream> {
        // The body is opened when the shared code asks for it. This callable refers to the local
        // `request`, so it may be called only until on_resource_requested returns; the stream it
        // hands out has its own reference and may live longer.
        Com<IStream> stream;
        if (FAILED(request->get_Content(stream.put())) || !stream) return nullptr;
        return std::make_unique<RequestBody>(stream);
      },
      [&state, held, deferral](TransferResponse response) {
        // Brings the answer back to the window's thread. The captured references keep the
        // arguments and the deferral alive until then.
        win32::post_task([&state, held, deferral, response = std::move(response)]() mutable {
          respond(state, held.get(), AppServer::from(std::move(response)));
          // Must follow respond: completing the deferral lets the request go on with whatever
          // response is set by then.
          if (deferral) deferral->Complete();
        });
      });
}

// Only the window `main` exists, and it never leaves the application's own origin; outside
// links the user follows go to the default browser.
template <typename Args>
void decide_navigation(Args* args, bool frame) {
  LPWSTR uri_text = nullptr;
  args->get_Uri(&uri_text);
  const std::string uri = take(uri_text);
  BOOL gesture = FALSE;
  args->get_IsUserInitiated(&gesture);
  // The gesture tells a link the user followed from a navigation the page started by itself; the
  // shared policy weighs it together with the address.
  Navigation verdict = navigation_for(uri, kAppOrigin, gesture);
  // To go on, a navigation needs both the policy's consent and a document its frame may show. A
  // frame's document refused here is cancelled without being opened elsewhere, since the verdict
  // is still `stay`.
  if (verdict == Navigation::stay && !refused_frame_document(uri, !frame)) return;
  args->put_Cancel(TRUE);
  if (verdict == Navigation::open_outside) {
    if (auto opened = open_with_default_handler(uri); !opened) {
      std::fprintf(stderr, "%s\n", opened.error().c_str());
    }
  }
}

// Decides on window.open and on links that ask for a new window. No such window is made in the
// program; at most the address goes to the default browser.
void on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
  LPWSTR uri_text = nullptr;
  args->get_Uri(&uri_text);
  const std::string uri = take(uri_text);
  BOOL gesture = FALSE;
  args->get_IsUserInitiated(&gesture);
  // Set whatever the verdict: handled without a window of ours means that the web view opens no
  // popup of its own.
  args->put_Handled(TRUE);
  if (new_window_for(uri, kAppOrigin, gesture) == Navigation::open_outside) {
    if (auto opened = open_with_default_handler(uri); !opened) {
      std::fprintf(stderr, "%s\n", opened.error().c_str());
    }
  }
}

// A download the page starts is saved where the user says in the save dialog, which proposes
// the page's name; Cancel writes nothing.
void on_download(ICoreWebView2DownloadStartingEventArgs* args) {
  // Holds the download back until the user has chosen a path, which happens after this handler has
  // returned.
  Com<ICoreWebView2Deferral> deferral;
  args->GetDeferral(deferral.put());
  args->AddRef();
  Com<ICoreWebView2DownloadStartingEventArgs> held(args);
  // Keeps the web view's own download display away.
  args->put_Handled(TRUE);
  // The dialog runs a message loop, which must not happen inside a web view event, so it waits for
  // the task queue. `held` and `deferral` keep the download's objects alive until then.
  win32::post_task([held, deferral] {
    LPWSTR suggested = nullptr;
    held->get_ResultFilePath(&suggested);
    std::string proposed = take(suggested);
    if (auto path = win32::ask_download_path(wide(proposed))) {
      held->put_ResultFilePath(path->c_str());
    } else {
      held->put_Cancel(TRUE);
    }
    // Reached after a choice as well as after Cancel; without it the download would stay
    // suspended.
    if (deferral) deferral->Complete();
  });
}

// Fits a new controller into the window, attaches the handlers, registers the scripts and loads
// the page last, so that the first document already finds its files served, its messages heard and
// its scripts in place. It runs at the start and again after a lost browser; the handlers of the
// old web view do not carry over.
void on_web_view(App::State& state, ICoreWebView2Controller* controller) {
  state.controller = Com<ICoreWebView2Controller>(controller);
  // The callback lends the controller, so the reference that State now holds is added here.
  controller->AddRef();
  controller->get_CoreWebView2(state.view.put());
  ICoreWebView2* view = state.view.get();
  if (!view) stop_with_message("the web view could not be created");
  // A size message that came before the controller existed was ignored, so the current size is
  // applied here.
  RECT bounds{};
  GetClientRect(state.window, &bounds);
  controller->put_Bounds(bounds);
  controller->put_IsVisible(TRUE);

  Com<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view->get_Settings(settings.put())) && settings) {
    settings->put_IsScriptEnabled(TRUE);
    settings->put_IsWebMessageEnabled(TRUE);
    settings->put_AreDefaultScriptDialogsEnabled(TRUE);
    settings->put_IsZoomControlEnabled(FALSE);
  }
  // Each registration overwrites this token. That is enough because no handler is removed singly;
  // they go with the web view.
  EventRegistrationToken token{};
  std::wstring filter = wide(std::string(kAppOrigin) + "/*");
  // The request event is raised only for addresses that match a registered filter; without this
  // line none of the application's files would be served.
  view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  auto* resources = new Handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                ICoreWebView2WebResourceRequestedEventArgs*>(
      [&state](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        on_resource_requested(state, args);
        return S_OK;
      });
  view->add_WebResourceRequested(resources, &token);
  resources->Release();
  auto* messages = new Handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                               ICoreWebView2WebMessageReceivedEventArgs*>(
      [&state](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        on_message(state, args);
        return S_OK;
      });
  view->add_WebMessageReceived(messages, &token);
  messages->Release();
  auto* navigation = new Handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                 ICoreWebView2NavigationStartingEventArgs*>(
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        decide_navigation(args, false);
        return S_OK;
      });
  view->add_NavigationStarting(navigation, &token);
  navigation->Release();
  auto* frames = new Handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                             ICoreWebView2NavigationStartingEventArgs*>(
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        decide_navigation(args, true);
        return S_OK;
      });
  view->add_FrameNavigationStarting(frames, &token);
  frames->Release();
  auto* windows = new Handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                              ICoreWebView2NewWindowRequestedEventArgs*>(
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        on_new_window(args);
        return S_OK;
      });
  view->add_NewWindowRequested(windows, &token);
  windows->Release();
  auto* failures = new Handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                               ICoreWebView2ProcessFailedEventArgs*>(
      [&state](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        args->get_ProcessFailedKind(&kind);
        // The kinds not named in these branches start no recovery.
        if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
          // The web view is gone with its browser; a new one is made once this event is over.
          win32::post_task([&state] { recover(state, true); });
        } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
                   kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
          // Posted like the case above, so that recover runs after the web view has finished
          // raising this event.
          win32::post_task([&state] { recover(state, false); });
        }
        return S_OK;
      });
  view->add_ProcessFailed(failures, &token);
  failures->Release();
  // A runtime without this interface keeps the web view's own handling of downloads.
  if (auto downloads = state.view.as<ICoreWebView2_4>(IID_ICoreWebView2_4)) {
    auto* starting = new Handler<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                                 ICoreWebView2DownloadStartingEventArgs*>(
        [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
          on_download(args);
          return S_OK;
        });
    downloads->add_DownloadStarting(starting, &token);
    starting->Release();
  }
  // Scripts run in the order they are registered and reach only documents created afterwards,
  // hence the place before Navigate.
  for (const auto& script : state.init_scripts) {
    view->AddScriptToExecuteOnDocumentCreated(wide(script).c_str(), nullptr);
  }
  view->Navigate(state.start_address().c_str());
}

// Starts two steps that finish later through callbacks: the environment, then the controller for
// the window, which ends in on_web_view. It returns before either is done, and the callbacks need
// the window's thread to keep handling messages. The window and the data folder must be set
// beforehand.
void create_web_view(App::State& state) {
  auto* created = new Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                              ICoreWebView2Environment*>(
      [&state](HRESULT result, ICoreWebView2Environment* environment) {
        if (FAILED(result) || !environment) {
          // The code is shown as an unsigned decimal number: 0x80004005 appears as 2147500037.
          stop_with_message("the Microsoft Edge WebView2 Runtime did not start (error " +
                            std::to_string(static_cast<unsigned long>(result)) + ").");
        }
        environment->AddRef();
        state.environment = Com<ICoreWebView2Environment>(environment);
        auto* made = new Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                 HRESULT, ICoreWebView2Controller*>(
            [&state](HRESULT made_result, ICoreWebView2Controller* controller) {
              if (FAILED(made_result) || !controller) {
                stop_with_message("the web view of the window could not be created (error " +
                                  std::to_string(static_cast<unsigned long>(made_result)) + ").");
              }
              on_web_view(state, controller);
              return S_OK;
            });
        environment->CreateCoreWebView2Controller(state.window, made);
        made->Release();
        return S_OK;
      });
  HRESULT started = state.loader.create(nullptr, state.data_folder.c_str(), nullptr, created);
  created->Release();
  // Covers a start that fails at once; a failure that shows later reaches the callback above.
  if (FAILED(started)) {
    stop_with_message("the Microsoft Edge WebView2 Runtime did not start (error " +
                      std::to_string(static_cast<unsigned long>(started)) + ").");
  }
}

// Messages sent while CreateWindowExW still runs arrive before build has stored the state, so
// `state` can be null here; the controller is missing for longer, until its callback has run.
LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<App::State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    // Work queued with post_task runs here. As it comes through the window procedure, it is also
    // reached from the message loops of dialogs, which do not pass through App::run.
    case win32::kTaskMessage:
      win32::run_tasks();
      return 0;
    case WM_SIZE:
      if (state && state->controller) {
        RECT bounds{};
        GetClientRect(window, &bounds);
        state->controller->put_Bounds(bounds);
      }
      return 0;
    case WM_MOVE:
      // The web view cannot see its parent move; told of it, it places its own popups, such as
      // lists and menus, correctly.
      if (state && state->controller) state->controller->NotifyParentWindowPositionChanged();
      return 0;
    case WM_DESTROY:
      // Closing the window ends the message loop, and with it the program.
      win32::set_main_window(nullptr);
      // The web view is closed while its parent window still exists; the references to it are
      // released later with State.
      if (state && state->controller) state->controller->Close();
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// A fresh random token for the run, as hexadecimal text.
std::string new_bridge_token() {
  std::random_device source;
  std::string token;
  // Four values of 32 bits make 128 bits, written as 32 digits. Padding keeps the length fixed:
  // 0x1f becomes 0000001f. The buffer holds eight digits and the terminator.
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
    token += part;
  }
  return token;
}

}  // namespace

App::App(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because deleting the State needs its full definition, which only this source has.
App::~App() = default;

// Sets everything up in the order the parts need and moves the builder's contents out, so a
// builder serves once. A bad configuration or a failed window comes back as a failure; a missing
// loader or runtime ends the program with a message.
Result<std::unique_ptr<App>> AppBuilder::build(config::AppContext context) && {
  using Built = Result<std::unique_ptr<App>>;
  // Later code takes the first window and dereferences the files without asking again.
  if (context.config.windows.empty() || !context.files) {
    return Built::failure("the configuration holds no window or no embedded files");
  }
  auto state = std::make_unique<App::State>(std::move(context), std::move(plugins_));
  App::State& s = *state;
  s.loader = load_webview2();
  if (!s.loader.problem.empty()) stop_with_message(s.loader.problem);
  // The web view and the file dialogs need a single-threaded COM apartment on this thread, so this
  // comes before either is made.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Refers to the context inside State; the parameter `context` has been moved from and must not
  // be read any more.
  const config::WindowSettings& main = s.context.config.windows.front();
  s.data_folder = user_data_folder(s.context.config.identity.identifier);
  s.server = std::make_unique<AppServer>(std::string(kAppOrigin), *s.context.files);
  s.transfers = std::move(transfers_);
  s.bridge = std::make_unique<Bridge>(std::string(kAppOrigin), s.plugins, std::move(access_),
                                      std::move(handler_), std::move(scope_));
  s.bridge_token = new_bridge_token();
  // The bridge script comes first because kPrintScript looks for the host object and does nothing
  // without it.
  s.init_scripts.push_back(bridge_script(kWebView2Channel, s.bridge_token, kAppOrigin));
  s.init_scripts.push_back(kPrintScript);
  for (const auto& script : s.plugins.init_scripts()) s.init_scripts.push_back(script);

  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = window_procedure;
  type.hInstance = instance;
  type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(32512));
  type.hIconSm = type.hIcon;
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  type.lpszClassName = kWindowClass;
  RegisterClassExW(&type);
  DWORD style = WS_OVERLAPPEDWINDOW;
  if (!main.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  // Replaces the whole style, so for a window without decorations the choice about resizing above
  // has no effect.
  if (!main.decorations) style = WS_POPUP;
  // The configured size is the page's, inside the frame.
  RECT frame{0, 0, static_cast<LONG>(main.width), static_cast<LONG>(main.height)};
  // Grows the rectangle outwards: with borders of 8 and a top of 31, a page of 800 by 600 becomes
  // (-8, -31, 808, 608), so the window is made 816 by 639.
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  s.window = CreateWindowExW(0, kWindowClass, wide(main.title).c_str(), style, CW_USEDEFAULT,
                             CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                             nullptr, nullptr, instance, nullptr);
  if (!s.window) return Built::failure("cannot create the window main");
  // Must precede the display of the window and the creation of the web view, whose messages need
  // the state.
  SetWindowLongPtrW(s.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&s));
  win32::set_main_window(s.window);
  if (main.visible) {
    ShowWindow(s.window, SW_SHOWDEFAULT);
    UpdateWindow(s.window);
  }
  create_web_view(s);
  // Only the owning pointer moves; State keeps the address that the window and the callbacks hold.
  return Built(std::make_unique<App>(std::move(state)));
}

// The web view's callbacks and the queued tasks arrive through this loop, so the page appears only
// once it runs. GetMessageW gives 0 after PostQuitMessage and -1 on an error; both end it.
void App::run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace plix::shell
