/*
 * Builds a folder tree under the system's temporary folder, fills a KnownFolders with paths inside
 * it, and deletes the tree on destruction. Names given to write(), link() and at() are relative to
 * the root, while the paths handed out are absolute.
 */
#pragma once

// Test support: a throw-away folder tree standing in for the user's known folders.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "acl/known_folders.hpp"

namespace plix::acl::testing {

class TempTree {
 public:
  TempTree() {
    // mkdtemp overwrites the X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "plix-acl-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    // The temporary folder may itself sit behind a link; tests compare resolved paths.
    root_ = std::filesystem::canonical(root_);
    for (const char* folder : {"home/Documents", "tmp", "data/app", "outside"}) {
      std::filesystem::create_directories(root_ / folder);
    }
    folders_.home = root_ / "home";
    folders_.document = root_ / "home/Documents";
    folders_.temp = root_ / "tmp";
    folders_.data = root_ / "data";
    folders_.app_data = root_ / "data/app";
    folders_.app_local_data = root_ / "data/app";
    // These three are set but not created; the fields left out, such as audio and config, stay
    // empty.
    folders_.desktop = root_ / "home/Desktop";
    folders_.download = root_ / "home/Downloads";
    folders_.picture = root_ / "home/Pictures";
  }
  ~TempTree() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // A copy would share root_, and the first one destroyed would delete the other's tree.
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const KnownFolders& folders() const { return folders_; }
  // root-relative path as absolute text
  std::string at(const std::string& relative) const { return (root_ / relative).string(); }

  void write(const std::string& relative, const std::string& content) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }
  // The target is stored as given and need not exist; a relative one is read from the link's own
  // folder, not from root_.
  void link(const std::string& relative, const std::filesystem::path& target) const {
    std::filesystem::create_symlink(target, root_ / relative);
  }

 private:
  std::filesystem::path root_;
  KnownFolders folders_;
};

}  // namespace plix::acl::testing
