// Start-up of the real program: process start to the page's navigation start, its load event, the
// first paint after the user interface mounted and the first paint of the dashboard (and the web
// view's first contentful paint, counted from the navigation's start), peak memory of
// the program with its web-view processes, and the executable's size; then the first opening of
// each tab after start-up. Runs alternate with a minimal GTK + WebKitGTK program showing a tiny
// page, the yardstick of what any such program pays. Run through bench/host-startup.sh.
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

// POSIX leaves it to the program to declare this variable. main copies it to build the environment
// of the started programs.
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
  const marks = { navigationStart: performance.timeOrigin, load: -1, paint: -1, dashboard: -1, dashboardSinceNavigation: -1, contentfulPaint: -1 };
  let pending = 3;
  // The web view's own first paint of content (a start page that carries its first frame as
  // markup is painted before this probe, which runs once the page's scripts have run, sees it;
  // otherwise the entry comes after the frame above): waited for up to a second.
  const contentfulPaint = () => new Promise((resolve) => {
    const seen = () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime;
    const started = performance.now();
    (function poll() {
      if (seen() !== undefined || performance.now() - started > 1000) resolve(seen() ?? -1);
      else setTimeout(poll, 20);
    })();
  });
  const done = () => {
    if (--pending === 0) {
      // Whether the page as served already holds the dashboard: then its first contentful paint
      // is the dashboard's first paint.
      const served = fetch(location.href).then((r) => r.text()).then((t) => t.includes('Total Records'), () => false);
      Promise.all([contentfulPaint(), served]).then(([at, holds]) =>
        report({ ...marks, contentfulPaint: at, startPageHoldsDashboard: holds }));
    }
  };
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
    if (document.querySelector('.sidebar-nav')) setTimeout(openEveryTab, 1500);
  });
  const loaded = () => { marks.load = Date.now(); done(); };
  // Each tab opened once, after start-up has settled: click to the frame that shows its page.
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  // The tab's own page: the page of the tab left before is still there until the click's render.
  const shown = (label, left) => {
    if (label === 'Card Designer') return !document.querySelector('.tab-page') && document.querySelector('.designer-holder')?.childElementCount > 0;
    const page = document.querySelector('.tab-page');
    return page !== left && page?.childElementCount > 0;
  };
  async function openEveryTab() {
    const tabs = {};
    for (const label of ['Manage Folders', 'Card Designer', 'Import Data', 'Bulk Generate', 'Print Center', 'Settings']) {
      const button = [...document.querySelectorAll('.sidebar-nav .nav-item')].find((b) => b.textContent.trim() === label);
      if (!button) continue;
      const left = document.querySelector('.tab-page');
      const started = performance.now();
      button.click();
      while (!shown(label, left) && performance.now() - started < 10000) await frame();
      await frame();
      tabs[label] = performance.now() - started;
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    report({ tabs });
  }
  if (document.readyState === 'complete') loaded(); else addEventListener('load', loaded, { once: true });
})();
)JS";

// Wall-clock time since the Unix epoch, with fractions of a millisecond. It has to be the system
// clock, because the page reports Date.now() and performance.timeOrigin on that same scale and
// run_once subtracts one from the other; a steady clock has another zero point.
double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// Peak resident memory (VmHWM) of a process and all its descendants, in KiB.
long tree_peak_kib(pid_t root) {
  std::vector<pid_t> pids{root};
  // Newly found children go to the end of the list being walked, which brings in all generations
  // reachable from the root. The size is read again on each pass for that reason.
  for (std::size_t i = 0; i < pids.size(); ++i) {
    std::ifstream children("/proc/" + std::to_string(pids[i]) + "/task/" + std::to_string(pids[i]) +
                           "/children");
    for (pid_t child; children >> child;) pids.push_back(child);
  }
  long total = 0;
  for (pid_t pid : pids) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      // The value is given in kB after some blanks; stol skips the blanks and ignores the unit. A
      // process that has gone, or has no such line, adds nothing to the total.
      if (line.starts_with("VmHWM:")) total += std::stol(line.substr(6));
    }
  }
  return total;
}

// What one start yielded. The to_ fields are milliseconds since just before the process was
// spawned; the navigation_to_ fields come from the page's own clock and count from its navigation
// start. The contentful paint is -1 when none was recorded, and tabs stays null for the yardstick,
// whose tab report is not read.
struct Run {
  double to_navigation, to_load, to_paint, to_dashboard, navigation_to_dashboard, navigation_to_contentful_paint;
  bool start_page_holds_dashboard;
  long peak_kib;
  nlohmann::json tabs;
};

