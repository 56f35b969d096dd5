/*
 * Drives the set_current_url page command through a headless application, calling it as window
 * "main" and comparing the answer text and the CurrentUrl state afterwards. The cases cover
 * accepted payloads, rejected argument shapes and near-miss command names. Further tests show that
 * a missing state is reported before the arguments are looked at, and that a poisoned state still
 * answers calls but keeps nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "headless_app.h"

namespace {

using platform::Bytes;
using platform::CallPayload;
using platform::Json;
using probe_fixture::HeadlessApp;

constexpr const char* kReported = "https://desk.example/projects/7";

// Answer of a page call from window "main": the JSON answer's text, or "error: " and the text.
std::string call(HeadlessApp& app, const std::string& command, CallPayload payload) {
  auto answer =
      app.backend().call("main", command, std::move(payload), platform::acl::CallOrigin{true, ""});
  // The answer is completed by the backend's loop, so the test pumps that loop and polls the
  // future with a zero wait. get() runs only once the future is ready.
  app.backend().pump_until(
      [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  auto result = answer.get();
  if (!result) return "error: " + result.error();
  // Successful answers are JSON; set_current_url answers null, which dumps as "null".
  return std::get<Json>(*result).dump();
}

// kInvalid is the prefix shared by every argument error; kMissing covers an absent key, a null
// payload and a key with the wrong case.
const std::string kInvalid = "error: invalid args `url` for command `set_current_url`: ";
const std::string kMissing = kInvalid + "command set_current_url missing required key url";

TEST(PageCommand, StoresTheReportOrRejectsTheCall) {
  struct Case {
    std::string command;
    CallPayload payload;
    std::string answer;
    std::optional<std::string> value;  // CurrentUrl afterwards
  };
  // Every case starts from "before"; nullopt means the state must still read "before". The
  // expectations show that extra keys are ignored, an empty string is stored, keys are
  // case-sensitive, and the command name must match exactly.
  const Case cases[] = {
      {"set_current_url", Json{{"url", kReported}}, "null", kReported},
      {"set_current_url", Json{{"url", "not a url"}, {"extra", 1}}, "null", "not a url"},
      {"set_current_url", Json{{"url", ""}}, "null", ""},
      {"set_current_url", Json::object(), kMissing, std::nullopt},
      {"set_current_url", Json(nullptr), kMissing, std::nullopt},
      {"set_current_url", Json{{"URL", kReported}}, kMissing, std::nullopt},
      {"set_current_url", Json{{"url", 5}},
       kInvalid + "[json.exception.type_error.302] type must be string, but is number",
       std::nullopt},
      {"set_current_url", Json{{"url", nullptr}},
       kInvalid + "[json.exception.type_error.302] type must be string, but is null", std::nullopt},
      {"set_current_url", Bytes{'{', '}'},
       kInvalid + "command set_current_url expected a value for key url but the IPC call used a "
                  "bytes payload",
       std::nullopt},
      {"Set_current_url", Json{{"url", kReported}}, "error: Command Set_current_url not found",
       std::nullopt},
      {"set_current_url ", Json{{"url", kReported}}, "error: Command set_current_url  not found",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " +
                 std::visit(
                     [](const auto& p) {
                       if constexpr (std::is_same_v<std::decay_t<decltype(p)>, Json>) {
                         return p.dump();
                       } else {
                         return std::string("<bytes>");
                       }
                     },
                     c.payload));
    // Each case gets a fresh application, so no case sees state left by another.
    HeadlessApp app;
    app.open_window("main");
    app.current_url().write("before");
    EXPECT_EQ(call(app, c.command, c.payload), c.answer);
    EXPECT_EQ(app.current_url().read(), c.value.value_or("before"));
  }
}

TEST(PageCommand, StateIsFilledBeforeTheArguments) {
  // Constructed with false, the app has no CurrentUrl managed. Valid JSON and even a bytes payload
  // get the same state error, so state lookup comes before argument parsing.
  HeadlessApp app(false);
  app.open_window("main");
  const std::string rejection =
      "error: state not managed for field `state` on command `set_current_url`. You must call "
      "`.manage()` before using this command";
  EXPECT_EQ(call(app, "set_current_url", Json{{"url", kReported}}), rejection);
  EXPECT_EQ(call(app, "set_current_url", Bytes{}), rejection);
}

TEST(PageCommand, PoisonedStateDropsReportsButStillAnswers) {
  HeadlessApp app;
  app.open_window("main");
  auto& state = app.current_url();
  state.write(kReported);
  // A throw inside with_value poisons the state. From then on read() returns nullopt, and
  // with_value returns false without running the function.
  EXPECT_THROW(state.with_value([](auto&) { throw std::runtime_error("holder failed"); }),
               std::runtime_error);
  EXPECT_TRUE(state.poisoned());
  EXPECT_EQ(state.read(), std::nullopt);  // readers fall back

  // The call still answers "null" but stores nothing.
  EXPECT_EQ(call(app, "set_current_url", Json{{"url", "https://desk.example/other"}}), "null");
  EXPECT_TRUE(state.poisoned());
  EXPECT_EQ(state.read(), std::nullopt);
  EXPECT_FALSE(state.with_value([](auto&) { FAIL() << "ran on a poisoned value"; }));
}

}  // namespace
