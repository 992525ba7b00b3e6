// What the desktop end-to-end tests share: the real program started with its known folders in
// the test's own folder and its page automation script, the virtual display's windows, and
// screenshots of a window as PNG files.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Xlib last: its macros would clash with names in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace plix_e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long a desktop test waits, at most, for what it needs: the window, a report of the page, a
// file, a box, the program's exit. A test waits for that event itself, never for a time; this
// only ends a wait that would otherwise last for ever, and lies far beyond what an idle machine
// needs, so that a machine busy with other work (four busy processes a core, other builds and
// tests) still gets there. The page's own waits in the tests' scripts use the same limit.
inline constexpr auto kLongestWait = std::chrono::minutes(10);

inline std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// A file's whole content, or an empty text when it cannot be read.
inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command and answers its standard output.
inline std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    while (std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
    pclose(pipe);
  }
  return out;
}

// Removes a test's folder. The web view's own processes can outlive the program for a moment and
// still be writing and removing their caches under it: a folder filled again behind the removal
// ("not empty") or an entry gone between its listing and its removal ("no such file") means they
// have not let go yet; the folder goes once they have.
inline void remove_test_folder(const fs::path& folder) {
  const auto until = Clock::now() + kLongestWait;
  std::error_code failed;
  fs::remove_all(folder, failed);
  while ((failed == std::errc::directory_not_empty || failed == std::errc::no_such_file_or_directory) &&
         Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    failed.clear();
    fs::remove_all(folder, failed);
  }
  if (failed) throw fs::filesystem_error("cannot remove the test's folder", folder, failed);
}

class Program {
 public:
  // `extra_env` adds or overrides variables ("NAME=value") of the program's environment.
  Program(const fs::path& home, const fs::path& probe, std::vector<std::string> extra_env = {}) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The program's known folders all lie in the test's folder: Documents under its home, and
    // a temporary folder of its own, so that the rest of the test's folder is outside every
    // file-system scope.
    const std::pair<const char*, fs::path> folders[] = {{"HOME", home / "home"},
                                                        {"XDG_CONFIG_HOME", home / "config"},
                                                        {"XDG_DATA_HOME", home / "data"},
                                                        {"XDG_CACHE_HOME", home / "cache"},
                                                        {"TMPDIR", home / "tmp"}};
    std::vector<std::string> env{"PLIX_AUTOMATION_SCRIPT=" + probe.string()};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    for (const auto& [name, folder] : folders) {
      fs::create_directories(folder);
      env.push_back(std::string(name) + "=" + folder.string());
    }
    fs::create_directories(home / "home/Documents");
    for (char** e = environ; *e; ++e) {
      std::string_view entry(*e);
      bool replaced = false;
      for (const auto& [name, folder] : folders) {
        replaced = replaced || entry.starts_with(std::string(name) + "=");
      }
      for (const auto& extra : extra_env) {
        replaced = replaced || entry.starts_with(extra.substr(0, extra.find('=') + 1));
      }
      if (!replaced) env.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(PLIX_EXECUTABLE), nullptr};
    if (posix_spawn(&pid_, PLIX_EXECUTABLE, &actions, nullptr, argv, envp.data()) != 0) {
      throw std::runtime_error("cannot start " PLIX_EXECUTABLE);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
  }

  // The next line of the program's standard output.
  std::optional<std::string> read_line(Clock::time_point until) {
    while (Clock::now() < until) {
      if (auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char chunk[4096];
        ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
      }
    }
    return std::nullopt;
  }

  pid_t pid() const { return pid_; }

