#pragma once
// The files the generator embeds, read at build time.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contextgen {

struct AssetFile {
  std::string key;  // "/" + path relative to the front-end folder
  std::vector<uint8_t> bytes;
};

// Every regular file under `dir`, sorted by key.
std::vector<AssetFile> read_asset_files(const std::filesystem::path& dir);

// The pixels of the PNG at `path` as straight RGBA, rows top to bottom; throws unless it is
// exactly width x height.
std::vector<uint8_t> read_png_rgba(const std::filesystem::path& path, uint32_t width,
                                   uint32_t height);

}  // namespace contextgen
