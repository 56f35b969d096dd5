/*
 * Decompresses a Brotli stream by feeding it to the decoder in 4096-byte chunks and collecting
 * output through a 4096-byte buffer. Truncated or malformed input yields no result.
 */
#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/brotli.h"

namespace platform {
namespace {

constexpr size_t kBufferSize = 4096;

struct DecoderDelete {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDelete>;

}  // namespace

std::optional<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> stored) {
  Decoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::vector<uint8_t> out;
  // The stored size is only a first guess; output grows past it as needed.
  out.reserve(stored.size());
  std::array<uint8_t, kBufferSize> input;
  std::array<uint8_t, kBufferSize> output;
  size_t read = 0;
  size_t available_in = 0;
  const uint8_t* next_in = input.data();
  for (;;) {
    // A new chunk is copied only after the decoder has used up the previous one, since it may stop
    // partway.
    if (available_in == 0 && read < stored.size()) {
      available_in = std::min(kBufferSize, stored.size() - read);
      std::copy_n(stored.begin() + static_cast<ptrdiff_t>(read), available_in, input.begin());
      read += available_in;
      next_in = input.data();
    }
    size_t available_out = output.size();
    uint8_t* next_out = output.data();
    BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Output made in this round is appended before the result is looked at, so a final partial
    // buffer is kept.
    out.insert(out.end(), output.data(), next_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // The decoder wants more, but everything is consumed: the stream is truncated.
        if (available_in == 0 && read == stored.size()) return std::nullopt;
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        // Loops again with a fresh output buffer and whatever input is left.
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace platform
