#pragma once
// A temporary home for one test: XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and HOME
// point into a fresh folder, restored and removed at the end.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kv_test {

class TempXdgHome {
 public:
  TempXdgHome();
  ~TempXdgHome();
  TempXdgHome(const TempXdgHome&) = delete;
  TempXdgHome& operator=(const TempXdgHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path applications() const { return root_ / "data" / "applications"; }
  std::filesystem::path mimeapps() const { return root_ / "config" / "mimeapps.list"; }
  // Every file below the root, by relative path, with its content.
  std::map<std::string, std::string> files() const;

 private:
  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);

}  // namespace kv_test
