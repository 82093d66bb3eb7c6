/*
 * Collects usage events as text and sends them to the statistics service in batches. start comes
 * first: it loads the saved state, sets up the transport and queues the first events; update keeps
 * the clocks and wakes the sender, and finish queues the last event and waits. The main thread
 * adds to the queue in state_, while a worker thread copies events out, posts them and removes
 * them after a successful transfer. One mutex guards that shared state and is not held during a
 * transfer. Unsent events stay in the state file for a later run.
 */
#include "lark/services/web_statistics.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "foundation/files/atomic_file.h"
#include "foundation/files/load_stream_file.h"
#include "foundation/profile/profile.h"
#include "foundation/stream/io_version_exception.h"
#include "foundation/stream/stream.h"
#include "lark/lark_log.h"
#include "lark/services/curl_transport.h"
#include "lark/services/hardware_info.h"
#include "platform/thread.h"

namespace nurax::lark {

namespace {

constexpr std::int32_t ws_ingame_data_version = 0;
constexpr char service_path[] = "/ws/ws.php";

// Stops at the largest value instead of overflowing; the subtraction cannot overflow as long as
// seconds is not negative.
void add_seconds(std::int64_t& value, std::int64_t seconds) {
  value = value > std::numeric_limits<std::int64_t>::max() - seconds ? std::numeric_limits<std::int64_t>::max()
                                                                     : value + seconds;
}

// Settings in seconds, kept to what a request may reasonably take.
long timeout_ms(int seconds) { return static_cast<long>(std::clamp(seconds, 1, 600)) * 1000; }

}  // namespace

WebStatistics::WebStatistics(WebStatisticsSettings& settings, Hooks hooks)
    : settings_(settings), hooks_(std::move(hooks)) {}

WebStatistics::~WebStatistics() {
  finish();
  wait_for_worker();
}

WebStatistics& WebStatistics::instance() {
  static WebStatistics statistics(web_statistics_settings());
  return statistics;
}

bool WebStatistics::active() const { return switched_on_ && enabled_ && settings_.enabled.value(); }

void WebStatistics::start(const std::string& state_path) {
  // An earlier run's worker ends before the state is loaded anew.
  wait_for_worker();
  switched_on_ = false;
  started_ = false;
  const std::string host = settings_.host.value();
  if (!settings_.enabled.value()) {
    web_stats_log.message() << "Statistics are off";
    return;
  }
  if (!is_valid_statistics_host(host)) {
    web_stats_log.message() << "Statistics are off: " << (host.empty() ? "no host is set" : "the host is not valid");
    return;
  }
  if (hooks_.transport) {
    transport_ = hooks_.transport;
  } else {
    const CurlTransportOptions options{"https://" + host + service_path, settings_.ca_file.value(),
                                       timeout_ms(settings_.connect_timeout.value()),
                                       timeout_ms(settings_.timeout.value())};
    // The options are captured by value: the worker calls this on its own thread, and a setting
    // changed later does not reach it.
    transport_ = [options] { return make_curl_transport(options); };
  }
  switched_on_ = true;
  stop_ = false;
  finished_ = false;
  state_path_ = state_path;
  load_state();
  {
    const std::lock_guard lock(mutex_);
    // Counted after the load, which can replace state_, and before "#start", which carries the new
    // number. At the largest value it stays there.
    if (state_.session < std::numeric_limits<std::int32_t>::max()) ++state_.session;
  }
  post_event("#start");
  if (active()) post_once(hardware_tag(hooks_.hardware ? hooks_.hardware() : this_machine_hardware()));
  started_ = true;
  run_thread();
  const std::string id = user_id();
  web_stats_log.message() << "User id: " << id;
}

void WebStatistics::post_event(const std::string& tag) {
  if (!active()) return;
  std::string text = event_text({state_.session, game_, session_time_, game_time_}, tag);
  bool queued = false;
  {
    const std::lock_guard lock(mutex_);
    queued = state_.queue.push_back(std::move(text));
  }
  // Logged outside the lock: the log takes a lock of its own.
  if (!queued) web_stats_log.message() << "Statistics event too long, dropped";
}

void WebStatistics::post_once(const std::string& tag) {
  if (!active() || tag.size() > ws_max_event_length) return;
  bool full = false;
  {
    // The lock is released before post_event, which takes the same non-recursive mutex. The answer
    // still holds after the gap, since the worker does not change posted_once.
    const std::lock_guard lock(mutex_);
    if (state_.posted_once.count(tag) != 0) return;
    full = state_.posted_once.size() >= ws_max_once_texts;
  }
  if (full) {
    web_stats_log.message() << "Too many one-time statistics events, not posted";
    return;
  }
  post_event(tag);
  const std::lock_guard lock(mutex_);
  state_.posted_once.insert(tag);
}

void WebStatistics::heatmap(const std::string& group, const std::string& location, std::int32_t x, std::int32_t y) {
  post_event(heatmap_tag(group, location, x, y));
}

void WebStatistics::new_game() {
  // Both counters change before the event is posted, so "#new_game" already carries the new game's
  // number and a time of 0.
  ++game_;
  game_time_ = 0;
  post_event("#new_game");
}

void WebStatistics::update() {
  if (!active() || !started_ || finished_) return;
  if (state_.total_time > hour_event_seconds) post_once("#hour");
  if (wake_clock_.elapsed_ms() > wake_up_ms) {
    wake_clock_.restart();
    run_thread();
  }
  const std::uint64_t ms = seconds_clock_.elapsed_ms();
  const auto seconds = static_cast<std::int64_t>(ms / 1000);
  if (seconds > 0) {
    {
      const std::lock_guard lock(mutex_);
      add_seconds(state_.total_time, seconds);
    }
    add_seconds(session_time_, seconds);
    if (game_ != 0) add_seconds(game_time_, seconds);
    // The milliseconds left over count towards the next second.
    const auto left_ms = static_cast<std::int64_t>(ms % 1000);
    // After 2350 ms, 2 seconds are added and the clock restarts at 350 ms, given in the
    // stopwatch's ticks; without that, the fraction would be lost at each restart.
    seconds_clock_.restart(left_ms * Stopwatch::frequency() / 1000);
  }
}

void WebStatistics::finish() {
  if (finished_ || !started_) {
    wait_for_worker();
    return;
  }
  ProfileScope scope("WebStatistics::finish()");
  finished_ = true;
  // A running worker stops after the request it is sending.
  stop_ = true;
  post_event("#exit");
  save_state();
  // stop_ is already set, so a worker started here sends one request and ends. If an earlier
  // worker is still busy, run_thread starts no second one, and the events it leaves are kept in
  // the state file.
  run_thread();
  wait_for_worker();
}

void WebStatistics::save_ingame_data(io::OStream& out) const {
  out.write_int32(ws_ingame_data_version);
  out.write_int32(game_);
  out.write_qword(game_time_);
}

void WebStatistics::load_ingame_data(io::IStream& in) {
  std::int32_t version = 0;
  in.read_int32(version);
  // Checked before the counters are read, so a newer format throws with them unchanged.
  if (version > ws_ingame_data_version) {
    NURAX_THROW(io::IOVersionException, version, "ws_ingame_data", ws_ingame_data_version);
  }
  in.read_int32(game_);
  in.read_qword(game_time_);
}

void WebStatistics::wait_for_worker() {
  if (worker_.joinable()) worker_.join();
}

std::vector<std::string> WebStatistics::queued_events() const {
  const std::lock_guard lock(mutex_);
  return {state_.queue.events().begin(), state_.queue.events().end()};
}

std::string WebStatistics::user_id() const {
  const std::lock_guard lock(mutex_);
  return state_.user_id;
}

std::int32_t WebStatistics::session() const {
  const std::lock_guard lock(mutex_);
  return state_.session;
}

void WebStatistics::load_state() {
  // Read outside the lock (a damaged file is logged, and the log has a lock
  // of its own); fields the file does not reach keep their values.
  WsState read;
  {
    const std::lock_guard lock(mutex_);
    read.user_id = state_.user_id;
    read.total_time = state_.total_time;
    read.session = state_.session;
  }
  std::string error;
  const StreamFileLoad loaded = load_stream_file(
      state_path_, io::bad_bit | io::short_bit | io::fail_bit, [&read](io::IStream& in) { read_ws_state(in, read); },
      error);
  // A damaged file still counts for what was read before the damage; in the other cases state_
  // stays as it was.
  if (loaded == StreamFileLoad::whole || loaded == StreamFileLoad::damaged) {
    const std::lock_guard lock(mutex_);
    state_ = std::move(read);
  }
  if (loaded == StreamFileLoad::whole) return;
  if (loaded != StreamFileLoad::absent) web_stats_log.message() << "Statistics state rewritten: " << error;
  // What was read stays; a user id is made only when none was read.
  if (user_id().empty()) {
    std::string id = make_user_id();
    const std::lock_guard lock(mutex_);
    state_.user_id = std::move(id);
  }
  save_state();
}

void WebStatistics::save_state() {
  std::string error;
  bool saved = false;
  {
    // Held while writing, so an older copy never replaces a newer one.
    const std::lock_guard lock(mutex_);
    saved = save_stream_file(
        state_path_, [this](io::OStream& out) { write_ws_state(out, state_); }, error);
  }
  // The program goes on without a state file.
  if (!saved) web_stats_log.message() << "Statistics state not saved: " << error;
}

void WebStatistics::run_thread() {
  if (worker_running_.load() || !active()) return;
  {
    const std::lock_guard lock(mutex_);
    if (state_.queue.empty()) return;
  }
  // The last worker cleared the flag as its very last step: this is quick.
  wait_for_worker();
  // Set here and not in the worker, so a second call sees it even before the thread has begun. The
  // join above is needed too: assigning a new thread to a std::thread that is still joinable ends
  // the program.
  worker_running_ = true;
  // Built on the main thread and handed over as a copy, so the worker does not read the title,
  // language and other members that the setters change without a lock.
  std::string prefix = request_prefix({user_id(), publisher_, title_, language_, version_});
  try {
    worker_ = platform::start_thread([this, prefix = std::move(prefix)] { thread_main(prefix); });
  } catch (const std::system_error& e) {
    // Reported here; the events wait for the next run.
    worker_running_ = false;
    web_stats_log.message() << "No statistics worker: " << e.what();
  }
}

void WebStatistics::thread_main(const std::string& prefix) {
  if (std::unique_ptr<StatisticsTransport> transport = transport_()) {
    std::uint64_t next = 0;  // sequence number of the next event to take
    for (;;) {
      std::string body = prefix;
      int taken = 0;
      for (int k = 0; k < max_request_events; ++k) {
        std::string event;
        {
          const std::lock_guard lock(mutex_);
          const std::string* queued = state_.queue.at_or_after(next);
          if (queued == nullptr) break;
          // Copied under the lock, since the pointer leads into a queue the main thread may
          // change.
          event = *queued;
          ++next;
        }
        append_post_field(body, k, event);
        ++taken;
        // Tested after the event is added, so a body may pass the limit by its last event: from
        // 9990 characters an 80-character field makes 10070, which is sent as it is.
        if (body.size() > max_request_length) break;
      }
      // A failed transfer leaves before pop_before, so its events stay queued and a later worker,
      // which starts again from 0, sends them again.
      if (taken == 0 || !transport->post(body)) break;
      {
        const std::lock_guard lock(mutex_);
        state_.queue.pop_before(next);
      }
      if (stop_.load()) break;
    }
  }
  // Saved before the flag is cleared, because the main thread may start the next worker as soon as
  // it reads false.
  save_state();
  worker_running_ = false;
}

}  // namespace nurax::lark
