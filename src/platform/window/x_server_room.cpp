#include "platform/window/x_server_room.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace nurax::platform {

namespace {

// What an X server answers a client it has no room for.
constexpr std::string_view no_room_reason = "Maximum number of clients reached";
// A server with no room answers at once; one that takes the client may
// think a moment.
constexpr int answer_wait_ms = 2000;
// The fixed head of the server's answer to a connection's opening.
constexpr std::size_t answer_head_size = 8;

// The number of a local display, none for a display on another host.
std::optional<std::string> local_display_number(const std::string& display) {
  const std::size_t colon = display.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return std::nullopt;
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  const bool digits =
      !number.empty() && std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); });
  return digits ? std::optional(number) : std::nullopt;
}

// Connected to the display's socket, its abstract name first as Xlib does;
// -1 where neither answers.
int connect_to_display(const std::string& number) {
  const std::string path = "/tmp/.X11-unix/X" + number;
  for (const bool abstract : {true, false}) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte and has no terminating one.
    const std::size_t start = abstract ? 1 : 0;
    if (start + path.size() >= sizeof address.sun_path) {
      ::close(fd);
      return -1;
    }
    std::memcpy(address.sun_path + start, path.data(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size() + (abstract ? 0 : 1));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return fd;
    ::close(fd);
  }
  return -1;
}

// Exactly `size` bytes, each piece within the answer wait.
bool read_exactly(int fd, char* data, std::size_t size) {
  while (size > 0) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, answer_wait_ms);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t got = ::read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

bool x_server_full(const std::string& display) {
  const std::optional<std::string> number = local_display_number(display);
  if (!number) return false;
  const int fd = connect_to_display(*number);
  if (fd < 0) return false;
  // The opening of a connection: byte order (little-endian), protocol 11.0,
  // no authorisation. A server with no room answers "failed" and its
  // reason; any other answer means room (or another refusal).
  constexpr char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::string answer(answer_head_size, '\0');
  if (::send(fd, setup, sizeof setup, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof setup) &&
      read_exactly(fd, answer.data(), answer.size()) && answer[0] == 0) {
    // Failed: its reason follows, as long as the head says.
    std::string reason(static_cast<unsigned char>(answer[1]), '\0');
    if (read_exactly(fd, reason.data(), reason.size())) answer += reason;
  }
  ::close(fd);
  return answer_says_no_room(answer);
}

bool answer_says_no_room(std::string_view answer) {
  // Failed (0), the reason's length, the protocol's version and the
  // length of what follows, then the reason.
  if (answer.size() < answer_head_size || answer[0] != 0) return false;
  const std::size_t length = static_cast<unsigned char>(answer[1]);
  return answer.substr(answer_head_size, length) == no_room_reason && length == no_room_reason.size();
}

bool open_when_room(const std::function<bool()>& open, const std::function<bool()>& full, const RoomWait& wait,
                    const std::function<void()>& told) {
  if (open()) return true;
  bool was_told = false;
  // Tried again only once there is room: each refused try is a line on
  // stderr from the X library.
  for (std::chrono::milliseconds waited{0}; waited < wait.limit && full();) {
    if (!std::exchange(was_told, true)) told();
    const std::chrono::milliseconds step = std::min(wait.period, wait.limit - waited);
    wait.sleep(step);
    waited += step;
    if (!full() && open()) return true;
  }
  return false;
}

}  // namespace nurax::platform
