#include "plugins/dialog_picks.hpp"

namespace plix::plugins {
namespace {

void record_one(acl::FsScope& scope, const nlohmann::json& path, PickKind kind) {
  if (!path.is_string()) return;
  const std::string text = path.get<std::string>();
  // A pick that cannot be resolved (not absolute) simply does not join the scope.
  if (kind == PickKind::folders) {
    (void)scope.add_picked_folder(text);
  } else {
    (void)scope.add_picked_file(text);
  }
}

}  // namespace

void record_dialog_pick(acl::FsScope& scope, const nlohmann::json& answer, PickKind kind) {
  if (answer.is_array()) {
    for (const auto& path : answer) record_one(scope, path, kind);
  } else {
    record_one(scope, answer, kind);
  }
}

}  // namespace plix::plugins
