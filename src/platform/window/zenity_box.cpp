#include "platform/window/zenity_box.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/termination_request.h"
#include "platform/window/display.h"
#include "platform/window/program_path.h"

extern char** environ;

namespace nurax::platform {
namespace {

// How often a waiting box looks for a request to end the program.
constexpr int termination_look_ms = 50;
// zenity writes one button's label; more is not read.
constexpr std::size_t max_output = 4096;

const char* icon_name(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::error:
      return "dialog-error";
    case MessageBoxIcon::warning:
      return "dialog-warning";
    case MessageBoxIcon::question:
      return "dialog-question";
    case MessageBoxIcon::information:
    case MessageBoxIcon::none:
      break;
  }
  return "dialog-information";
}

// Started with its output into a pipe, every signal at its default action
// and none blocked, and none of this process's other descriptors.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, int output) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  sigset_t all;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  sigset_t none;
  sigemptyset(&none);
  pid_t child = -1;
  if (posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO) == 0 &&
      posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0 &&
      posix_spawnattr_setsigdefault(&attributes, &all) == 0 && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
      posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ) != 0) {
    child = -1;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// How the child ended, as waitpid gives it (-1 where it cannot say).
int wait_for(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// More of what the child wrote; false once it closed its output.
bool read_some(int fd, std::string& output) {
  char chunk[512];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (output.size() < max_output) output.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
}

// zenity's output and its end; none where a request to end the program
// came first (zenity is then ended too). A program zenity starts may keep
// the output open after it: zenity's own end ends the reading.
std::optional<int> run_to_end(pid_t child, int fd, std::string& output) {
  for (;;) {
    if (termination_pending()) {
      ::kill(child, SIGTERM);
      static_cast<void>(wait_for(child));
      return std::nullopt;
    }
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, termination_look_ms);
    if (polled > 0 && !read_some(fd, output)) return wait_for(child);
    if (polled < 0 && errno != EINTR) return wait_for(child);
    int status = 0;
    if (polled == 0 && ::waitpid(child, &status, WNOHANG) == child) {
      // What it wrote before it ended.
      while (::poll(&ready, 1, 0) > 0 && read_some(fd, output)) {
      }
      return status;
    }
  }
}

}  // namespace

std::vector<std::string> zenity_arguments(const MessageBoxRequest& request) {
  // Neither --no-wrap nor --width: zenity then wraps the text at its own
  // line length and keeps the box within the screen. --no-wrap makes a long
  // text's line the box's least width, wider than any screen; --width only
  // sets the text's least width, and the box grows to the whole line, as
  // wide as the screen.
  std::vector<std::string> arguments = {
      "--question", "--switch",    "--no-markup", "--icon-name", icon_name(request.icon),
      "--title",    request.title, "--text",      request.text};
  for (const MessageBoxButton& button : message_box_buttons(request.buttons)) {
    arguments.insert(arguments.end(), {"--extra-button", button.label});
  }
  return arguments;
}

std::optional<MessageBoxAnswer> zenity_answer(const MessageBoxRequest& request, int wait_status,
                                              std::string_view output) {
  // A button ends zenity with status 1, closing the box too; any other end
  // is a failure to show it.
  if (!WIFEXITED(wait_status) || (WEXITSTATUS(wait_status) != 0 && WEXITSTATUS(wait_status) != 1)) {
    return std::nullopt;
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.remove_suffix(1);
  for (const MessageBoxButton& button : message_box_buttons(request.buttons)) {
    if (output == button.label) return button.answer;
  }
  return escape_answer(request);
}

std::optional<MessageBoxAnswer> show_zenity_box(const MessageBoxRequest& request) {
  if (!video_available()) return std::nullopt;
  const std::string program = program_path("zenity");
  if (program.empty()) return std::nullopt;
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = spawn(program, zenity_arguments(request), pipe_ends[1]);
  ::close(pipe_ends[1]);
  if (child < 0) {
    ::close(pipe_ends[0]);
    return std::nullopt;
  }
  std::string output;
  const std::optional<int> status = run_to_end(child, pipe_ends[0], output);
  ::close(pipe_ends[0]);
  return status ? zenity_answer(request, *status, output) : default_answer(request);
}

}  // namespace nurax::platform
