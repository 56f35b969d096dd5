/*
 * Gives each test a temporary root, points XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and
 * HOME at folders inside it, and on destruction restores the earlier values and deletes the tree.
 * files() snapshots every regular file under the root by relative path. read_text and write_text
 * read and write whole files in binary, and write_text creates the parent folders first.
 */
#include "temp_xdg_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kv_test {

namespace fs = std::filesystem;

TempXdgHome::TempXdgHome() {
  std::string dir = (fs::temp_directory_path() / "kv-xdg-XXXXXX").string();
  // mkdtemp fills in the X's inside the buffer itself. On failure the test is marked failed but
  // setup continues.
  if (!::mkdtemp(dir.data())) ADD_FAILURE() << "mkdtemp failed";
  root_ = dir;
  for (const auto& [name, sub] : {std::pair{"XDG_DATA_HOME", "data"},
                                  {"XDG_CONFIG_HOME", "config"},
                                  {"XDG_RUNTIME_DIR", "runtime"},
                                  {"HOME", "home"}}) {
    const char* old = std::getenv(name);
    // An unset variable is saved as nullopt, so the destructor unsets it instead of setting it
    // empty.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    fs::create_directories(root_ / sub);
    fs::permissions(root_ / sub, fs::perms::owner_all);
    ::setenv(name, (root_ / sub).c_str(), 1);
  }
}

TempXdgHome::~TempXdgHome() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::error_code ec;
  // Owner permissions are restored on the root before removal; errors from both calls are ignored.
  fs::permissions(root_, fs::perms::owner_all, ec);
  fs::remove_all(root_, ec);
}

std::map<std::string, std::string> TempXdgHome::files() const {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (entry.is_regular_file()) out[fs::relative(entry.path(), root_).string()] = read_text(entry);
  }
  return out;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace kv_test
