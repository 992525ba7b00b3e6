// A folder inside the scope swapped for a link to a folder outside it, over and over, while
// the page's file commands and the file-system plug-in work on a file in it: not one operation
// may reach outside the scope.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "acl/fs_scope.hpp"
#include "acl/grants.hpp"
#include "acl/testing.hpp"
#include "commands/commands.hpp"
#include "plugins/fs_plugin.hpp"

namespace plix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kRounds = 2000;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Exchanges a real folder and a link to the outside folder under one name until stopped.
class Swapper {
 public:
  Swapper(const fs::path& folder, const fs::path& link) {
    thread_ = std::thread([this, folder, link] {
      while (!stop_) {
        if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) ++swaps_;
      }
    });
  }
  ~Swapper() {
    stop_ = true;
    thread_.join();
  }
  int swaps() const { return swaps_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> swaps_{0};
  std::thread thread_;
};

TEST(ScopeRace, NoOperationReachesOutsideTheScope) {
  acl::testing::TempTree tree;
  acl::FsScope scope(acl::build_resolved_grants().global_scopes.at("fs"), tree.folders());
  plugins::PluginEnv env{scope, tree.folders(), {}};
  acl::GrantedScopes granted;
  platform::Processes& processes = platform::system_processes();
  commands::Context ctx{scope, processes};
  tree.write("outside/card.txt", "secret");

  using Operation = std::function<std::optional<std::string>(const std::string& path)>;
  // Each answers what it read, when it reads.
  struct Row {
    const char* name;
    Operation run;
  } rows[] = {
      {"save_text_file", [&](const std::string& p) {
         commands::save_text_file(ctx, p, "written");
         return std::optional<std::string>();
       }},
      {"read_text_file", [&](const std::string& p) -> std::optional<std::string> {
         auto read = commands::read_text_file(ctx, p);
         return read ? std::optional(read.value()) : std::nullopt;
       }},
      {"fs|write_text_file", [&](const std::string& p) {
         plugins::fs_ops::write_text_file(env, granted, {{"path", p}, {"data", "written"}});
         return std::optional<std::string>();
       }},
      {"fs|write_file", [&](const std::string& p) {
         plugins::fs_ops::write_file(env, granted, {{"path", p}, {"data", "d3JpdHRlbg=="}});
         return std::optional<std::string>();
       }},
      {"fs|read_text_file", [&](const std::string& p) -> std::optional<std::string> {
         auto read = plugins::fs_ops::read_text_file(env, granted, {{"path", p}});
         return read ? std::optional(read.value().get<std::string>()) : std::nullopt;
       }},
      {"fs|remove", [&](const std::string& p) {
         plugins::fs_ops::remove(env, granted, {{"path", p}});
         return std::optional<std::string>();
       }},
  };
  for (const char* base : {"home/Documents", "tmp"}) {
    const fs::path swapped = tree.root() / base / "swapped";
    const fs::path link = tree.root() / base / "link";
    fs::create_directories(swapped);
    std::ofstream(swapped / "card.txt") << "inside";
    fs::create_directory_symlink(tree.root() / "outside", link);
    const std::string target = (swapped / "card.txt").string();
    for (const Row& row : rows) {
      int outside_reads = 0;
      {
        Swapper swapper(swapped, link);
        for (int round = 0; round < kRounds; ++round) {
          if (auto read = row.run(target); read && *read == "secret") ++outside_reads;
        }
        EXPECT_GT(swapper.swaps(), 0) << row.name;
      }
      EXPECT_EQ(outside_reads, 0) << row.name << " in " << base;
      EXPECT_EQ(contents(tree.root() / "outside/card.txt"), "secret") << row.name << " in " << base;
      std::vector<std::string> outside;
      for (const auto& entry : fs::directory_iterator(tree.root() / "outside"))
        outside.push_back(entry.path().filename().string());
      EXPECT_EQ(outside, std::vector<std::string>{"card.txt"}) << row.name << " in " << base;
      // Put the folder back in its place for the next row.
      if (fs::is_symlink(swapped)) ::renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
      std::ofstream(swapped / "card.txt") << "inside";
    }
  }
}


// A file and a folder under a picked folder exchanged by another program, over and over, while
// the page removes the file recursively: the picked folder grants its direct entries only, so
// the folder's contents are never removed, whatever stands under the file's name when the
// removal runs.
TEST(ScopeRace, RecursiveRemoveOfAFileNeverEmptiesAFolderSwappedIntoItsPlace) {
  acl::testing::TempTree tree;
  acl::FsScope scope(acl::build_resolved_grants().global_scopes.at("fs"), tree.folders());
  plugins::PluginEnv env{scope, tree.folders(), {}};
  acl::GrantedScopes granted;
  const fs::path picked = tree.root() / "outside/picked";
  const fs::path file = picked / "card.png";
  const fs::path folder = picked / "cards";
  fs::create_directories(folder);
  constexpr int kCards = 5;
  for (int i = 0; i < kCards; ++i) std::ofstream(folder / ("card" + std::to_string(i))) << "card";
  ASSERT_TRUE(scope.add_picked_folder(picked.string()).ok());

  // The cards in the folder, under whichever name it stands now; the swaps go on meanwhile, so
  // a folder found under neither name is looked for again, and counts as gone after that.
  auto cards_left = [&] {
    for (int look = 0; look < 1000; ++look) {
      for (const fs::path& name : {file, folder}) {
        std::error_code ec;
        fs::directory_iterator entry(name, ec);
        if (ec) continue;
        int count = 0;
        for (; entry != fs::directory_iterator(); entry.increment(ec)) ++count;
        return count;
      }
    }
    return 0;
  };
  int emptied = 0;
  {
    std::ofstream(file) << "png";
    Swapper swapper(file, folder);
    for (int round = 0; round < kRounds / 4 && emptied == 0; ++round) {
      plugins::fs_ops::remove(env, granted,
                              {{"path", file.string()}, {"options", {{"recursive", true}}}});
      if (cards_left() != kCards) ++emptied;
      // The removed file comes back under whichever name it left, so the swaps go on.
      for (const fs::path& name : {file, folder}) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(name, ec))) std::ofstream(name) << "png";
      }
    }
    EXPECT_GT(swapper.swaps(), 0);
  }
  EXPECT_EQ(emptied, 0);
  EXPECT_EQ(cards_left(), kCards);
}

}  // namespace
}  // namespace plix
