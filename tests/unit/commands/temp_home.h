#pragma once
// A fresh folder for one test, with environment variables pointed into it; both are
// restored at the end.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv_test {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Sets (or with none, unsets) `name` until the end of the test.
  void set_env(const std::string& name, std::optional<std::string> value);

 private:
  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

void write_text(const std::filesystem::path& path, const std::string& text);
std::string read_text(const std::filesystem::path& path);

}  // namespace kv_test
