#include "read_body.h"

#include <array>
#include <memory>

namespace platform::gtk {
namespace {

struct Reading {
  GObjectPtr<GInputStream> stream;
  BodyDone done;
  std::vector<uint8_t> bytes;
};

// Reads what the stream has now. True when it has finished (and `done` was called),
// false when the stream would block.
bool read_ready(Reading& reading) {
  std::array<uint8_t, 64 * 1024> buffer;
  auto* stream = reading.stream.get();
  bool pollable = G_IS_POLLABLE_INPUT_STREAM(stream) &&
                  g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(stream));
  while (true) {
    GError* error = nullptr;
    gssize n =
        pollable
            ? g_pollable_input_stream_read_nonblocking(
                  G_POLLABLE_INPUT_STREAM(stream), buffer.data(), buffer.size(), nullptr, &error)
            : g_input_stream_read(stream, buffer.data(), buffer.size(), nullptr, &error);
    if (n > 0) {
      reading.bytes.insert(reading.bytes.end(), buffer.begin(), buffer.begin() + n);
      continue;
    }
    GErrorPtr failure(error);
    if (n == 0) {
      reading.done(std::move(reading.bytes));
    } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
      return false;
    } else {
      reading.done(std::nullopt);
    }
    return true;
  }
}

gboolean on_readable(GObject*, gpointer data) {
  return read_ready(*static_cast<Reading*>(data)) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

}  // namespace

void read_body(GObjectPtr<GInputStream> stream, BodyDone done) {
  if (!stream) {
    done(std::vector<uint8_t>{});
    return;
  }
  auto reading = std::make_unique<Reading>(Reading{std::move(stream), std::move(done), {}});
  if (read_ready(*reading)) return;
  // Only a pollable stream would block: wait until it has more.
  GSource* source = g_pollable_input_stream_create_source(
      G_POLLABLE_INPUT_STREAM(reading->stream.get()), nullptr);
  g_source_set_callback(source, G_SOURCE_FUNC(on_readable), reading.release(), [](gpointer data) {
    std::unique_ptr<Reading>(static_cast<Reading*>(data));
  });
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

}  // namespace platform::gtk
