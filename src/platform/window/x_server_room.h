// An X server that answers but could not be opened for a moment. A server
// takes a fixed number of clients (256 by default): when many programs
// start at once it can be full for a while. One without -noreset resets as
// its last client leaves and closes the connections that come meanwhile
// unanswered. A program that gave up at once would show nothing, not even
// the box that tells why it ends: such a start tries again for a while. A
// server that turns the client away for another reason (authorisation) will
// do so however long it is asked: that start ends at once.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace nurax::platform {

// What an X server answers a new client of this process (with the cookie
// Xlib would give it).
struct XServerAnswer {
  enum class Kind {
    none,      // no server answers: none listens, or it stays silent
    accepted,  // it takes the client
    refused,   // it turns the client away, for its reason
    closed,    // it closes the connection without an answer
  };
  Kind kind = Kind::none;
  std::string reason;  // a refusal's, as the server gave it

  // Whether a server is there that answers, one way or another.
  bool answers() const { return kind != Kind::none; }
  // Whether it turns clients away because it has no room left.
  bool no_room() const;
  // Whether a start that failed may succeed on it a moment later: it has no
  // room, resets, or takes clients; not one that refuses for another reason.
  bool worth_waiting_for() const;
  // What it answered, as a clause for a person: "the X server ...".
  std::string described() const;
};

// What the X server of the local display (":<n>", ":<n>.<screen>",
// "unix:<n>…") answers; none for a display on another host.
XServerAnswer x_server_answer(const std::string& display);
// The server's answer to a connection's opening, as read (its head, then
// the reason of a failure; less where the server closed the connection).
XServerAnswer judge_answer(std::string_view answer);

struct XServerWait {
  std::chrono::milliseconds period{250};
  std::chrono::milliseconds limit{10000};
  // Sleeps that long; the wait's clock is the sum of its sleeps.
  std::function<void(std::chrono::milliseconds)> sleep;
};

struct XServerOpening {
  bool opened = false;
  // The server's last answer, where the opening failed and it was asked.
  XServerAnswer answer;
  // How long it waited to try again.
  std::chrono::milliseconds waited{0};

  // Why the display named `display` ("DISPLAY ':1'") could not be opened,
  // for the log and the terminal: a server's refusal is the reason itself;
  // otherwise what the video system said (`video_error`) and what the
  // server answered. Each with how long the start tried again.
  std::string failure(const std::string& display, const std::string& video_error) const;
};

// Opens with `open`. Where that fails while `look` finds an X server worth
// waiting for (one under load may close a new connection unanswered as it
// resets, or have no room for a moment), tries again after each period
// (once it has room where it had none), up to the limit. `told` hears once
// that the start waits, with the server's answer.
XServerOpening open_while_answered(const std::function<bool()>& open, const std::function<XServerAnswer()>& look,
                                   const XServerWait& wait, const std::function<void(const XServerAnswer&)>& told);

}  // namespace nurax::platform
