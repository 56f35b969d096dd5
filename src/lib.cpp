/*
 * Starts the program by building the application and creating its generated context on a dedicated
 * thread with an 8 MiB stack. It then hands both to the platform runner with the default backend.
 * Any failure along the way prints a message and exits with status 101. The context thread reports
 * back only through ContextJob, which it fills and the caller reads after the join.
 */
#include "lib.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/panic.h"

namespace kv_desktop_lib {
namespace {

constexpr size_t kContextStackSize = 8 * 1024 * 1024;
constexpr const char* kContextThreadName = "kv-context";

struct ContextJob {
  // Left empty when creation panics, which build_context treats as failure.
  std::optional<platform::Context> context;
};

void* context_thread_main(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  // Names the thread both for the platform and for the operating system.
  platform::set_thread_name(kContextThreadName);
  pthread_setname_np(pthread_self(), kContextThreadName);
  try {
    job->context = create_application_context();
  } catch (const platform::Panic&) {
    // The panic report is already on standard error.
  }
  return nullptr;
}

[[noreturn]] void stop(std::string_view message) {
  std::cerr << message << std::endl;
  std::exit(101);
}

// Builds the context on a thread of its own with an 8 MiB stack and waits for it.
platform::Context build_context() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackSize);
  ContextJob job;
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, context_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) stop(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  // The join makes the thread's write to job visible before the check below.
  pthread_join(thread, nullptr);
  if (!job.context) stop("the generated application context failed during its creation");
  return std::move(*job.context);
}

}  // namespace

void run() {
  platform::Builder builder = make_builder();
  platform::Context context = build_context();
  auto result =
      platform::run(std::move(builder), std::move(context), platform::make_default_backend);
  if (!result) stop("error while running Korvane Desktop: " + result.error().message);
}

}  // namespace kv_desktop_lib
