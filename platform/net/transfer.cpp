/*
 * Builds one curl easy handle for a GET that follows redirects over http and https only, and feeds
 * each response head line to read_header until the final head ends. Refusing that line aborts the
 * transfer before any body is read. Session later calls finish, which reports the status if a
 * final head was seen and otherwise curl's error. The Transfer owns the header list and error
 * buffer that curl points into, so it stays on the heap until it finishes.
 */
#include "transfer.h"

#include <cctype>

namespace platform::http {
namespace {

constexpr const char* kProtocols = "http,https";

// True for a "Location:" header line with a value.
bool is_location(std::string_view line) {
  constexpr std::string_view name = "location:";
  // A line needs at least one byte after the name; the check below also rejects a value of only
  // blanks.
  if (line.size() <= name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  }
  return line.substr(name.size()).find_first_not_of(" \t\r\n") != std::string_view::npos;
}

}  // namespace

Transfer::Transfer(Key, EasyHandle easy, HeaderList headers, Done done)
    : easy_(std::move(easy)), headers_(std::move(headers)), done_(std::move(done)) {}

Result<std::unique_ptr<Transfer>> Transfer::create(const std::string& url,
                                                   const std::vector<std::string>& headers,
                                                   const TransferOptions& options, Done done) {
  EasyHandle easy(curl_easy_init());
  if (!easy) return platform::fail("unable to create a curl handle");
  HeaderList list;
  for (const auto& header : headers) {
    curl_slist* head = curl_slist_append(list.get(), header.c_str());
    if (!head) return platform::fail("out of memory for the request headers");
    // Only the first append creates the list head; later appends return that same head.
    if (!list) list.reset(head);
  }
  auto transfer =
      std::make_unique<Transfer>(Key{}, std::move(easy), std::move(list), std::move(done));
  // This heap address, given as HEADERDATA, and the header list and error buffer stay valid
  // however the unique_ptr is moved.
  CURL* h = transfer->easy();
  const bool ok = curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, kProtocols) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_MAXREDIRS, options.max_redirects) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.timeout_ms) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_HTTPHEADER, transfer->headers_.get()) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::on_header) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_HEADERDATA, transfer.get()) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::on_body) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, transfer->error_) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  if (!ok) return platform::fail("unable to configure a curl handle");
  return transfer;
}

size_t Transfer::on_header(char* data, size_t size, size_t count, void* transfer) {
  std::string_view line(data, size * count);
  // Any return other than the line's length makes curl abort the transfer with a write error.
  return static_cast<Transfer*>(transfer)->read_header(line) ? line.size() : 0;
}

// Not reached: the transfer stops at the final head, and curl skips the bodies of the
// redirects it follows.
size_t Transfer::on_body(char*, size_t, size_t, void*) { return 0; }

bool Transfer::read_header(std::string_view line) {
  // A status line starts a new head and forgets any Location seen in the previous one.
  if (line.starts_with("HTTP/")) {
    redirect_ahead_ = false;
    return true;
  }
  if (line != "\r\n" && line != "\n") {
    redirect_ahead_ = redirect_ahead_ || is_location(line);
    return true;
  }
  // A blank line ends a head, and CURLINFO_RESPONSE_CODE then holds that head's status.
  uint16_t code = response_code();
  bool informational = code < 200;
  // 1xx heads and redirects curl will follow are passed over; a 301 without Location is final and
  // reports 301.
  bool followed = code >= 300 && code < 400 && redirect_ahead_;
  if (informational || followed) return true;
  status_ = code;
  return false;
}

uint16_t Transfer::response_code() const {
  long code = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code);
  return static_cast<uint16_t>(code);
}

void Transfer::finish(CURLcode code) {
  // A stored status means the abort came from read_header, so curl's error code is set aside.
  if (status_) {
    done_(ResponseHead{*status_});
  } else {
    fail(error_[0] != '\0' ? std::string(error_) : std::string(curl_easy_strerror(code)));
  }
}

void Transfer::fail(std::string message) { done_(std::unexpected(Error{std::move(message)})); }

}  // namespace platform::http
