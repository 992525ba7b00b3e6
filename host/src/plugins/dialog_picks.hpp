#pragma once

#include <nlohmann/json.hpp>

#include "acl/fs_scope.hpp"

namespace plix::plugins {

enum class PickKind { files, folders };

// What the open or save dialog answered (a path, a list of paths or null) joins the
// file-system scope for the rest of the run: files by themselves, folders with their direct
// entries. `kind` is folders only for an open dialog asked for directories.
void record_dialog_pick(acl::FsScope& scope, const nlohmann::json& answer, PickKind kind);

}  // namespace plix::plugins
