/*
 * Connects WebKit's download signals to one state per download, shared by three handlers.
 * decide-destination creates a staging folder and points the engine there, and failed marks the
 * state. finished checks that the file is complete, moves it out under a free name and removes the
 * staging folder. Each closure holds the state's shared_ptr by copy.
 */
#include "downloads.h"

#include <libsoup/soup.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "download_names.h"
#include "signal_connect.h"

namespace platform::gtk {
namespace {

struct Download {
  std::filesystem::path folder;   // the user's download folder
  std::filesystem::path staging;  // our own folder inside it, while the transfer runs
  std::string name;
  bool failed = false;
};

// A private, empty folder in `folder` for the transfer: the engine writes there only.
std::filesystem::path make_staging(const std::filesystem::path& folder) {
  std::error_code error;
  // Errors are ignored here: if the folder is still missing, mkdtemp fails and the caller cancels.
  std::filesystem::create_directories(folder, error);
  std::string pattern = (folder / ".download-XXXXXX").string();
  // mkdtemp replaces the Xs in place and creates the folder with mode 0700.
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// False when the response said how long the body is and fewer bytes arrived: the engine
// reports a body cut off by the server as finished.
bool complete(WebKitDownload* download, const std::filesystem::path& file) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 expected = response ? webkit_uri_response_get_content_length(response) : 0;
  // A length of 0 leaves nothing to compare, so the file is accepted.
  if (expected == 0) return true;
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* encoding = headers ? soup_message_headers_get_one(headers, "Content-Encoding") : "";
  // With an encoding other than identity, the length counts encoded bytes while the file holds
  // decoded ones, so the sizes cannot be compared.
  if (encoding && *encoding && g_ascii_strcasecmp(encoding, "identity") != 0) return true;
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return !error && size == expected;
}

gboolean decide_destination(Download& state, WebKitDownload* download, const gchar* suggested) {
  state.folder = download_folder();
  state.staging = make_staging(state.folder);
  if (state.staging.empty()) {
    // Returns TRUE after cancelling so that no other handler picks a destination; finish returns
    // at once for an empty staging path.
    webkit_download_cancel(download);
    return TRUE;
  }
  state.name = safe_file_name(suggested ? suggested : "");
  // Overwrite stays off; the staging folder is new and empty, so the name is free there.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, (state.staging / state.name).c_str());
  return TRUE;
}

void finish(Download& state, WebKitDownload* download) {
  if (state.staging.empty()) return;
  const auto file = state.staging / state.name;
  // Failed and short transfers are not moved; an error from the move is discarded, and the file
  // goes with the staging folder either way.
  if (!state.failed && complete(download, file)) {
    (void)move_to_free_name(file, state.folder, state.name);
  }
  std::error_code error;
  std::filesystem::remove_all(state.staging, error);
  state.staging.clear();
}

void on_download_started(WebKitDownload* download) {
  // One state per download, captured by all three handlers so that it outlives whichever runs
  // last.
  auto state = std::make_shared<Download>();
  connect<gboolean, WebKitDownload*, gchar*>(download, "decide-destination",
                                             [state](WebKitDownload* d, gchar* suggested) {
                                               return decide_destination(*state, d, suggested);
                                             });
  connect<void, WebKitDownload*, GError*>(
      download, "failed", [state](WebKitDownload*, GError*) { state->failed = true; });
  connect<void, WebKitDownload*>(download, "finished",
                                 [state](WebKitDownload* d) { finish(*state, d); });
}

}  // namespace

void handle_downloads(WebKitWebContext* context) {
  connect<void, WebKitWebContext*, WebKitDownload*>(
      context, "download-started",
      [](WebKitWebContext*, WebKitDownload* download) { on_download_started(download); });
}

}  // namespace platform::gtk
