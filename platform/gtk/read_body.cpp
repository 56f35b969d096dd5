/*
 * Reads a stream to its end in chunks of at most 256 KiB, using asynchronous reads at default
 * priority. A single heap Reading holds the stream, the limit, the callback and the bytes
 * collected so far. Its ownership passes to GLib as the user data of each read and is taken back
 * in on_read. on_read appends the chunk, then either finishes or asks for the next one.
 */
#include "read_body.h"

#include <algorithm>
#include <memory>

namespace platform::gtk {
namespace {

constexpr size_t kChunk = 256 * 1024;

struct Reading {
  GObjectPtr<GInputStream> stream;
  size_t limit;
  BodyDone done;
  std::vector<uint8_t> bytes;  // what arrived
  std::unique_ptr<uint8_t[]> chunk = std::make_unique_for_overwrite<uint8_t[]>(kChunk);
};

void read_next(std::unique_ptr<Reading> reading);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back ownership; any return that does not reach read_next deletes the Reading.
  std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
  GError* error = nullptr;
  gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  GErrorPtr failure(error);
  if (n < 0) return reading->done(std::unexpected(BodyError::Unreadable));
  reading->bytes.insert(reading->bytes.end(), reading->chunk.get(), reading->chunk.get() + n);
  if (reading->bytes.size() > reading->limit) {
    return reading->done(std::unexpected(BodyError::TooLarge));
  }
  // A read of zero bytes means the end of the stream.
  if (n == 0) return reading->done(std::move(reading->bytes));
  read_next(std::move(reading));
}

// Asks for the next chunk, at most one byte past the limit.
void read_next(std::unique_ptr<Reading> reading) {
  // With a limit of 10 and 4 bytes held, this asks for min(256 KiB, 7) = 7 bytes. The total never
  // passes limit + 1, so a body of exactly the limit is accepted and one more byte gives TooLarge.
  size_t asked = std::min(kChunk, reading->limit + 1 - reading->bytes.size());
  Reading* r = reading.release();
  g_input_stream_read_async(r->stream.get(), r->chunk.get(), asked, G_PRIORITY_DEFAULT, nullptr,
                            on_read, r);
}

}  // namespace

void read_body(GObjectPtr<GInputStream> stream, size_t limit, BodyDone done) {
  // A null stream counts as an empty body, and done is called at once, before read_body returns.
  if (!stream) return done(std::vector<uint8_t>{});
  read_next(std::make_unique<Reading>(Reading{std::move(stream), limit, std::move(done), {}}));
}

}  // namespace platform::gtk
