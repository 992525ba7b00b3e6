// Start-up of the real program: process start to the page's navigation start, its load event, the
// first paint after the user interface mounted and the first paint of the dashboard, peak memory of the program with its web-view processes,
// and the executable's size. Run through bench/host-startup.sh.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Reports once the dashboard is painted: the load event, the first paint after the user interface
// mounted, and the first paint after the dashboard shows its "Total Records" figure (as wall-clock
// times, and the dashboard's also as ms since the navigation started). A paint is taken as the
// animation frame after the change, the last point a page script sees before it is drawn.
constexpr const char* kProbe = R"JS(
(() => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const marks = { navigationStart: performance.timeOrigin, load: -1, paint: -1, dashboard: -1, dashboardSinceNavigation: -1 };
  let pending = 3;
  const done = () => { if (--pending === 0) report(marks); };
  const root = () => document.getElementById('root');
  const watch = (seen, mark) => {
    const observer = new MutationObserver(check);
    const give_up = setTimeout(() => { observer.disconnect(); done(); }, 30000);
    function check() {
      if (!seen()) return false;
      observer.disconnect();
      clearTimeout(give_up);
      requestAnimationFrame(() => { mark(); done(); });
      return true;
    }
    if (!check()) observer.observe(document, { childList: true, subtree: true, characterData: true });
  };
  watch(() => root()?.childElementCount > 0, () => { marks.paint = Date.now(); });
  watch(() => root()?.textContent.includes('Total Records'), () => {
    marks.dashboard = Date.now();
    marks.dashboardSinceNavigation = performance.now();
  });
  const loaded = () => { marks.load = Date.now(); done(); };
  if (document.readyState === 'complete') loaded(); else addEventListener('load', loaded, { once: true });
})();
)JS";

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// Peak resident memory (VmHWM) of a process and all its descendants, in KiB.
long tree_peak_kib(pid_t root) {
  std::vector<pid_t> pids{root};
  for (std::size_t i = 0; i < pids.size(); ++i) {
    std::ifstream children("/proc/" + std::to_string(pids[i]) + "/task/" + std::to_string(pids[i]) +
                           "/children");
    for (pid_t child; children >> child;) pids.push_back(child);
  }
  long total = 0;
  for (pid_t pid : pids) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) total += std::stol(line.substr(6));
    }
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_bench <program> [runs]\n");
    return 2;
  }
  std::string program = argv[1];
  const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
  fs::path home = fs::temp_directory_path() / ("plix-bench-" + std::to_string(getpid()));
  fs::create_directories(home);
  std::ofstream(home / "probe.js") << kProbe;

  std::vector<std::string> env{"PLIX_AUTOMATION_SCRIPT=" + (home / "probe.js").string(),
                               "XDG_DATA_HOME=" + (home / "data").string(),
                               "XDG_CACHE_HOME=" + (home / "cache").string()};
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("XDG_CACHE_HOME=")) {
      env.emplace_back(entry);
    }
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<double> to_navigation, to_load, to_paint, to_dashboard, navigation_to_dashboard;
  std::vector<long> peaks;
  for (int run = 0; run < runs; ++run) {
    int out[2];
    if (pipe(out) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* args[] = {program.data(), nullptr};
    pid_t pid = 0;
    double started = now_ms();
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args, envp.data()) != 0) {
      std::fprintf(stderr, "cannot start %s\n", program.c_str());
      return 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    FILE* reports = fdopen(out[0], "r");
    char line[4096];
    if (!fgets(line, sizeof line, reports)) {
      std::fprintf(stderr, "the program sent no report\n");
      return 1;
    }
    auto report = nlohmann::json::parse(line);
    to_navigation.push_back(report["navigationStart"].get<double>() - started);
    to_load.push_back(report["load"].get<double>() - started);
    to_paint.push_back(report["paint"].get<double>() - started);
    if (report["dashboard"].get<double>() < 0) {
      std::fprintf(stderr, "the dashboard did not show within 30 s\n");
      return 1;
    }
    to_dashboard.push_back(report["dashboard"].get<double>() - started);
    navigation_to_dashboard.push_back(report["dashboardSinceNavigation"].get<double>());
    peaks.push_back(tree_peak_kib(pid));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    fclose(reports);
  }
  fs::remove_all(home);

  auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  std::printf("host start-up, %d runs (median; first run %.0f ms to load)\n", runs, to_load[0]);
  std::printf("  process start -> navigation start:    %6.0f ms\n", median(to_navigation));
  std::printf("  process start -> load event:          %6.0f ms\n", median(to_load));
  std::printf("  process start -> first paint of UI:   %6.0f ms\n", median(to_paint));
  std::printf("  process start -> dashboard painted:   %6.0f ms  (range %.0f-%.0f)\n",
              median(to_dashboard), *std::min_element(to_dashboard.begin(), to_dashboard.end()),
              *std::max_element(to_dashboard.begin(), to_dashboard.end()));
  std::printf("  navigation start -> dashboard painted: %5.0f ms\n", median(navigation_to_dashboard));
  std::printf("  peak memory (host + web processes):   %6.1f MiB\n",
              static_cast<double>(*std::max_element(peaks.begin(), peaks.end())) / 1024.0);
  std::printf("  executable size:                      %6.2f MiB\n",
              static_cast<double>(fs::file_size(program)) / (1024.0 * 1024.0));
  return 0;
}
