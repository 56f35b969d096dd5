#include "read_body.h"

#include <memory>
#include <optional>

namespace platform::gtk {
namespace {

struct Reading {
  GObjectPtr<GOutputStream> sink;
  std::function<void(std::optional<std::vector<uint8_t>>)> done;
};

void spliced(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
  GError* error = nullptr;
  g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, &error);
  if (error) {
    GErrorPtr owned(error);
    reading->done(std::nullopt);
    return;
  }
  auto* memory = G_MEMORY_OUTPUT_STREAM(reading->sink.get());
  auto* begin = static_cast<const uint8_t*>(g_memory_output_stream_get_data(memory));
  reading->done(std::vector<uint8_t>(begin, begin + g_memory_output_stream_get_data_size(memory)));
}

}  // namespace

void read_body(GObjectPtr<GInputStream> stream,
               std::function<void(std::optional<std::vector<uint8_t>>)> done) {
  if (!stream) {
    done(std::vector<uint8_t>{});
    return;
  }
  auto reading = std::make_unique<Reading>(Reading{
      GObjectPtr<GOutputStream>::adopt(g_memory_output_stream_new_resizable()), std::move(done)});
  GOutputStream* sink = reading->sink.get();
  g_output_stream_splice_async(
      sink, stream.get(),
      static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                            G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
      G_PRIORITY_DEFAULT, nullptr, spliced, reading.release());
}

}  // namespace platform::gtk
