// A folder of generated two-sided cards opened in the print center of the real program, as the
// folder manager's "🖨️ Print Cards" hands it over: the time to load it, to the first preview
// page, for a tuning change to show, the longest frame while loading, and peak memory of the
// program with its web-view processes. Run through bench/host-print-folder.sh.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;

// Times are taken at the animation frame after each change, the last point a page script sees
// before the change is drawn.
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
  const until = async (test, ms = 120000) => {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(10)) {
      const value = test();
      if (value) return value;
    }
    throw new Error('timed out');
  };
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.includes(text));
  const firstSheet = () => document.querySelector('.sheet-container .simulated-sheet');
  try {
    window.alert = (text) => report({ alert: String(text) });
    (await until(() => button('Manage Folders'))).click();
    const print = await until(() => document.querySelector('.folder-print-btn'));
    let last = performance.now();
    let longestFrame = 0;
    let watching = true;
    const tick = (now) => {
      longestFrame = Math.max(longestFrame, now - last);
      last = now;
      if (watching) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    const start = performance.now();
    print.click();
    await until(() => document.querySelector('[data-source-mode="folder"]')?.textContent.includes('@CARDS@ Cards Loaded'));
    const loaded = await frame();
    await until(() => {
      const images = [...(firstSheet()?.querySelectorAll('[data-card-shows="record-image"] img') ?? [])];
      return images.length > 0 && images.every((img) => img.complete && img.naturalWidth > 0);
    });
    const firstPage = await frame();
    watching = false;
    const sheetBefore = firstSheet().outerHTML;
    const gap = document.querySelector('input[name="gapY"]');
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const changed = performance.now();
    setValue.call(gap, '4');
    gap.dispatchEvent(new Event('input', { bubbles: true }));
    await until(() => firstSheet() && firstSheet().outerHTML !== sheetBefore);
    const shown = await frame();
    report({ load: loaded - start, firstPage: firstPage - loaded, tuning: shown - changed, longestFrame });
  } catch (error) {
    report({ error: String(error) });
  }
})();
)JS";

// Peak resident memory (VmHWM) of a process and each of its descendants, in KiB, by name.
std::vector<std::pair<std::string, long>> tree_peaks_kib(pid_t root) {
  std::vector<pid_t> pids{root};
  // The list grows while it is walked: the children found for one process are appended and visited
  // in their turn, so grandchildren are reached too. An index is used because push_back may move
  // the storage and invalidate iterators. With root 10, its children 11 and 12, and 13 under 11,
  // the list becomes 10, 11, 12, 13.
  for (std::size_t i = 0; i < pids.size(); ++i) {
    // A process that has already ended gives a stream that fails to open; the inner loop then
    // reads nothing and the walk goes on.
    std::ifstream children("/proc/" + std::to_string(pids[i]) + "/task/" + std::to_string(pids[i]) + "/children");
    for (pid_t child; children >> child;) pids.push_back(child);
  }
  std::vector<std::pair<std::string, long>> peaks;
  for (pid_t pid : pids) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string name;
    // The kernel writes the Name line before VmHWM, so the name is set by the time the peak is
    // stored. A process without a VmHWM line, such as a zombie, adds no entry.
    for (std::string line; std::getline(status, line);) {
      // Position 5 is just past "Name:", and the search skips the tab that follows: "Name:\tcat"
      // gives "cat".
      if (line.starts_with("Name:")) name = line.substr(line.find_first_not_of(" \t", 5));
      // stol skips the leading blanks and stops at the unit, so "VmHWM:\t 2048 kB" gives 2048.
      if (line.starts_with("VmHWM:")) peaks.emplace_back(name, std::stol(line.substr(6)));
    }
  }
  return peaks;
}

std::uintmax_t folder_bytes(const fs::path& folder) {
  std::uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(folder)) total += entry.file_size();
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: print_folder_bench <home with the dataset> <cards>\n");
    return 2;
  }
  const fs::path home = argv[1];
  const std::string cards = argv[2];
  const fs::path dataset = home / "home/Documents/PLIX CARDWRIGHT/Generated Cards/Bench";
  // The temporary stream is closed at the end of this statement, so the whole script is on disk
  // before the program starts. With 500 cards the page waits for the text "500 Cards Loaded".
  std::ofstream(home / "probe.js") << replaced(kProbe, "@CARDS@", cards);
  Program program(home, home / "probe.js");
  // A fixed point in time handed to each read, so alerts that arrive in between do not extend the
  // five minutes.
  auto until = Clock::now() + std::chrono::minutes(5);
  nlohmann::json report;
  for (auto line = program.read_line(until); line; line = program.read_line(until)) {
    // The false argument turns parse exceptions off. A line that is not JSON becomes a discarded
    // value, which holds no "alert", so the loop ends and the check below prints the failure.
    report = nlohmann::json::parse(*line, nullptr, false);
    if (!report.contains("alert")) break;
    std::fprintf(stderr, "alert: %s\n", report["alert"].get<std::string>().c_str());
  }
  // Null means that no line was read at all; "error" is what the probe's own catch block sends,
  // for example after one of its waits timed out.
  if (report.is_discarded() || report.is_null() || report.contains("error")) {
    std::fprintf(stderr, "the page sent no measurement: %s\n", report.dump().c_str());
    return 1;
  }
  // This has to happen while the program still runs, since a process's /proc entries disappear
  // with it.
  const auto peaks = tree_peaks_kib(program.pid());
  long peak = 0;
  // Adds up peaks that the processes may have reached at different moments, and pages they share
  // count in each of them, so the sum is an upper bound on the memory used at once.
  for (const auto& [name, kib] : peaks) peak += kib;
  std::printf("print center, folder of %s two-sided cards (%.0f MiB of PNG files)\n", cards.c_str(),
              static_cast<double>(folder_bytes(dataset)) / (1024.0 * 1024.0));
  // The targets are part of the printed text alone: a slower run still returns 0.
  std::printf("  folder loaded:                       %7.0f ms  (target < 15000)\n", report["load"].get<double>());
  std::printf("  first preview page shown after that: %7.0f ms  (target < 1000)\n", report["firstPage"].get<double>());
  std::printf("  tuning change shown:                 %7.0f ms\n", report["tuning"].get<double>());
  std::printf("  longest frame while loading:         %7.0f ms\n", report["longestFrame"].get<double>());
  std::printf("  peak memory (host + web processes):  %7.1f MiB\n", static_cast<double>(peak) / 1024.0);
  for (const auto& [name, kib] : peaks) std::printf("    %-33s %7.1f MiB\n", name.c_str(), static_cast<double>(kib) / 1024.0);
  return 0;
}
