// What a card image costs through the file-system plug-in: base64 across the bridge plus
// the write or read of the file. The generator writes thousands of these per job.
#include <benchmark/benchmark.h>

#include <random>

#include "acl/grants.hpp"
#include "acl/testing.hpp"
#include "plugins/base64.hpp"
#include "plugins/fs_plugin.hpp"

namespace plix::plugins {
namespace {

std::string megabyte() {
  std::string bytes(1 << 20, '\0');
  std::mt19937 random(1);
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

void BM_Base64Encode1MB(benchmark::State& state) {
  const std::string bytes = megabyte();
  for (auto _ : state) benchmark::DoNotOptimize(base64_encode(bytes));
}
BENCHMARK(BM_Base64Encode1MB)->Unit(benchmark::kMillisecond);

void BM_Base64Decode1MB(benchmark::State& state) {
  const std::string text = base64_encode(megabyte());
  for (auto _ : state) benchmark::DoNotOptimize(base64_decode(text));
}
BENCHMARK(BM_Base64Decode1MB)->Unit(benchmark::kMillisecond);

void BM_WriteThenRead1MB(benchmark::State& state) {
  acl::testing::TempTree tree;
  acl::FsScope scope(acl::build_resolved_grants().global_scopes.at("fs"), tree.folders());
  PluginEnv env{scope, tree.folders(), {}};
  const nlohmann::json write_args = {{"path", tree.at("tmp/card.png")},
                                     {"data", base64_encode(megabyte())}};
  const nlohmann::json read_args = {{"path", tree.at("tmp/card.png")}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(fs_ops::write_file(env, {}, write_args));
    benchmark::DoNotOptimize(fs_ops::read_file(env, {}, read_args));
  }
}
BENCHMARK(BM_WriteThenRead1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plix::plugins
