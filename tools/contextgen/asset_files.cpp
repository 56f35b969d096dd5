/*
 * Reads every regular file beneath the front-end folder, at any depth, keyed by "/" plus its path
 * relative to the folder with forward slashes; "js/app.js" becomes "/js/app.js". Sorting by key
 * makes the result independent of the order in which the directory is traversed.
 */
#include "asset_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace contextgen {

std::vector<AssetFile> read_asset_files(const fs::path& dir) {
  if (!fs::is_directory(dir))
    throw std::runtime_error("front-end folder " + dir.string() + " is missing");
  std::vector<AssetFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + entry.path().string());
    files.push_back({"/" + entry.path().lexically_relative(dir).generic_string(),
                     {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  std::sort(files.begin(), files.end(),
            [](const AssetFile& a, const AssetFile& b) { return a.key < b.key; });
  return files;
}

}  // namespace contextgen