  std::optional<int> wait_exit(Clock::time_point until) {
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

struct VirtualDisplay {
  // A window of another program on the display may go away between listing the windows and
  // asking about one; Xlib's default handler would end the test for that.
  VirtualDisplay() {
    XSetErrorHandler(+[](::Display*, XErrorEvent*) { return 0; });
  }
  ::Display* x = XOpenDisplay(nullptr);
  ~VirtualDisplay() {
    if (x) XCloseDisplay(x);
  }

  std::string title_of(Window window) {
    Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom name = XInternAtom(x, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, rest;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(x, window, name, 0, 1024, False, utf8, &type, &format, &count, &rest,
                           &data) == Success &&
        data) {
      title.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    return title;
  }

  // The mapped top-level window with this title.
  std::optional<Window> find(const std::string& title, Clock::time_point until) {
    while (Clock::now() < until) {
      Window root, parent, *children = nullptr;
      unsigned int count = 0;
      std::optional<Window> found;
      if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
          XWindowAttributes attributes;
          Window owner = 0;
          if (XGetWindowAttributes(x, children[i], &attributes) &&
              attributes.map_state == IsViewable && title_of(children[i]) == title &&
              !XGetTransientForHint(x, children[i], &owner)) {
            found = children[i];
          }
        }
        if (children) XFree(children);
      }
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

  // The mapped windows that stand over `owner`: its dialogs and message boxes.
  std::vector<Window> dialogs_of(Window owner) {
    std::vector<Window> out;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        Window over = 0;
        if (XGetWindowAttributes(x, children[i], &attributes) &&
            attributes.map_state == IsViewable && XGetTransientForHint(x, children[i], &over) &&
            over == owner) {
          out.push_back(children[i]);
        }
      }
      if (children) XFree(children);
    }
    return out;
  }

  // Gives the window the keyboard, as a click on it would, with the pointer over its middle.
  void focus(Window window) {
    XSetInputFocus(x, window, RevertToParent, CurrentTime);
    XWindowAttributes attributes;
    XGetWindowAttributes(x, window, &attributes);
    XTestFakeMotionEvent(x, -1, attributes.x + attributes.width / 2, attributes.y + attributes.height / 2, 0);
    XFlush(x);
  }

  // Presses and releases one key (with Control held when `control`) in the focused window.
  void press(KeySym sym, bool control = false) {
    KeyCode code = XKeysymToKeycode(x, sym);
    KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
    KeyCode ctrl = XKeysymToKeycode(x, XK_Control_L);
    // A sign reached only with Shift on this keyboard gets Shift.
    bool shifted = XkbKeycodeToKeysym(x, code, 0, 0) != sym;
    if (control) XTestFakeKeyEvent(x, ctrl, True, 0);
    if (shifted) XTestFakeKeyEvent(x, shift, True, 0);
    XTestFakeKeyEvent(x, code, True, 0);
    XTestFakeKeyEvent(x, code, False, 0);
    if (shifted) XTestFakeKeyEvent(x, shift, False, 0);
    if (control) XTestFakeKeyEvent(x, ctrl, False, 0);
    XFlush(x);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // Types printable ASCII text into the window as the keyboard does.
  void type(Window window, const std::string& text) {
    focus(window);
    for (char c : text) {
      KeySym sym = c == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(c));
      press(sym);
    }
  }

  // Closes the window as its close button does.
  void close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
  }
};


// A PNG file of `width` by `height` RGB pixels; `raw` holds each row led by its filter byte (0).
// Stored, not compressed: these are test files.
inline std::string encode_png(std::uint32_t width, std::uint32_t height, const std::string& raw) {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  auto crc = [&](const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
  };
  auto be32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    be32(out, crc(typed));
  };
  // zlib stream of stored deflate blocks.
  std::string zlib = "\x78\x01";
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    bool last = at + n >= raw.size();
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<char>(n & 0xff));
    zlib.push_back(static_cast<char>(n >> 8));
    zlib.push_back(static_cast<char>(~n & 0xff));
    zlib.push_back(static_cast<char>((~n >> 8) & 0xff));
    zlib.append(raw, at, n);
    at += n;
    if (last) break;
  }
  be32(zlib, (b << 16) | a);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  be32(header, width);
  be32(header, height);
  header += std::string("\x08\x02\x00\x00\x00", 5);
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlib);
  chunk(png, "IEND", "");
  return png;
}

// A window's pixels, row by row, each 0xRRGGBB; empty when the window could not be read.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t at(int px, int py) const { return rgb[static_cast<std::size_t>(py) * width + px]; }
};

inline Pixels window_pixels(::Display* x, Window window) {
  Pixels out;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x, window, &attributes)) return out;
  XImage* image = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return out;
  out.width = attributes.width;
  out.height = attributes.height;
  out.rgb.reserve(static_cast<std::size_t>(out.width) * out.height);
  for (int py = 0; py < out.height; ++py) {
    for (int px = 0; px < out.width; ++px) out.rgb.push_back(XGetPixel(image, px, py) & 0xffffffu);
  }
  XDestroyImage(image);
  return out;
}

// A window's pixels as a PNG file. Returns false when the window could not be read.
inline bool save_screenshot(::Display* x, Window window, const fs::path& file) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x, window, &attributes)) return false;
  XImage* image = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  const auto width = static_cast<std::uint32_t>(attributes.width);
  const auto height = static_cast<std::uint32_t>(attributes.height);
  std::string raw;
  raw.reserve((width * 3 + 1) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back('\0');
    for (std::uint32_t x_at = 0; x_at < width; ++x_at) {
      unsigned long pixel = XGetPixel(image, static_cast<int>(x_at), static_cast<int>(y));
      raw.push_back(static_cast<char>((pixel >> 16) & 0xff));
      raw.push_back(static_cast<char>((pixel >> 8) & 0xff));
      raw.push_back(static_cast<char>(pixel & 0xff));
    }
  }
  XDestroyImage(image);

  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << encode_png(width, height, raw);
  return true;
}

}  // namespace plix_e2e
