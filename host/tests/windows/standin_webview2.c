/* A stand-in WebView2 runtime for the Windows program's tests under Wine, where no real runtime
 * runs. Built as WebView2Loader.dll and put beside plix-cardwright.exe, it exports the loader's
 * two functions and answers with objects laid out as Microsoft's header declares them, so every
 * call the program makes goes through the real interfaces. It acts one scripted visit of a page
 * and writes each of the program's answers to the log that PLIX_STANDIN_LOG names:
 *
 *   the start page requested through the program's resource handler, compared byte for byte with
 *   the built file PLIX_STANDIN_START_PAGE names; a file that does not exist (the start page);
 *   bridge calls from the application's origin (one answered with a value, one with an error),
 *   from a foreign origin, and without the run's token (what a frame that reached the channel
 *   could send); a transfer POST under a token never issued; a navigation away and a new window;
 *   the paper of a print named while printing goes to a PDF file; the browser process failing;
 *   and at last the window closed.
 *
 * Where PLIX_STANDIN_CALLS names a file, the visit after the start page is that file's instead,
 * one step a line, each begun once the one before was answered, and the window closed after the
 * last:
 *
 *   {"cmd": ..., "args": ...}   a bridge call from the application, under the run's token; its
 *                               id is the line's number, and its answer is logged as the others
 *   POST <n> <file>             the file's bytes to the transfer address under the token line n
 *                               answered, as the bridge script sends them (with the run's token)
 *   GET <n> <file>              the bytes under line n's token, written to the file
 *
 * In a line, @@n@@ stands for what line n was answered (a call's value, a transfer's body) and
 * @@n.key@@ for the value of `key` in it, each as its JSON text without a string's quotes. A
 * transfer's answer is logged as "transfer <n>: status S, type T, B bytes: <its text>".
 *
 * Each step waits for the program's answers to the ones before it, with one deadline in all. */
#define COBJMACROS
#include <windows.h>
#include <shlwapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <WebView2.h>

/* Opened by the first call for an environment. While it is null, that call also knows that the
   interface tables still have to be filled, so nothing may call note before then. */
static FILE* log_file;
/* The window the program asked the controller for. It is null until make_controller runs, and then
   finish has a window to close. */
static HWND parent;
/* Counts how often step 0 ran. Step 1 reads it to tell the full visit (1) from the short one after
   the browser failed (2). */
static int environments_made;

/* Flushes after each line, so the log holds every step up to the last one even if the program is
   ended or crashes in the middle of the visit. */
static void note(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(log_file, format, args);
  va_end(args);
  fputc('\n', log_file);
  fflush(log_file);
}

/* UTF-8 copy of `text`, with null read as an empty string. The length -1 makes both calls count
   the terminator, so the result is a complete C string. The caller frees it. */
static char* narrow(LPCWSTR text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text ? text : L"", -1, NULL, 0, NULL, NULL);
  char* out = malloc((size_t)size);
  WideCharToMultiByte(CP_UTF8, 0, text ? text : L"", -1, out, size, NULL, NULL);
  return out;
}

/* A string for an out parameter of a COM method. By COM's convention the receiver releases it with
   CoTaskMemFree, so it has to come from CoTaskMemAlloc and not from malloc. */
static LPWSTR handed(const char* text) {
  int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
  LPWSTR out = CoTaskMemAlloc(sizeof(WCHAR) * (size_t)size);
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out, size);
  return out;
}

/* ---- Every object: one static instance, any interface asked for is itself. ---- */

static HRESULT STDMETHODCALLTYPE not_offered(void* self) {
  (void)self;
  /* The answer of each slot that no SET replaced. The out parameters of such a call stay
     untouched, so the program has to go by the result code. */
  return E_NOTIMPL;
}
/* One pointer serves for each interface of an object because the later WebView2 interfaces extend
   the earlier ones: the slots of ICoreWebView2 are the first slots of the ICoreWebView2_7 table.
   No reference is counted, since nothing here is freed by count. */
static HRESULT STDMETHODCALLTYPE query(void* self, REFIID id, void** out) {
  (void)id;
  *out = self;
  return S_OK;
}
/* Serves as both AddRef and Release. The constant 1 means that a release by the program cannot
   destroy an object; their storage belongs to this file. */
static ULONG STDMETHODCALLTYPE keep(void* self) {
  (void)self;
  return 1;
}
/* Treats a table of function pointers as an array and gives every slot an answer. The first three
   slots are IUnknown's QueryInterface, AddRef and Release, in that order. It must run before the
   SET lines of the same table, or it would wipe them out. */
static void fill(void* table, size_t size) {
  void** slots = table;
  for (size_t i = 0; i < size / sizeof(void*); ++i) slots[i] = (void*)not_offered;
  slots[0] = (void*)query;
  slots[1] = (void*)keep;
  slots[2] = (void*)keep;
}
/* The cast to void* lets a function take its own struct as `self` where the header names the
   interface. The compiler therefore does not check the signature: parameters must be matched to
   the header by hand. */
#define SET(table, name, function) ((table).name = (void*)(function))

/* ---- The program's handlers ---- */

static ICoreWebView2WebResourceRequestedEventHandler* on_resource;
/* These handlers are stored by the add_ functions that KEEP_HANDLER makes and called by the
   visit's steps. Each holds one handler, so a later registration takes the place of the earlier
   one, as happens when a second environment is set up. */
static ICoreWebView2WebMessageReceivedEventHandler* on_message;
static ICoreWebView2NavigationStartingEventHandler* on_navigation;
static ICoreWebView2NewWindowRequestedEventHandler* on_new_window;
static ICoreWebView2ProcessFailedEventHandler* on_failure;
/* Set while a controller is asked for and not yet handed over. Step 1 waits for it and clears it. */
static ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* on_controller;
/* Set from the program's request for an environment until step 0 answers it. Step 6 uses it as the
   sign that the program has begun to recover from the failed browser process. */
static ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* on_environment;
static char* scripts[16];
static int script_count;
/* The address of the last navigation the program made and did not cancel. Step 2 requests the
   start page from here, so the program chooses the address, not this file. */
static char source[1024] = "about:blank";
/* Counts every message the program posted to the page. It is not reset between steps; a step
   compares it with answers_before. */
static int answers;

/* ---- Response: what the program answered a request with. ---- */

typedef struct {
  /* The table pointer has to be the first member here and in every other object struct: a COM
     pointer is the address of a place holding the table's address, and the casts between struct
     and interface rely on that. */
  const ICoreWebView2WebResourceResponseVtbl* vtbl;
  int status;
  char* headers;
  /* A copy of the content, or null where the program gave no stream. It has no terminator, so
     `size` is what bounds it. */
  char* body;
  size_t size;
} Response;
static ICoreWebView2WebResourceResponseVtbl response_table;
/* A ring: the 65th response takes the slot of the first. Responses are read by the step that asked
   for them or a few ticks later, well before the ring comes round. */
static Response responses[64];
static int response_count;

/* ---- Environment ---- */

typedef struct {
  const ICoreWebView2Environment6Vtbl* vtbl;
} Environment;
static ICoreWebView2Environment6Vtbl environment_table;
static Environment environment = {&environment_table};

/* Copies the headers and the whole content at once, so the program may release its stream as soon
   as this returns. The steps later read the copy directly from the struct and not through the
   interface. */
static HRESULT STDMETHODCALLTYPE make_response(void* self, IStream* content, int status,
                                               LPCWSTR reason, LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** out) {
  (void)self;
  (void)reason;
  Response* response = &responses[response_count++ % 64];
  response->vtbl = &response_table;
  response->status = status;
  response->headers = narrow(headers);
  response->size = 0;
  response->body = NULL;
  if (content) {
    STATSTG facts;
    /* STATFLAG_NONAME leaves out the stream's name, which would otherwise be allocated and have to
       be freed here. */
    IStream_Stat(content, &facts, STATFLAG_NONAME);
    response->size = (size_t)facts.cbSize.QuadPart;
    response->body = malloc(response->size + 1);
    LARGE_INTEGER start = {0};
    /* A stream just written by the program may stand at its end. Without going back to the start,
       the read would return nothing. */
    IStream_Seek(content, start, STREAM_SEEK_SET, NULL);
    ULONG got = 0;
    IStream_Read(content, response->body, (ULONG)response->size, &got);
    /* The size that counts is what was really read, not what the stream said it had. */
    response->size = got;
  }
  *out = (ICoreWebView2WebResourceResponse*)response;
  return S_OK;
}

/* ---- Print settings ---- */

typedef struct {
  const ICoreWebView2PrintSettingsVtbl* vtbl;
  double width, height, top, bottom, left, right;
} PrintSettings;
static ICoreWebView2PrintSettingsVtbl print_settings_table;
/* The one settings object, handed out for every print. Margins of -1 and a page of 0 show in the
   log that the program did not set them; values set for one print remain for the next unless they
   are set again. */
static PrintSettings print_settings = {&print_settings_table, 0, 0, -1, -1, -1, -1};
static HRESULT STDMETHODCALLTYPE set_width(void* self, double value) { (void)self; print_settings.width = value; return S_OK; }
static HRESULT STDMETHODCALLTYPE set_height(void* self, double value) { (void)self; print_settings.height = value; return S_OK; }
static HRESULT STDMETHODCALLTYPE set_top(void* self, double value) { (void)self; print_settings.top = value; return S_OK; }
static HRESULT STDMETHODCALLTYPE set_bottom(void* self, double value) { (void)self; print_settings.bottom = value; return S_OK; }
static HRESULT STDMETHODCALLTYPE set_left(void* self, double value) { (void)self; print_settings.left = value; return S_OK; }
static HRESULT STDMETHODCALLTYPE set_right(void* self, double value) { (void)self; print_settings.right = value; return S_OK; }
static HRESULT STDMETHODCALLTYPE make_print_settings(void* self, ICoreWebView2PrintSettings** out) {
  (void)self;
  *out = (ICoreWebView2PrintSettings*)&print_settings;
  return S_OK;
}

/* ---- Web view ---- */

typedef struct {
  /* The table is that of ICoreWebView2_7 because PrintToPdf belongs to it. */
  const ICoreWebView2_7Vtbl* vtbl;
} View;
static ICoreWebView2_7Vtbl view_table;
static View view = {&view_table};

typedef struct {
  const ICoreWebView2SettingsVtbl* vtbl;
} Settings;
static ICoreWebView2SettingsVtbl settings_table;
static Settings settings = {&settings_table};

/* Declared ahead because make_controller starts the timer again, while the timer's function needs
   the objects defined in between. */
static void schedule(void);

static HRESULT STDMETHODCALLTYPE get_settings(void* self, ICoreWebView2Settings** out) {
  (void)self;
  *out = (ICoreWebView2Settings*)&settings;
  return S_OK;
}
/* The filter is logged and not applied: request_with calls the resource handler for whatever
   address a step names. */
static HRESULT STDMETHODCALLTYPE add_filter(void* self, LPCWSTR uri, int context) {
  (void)self;
  char* text = narrow(uri);
  note("filter %s context %d", text, context);
  free(text);
  return S_OK;
}
/* Defines one add_ method that keeps the program's handler. The AddRef is needed because the
   handler is called long after this returns, when the program may have released its own reference.
   The registration token is always 1. */
#define KEEP_HANDLER(name, slot, type)                                                   \
  static HRESULT STDMETHODCALLTYPE name(void* self, type* handler, EventRegistrationToken* t) { \
    (void)self;                                                                          \
    slot = handler;                                                                      \
    ((IUnknown*)handler)->lpVtbl->AddRef((IUnknown*)handler);                            \
    if (t) t->value = 1;                                                                 \
    return S_OK;                                                                         \
  }
