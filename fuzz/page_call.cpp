// Page calls from their body up to the command dispatch: the application's own context and
// dispatcher on the headless backend, with the deep-link facility (its files in a fresh
// folder). The opener and single-instance facilities are left out: they start programs
// and bind the instance socket. Every call is answered, whatever its command and body.
// Input lines: the command, the calling origin (empty: the application's own content),
// the body kind ("json" or "bytes"), then the body.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "lib.h"
#include "platform/app.h"
#include "platform/facilities/deep_link.h"
#include "platform/headless/backend.h"
#include "platform/json_bounds.h"

using platform::Json;

namespace {

// Calls between two fresh applications, so that windows and listeners made by calls do
// not pile up.
constexpr int kCallsPerApp = 500;

struct FuzzApp {
  platform::headless::HeadlessBackend* backend = nullptr;
  std::optional<platform::AppHandle> app;
  int calls = 0;
};

std::unique_ptr<FuzzApp> make_app() {
  auto fuzz_app = std::make_unique<FuzzApp>();
  auto backend = std::make_unique<platform::headless::HeadlessBackend>();
  fuzz_app->backend = backend.get();
  platform::Builder builder;
  builder.plugin(std::make_unique<platform::DeepLinkPlugin>());
  builder.manage(kv_desktop_lib::CurrentUrl{});
  builder.invoke_handler(kv_desktop_lib::invoke_handler);
  auto app = std::move(builder).build(create_application_context(), std::move(backend));
  if (!app) kv_fuzz::fail("the application builds");
  fuzz_app->app = *app;
  platform::on_loop_ready(*fuzz_app->app);
  return fuzz_app;
}

std::optional<platform::CallPayload> payload_of(std::string_view kind, std::string_view body) {
  if (kind == "bytes") return platform::CallPayload(platform::Bytes(body.begin(), body.end()));
  if (kind != "json") return std::nullopt;
  auto value =
      platform::parse_call_json({reinterpret_cast<const uint8_t*>(body.data()), body.size()});
  if (!value) return std::nullopt;
  return platform::CallPayload(std::move(*value));
}

}  // namespace

// A fresh folder, removed at exit.
struct TempHome {
  std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) kv_fuzz::fail("a fresh home folder");
    return pattern;
  }();
  ~TempHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const TempHome temp;
  const std::string& home = temp.path;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<FuzzApp> fuzz_app;
  auto parts = kv_fuzz::split_lines(data, size, 4);
  auto payload = payload_of(parts[2], parts[3]);
  if (!payload) return 0;
  if (!fuzz_app || fuzz_app->calls++ == kCallsPerApp) {
    fuzz_app.reset();
    fuzz_app = make_app();
  }
  platform::acl::CallOrigin origin{parts[1].empty(), std::string(parts[1])};
  auto answer = fuzz_app->backend->call("main", std::string(parts[0]), std::move(*payload), origin);
  bool answered = fuzz_app->backend->pump_until(
      [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
      std::chrono::seconds(5));
  kv_fuzz::check(answered, "every call is answered");
  return 0;
}
