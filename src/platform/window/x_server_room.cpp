#include "platform/window/x_server_room.h"

#include <X11/Xauth.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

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

// More bytes of the answer, up to `size` in all, each piece within the
// answer wait; false where the server closed the connection first, or (with
// `silent` set) said nothing for that long.
bool read_up_to(int fd, std::string& answer, std::size_t size, bool& silent) {
  char chunk[256];
  while (answer.size() < size) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, answer_wait_ms);
    if (polled < 0 && errno == EINTR) continue;
    silent = polled == 0;
    if (polled <= 0) return false;
    const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, size - answer.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    answer.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

// The opening of a connection as Xlib sends it from this process: byte
// order (little-endian), protocol 11.0, and the cookie the user's
// authority file holds for the local display (none where it holds none).
// A server that asks for one must be asked with it: the judgement is the
// one the program's own connection meets.
std::string connection_opening(const std::string& number) {
  std::string host(256, '\0');
  if (::gethostname(host.data(), host.size()) != 0) host.clear();
  host.resize(std::strlen(host.c_str()));
  char cookie_name[] = "MIT-MAGIC-COOKIE-1";
  char* names[] = {cookie_name};
  const int name_lengths[] = {static_cast<int>(sizeof cookie_name - 1)};
  const std::unique_ptr<Xauth, void (*)(Xauth*)> auth(
      ::XauGetBestAuthByAddr(FamilyLocal, static_cast<unsigned short>(host.size()), host.data(),
                             static_cast<unsigned short>(number.size()), number.data(), 1, names, name_lengths),
      ::XauDisposeAuth);
  const std::string name = auth ? std::string(auth->name, auth->name_length) : std::string();
  const std::string data = auth ? std::string(auth->data, auth->data_length) : std::string();
  const auto padded = [](const std::string& bytes) { return bytes + std::string((4 - bytes.size() % 4) % 4, '\0'); };
  const auto little_endian16 = [](std::size_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
  };
  return std::string{'l', 0, 11, 0, 0, 0} + little_endian16(name.size()) + little_endian16(data.size()) +
         std::string(2, '\0') + padded(name) + padded(data);
}

// The server's words as one line of printable text.
std::string printable(std::string_view words) {
  while (!words.empty() && std::isspace(static_cast<unsigned char>(words.back()))) words.remove_suffix(1);
  std::string line;
  for (const char c : words) line += std::isprint(static_cast<unsigned char>(c)) ? c : ' ';
  return line;
}

}  // namespace

XServerAnswer x_server_answer(const std::string& display) {
  const std::optional<std::string> number = local_display_number(display);
  if (!number) return {};
  const int fd = connect_to_display(*number);
  if (fd < 0) return {};
  // A failure's reason follows its head, as long as the head says.
  const std::string setup = connection_opening(*number);
  std::string answer;
  bool silent = false;
  if (::send(fd, setup.data(), setup.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(setup.size()) &&
      read_up_to(fd, answer, answer_head_size, silent) && answer[0] == 0) {
    static_cast<void>(read_up_to(fd, answer, answer_head_size + static_cast<unsigned char>(answer[1]), silent));
  }
  ::close(fd);
  if (silent && answer.size() < answer_head_size) return {};
  return judge_answer(answer);
}

XServerAnswer judge_answer(std::string_view answer) {
  using Kind = XServerAnswer::Kind;
  if (answer.size() < answer_head_size) return {Kind::closed, ""};
  // The status (failed 0, success 1, authenticate 2), then for a failure
  // the reason's length, the protocol's version and the length of what
  // follows, then the reason.
  switch (answer[0]) {
    case 0:
      return {Kind::refused, std::string(answer.substr(answer_head_size, static_cast<unsigned char>(answer[1])))};
    case 1:
      return {Kind::accepted, ""};
    case 2:
      return {Kind::refused, "it asks for further authentication"};
    default:
      return {Kind::refused, "an answer that is no X server's"};
  }
}

bool XServerAnswer::no_room() const { return kind == Kind::refused && reason == no_room_reason; }

bool XServerAnswer::worth_waiting_for() const { return answers() && (kind != Kind::refused || no_room()); }

std::string XServerAnswer::described() const {
  switch (kind) {
    case Kind::none:
      break;
    case Kind::accepted:
      return "the X server takes new clients";
    case Kind::refused:
      return "the X server refused a new client: " + printable(reason);
    case Kind::closed:
      return "the X server closed a new connection unanswered, as it does while it resets after its last client left";
  }
  return "no X server answers there";
}

std::string XServerOpening::failure(const std::string& display, const std::string& video_error) const {
  // In whole seconds, rounded up.
  const long long waited_s = static_cast<long long>((waited.count() + 999) / 1000);
  const std::string tried_again = waited_s > 0 ? "; tried again for " + std::to_string(waited_s) + " s" : "";
  // What the video system says then is only that it fell back to a driver
  // without a screen.
  if (answer.kind == XServerAnswer::Kind::refused) {
    return "the X server of " + display + " refused the connection: " + printable(answer.reason) + tried_again;
  }
  return "no display could be opened (" + display + ": " + video_error + "; " + answer.described() + tried_again + ")";
}

XServerOpening open_while_answered(const std::function<bool()>& open, const std::function<XServerAnswer()>& look,
                                   const XServerWait& wait, const std::function<void(const XServerAnswer&)>& told) {
  XServerOpening opening;
  if ((opening.opened = open())) return opening;
  opening.answer = look();
  while (opening.waited < wait.limit && opening.answer.worth_waiting_for()) {
    if (opening.waited.count() == 0) told(opening.answer);
    const std::chrono::milliseconds step = std::min(wait.period, wait.limit - opening.waited);
    wait.sleep(step);
    opening.waited += step;
    // A full server is tried again only once it has room: each refused try
    // is a line on stderr from the X library. Another is tried first and
    // asked after: the look's own connection, closing, sets off the reset
    // of a server it was the last client of.
    if (opening.answer.no_room()) {
      opening.answer = look();
      if (!opening.answer.worth_waiting_for() || opening.answer.no_room()) continue;
    }
    if ((opening.opened = open())) return opening;
    opening.answer = look();
  }
  return opening;
}

}  // namespace nurax::platform