KEEP_HANDLER(add_resource, on_resource, ICoreWebView2WebResourceRequestedEventHandler)
KEEP_HANDLER(add_message, on_message, ICoreWebView2WebMessageReceivedEventHandler)
KEEP_HANDLER(add_navigation, on_navigation, ICoreWebView2NavigationStartingEventHandler)
KEEP_HANDLER(add_new_window, on_new_window, ICoreWebView2NewWindowRequestedEventHandler)
KEEP_HANDLER(add_failure, on_failure, ICoreWebView2ProcessFailedEventHandler)

static HRESULT STDMETHODCALLTYPE add_script(void* self, LPCWSTR script, void* done) {
  (void)self;
  (void)done;
  /* Kept as UTF-8 text and not run. bridge_token later searches these scripts for the token, and
     step 2 looks into the first one. */
  if (script_count < 16) scripts[script_count++] = narrow(script);
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE get_source(void* self, LPWSTR* out) {
  (void)self;
  *out = handed(source);
  return S_OK;
}
static void take_answer(const char* text);
static HRESULT STDMETHODCALLTYPE post_json(void* self, LPCWSTR json) {
  (void)self;
  char* text = narrow(json);
  note("answer %s", text);
  /* Runs inside the program's call, perhaps while post is still in its Invoke. What the answer
     settles must therefore be prepared before the message is posted. */
  take_answer(text);
  free(text);
  ++answers;
  return S_OK;
}

/* Navigation starting: the program may cancel it. */
typedef struct {
  const ICoreWebView2NavigationStartingEventArgsVtbl* vtbl;
  const char* uri;
  BOOL user;
  BOOL cancel;
} Navigation;
static ICoreWebView2NavigationStartingEventArgsVtbl navigation_table;
static HRESULT STDMETHODCALLTYPE navigation_uri(Navigation* self, LPWSTR* out) { *out = handed(self->uri); return S_OK; }
static HRESULT STDMETHODCALLTYPE navigation_user(Navigation* self, BOOL* out) { *out = self->user; return S_OK; }
static HRESULT STDMETHODCALLTYPE navigation_cancel(Navigation* self, BOOL value) { self->cancel = value; return S_OK; }

/* Asks the program about a navigation and tells whether it may go on. `cancel` starts as FALSE, so
   a navigation is allowed unless the handler calls put_Cancel. The arguments live on the stack and
   are valid only during the Invoke. */
static BOOL navigate_to(const char* uri, BOOL user) {
  Navigation args = {&navigation_table, uri, user, FALSE};
  if (on_navigation) {
    on_navigation->lpVtbl->Invoke(on_navigation, (ICoreWebView2*)&view,
                                  (ICoreWebView2NavigationStartingEventArgs*)&args);
  }
  note("navigation %s: %s", uri, args.cancel ? "cancelled" : "allowed");
  return !args.cancel;
}

static HRESULT STDMETHODCALLTYPE navigate(void* self, LPCWSTR uri) {
  (void)self;
  char* text = narrow(uri);
  note("navigate %s (environment %d)", text, environments_made);
  /* A cancelled navigation leaves `source` as it was, as a browser keeps showing the page it is
     on. */
  if (navigate_to(text, FALSE)) snprintf(source, sizeof source, "%s", text);
  free(text);
  return S_OK;
}

/* ---- Resource requests ---- */

typedef struct {
  const ICoreWebView2HttpRequestHeadersVtbl* vtbl;
  const char* origin;
  /* Null leaves the header out of the request, which is how `request` sends one without the run's
     token. */
  const char* bridge;
} Headers;
static ICoreWebView2HttpRequestHeadersVtbl headers_table;
static HRESULT STDMETHODCALLTYPE header(Headers* self, LPCWSTR name, LPWSTR* out) {
  if (_wcsicmp(name, L"Origin") == 0 && self->origin) {
    *out = handed(self->origin);
    return S_OK;
  }
  if (_wcsicmp(name, L"Plix-Bridge-Token") == 0 && self->bridge) {
    *out = handed(self->bridge);
    return S_OK;
  }
  *out = NULL;
  /* Any header other than the two above, and either of them when it has no value, is reported as
     missing: a null string and a failure code. */
  return E_INVALIDARG;
}

typedef struct {
  const ICoreWebView2WebResourceRequestVtbl* vtbl;
  const char* uri;
  const char* method;
  IStream* body;
  Headers headers;
} Request;
static ICoreWebView2WebResourceRequestVtbl request_table;
static HRESULT STDMETHODCALLTYPE request_uri(Request* self, LPWSTR* out) { *out = handed(self->uri); return S_OK; }
static HRESULT STDMETHODCALLTYPE request_method(Request* self, LPWSTR* out) { *out = handed(self->method); return S_OK; }
static HRESULT STDMETHODCALLTYPE request_content(Request* self, IStream** out) {
  *out = self->body;
  /* The receiver of an out parameter releases it, so the request adds a reference to keep its own. */
  if (self->body) IStream_AddRef(self->body);
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE request_headers(Request* self, ICoreWebView2HttpRequestHeaders** out) {
  *out = (ICoreWebView2HttpRequestHeaders*)&self->headers;
  return S_OK;
}

typedef struct {
  const ICoreWebView2DeferralVtbl* vtbl;
  /* `taken` is set when the program asks for the deferral and `completed` when it finishes it. An
     answer under a deferral is final only once both are set. */
  int completed;
  int taken;
} Deferral;
static ICoreWebView2DeferralVtbl deferral_table;
static HRESULT STDMETHODCALLTYPE complete(Deferral* self) { self->completed = 1; return S_OK; }

typedef struct {
  const ICoreWebView2WebResourceRequestedEventArgsVtbl* vtbl;
  Request* request;
  Response* response;
  Deferral deferral;
} ResourceArgs;
static ICoreWebView2WebResourceRequestedEventArgsVtbl resource_args_table;
static HRESULT STDMETHODCALLTYPE resource_request(ResourceArgs* self, ICoreWebView2WebResourceRequest** out) {
  *out = (ICoreWebView2WebResourceRequest*)self->request;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE resource_respond(ResourceArgs* self, ICoreWebView2WebResourceResponse* response) {
  self->response = (Response*)response;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE resource_defer(ResourceArgs* self, ICoreWebView2Deferral** out) {
  self->deferral.vtbl = &deferral_table;
  self->deferral.taken = 1;
  *out = (ICoreWebView2Deferral*)&self->deferral;
  return S_OK;
}

/* Hands the program one request and returns its arguments, in which the response may still be
   missing. `uri`, `method` and `bridge` are kept as pointers and must stay valid until the program
   has answered. */
static ResourceArgs* request_with(const char* uri, const char* method, const char* body, size_t size,
                                  const char* bridge) {
  /* Static, since a program that took a deferral goes on using the request after this function has
     returned. The 17th request reuses the place of the first. */
  static Request requests[16];
  static ResourceArgs all[16];
  static int next;
  Request* asked = &requests[next % 16];
  ResourceArgs* args = &all[next++ % 16];
  *asked = (Request){&request_table, uri, method, NULL, {&headers_table, "http://plix.localhost", bridge}};
  /* The stream gets its own copy of the bytes. An empty body that is not null still gives a
     stream, one of no length. */
  if (body) asked->body = SHCreateMemStream((const BYTE*)body, (UINT)size);
  *args = (ResourceArgs){&resource_args_table, asked, NULL, {&deferral_table, 0, 0}};
  on_resource->lpVtbl->Invoke(on_resource, (ICoreWebView2*)&view,
                              (ICoreWebView2WebResourceRequestedEventArgs*)args);
  return args;
}

static ResourceArgs* request(const char* uri, const char* method, const char* body, size_t size) {
  return request_with(uri, method, body, size, NULL);
}

/* Null when the file cannot be opened. One byte more than the length is allocated so that a caller
   can add a terminator at bytes[size], as read_calls does; the function itself does not write it. */
static char* read_whole(const char* path, size_t* size) {
  FILE* file = fopen(path, "rb");
  if (!file) return NULL;
  fseek(file, 0, SEEK_END);
  long length = ftell(file);
  fseek(file, 0, SEEK_SET);
  char* bytes = malloc((size_t)length + 1);
  *size = fread(bytes, 1, (size_t)length, file);
  fclose(file);
  return bytes;
}

static void note_response(const char* what, ResourceArgs* args) {
  Response* answer = args->response;
  if (!answer) {
    note("%s: no response yet", what);
    return;
  }
  char type[256] = "";
  const char* line = strstr(answer->headers, "Content-Type: ");
  /* 14 is the length of "Content-Type: ". The scan stops at the end of the header's line, so
     headers that follow do not get into the type. */
  if (line) sscanf(line + 14, "%255[^\r\n]", type);
  note("%s: status %d, type %s, %zu bytes, policy %s", what, answer->status, type, answer->size,
       strstr(answer->headers, "Content-Security-Policy: ") ? "yes" : "no");
}

/* ---- Messages from the page ---- */

typedef struct {
  const ICoreWebView2WebMessageReceivedEventArgsVtbl* vtbl;
  const char* source;
  const char* json;
} Message;
static ICoreWebView2WebMessageReceivedEventArgsVtbl message_table;
static HRESULT STDMETHODCALLTYPE message_source(Message* self, LPWSTR* out) { *out = handed(self->source); return S_OK; }
static HRESULT STDMETHODCALLTYPE message_json(Message* self, LPWSTR* out) { *out = handed(self->json); return S_OK; }

/* Delivers a message as if a page at `from` had sent it. The message is on the stack and valid
   only during the Invoke, and the program may answer before the Invoke returns. */
static void post(const char* from, const char* json) {
  Message message = {&message_table, from, json};
  note("post from %s: %s", from, json);
  on_message->lpVtbl->Invoke(on_message, (ICoreWebView2*)&view,
                             (ICoreWebView2WebMessageReceivedEventArgs*)&message);
}

/* The run's bridge token, read from the bridge script the program added. */
static const char* bridge_token(void) {
  static char token[64];
  for (int i = 0; i < script_count; ++i) {
    const char* at = strstr(scripts[i], "const token = '");
    /* 15 is the length of the text searched for, so the scan begins just after the opening quote
       and stops at the first character that is not a lower-case hex digit. */
    if (at && sscanf(at + 15, "%63[0-9a-f]", token) == 1) return token;
  }
  /* An empty token where no script holds one; the messages are then still sent, with "" as their
     token. */
  return "";
}

/* ---- The calls of PLIX_STANDIN_CALLS, one step a line ---- */

#define MAX_STEPS 256
/* Pointers into the text read_calls read, which is therefore kept for the rest of the run. */
static char* call_lines[MAX_STEPS];
static int call_count = -1;  /* -1: no calls given, the scripted visit */
static int call_at;          /* the index of the step going on */
/* Numbered from 1 as the lines are, hence the extra place. Null means that nothing was answered
   yet; an error leaves an empty string. Both are put into a later line as nothing. */
static char* results[MAX_STEPS + 1];  /* by line number: the answer's value, or a transfer's body */
/* 0 when no bridge call is open, which works because line numbers begin at 1. */
static int waiting_answer;   /* the line whose answer has not come yet */
static ResourceArgs* waiting_transfer;
static const char* transfer_file;
static int transfer_reads;

/* Cuts the file into lines in place. Blank lines are kept, so that a step's number is its line
   number in the file; a newline at the very end adds no step. A file that is there but empty gives
   a count of 0, and the visit ends after the start page. */
static void read_calls(void) {
  const char* path = getenv("PLIX_STANDIN_CALLS");
  size_t size = 0;
  char* text = path ? read_whole(path, &size) : NULL;
  if (!text) return;
  text[size] = '\0';
  call_count = 0;
  for (char* line = text; line && *line && call_count < MAX_STEPS;) {
    char* end = strchr(line, '\n');
    if (end) *end = '\0';
    size_t length = strlen(line);
    if (length && line[length - 1] == '\r') line[length - 1] = '\0';
    call_lines[call_count++] = line;
    line = end ? end + 1 : NULL;
  }
}

static void take_answer(const char* text) {
  int id = 0;
  /* Skips answers in the scripted visit, where no values are kept, and answers to any call other
     than the one being waited for. */
  if (call_count < 0 || sscanf(text, "{\"id\":%d", &id) != 1 || id != waiting_answer) return;
  const char* value = strstr(text, ",\"ok\":");
  if (value) {
    value += 6;
    size_t length = strlen(value);
    results[id] = malloc(length);
    /* For {"id":3,"ok":"ab"} the value begins at "ab"} with length 5. Four bytes are copied, and
       the terminator takes the fifth place, where the brace was. */
    memcpy(results[id], value, length - 1); /* without the answer's closing brace */
    results[id][length - 1] = '\0';
  } else {
    results[id] = strdup("");
  }
  /* Releases step 31, which goes on to the next line at its next tick. */
  waiting_answer = 0;
}

/* Grows `*out` and appends `size` bytes. */
static void put(char** out, size_t* used, size_t* room, const char* text, size_t size) {
  /* Counts the terminator as well, so the text is a C string after each call. Doubling the room
     keeps appending single characters cheap, as begin_step does. */
  if (*used + size + 1 > *room) {
    *room = (*used + size + 1) * 2;
    *out = realloc(*out, *room);
  }
  memcpy(*out + *used, text, size);
  *used += size;
  (*out)[*used] = '\0';
}

/* The JSON text of one value at `at`: a string to its closing quote, anything else to the
 * next comma or closing bracket. */
static size_t value_length(const char* at) {
  size_t i = 0;
  if (at[0] == '"') {
    /* A backslash takes the next character with it, so an escaped quote does not end the string:
       "a\"b" followed by a comma gives 6, both outer quotes included. */
    for (i = 1; at[i] && at[i] != '"'; ++i)
      if (at[i] == '\\' && at[i + 1]) ++i;
    return at[i] ? i + 1 : i;
  }
  int depth = 0;
  for (; at[i]; ++i) {
    if (at[i] == '{' || at[i] == '[') ++depth;
    /* The depth is compared before it is lowered. A closing bracket met at depth 0 belongs to
       whatever encloses the value and ends it. In [1,2],"b" the first comma is at depth 1, the
       bracket brings the depth back to 0, and the second comma ends the value at length 5. */
    if ((at[i] == '}' || at[i] == ']') && depth-- == 0) break;
    if (at[i] == ',' && depth == 0) break;
  }
  return i;
}

/* The line with @@n@@ and @@n.key@@ replaced. */
static char* substituted(const char* line) {
  size_t used = 0, room = strlen(line) + 64;
  char* out = malloc(room);
  out[0] = '\0';
  for (const char* at = line; *at;) {
    const char* mark = strstr(at, "@@");
    int n = 0, taken = 0;
    char key[64] = "";
    /* The form with a key is tried first. sscanf does not count %n in its result, so `taken` above
       0 is the proof that the closing @@ was there too. The limits on `n` keep it inside
       `results`. */
    if (mark && (sscanf(mark, "@@%d.%63[A-Za-z0-9_]@@%n", &n, key, &taken) == 2 ||
                 sscanf(mark, "@@%d@@%n", &n, &taken) == 1) && taken > 0 &&
        n >= 1 && n <= MAX_STEPS) {
      put(&out, &used, &room, at, (size_t)(mark - at));
      const char* value = results[n] ? results[n] : "";
      if (key[0]) {
        char field[80];
        snprintf(field, sizeof field, "\"%s\":", key);
        /* Finds the first place where the key stands in the text, at whatever depth. With
           {"token":"ab"} and the key token, the value begins at "ab"}, its length is 4, and ab is
           put into the line. A key that is not found gives nothing. */
        const char* found = strstr(value, field);
        value = found ? found + strlen(field) : "";
      }
      size_t length = value_length(value);
      if (length >= 2 && value[0] == '"') put(&out, &used, &room, value + 1, length - 2);
      else put(&out, &used, &room, value, length);
      at = mark + taken;
      continue;
    }
    /* A mark that is no valid reference is copied as it stands. From a@@b the three characters a@@
       are taken and the search goes on at b; stepping past the mark keeps the loop from finding it
       again. */
    size_t rest = mark ? (size_t)(mark - at) + 2 : strlen(at);
    put(&out, &used, &room, at, rest);
    at += rest;
  }
  return out;
}

/* Begins the step of line `number`: answers 1 when it waits for the program. */
static int begin_step(int number, const char* line) {
  char* text = substituted(line);
  if (text[0] == '{') {
    /* The line is sent as a string inside the message, so its quotes and backslashes need a
       backslash of their own. Twice the length covers a line made up entirely of such characters. */
    size_t used = 0, room = strlen(text) * 2 + 256;
    char* json = malloc(room);
    char head[64];
    /* snprintf runs while the arguments are worked out, so `head` is filled before put reads it. */
    put(&json, &used, &room, head, (size_t)snprintf(head, sizeof head, "{\"id\":%d,\"call\":\"", number));
    for (const char* c = text; *c; ++c) {
      if (*c == '"' || *c == '\\') put(&json, &used, &room, "\\", 1);
      put(&json, &used, &room, c, 1);
    }
    put(&json, &used, &room, "\",\"token\":\"", 11);
    put(&json, &used, &room, bridge_token(), strlen(bridge_token()));
    put(&json, &used, &room, "\"}", 2);
    /* Set before posting, because the program may answer within the call; take_answer would
       otherwise discard that answer and step 31 would wait for it until the deadline. */
    waiting_answer = number;
    post("http://plix.localhost/index.html", json);
    free(json);
    free(text);
    return 1;
  }
  char method[8], file[1024];
  int from = 0;
  /* `from` is the line whose answer holds the transfer's token. The file's name runs to the end of
     the line, so it may contain spaces. */
  if (sscanf(text, "%7s %d %1023[^\n]", method, &from, file) == 3 && from >= 1 && from <= MAX_STEPS &&
      (strcmp(method, "POST") == 0 || strcmp(method, "GET") == 0)) {
    const char* token = results[from] ? results[from] : "";
    size_t length = value_length(token);
    /* The token is kept as JSON text, quotes included: "abcd" has length 6, and the 4 characters
       after the first quote go into the address. The request keeps this pointer, so the memory has
       to outlast this function. */
    char* uri = malloc(length + 64);
    snprintf(uri, length + 64, "http://plix.localhost/__transfer/%.*s", (int)(length >= 2 ? length - 2 : 0),
             token + (length >= 2));
    transfer_reads = strcmp(method, "GET") == 0;
    /* Copied because `file` is gone when a later tick writes the answer to it. */
    transfer_file = strdup(file);
    size_t size = 0;
    char* body = transfer_reads ? NULL : read_whole(file, &size);
    if (!transfer_reads && !body) {
      note("transfer %d: cannot read %s", number, file);
      free(text);
      /* 0 lets the visit pass on to the next line instead of waiting for a request that was not
         made. */
      return 0;
    }
    note("transfer %d: %s %s", number, method, uri);
    waiting_transfer = request_with(uri, method, body ? body : "", size, bridge_token());
    free(text);
    return 1;
  }
  /* A blank line is passed over without a word in the log. */
  if (text[0]) note("step %d not understood: %s", number, text);
  free(text);
  return 0;
}

/* Whether the transfer of the step going on was answered; logs and keeps its answer. */
static int transfer_answered(int number) {
  Response* answer = waiting_transfer->response;
  /* A response under a deferral counts once the deferral is completed; until then the program may
     still be working on it. */
  if (!answer || (waiting_transfer->deferral.taken && !waiting_transfer->deferral.completed)) return 0;
  char type[256] = "";
  const char* line = strstr(answer->headers, "Content-Type: ");
  if (line) sscanf(line + 14, "%255[^\r\n]", type);
  /* The terminator lets substituted read the body as text. Bodies with zero bytes are kept whole,
     but are seen there only up to the first one. */
  results[number] = malloc(answer->size + 1);
  memcpy(results[number], answer->body ? answer->body : "", answer->size);
  results[number][answer->size] = '\0';
  /* Decides whether the body is printed in the log. Other types are logged by type and size alone,
     so that raw bytes do not spoil the log's lines. */
  const int text = strncmp(type, "application/json", 16) == 0 || strncmp(type, "text/", 5) == 0;
  note("transfer %d: status %d, type %s, %zu bytes%s%s", number, answer->status, type, answer->size,
       text ? ": " : "", text ? results[number] : "");
  if (transfer_reads) {
    FILE* out = fopen(transfer_file, "wb");
    if (out) {
      fwrite(answer->body ? answer->body : "", 1, answer->size, out);
      fclose(out);
    }
  }
  /* Clears the wait, so that the next step does not take this answer for its own. */
  waiting_transfer = NULL;
  return 1;
}

/* ---- Other events ---- */

typedef struct {
  const ICoreWebView2NewWindowRequestedEventArgsVtbl* vtbl;
  BOOL handled;
} NewWindow;
static ICoreWebView2NewWindowRequestedEventArgsVtbl new_window_table;
static HRESULT STDMETHODCALLTYPE new_window_uri(NewWindow* self, LPWSTR* out) { (void)self; *out = handed("http://plix.localhost/index.html"); return S_OK; }
static HRESULT STDMETHODCALLTYPE new_window_user(NewWindow* self, BOOL* out) { (void)self; *out = TRUE; return S_OK; }
static HRESULT STDMETHODCALLTYPE new_window_handled(NewWindow* self, BOOL value) { self->handled = value; return S_OK; }

typedef struct {
  const ICoreWebView2ProcessFailedEventArgsVtbl* vtbl;
} Failure;
static ICoreWebView2ProcessFailedEventArgsVtbl failure_table;
static HRESULT STDMETHODCALLTYPE failure_kind(Failure* self, COREWEBVIEW2_PROCESS_FAILED_KIND* out) {
  (void)self;
  *out = COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  /* The exit of the browser process ends the whole environment, so the program has to ask for a
     new one. Step 6 waits for that. */
  return S_OK;
}

/* Writes no PDF file: it logs the path and the page the program chose and reports success at once,
   before the call returns. Settings that are null are logged as a page of 0 with margins of -1. */
static HRESULT STDMETHODCALLTYPE print_to_pdf(void* self, LPCWSTR path, ICoreWebView2PrintSettings* given,
                                              ICoreWebView2PrintToPdfCompletedHandler* done) {
  (void)self;
  char* file = narrow(path);
  PrintSettings* used = (PrintSettings*)given;
  note("print to pdf %s: page %.3f x %.3f in, margins %g %g %g %g", file, used ? used->width : 0,
       used ? used->height : 0, used ? used->top : -1, used ? used->bottom : -1,
       used ? used->left : -1, used ? used->right : -1);
  free(file);
  done->lpVtbl->Invoke(done, S_OK, TRUE);
  return S_OK;
}

/* ---- Controller ---- */

typedef struct {
  const ICoreWebView2ControllerVtbl* vtbl;
} Controller;
static ICoreWebView2ControllerVtbl controller_table;
static Controller controller = {&controller_table};
static HRESULT STDMETHODCALLTYPE get_view(void* self, ICoreWebView2** out) { (void)self; *out = (ICoreWebView2*)&view; return S_OK; }
static HRESULT STDMETHODCALLTYPE put_bounds(void* self, RECT bounds) {
  (void)self;
  note("bounds %ld x %ld", bounds.right - bounds.left, bounds.bottom - bounds.top);
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE close_controller(void* self) { (void)self; note("controller closed"); return S_OK; }

static HRESULT STDMETHODCALLTYPE make_controller(void* self, HWND window,
                                                 ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) {
  (void)self;
  parent = window;
  on_controller = done;
  /* The handler is called from a later tick, so a reference is kept until then. */
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_AddRef(done);
  /* Takes up the ticking again, which step 0 stopped when it handed over the environment. */
  schedule();
  return S_OK;
}

/* ---- The visit, one step per timer tick ---- */

static int step;
/* In GetTickCount's milliseconds: 150000 after the first request for an environment, thus 150
   seconds for the whole visit. A second environment does not extend it. */
static DWORD deadline;
static ResourceArgs* transfer;
static int answers_before;

/* Whether fewer than `count` answers came since answers_before was set. With 2 before and a count
   of 3, it is true until `answers` is 5. */
static int waiting_for(int count) { return answers < answers_before + count; }

/* Posts the message instead of sending it, so the tick returns first and the program closes from
   its own message loop. No tick is scheduled after this. */
static void finish(const char* why) {
  note("end: %s", why);
  if (parent) PostMessageW(parent, WM_CLOSE, 0, 0);
}

static void CALLBACK tick(HWND window, UINT message, UINT_PTR id, DWORD time) {
  (void)window;
  (void)message;
  (void)time;
  /* SetTimer repeats, so the timer is ended before anything else. Each tick is then a single one,
     and a handler that runs a message loop of its own does not start the same step twice. */
  KillTimer(NULL, id);
  if (GetTickCount() > deadline) {
    finish("deadline passed");
    return;
  }
  char json[2048];
  const char* token;
  /* `break` leads to the next tick, which runs the same step again if `step` was not changed; that
     is how a step waits. `return` stops the ticking. */
  switch (step) {
    case 0:  /* the environment */
      environments_made++;
      note("environment created (%d)", environments_made);
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* made = on_environment;
      /* Cleared before the Invoke, so that a request the program makes from inside its handler is
         not lost. */
      on_environment = NULL;
      made->lpVtbl->Invoke(made, S_OK, (ICoreWebView2Environment*)&environment);
      step = 1;
      /* No tick is scheduled here because make_controller does it, often from within the Invoke
         above. Scheduling here too would leave two timers running side by side. */
      return;
    case 1:  /* the controller, asked for by the program */
      if (!on_controller) break;
      on_controller->lpVtbl->Invoke(on_controller, S_OK, (ICoreWebView2Controller*)&controller);
      on_controller = NULL;
      /* The second environment has only to show that the program recovered, so it goes straight to
         the end. */
      step = environments_made > 1 ? 20 : 2;
      break;
    case 2: { /* the start page, through the resource handler */
      note("scripts %d, bridge %s", script_count, strstr(scripts[0], "__PLIX_HOST__") ? "yes" : "no");
      ResourceArgs* page = request(source, "GET", NULL, 0);
      note_response("start page", page);
      size_t size = 0;
      char* built = read_whole(getenv("PLIX_STANDIN_START_PAGE"), &size);
      /* A start page file that cannot be read or a response that is still missing counts as
         different. */
      int same = built && page->response && page->response->size == size &&
                 memcmp(built, page->response->body, size) == 0;
      note("start page same as the built file: %s", same ? "yes" : "no");
      note_response("missing file", request("http://plix.localhost/no/such/page", "GET", NULL, 0));
      transfer = request("http://plix.localhost/__transfer/00000000000000000000000000000000", "POST", "abc", 3);
      step = 21;
      break;
    }
    case 21:  /* the transfer's answer, given at once or under its deferral */
      if (!transfer->response) break;
      note_response("unknown transfer", transfer);
      step = call_count >= 0 ? 30 : 3;
      break;
    case 3:  /* bridge calls */
      token = bridge_token();
      /* Noted before the posts, since answers may come while they are being made. */
      answers_before = answers;
      snprintf(json, sizeof json, "{\"id\":1,\"call\":\"{\\\"cmd\\\":\\\"plugin:os|platform\\\",\\\"args\\\":{}}\",\"token\":\"%s\"}", token);
      post("http://plix.localhost/index.html", json);
      snprintf(json, sizeof json, "{\"id\":2,\"call\":\"{\\\"cmd\\\":\\\"no_such_command\\\",\\\"args\\\":{}}\",\"token\":\"%s\"}", token);
      post("http://plix.localhost/index.html", json);
      /* This message carries the right token and differs from the first in its origin, so the
         origin alone can be the ground for refusing it. The next one has the right origin and
         lacks the token. */
      snprintf(json, sizeof json, "{\"id\":3,\"call\":\"{\\\"cmd\\\":\\\"plugin:os|platform\\\",\\\"args\\\":{}}\",\"token\":\"%s\"}", token);
      post("https://example.com/", json);
      post("http://plix.localhost/index.html", "{\"id\":4,\"call\":\"{\\\"cmd\\\":\\\"plugin:os|platform\\\",\\\"args\\\":{}}\"}");
      step = 4;
      break;
    case 4:  /* their answers: three from the application's origin */
      /* The calls waited for are 1, 2 and 4. An answer to call 3 would still show in the log by
         its id. */
      if (waiting_for(3)) break;
      navigate_to("https://example.com/elsewhere", FALSE);
      if (on_new_window) {
        /* `handled` starts as FALSE, so the log says "let through" unless the program sets it. */
        NewWindow args = {&new_window_table, FALSE};
        on_new_window->lpVtbl->Invoke(on_new_window, (ICoreWebView2*)&view,
                                      (ICoreWebView2NewWindowRequestedEventArgs*)&args);
        note("new window: %s", args.handled ? "refused" : "let through");
      }
      answers_before = answers;
      snprintf(json, sizeof json, "{\"id\":5,\"call\":\"{\\\"cmd\\\":\\\"plix:print_page\\\",\\\"args\\\":{\\\"width\\\":85.6,\\\"height\\\":54}}\",\"token\":\"%s\"}", bridge_token());
      post("http://plix.localhost/index.html", json);
      step = 5;
      break;
    case 5:
      if (waiting_for(1)) break;
      note("browser process fails");
      Failure failure = {&failure_table};
      on_failure->lpVtbl->Invoke(on_failure, (ICoreWebView2*)&view,
                                 (ICoreWebView2ProcessFailedEventArgs*)&failure);
      /* The ticking goes on here, unlike in step 0, because a later request for an environment
         does not start a timer. */
      step = 6;
      break;
    case 6:  /* the program makes a new environment: step 0 again, then its controller */
      if (on_environment) step = 0;
      break;
    case 20:
      finish("visit complete");
      return;
    case 30:  /* the next line of PLIX_STANDIN_CALLS */
      if (call_at >= call_count) {
        finish("calls complete");
        return;
      }
      /* 0 means that there is nothing to wait for, and the next tick takes the following line. */
      if (begin_step(call_at + 1, call_lines[call_at])) step = 31;
      else ++call_at;
      break;
    case 31:  /* its answer */
      /* At most one of the two waits is set for a step. The transfer is also logged and stored by
         this check, so it has to be made once per answer. */
      if (waiting_answer || (waiting_transfer && !transfer_answered(call_at + 1))) break;
      ++call_at;
      step = 30;
      break;
  }
  schedule();
}

/* A timer without a window calls tick from the message loop of the thread that set it. All
   handlers therefore run on the program's own thread, and only while it handles messages. */
static void schedule(void) { SetTimer(NULL, 0, 20, tick); }

/* ---- The loader's two functions ---- */

__declspec(dllexport) HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(
    PCWSTR folder, LPWSTR* version) {
  (void)folder;
  *version = handed("0.0.0.0 stand-in");
  return S_OK;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR folder, PCWSTR data, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  (void)folder;
  (void)options;
  /* The tables, the deadline and the calls are set up once. A later request must not read the
     calls again or reopen the log, which would empty it. */
  int first = !log_file;
  if (first) {
    const char* path = getenv("PLIX_STANDIN_LOG");
    log_file = path ? fopen(path, "w") : stderr;
    deadline = GetTickCount() + 150000;
    read_calls();
    fill(&environment_table, sizeof environment_table);
    SET(environment_table, CreateCoreWebView2Controller, make_controller);
    SET(environment_table, CreateWebResourceResponse, make_response);
    SET(environment_table, CreatePrintSettings, make_print_settings);
    /* No method of its own is set: the response's facts are read from the struct, and the program
       needs no more than to hold and release it. */
    fill(&response_table, sizeof response_table);
    fill(&print_settings_table, sizeof print_settings_table);
    SET(print_settings_table, put_PageWidth, set_width);
    SET(print_settings_table, put_PageHeight, set_height);
    SET(print_settings_table, put_MarginTop, set_top);
    SET(print_settings_table, put_MarginBottom, set_bottom);
    SET(print_settings_table, put_MarginLeft, set_left);
    SET(print_settings_table, put_MarginRight, set_right);
    fill(&controller_table, sizeof controller_table);
    SET(controller_table, get_CoreWebView2, get_view);
    SET(controller_table, put_Bounds, put_bounds);
    SET(controller_table, Close, close_controller);
    /* Every setting the program tries to change is answered with E_NOTIMPL. */
    fill(&settings_table, sizeof settings_table);
    fill(&view_table, sizeof view_table);
    SET(view_table, get_Settings, get_settings);
    SET(view_table, AddWebResourceRequestedFilter, add_filter);
    SET(view_table, add_WebResourceRequested, add_resource);
    SET(view_table, add_WebMessageReceived, add_message);
    SET(view_table, add_NavigationStarting, add_navigation);
    SET(view_table, add_NewWindowRequested, add_new_window);
    SET(view_table, add_ProcessFailed, add_failure);
    SET(view_table, AddScriptToExecuteOnDocumentCreated, add_script);
    SET(view_table, get_Source, get_source);
    SET(view_table, Navigate, navigate);
    SET(view_table, PostWebMessageAsJson, post_json);
    SET(view_table, PrintToPdf, print_to_pdf);
    fill(&navigation_table, sizeof navigation_table);
    SET(navigation_table, get_Uri, navigation_uri);
    SET(navigation_table, get_IsUserInitiated, navigation_user);
    SET(navigation_table, put_Cancel, navigation_cancel);
    fill(&headers_table, sizeof headers_table);
    SET(headers_table, GetHeader, header);
    fill(&request_table, sizeof request_table);
    SET(request_table, get_Uri, request_uri);
    SET(request_table, get_Method, request_method);
    SET(request_table, get_Content, request_content);
    SET(request_table, get_Headers, request_headers);
    fill(&deferral_table, sizeof deferral_table);
    SET(deferral_table, Complete, complete);
    fill(&resource_args_table, sizeof resource_args_table);
    SET(resource_args_table, get_Request, resource_request);
    SET(resource_args_table, put_Response, resource_respond);
    SET(resource_args_table, GetDeferral, resource_defer);
    fill(&message_table, sizeof message_table);
    SET(message_table, get_Source, message_source);
    SET(message_table, get_WebMessageAsJson, message_json);
    fill(&new_window_table, sizeof new_window_table);
    SET(new_window_table, get_Uri, new_window_uri);
    SET(new_window_table, get_IsUserInitiated, new_window_user);
    SET(new_window_table, put_Handled, new_window_handled);
    fill(&failure_table, sizeof failure_table);
    SET(failure_table, get_ProcessFailedKind, failure_kind);
  }
  char* folder_text = narrow(data);
  note("user data folder %s", folder_text);
  free(folder_text);
  /* Only stored here. The handler is called from step 0, after this function has returned, as the
     real loader also answers later. */
  on_environment = done;
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_AddRef(done);
  /* A later environment (after the browser failed) is taken up by the visit's own steps. */
  if (first) {
    step = 0;
    schedule();
  }
  return S_OK;
}
