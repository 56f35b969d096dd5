/*
 * Starts a test program with posix_spawn in an edited environment and folder, with its standard
 * output and error on pipes, then reads its lines, collects its errors and waits for it. A Child
 * owns the pid and both read ends, and a move leaves the source at -1 so only one object kills,
 * reaps and closes. read_line keeps unreturned output in buffer between calls, so lines split
 * across reads come back whole.
 */
#include "child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace kv_test {

Child::Child(Child&& other) noexcept
    : pid(std::exchange(other.pid, -1)),
      out(std::exchange(other.out, -1)),
      err(std::exchange(other.err, -1)),
      buffer(std::move(other.buffer)) {}

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    // Moving the current contents into a local lets its destructor kill and reap the old child and
    // close its pipes before the other's are taken.
    Child ended(std::move(*this));
    pid = std::exchange(other.pid, -1);
    out = std::exchange(other.out, -1);
    err = std::exchange(other.err, -1);
    buffer = std::move(other.buffer);
  }
  return *this;
}

Child::~Child() {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (out >= 0) close(out);
  if (err >= 0) close(err);
}

Child spawn(const std::vector<std::string>& args, const EnvChanges& changes,
            const std::filesystem::path& cwd) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    // Each entry is keyed by the text before its first '='; any variable named in changes is
    // dropped here, whether it is later replaced or stays removed.
    if (!changes.contains(std::string(entry.substr(0, entry.find('=')))))
      env_text.emplace_back(entry);
  }
  for (const auto& [name, value] : changes) {
    if (value) env_text.push_back(name + "=" + *value);
  }
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<std::string> argv_text = args;
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  int err[2];
  // With O_CLOEXEC only the copies put on the child's descriptors 1 and 2 survive exec, so once
  // the parent closes its write ends below, reads see end of input when the child ends.
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  Child child;
  int rc = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), env.data());
  EXPECT_EQ(rc, 0) << std::strerror(rc);
  if (rc != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  child.out = out[0];
  child.err = err[0];
  return child;
}

std::string read_line(Child& child, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (size_t end = child.buffer.find('\n'); end != std::string::npos) {
      std::string line = child.buffer.substr(0, end);
      child.buffer.erase(0, end + 1);
      return line;
    }
    if (std::chrono::steady_clock::now() >= deadline) return {};
    pollfd p{child.out, POLLIN, 0};
    // Polling at most 50 ms at a time lets the deadline be checked between waits.
    if (poll(&p, 1, 50) <= 0) continue;
    char chunk[65536];
    ssize_t got = read(child.out, chunk, sizeof chunk);
    // End of output or a read error gives an empty line, the same as a timeout.
    if (got <= 0) return {};
    child.buffer.append(chunk, static_cast<size_t>(got));
  }
}

std::string read_errors(Child& child) {
  std::string text;
  char chunk[4096];
  ssize_t got;
  while ((got = read(child.err, chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<size_t>(got));
  return text;
}

int wait_exit(Child& child, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, nullptr, 0);
      child.pid = -1;
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  child.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool is_running(Child& child) {
  siginfo_t info{};
  // WNOWAIT checks without reaping, so wait_exit can still collect the status later; si_pid stays
  // 0 while the child has not exited.
  return child.pid > 0 &&
         waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

}  // namespace kv_test
