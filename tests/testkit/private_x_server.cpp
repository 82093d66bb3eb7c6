#include "testkit/private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <vector>

extern char** environ;

namespace nurax::test {

namespace {

// The descriptor on which the server writes its display number.
constexpr int display_fd = 3;
// Generous: a loaded machine starts the server slowly, and the wait ends as
// soon as it answers.
constexpr int start_limit_ms = 120000;

}  // namespace

PrivateXServer::PrivateXServer(const std::string& screen, const std::vector<std::string>& options) {
  std::array<int, 2> channel{};
  if (::pipe(channel.data()) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The read end may hold the number the server is told to write to.
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  posix_spawn_file_actions_adddup2(&actions, channel[1], display_fd);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(display_fd), "-screen", "0", screen,
                                   "-nolisten", "tcp"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(channel[1]);
  if (spawned != 0) {
    pid_ = -1;
    ::close(channel[0]);
    return;
  }
  // The server writes the number and a line break once it accepts clients.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(start_limit_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wait{channel[0], POLLIN, 0};
    if (::poll(&wait, 1, 100) <= 0) continue;
    char c = 0;
    if (::read(channel[0], &c, 1) != 1) break;
    if (c == '\n') {
      if (!number.empty()) display_ = ":" + number;
      break;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) number += c;
  }
  ::close(channel[0]);
}

PrivateXServer::~PrivateXServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace nurax::test
