#pragma once
// A call that a page makes into the program, and its answer.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/acl.h"
#include "platform/json.h"

namespace platform {

class AppHandle;

using Bytes = std::vector<uint8_t>;
using CallPayload = std::variant<Json, Bytes>;
using CallAnswer = std::variant<Json, Bytes>;
using CallReply = std::function<void(std::expected<CallAnswer, std::string>)>;

// The largest body of a page call that a backend reads; a larger one is refused unread.
inline constexpr size_t kMaxCallBody = 16 * 1024 * 1024;
inline constexpr std::string_view kCallBodyTooLarge = "the call's body is larger than 16 MiB";

class PageCall {
 public:
  PageCall(std::string command, CallPayload payload, std::string window, std::string webview,
           acl::CallOrigin origin, CallReply reply);

  const std::string& command() const { return command_; }
  const CallPayload& payload() const { return payload_; }
  const std::string& window_label() const { return window_; }
  const std::string& webview_label() const { return webview_; }
  const acl::CallOrigin& origin() const { return origin_; }
  // The access entries that admitted the call (platform commands only).
  const std::vector<const acl::ResolvedEntry*>& entries() const { return entries_; }
  void set_entries(std::vector<const acl::ResolvedEntry*> entries) {
    entries_ = std::move(entries);
  }

  // Answers the call once; later answers are ignored.
  void resolve(CallAnswer answer);
  void reject(std::string message);
  bool answered() const { return !reply_; }

 private:
  std::string command_;
  CallPayload payload_;
  std::string window_;
  std::string webview_;
  acl::CallOrigin origin_;
  std::vector<const acl::ResolvedEntry*> entries_;
  CallReply reply_;
};

}  // namespace platform
