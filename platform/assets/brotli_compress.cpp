/*
 * Compresses a buffer at maximum quality and window in one call, returning an error text on
 * failure.
 */
#include <brotli/encode.h>

#include "platform/brotli.h"

namespace platform {

std::expected<std::vector<uint8_t>, std::string> brotli_compress(std::span<const uint8_t> data) {
  std::vector<uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()));
  size_t size = out.size();
  // A bound of 0 means the input is too large for the encoder to size an output.
  if (size == 0 ||
      !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC,
                             data.size(), data.data(), &size, out.data())) {
    return std::unexpected("Brotli cannot compress " + std::to_string(data.size()) + " bytes");
  }
  // Shrinks the worst-case buffer to the bytes actually written.
  out.resize(size);
  return out;
}

}  // namespace platform
