#pragma once
// One request on a curl easy handle, up to the head of its final response.

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curl_handles.h"
#include "platform/http.h"

namespace platform::http {

struct TransferOptions {
  long max_redirects = 0;  // redirects followed before the next one fails
  long timeout_ms = 0;     // 0: none
};

class Transfer {
  struct Key {
    explicit Key() = default;
  };

 public:
  using Done = std::function<void(Result<ResponseHead>)>;

  static Result<std::unique_ptr<Transfer>> create(const std::string& url,
                                                  const std::vector<std::string>& headers,
                                                  const TransferOptions& options, Done done);

  Transfer(Key, EasyHandle easy, HeaderList headers, Done done);

  CURL* easy() const { return easy_.get(); }
  // Hands the outcome of the ended transfer to its waiter.
  void finish(CURLcode code);
  void fail(std::string message);

 private:
  static size_t on_header(char* data, size_t size, size_t count, void* transfer);
  static size_t on_body(char* data, size_t size, size_t count, void* transfer);
  // False once the head of the final response is in, which stops the transfer.
  bool read_header(std::string_view line);
  uint16_t response_code() const;

  EasyHandle easy_;
  HeaderList headers_;
  Done done_;
  bool redirect_ahead_ = false;  // the current head names a Location, which curl follows
  std::optional<uint16_t> status_;
  char error_[CURL_ERROR_SIZE] = {};
};

}  // namespace platform::http
