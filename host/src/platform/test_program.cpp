// A harmless program for the tests: writes its arguments, one per line, to the file named
// by PLIX_TEST_MARKER, then the value of the variable that PLIX_TEST_ECHO names, and ends
// with the exit code in PLIX_TEST_EXIT after PLIX_TEST_SLEEP_MS milliseconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

static std::vector<std::string> arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  for (int i = 1; i < count; ++i) {
    int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size > 0 ? size - 1 : 0));
    result.push_back(text);
  }
  LocalFree(wide);
  return result;
}
#else
static std::vector<std::string> arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}
#endif

int main(int argc, char** argv) {
  if (const char* sleep = std::getenv("PLIX_TEST_SLEEP_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
  if (const char* marker = std::getenv("PLIX_TEST_MARKER")) {
    std::string text;
    for (const auto& arg : arguments(argc, argv)) text += arg + "\n";
    if (const char* echo = std::getenv("PLIX_TEST_ECHO")) {
      const char* value = std::getenv(echo);
      text += std::string("=") + (value ? value : "(unset)") + "\n";
    }
    // Written under another name first so that a waiting test never reads half a file.
    std::string partial = std::string(marker) + ".part";
    if (FILE* file = std::fopen(partial.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
      std::rename(partial.c_str(), marker);
    }
  }
  const char* code = std::getenv("PLIX_TEST_EXIT");
  return code ? std::atoi(code) : 0;
}
