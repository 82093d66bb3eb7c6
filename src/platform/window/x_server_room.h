// Room on the X server for one more client. A server takes a fixed number of
// clients (256 by default); when many programs start at once it can be full
// for a moment, and a program that gave up at once would show nothing, not
// even the box that tells why it ends. Such a start waits for a place.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace nurax::platform {

// Whether the X server of the local display (":<n>", ":<n>.<screen>",
// "unix:<n>…") runs and turns new clients away because it has no room left.
// False for another display, a server that does not answer, and one that
// would take a client (or turns it away for another reason, as a missing
// authorisation).
bool x_server_full(const std::string& display);
// Whether the server's answer to a connection's opening, as read (its head,
// then the reason of a failure), says it has no room.
bool answer_says_no_room(std::string_view answer);

struct RoomWait {
  std::chrono::milliseconds period{250};
  std::chrono::milliseconds limit{10000};
  // Sleeps that long; the wait's clock is the sum of its sleeps.
  std::function<void(std::chrono::milliseconds)> sleep;
};

// Opens with `open`, again after each period while `full` says the server
// has no room, up to the limit; what the last try gave. `told` hears once
// that the start waits.
bool open_when_room(const std::function<bool()>& open, const std::function<bool()>& full, const RoomWait& wait,
                    const std::function<void()>& told);

}  // namespace nurax::platform
