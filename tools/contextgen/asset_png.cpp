/*
 * Decodes a PNG through libpng's simplified png_image interface into packed 8-bit RGBA, after
 * checking that its size is the one required.
 */
#include <png.h>

#include <memory>
#include <stdexcept>

#include "asset_files.h"

namespace contextgen {
namespace {

struct ImageFree {
  void operator()(png_image* image) const { png_image_free(image); }
};

}  // namespace

std::vector<uint8_t> read_png_rgba(const std::filesystem::path& path, uint32_t width,
                                   uint32_t height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The deleter calls png_image_free on every exit, including throws; it releases libpng's read
  // state and never deletes the stack object.
  std::unique_ptr<png_image, ImageFree> owner(&image);
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw std::runtime_error(path.string() + ": " + image.message);
  }
  if (image.width != width || image.height != height) {
    throw std::runtime_error("window icon " + path.string() + " is " + std::to_string(image.width) +
                             "x" + std::to_string(image.height) + " pixels; it must be " +
                             std::to_string(width) + "x" + std::to_string(height));
  }
  image.format = PNG_FORMAT_RGBA;
  // Once the format is RGBA, the size is width times height times four; a 32x32 icon gives 4096
  // bytes.
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks libpng for contiguous rows, top to bottom, with no background colour
  // and no colormap.
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    throw std::runtime_error(path.string() + ": " + image.message);
  }
  return rgba;
}

}  // namespace contextgen
