/* A stand-in for the programs the Windows program starts, for its tests under Wine: copied under
 * each program's name (explorer.exe, rundll32.exe, curl.exe and powershell.exe beside the
 * program, where it looks for them first; the downloaded installer; the handler of HTML files),
 * it appends one line of JSON to the log PLIX_STANDIN_PROGRAMS_LOG names for every start:
 *
 *   {"program": its file's name, "path": its whole path, "args": [the arguments as the C
 *    runtime hands them over], "env": {the host's variables for PowerShell, where given}}
 *
 * and then does its part: curl.exe fetches the address into the file after "-o" from the test's
 * loopback server (PLIX_STANDIN_UPDATE_SERVER, "127.0.0.1:port"), which stands in for every
 * update server and speaks plain HTTP; it adds "status" to its line, and with "-f" an answer of
 * 400 or more writes nothing and ends with curl's exit code 22. PowerShell does nothing and ends
 * with 1, as where it cannot reach the server. Every other name ends with 0. */
#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

static char* narrow(const wchar_t* text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  char* out = malloc((size_t)size);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out, size, NULL, NULL);
  return out;
}

/* Appends `text` as a JSON string. */
static void quoted(char** line, size_t* used, size_t* room, const char* text) {
  size_t need = *used + strlen(text) * 6 + 3;
  if (need > *room) {
    *room = need * 2;
    *line = realloc(*line, *room);
  }
  char* at = *line + *used;
  *at++ = '"';
  for (const unsigned char* c = (const unsigned char*)text; *c; ++c) {
    if (*c == '"' || *c == '\\') {
      *at++ = '\\';
      *at++ = (char)*c;
    } else if (*c < 0x20) {
      at += sprintf(at, "\\u%04x", *c);
    } else {
      *at++ = (char)*c;
    }
  }
  *at++ = '"';
  *at = '\0';
  *used = (size_t)(at - *line);
}

static void plain(char** line, size_t* used, size_t* room, const char* text) {
  size_t need = *used + strlen(text) + 1;
  if (need > *room) {
    *room = need * 2;
    *line = realloc(*line, *room);
  }
  strcpy(*line + *used, text);
  *used += strlen(text);
}

/* The whole line at the log's end under a lock, so that lines of programs running at once
 * neither mix nor overwrite each other. */
static void append_to_log(const char* line) {
  const wchar_t* path = _wgetenv(L"PLIX_STANDIN_PROGRAMS_LOG");
  if (!path) return;
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  OVERLAPPED whole = {0};
  LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
  LARGE_INTEGER end = {0};
  SetFilePointerEx(file, end, NULL, FILE_END);
  DWORD written = 0;
  WriteFile(file, line, (DWORD)strlen(line), &written, NULL);
  UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(file);
}

/* curl's part: the body of `url` from the loopback server into `file`; the HTTP status, or 0
 * where the server could not be reached. */
static int fetch(const char* url, const char* file, int fail_on_error) {
  const char* server = getenv("PLIX_STANDIN_UPDATE_SERVER");
  const char* rest = strstr(url, "://");
  if (!server || !rest) return 0;
  rest += 3;
  const char* path = strchr(rest, '/');
  char host[256];
  snprintf(host, sizeof host, "%.*s", (int)(path ? path - rest : (ptrdiff_t)strlen(rest)), rest);
  char address[64];
  int port = 0;
  if (sscanf(server, "%63[^:]:%d", address, &port) != 2) return 0;
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  struct sockaddr_in to = {0};
  to.sin_family = AF_INET;
  to.sin_port = htons((u_short)port);
  inet_pton(AF_INET, address, &to.sin_addr);
  SOCKET sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (sock == INVALID_SOCKET || connect(sock, (struct sockaddr*)&to, sizeof to) != 0) return 0;
  char request[4096];
  int length = snprintf(request, sizeof request,
                        "GET %s HTTP/1.0\r\nHost: %s\r\nUser-Agent: curl-standin\r\n\r\n",
                        path ? path : "/", host);
  send(sock, request, length, 0);
  size_t used = 0, room = 1 << 20;
  char* answer = malloc(room);
  for (;;) {
    if (room - used < 65536) answer = realloc(answer, room *= 2);
    int got = recv(sock, answer + used, (int)(room - used), 0);
    if (got <= 0) break;
    used += (size_t)got;
  }
  closesocket(sock);
  int status = 0;
  if (used < 12 || sscanf(answer, "HTTP/%*s %d", &status) != 1) return 0;
  const char* body = NULL;
  for (size_t i = 0; i + 3 < used; ++i) {
    if (memcmp(answer + i, "\r\n\r\n", 4) == 0) {
      body = answer + i + 4;
      break;
    }
  }
  if (!body || (fail_on_error && status >= 400)) return status;
  FILE* out = fopen(file, "wb");
  if (!out) return status;
  fwrite(body, 1, used - (size_t)(body - answer), out);
  fclose(out);
  return status;
}

int wmain(int argc, wchar_t** argv) {
  wchar_t module[MAX_PATH];
  GetModuleFileNameW(NULL, module, MAX_PATH);
  const wchar_t* slash = wcsrchr(module, L'\\');
  char* name = narrow(slash ? slash + 1 : module);
  char* whole = narrow(module);
  CharLowerA(name);

  size_t used = 0, room = 4096;
  char* line = malloc(room);
  line[0] = '\0';
  plain(&line, &used, &room, "{\"program\":");
  quoted(&line, &used, &room, name);
  plain(&line, &used, &room, ",\"path\":");
  quoted(&line, &used, &room, whole);
  plain(&line, &used, &room, ",\"args\":[");
  const char* file = NULL;
  const char* url = NULL;
  int fail_on_error = 0;
  for (int i = 1; i < argc; ++i) {
    char* arg = narrow(argv[i]);
    if (i > 1) plain(&line, &used, &room, ",");
    quoted(&line, &used, &room, arg);
    if (strcmp(arg, "-f") == 0) fail_on_error = 1;
    if (i > 1 && strcmp(narrow(argv[i - 1]), "-o") == 0) file = arg;
    url = arg;
  }
  plain(&line, &used, &room, "],\"env\":{");
  const char* variables[] = {"PLIX_DOWNLOAD_URL", "PLIX_DOWNLOAD_FILE", "PLIX_UPDATE_ZIP",
                             "PLIX_UPDATE_FOLDER"};
  int listed = 0;
  for (size_t i = 0; i < sizeof variables / sizeof *variables; ++i) {
    const char* value = getenv(variables[i]);
    if (!value) continue;
    if (listed++) plain(&line, &used, &room, ",");
    quoted(&line, &used, &room, variables[i]);
    plain(&line, &used, &room, ":");
    quoted(&line, &used, &room, value);
  }
  plain(&line, &used, &room, "}");

  int code = 0;
  if (strcmp(name, "curl.exe") == 0) {
    int status = file && url ? fetch(url, file, fail_on_error) : 0;
    char text[32];
    snprintf(text, sizeof text, ",\"status\":%d", status);
    plain(&line, &used, &room, text);
    code = status == 0 ? 7 : fail_on_error && status >= 400 ? 22 : 0;
  } else if (strcmp(name, "powershell.exe") == 0) {
    code = 1;
  }
  plain(&line, &used, &room, "}\n");
  append_to_log(line);
  return code;
}
