// The window icon as the generator reads it: straight RGBA of a 32x32 PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <stdexcept>

#include "asset_files.h"

namespace {

namespace fs = std::filesystem;

// Reads the alpha byte of pixel (x, y) in a 32-pixel-wide RGBA buffer, where rows run top to
// bottom at 4 bytes per pixel: (16, 1) is byte (1*32+16)*4+3 = 195.
uint8_t alpha(const std::vector<uint8_t>& rgba, int x, int y) { return rgba[(y * 32 + x) * 4 + 3]; }

// Writes `rgba` as a PNG in the test's temporary folder through libpng's simplified API. A row
// stride of 0 means packed rows of width*4 bytes. A failed write fails the test, but the path is
// still returned.
fs::path write_png(const std::string& name, uint32_t width, uint32_t height,
                   const std::vector<uint8_t>& rgba) {
  fs::path path = fs::path(testing::TempDir()) / name;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
  return path;
}

TEST(WindowIcon, StraightAlphaRowsTopToBottom) {
  std::vector<uint8_t> rgba(32 * 32 * 4, 0);
  const uint8_t half_white[] = {255, 255, 255, 128};
  const uint8_t blue[] = {0, 0, 255, 255};
  // Only the first and last pixels are set, so reading rows in the wrong order or changing the
  // half-transparent white's colour bytes would show up as a mismatch.
  std::copy(std::begin(half_white), std::end(half_white), rgba.begin());  // top left
  std::copy(std::begin(blue), std::end(blue), rgba.end() - 4);            // bottom right
  EXPECT_EQ(contextgen::read_png_rgba(write_png("icon.png", 32, 32, rgba), 32, 32), rgba);
}

TEST(WindowIcon, OtherSizesAreRefused) {
  fs::path path = write_png("icon-16.png", 16, 16, std::vector<uint8_t>(16 * 16 * 4, 0));
  try {
    contextgen::read_png_rgba(path, 32, 32);
    FAIL() << "a 16x16 icon was taken";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("is 16x16 pixels; it must be 32x32"), std::string::npos)
        << e.what();
  }
  // A file that does not exist must also throw a runtime_error.
  EXPECT_THROW(contextgen::read_png_rgba(fs::path(KV_TEST_ICONS) / "absent.png", 32, 32),
               std::runtime_error);
}

TEST(WindowIcon, TheBadgeIsARoundDiscWithSoftEdges) {
  auto rgba = contextgen::read_png_rgba(fs::path(KV_TEST_ICONS) / "32x32.png", 32, 32);
  // The corners and (3, 3) lie outside a disc centred in the square, so they must be fully
  // transparent.
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {3, 3}}) {
    EXPECT_EQ(alpha(rgba, x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(alpha(rgba, 16, 16), 255);
  EXPECT_EQ(alpha(rgba, 16, 1), 255);  // the rim reaches the square's edge
  size_t partial = 0;
  // Counts pixels whose alpha lies strictly between 0 and 255. More than a row's worth (32) shows
  // that the rim is shaded rather than hard-edged.
  for (size_t i = 3; i < rgba.size(); i += 4) partial += rgba[i] > 0 && rgba[i] < 255;
  EXPECT_GT(partial, 32u);
}

}  // namespace
