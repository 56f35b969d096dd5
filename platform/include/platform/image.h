#pragma once
// An image as the program keeps it in memory.

#include <cstdint>
#include <span>

namespace platform {

// Raw straight-alpha RGBA pixels, rows top to bottom.
struct Image {
  std::span<const uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
};

}  // namespace platform
