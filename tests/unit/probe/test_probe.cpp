/*
 * Runs kv_desktop_lib::check_url against a local ProbeServer and checks its reachable or
 * unreachable verdict. The cases cover final status codes, redirect limits and targets, the time
 * limit, request headers, certificate trust and concurrency. start() spawns the check as a
 * coroutine on a two-thread pool and returns a future, and probe() blocks on that future.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

#include "lib.h"
#include "probe_server.h"

namespace {

using probe_fixture::ProbeServer;

class Probe : public ::testing::Test {
 protected:
  std::future<bool> start(std::string url) {
    return asio::co_spawn(pool_, kv_desktop_lib::check_url(std::move(url)), asio::use_future);
  }
  bool probe(std::string url) { return start(std::move(url)).get(); }

  // Two threads let the gate test keep both probes in flight at the same time.
  asio::thread_pool pool_{2};
};

TEST_F(Probe, AnswersByTheFinalResponse) {
  ProbeServer server;
  struct Case {
    std::string path;
    bool reachable;
  };
  // Final statuses up to 399 count as reachable and 400 or above do not. A redirect is followed
  // only to an HTTP target that itself ends reachable, and the last two cases show the verdict
  // comes from the headers alone.
  const Case cases[] = {
      {"/status/200", true},
      {"/status/204", true},
      {"/status/304", true},
      {"/status/399", true},
      {"/status/400", false},
      {"/status/404", false},
      {"/status/500", false},
      {"/status/503", false},
      {"/redirect/4", true},   // four redirects followed
      {"/redirect/5", false},  // the fifth redirect response fails
      {"/redirect-to?/status/204", true},
      {"/redirect-to?/status/404", false},
      {"/redirect-to?ftp://127.0.0.1/x", false},
      {"/redirect-to?file:///etc/hostname", false},
      {"/redirect/1/600", true},   // 1.2 s in all
      {"/redirect/2/800", false},  // each answer in time, the whole exchange not
      {"/endless", true},          // the body is never read
      {"/stall", true},            // nor waited for
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(probe(server.url(c.path)), c.reachable);
  }
}

TEST_F(Probe, AddressesThatReachNoServerAreUnreachable) {
  ProbeServer server;
  std::string no_scheme = server.url("/status/200").substr(std::string("http://").size());
  for (const std::string& address :
       {std::string(), std::string("not a url"), no_scheme, std::string("ftp://127.0.0.1/"),
        std::string("http://127.0.0.1:1/"), std::string("http://name.invalid/")}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(probe(address));
  }
  // None of the addresses produced a request, not even the scheme-less one aimed at this server.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Probe, SendsNoCacheBesideTheDefaultAccept) {
  ProbeServer server;
  ASSERT_TRUE(probe(server.url("/status/200")));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& headers = requests[0]["headers"];
  EXPECT_EQ(headers.value("cache-control", ""), "no-cache");
  EXPECT_EQ(headers.value("accept", ""), "*/*");
  // The probe must carry no credentials, only the two headers checked above.
  EXPECT_FALSE(headers.contains("cookie"));
  EXPECT_FALSE(headers.contains("authorization"));
}

TEST_F(Probe, SilentServerFailsAtTheDeadline) {
  ProbeServer server;
  auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(probe(server.url("/hang")));
  auto elapsed = std::chrono::steady_clock::now() - begin;
  // The bounds of 1.9 s and 4 s show the probe waits out its deadline on a silent server but does
  // not hang past it.
  EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
  EXPECT_LT(elapsed, std::chrono::seconds(4));
}

TEST_F(Probe, UntrustedCertificateFails) {
  ProbeServer server(ProbeServer::Scheme::https);
  EXPECT_FALSE(probe(server.url("/status/200")));
  // The same server answers a client that trusts its certificate.
  EXPECT_EQ(
      probe_fixture::run_program({"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--cacert",
                                  server.certificate().string(), server.url("/status/200")}),
      "200");
}

TEST_F(Probe, ProbesRunSideBySide) {
  ProbeServer server;
  // The gate answers only while both requests wait at it together.
  auto first = start(server.url("/gate"));
  auto second = start(server.url("/gate"));
  // Both probes succeed only if they were in flight together, which a serial probe could never
  // satisfy.
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
}

}  // namespace