// One start of a program: its page's report, then (for the real program) the tabs' report.
bool run_once(const std::string& program, char** envp, bool with_tabs, Run& out) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe, so each report the page's host
  // prints arrives here as one line.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  // Whatever the program writes to its standard error is dropped and does not mix with the
  // benchmark's own messages.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The argument array needs writable characters, which c_str() does not give, hence this copy.
  std::string path = program;
  char* args[] = {path.data(), nullptr};
  pid_t pid = 0;
  // Taken right before the spawn, so the cost of creating the process is part of all the to_
  // figures.
  double started = now_ms();
  // posix_spawn returns the error number itself, with 0 for success. It does not search PATH, so
  // the program has to be given as a path.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args, envp) != 0) {
    std::fprintf(stderr, "cannot start %s\n", program.c_str());
    return false;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its own copy of the write end. While it stayed open, fgets below would
  // never see the end of the stream if the program died without a report, and would wait for ever.
  close(pipe_ends[1]);
  FILE* reports = fdopen(pipe_ends[0], "r");
  char line[4096];
  bool ok = fgets(line, sizeof line, reports) != nullptr;
  if (!ok) std::fprintf(stderr, "%s sent no report\n", program.c_str());
  if (ok) {
    auto report = nlohmann::json::parse(line);
    // Both sides are epoch milliseconds: a start at 1000 and a navigation at 1180 give 180 ms. The
    // next three lines work the same way, while the two after them are already relative to the
    // navigation.
    out.to_navigation = report["navigationStart"].get<double>() - started;
    out.to_load = report["load"].get<double>() - started;
    out.to_paint = report["paint"].get<double>() - started;
    out.to_dashboard = report["dashboard"].get<double>() - started;
    out.navigation_to_dashboard = report["dashboardSinceNavigation"].get<double>();
    out.navigation_to_contentful_paint = report["contentfulPaint"].get<double>();
    out.start_page_holds_dashboard = report.value("startPageHoldsDashboard", false);
    // The probe leaves this mark at -1 when it gives up after 30 s. The differences computed above
    // mean nothing then, so the run is reported as failed and main does not use it.
    if (report["dashboard"].get<double>() < 0) {
      std::fprintf(stderr, "the dashboard did not show within 30 s\n");
      ok = false;
    }
  }
  // Read before the tabs report is awaited and before the program is stopped: the figure stands
  // for start-up rather than for a session with all tabs opened, and /proc still has the
  // processes.
  out.peak_kib = tree_peak_kib(pid);
  // The order of the conditions matters. The minimal page has no sidebar and sends no second line,
  // so reading one from it would block; with_tabs stops that before fgets is called.
  if (ok && with_tabs && fgets(line, sizeof line, reports)) {
    out.tabs = nlohmann::json::parse(line, nullptr, false)["tabs"];
  }
  // Done for failed runs as well. Waiting after the signal reaps the child and keeps the next run
  // from starting beside this host process.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  // Also closes the read end of the pipe, which fdopen handed over to the stream.
  fclose(reports);
  return ok;
}

