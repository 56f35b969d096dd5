// The fatal start-up paths of run(), each in a child process: message and exit status.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "lib.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// With AddressSanitizer, the tests that cap address space or exhaust memory skip themselves.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Address space in use now, in bytes.
rlim_t address_space_in_use() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmSize:") {
      rlim_t kib = 0;
      // /proc/self/status gives VmSize in kB, so a line "VmSize: 4000 kB" yields 4000 * 1024 =
      // 4096000 bytes.
      status >> kib;
      return kib * 1024;
    }
    // Drops the rest of a line whose key did not match, so the next read starts at the following
    // key; without any VmSize line the result is 0.
    std::getline(status, key);
  }
  return 0;
}

// Leaves too little address space for an 8 MiB stack, then starts.
void run_with_little_address_space() {
  // The soft limit is current use plus 2 << 20 = 2 MiB, below the 8 MiB a new thread's stack
  // needs; the hard limit stays unlimited.
  rlimit limit{address_space_in_use() + (2 << 20), RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &limit);
  kv_desktop_lib::run();
}

TEST(StartUpDeathTest, ContextThreadThatCannotBeCreatedStopsStartUp) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer runtime needs more address space than the limit";
  EXPECT_EXIT(run_with_little_address_space(), testing::ExitedWithCode(101),
              "^unable to create thread with 8MiB stack: Resource temporarily unavailable\n$");
}

TEST(StartUpDeathTest, FacilityThatFailsToInitialiseStopsTheRun) {
  EXPECT_EXIT(
      {
        setenv("XDG_RUNTIME_DIR", "/nonexistent/korvane-test", 1);
        kv_desktop_lib::run();
      },
      testing::ExitedWithCode(101),
      "^error while running Korvane Desktop: failed to initialize plugin `single-instance`: "
      "cannot open the single-instance lock: No such file or directory\n$");
}

TEST(StartUpDeathTest, ExhaustedMemoryEndsTheProcessAtOnceWithTheSize) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer runtime reports allocation failures itself";
  EXPECT_EXIT(
      {
        volatile size_t huge = size_t{1} << 60;
        void* p = ::operator new(huge);
        ::operator delete(p);
      },
      testing::KilledBySignal(SIGABRT),
      "^memory allocation of 1152921504606846976 bytes failed\n$");
}

}  // namespace