// Takes a copy, so sorting does not disturb the caller's list. An even count gives the upper of
// the two middle values: 10, 20, 30, 40 has index 4 / 2 = 2, so 30. An empty list gives 0 instead
// of reading past its end.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench <program> <minimal program> [pairs of runs]\n");
    return 2;
  }
  std::string program = argv[1];
  std::string minimal = argv[2];
  const int runs = argc > 3 ? std::stoi(argv[3]) : 15;
  // The process id in the name keeps two benchmarks running at the same time apart.
  fs::path home = fs::temp_directory_path() / ("plix-bench-" + std::to_string(getpid()));
  fs::create_directories(home);
  std::ofstream(home / "probe.js") << kProbe;

  // Data and cache folders are shared by all runs of this benchmark and start out empty, so the
  // user's own data is left alone and later runs find what earlier ones stored.
  std::vector<std::string> env{"PLIX_AUTOMATION_SCRIPT=" + (home / "probe.js").string(),
                               "XDG_DATA_HOME=" + (home / "data").string(),
                               "XDG_CACHE_HOME=" + (home / "cache").string()};
  // The inherited values of these two variables are left out, because an environment naming a
  // variable twice leaves it to the reader which one counts.
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("XDG_CACHE_HOME=")) {
      env.emplace_back(entry);
    }
  }
  // These pointers lead into the strings of env, so env must not be changed or destroyed while
  // envp is in use. posix_spawn finds the end of the list by the null pointer.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<Run> real, yardstick;
  for (int run = 0; run < runs; ++run) {
    Run r{}, m{};
    // The two programs take turns, so a slow drift of the machine touches both alike. One failed
    // run ends the whole benchmark, which keeps both lists the same length.
    if (!run_once(program, envp.data(), true, r) || !run_once(minimal, envp.data(), false, m)) return 1;
    real.push_back(r);
    yardstick.push_back(m);
  }
  fs::remove_all(home);

  // Collects one figure over all runs, chosen by a pointer to member. It fits the double fields;
  // peak_kib is a long and is handled by its own loop below.
  auto field = [](const std::vector<Run>& list, double Run::*member) {
    std::vector<double> values;
    for (const auto& r : list) values.push_back(r.*member);
    return values;
  };
  auto dashboard = field(real, &Run::to_dashboard);
  // The minimal page contains "Total Records" too, so the same probe mark gives the moment its
  // page was painted.
  double minimal_paint = median(field(yardstick, &Run::to_dashboard));
  // Memory is given as the highest of the runs, unlike the times, which are medians.
  long peak = 0;
  for (const auto& r : real) peak = std::max(peak, r.peak_kib);
  std::printf("host start-up, %d runs alternating with a minimal WebKitGTK program (medians)\n", runs);
  std::printf("  process start -> navigation start:     %6.0f ms  (minimal program %.0f ms)\n",
              median(field(real, &Run::to_navigation)), median(field(yardstick, &Run::to_navigation)));
  std::printf("  process start -> load event:           %6.0f ms\n", median(field(real, &Run::to_load)));
  std::printf("  process start -> first paint of UI:    %6.0f ms\n", median(field(real, &Run::to_paint)));
  std::printf("  process start -> dashboard painted:    %6.0f ms  (range %.0f-%.0f)\n", median(dashboard),
              *std::min_element(dashboard.begin(), dashboard.end()),
              *std::max_element(dashboard.begin(), dashboard.end()));
  std::printf("  minimal program -> its page painted:   %6.0f ms\n", minimal_paint);
  // Above 1 the real program is slower: 600 ms against 400 ms prints 1.50 x.
  std::printf("  dashboard painted / minimal program:   %6.2f x\n", median(dashboard) / minimal_paint);
  std::printf("  navigation start -> dashboard painted: %6.0f ms  (minimal program %.0f ms)\n",
              median(field(real, &Run::navigation_to_dashboard)),
              median(field(yardstick, &Run::navigation_to_dashboard)));
  // Runs in which the web view recorded no such paint within a second (-1) are left out, and counted.
  auto recorded = [](std::vector<double> values) {
    // For example -1, 80, 95 becomes 80, 95, so a missing paint cannot pull the median down.
    std::erase_if(values, [](double v) { return v < 0; });
    return values;
  };
  // The two lists are filtered separately and may end up with different lengths, which is why both
  // counts are printed. With no recorded paint at all the median is 0 and the count shows why.
  auto contentful = recorded(field(real, &Run::navigation_to_contentful_paint));
  auto minimal_contentful = recorded(field(yardstick, &Run::navigation_to_contentful_paint));
  std::printf("  navigation start -> first contentful paint: %3.0f ms  (%zu of %d runs; minimal program %.0f ms in %zu)\n",
              median(contentful), contentful.size(), runs, median(minimal_contentful), minimal_contentful.size());
  // A start page that holds the dashboard's first frame shows it at the web view's first
  // contentful paint, before the page's script has run (the frame lines above come after it).
  if (std::all_of(real.begin(), real.end(), [](const Run& r) { return r.start_page_holds_dashboard; })) {
    std::vector<double> shown;
    for (const auto& r : real) {
      // Adds two stretches that follow each other: 180 ms from process start to navigation and 90
      // ms from there to the paint make 270 ms. Runs marked -1 would spoil the sum and are left
      // out.
      if (r.navigation_to_contentful_paint >= 0) shown.push_back(r.to_navigation + r.navigation_to_contentful_paint);
    }
    if (!shown.empty()) {
      std::printf("  process start -> dashboard shown (start page's first contentful paint): %6.0f ms = %.2f x the minimal program\n",
                  median(shown), median(shown) / minimal_paint);
    }
  }
  std::printf("  first opening of each tab after start-up, click to its first paint:\n");
  // These labels are the keys of the probe's tabs object and have to match its list letter for
  // letter; a label that no run reported is skipped without a message.
  for (const char* label : {"Manage Folders", "Card Designer", "Import Data", "Bulk Generate", "Print Center", "Settings"}) {
    std::vector<double> times;
    for (const auto& r : real) {
      // A run whose tabs report did not arrive holds null here, hence the object test. The key is
      // checked first because looking up a missing key in a constant JSON object is not allowed.
      if (r.tabs.is_object() && r.tabs.contains(label)) times.push_back(r.tabs[label].get<double>());
    }
    if (times.empty()) continue;
    std::printf("    %-16s %6.0f ms  (max %.0f)\n", label, median(times), *std::max_element(times.begin(), times.end()));
  }
  std::printf("  peak memory (host + web processes):    %6.1f MiB\n", static_cast<double>(peak) / 1024.0);
  std::printf("  executable size:                       %6.2f MiB\n",
              static_cast<double>(fs::file_size(program)) / (1024.0 * 1024.0));
  return 0;
}
