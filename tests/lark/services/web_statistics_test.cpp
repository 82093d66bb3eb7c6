/*
 * Runs the statistics with a recording transport and a real state file, then compares the posted
 * bodies, the queue in memory and the events left on disk. A start loads the state, queues its
 * events and lets a worker post them; finish adds the exit event and ends the worker. Tests call
 * wait_for_worker before looking at what was sent, because posting happens on that other thread.
 * Making the posts fail keeps events in the queue, where they can be examined.
 */
#include "lark/services/web_statistics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "foundation/stream/io_version_exception.h"
#include "web_statistics_fixture.h"

namespace nurax::lark::test {
namespace {

using WebStatisticsTest = WebStatisticsFixture;

const std::string hardware_event_tag = hardware_tag(test_hardware);

std::string encoded(std::int32_t session, const std::string& tag) { return url_encode(event(session, tag)); }

TEST_F(WebStatisticsTest, FirstRunWritesTheStateThenPostsStartAndHardware) {
  bool state_written_first = false;
  // Runs inside the post, before it is answered, so it sees whether the state file existed by the
  // time the first request went out.
  posts.before_answer = [&] { state_written_first = std::filesystem::exists(path); };
  auto statistics = make();
  statistics->start(path);
  statistics->wait_for_worker();

  const std::string id = statistics->user_id();
  EXPECT_TRUE(is_user_id(id)) << id;
  EXPECT_TRUE(state_written_first);
  ASSERT_EQ(posts.taken().size(), 1u);
  EXPECT_EQ(posts.taken()[0],
            prefix(id) + "&post0=" + encoded(1, "#start") + "&post1=" + encoded(1, hardware_event_tag));
  WsState state;
  ASSERT_TRUE(stored(state));
  EXPECT_TRUE(state.queue.empty());
  EXPECT_EQ(state.user_id, id);
  EXPECT_EQ(state.session, 1);
  // The tag outlives the emptied queue; it is what keeps the next run from sending the same
  // hardware again.
  EXPECT_EQ(state.posted_once, std::set<std::string>{hardware_event_tag});

  statistics->finish();
  ASSERT_EQ(posts.taken().size(), 2u);
  // Written out rather than built with url_encode, so the encoding itself is checked here: "=" is
  // %3d, "&" is %26 and "#" is %23, with small hex letters.
  EXPECT_EQ(posts.taken()[1], prefix(id) + "&post0=session%3d1%26game%3d0%26stime%3d0%26gtime%3d0%26value%3d%23exit");
  EXPECT_TRUE(stored_events().empty());
}

TEST_F(WebStatisticsTest, TheHardwareEventGoesAgainOnlyWhenAValueChanged) {
  // Each run's start request goes before its exit is queued.
  const auto run = [this](const Hardware& hardware) {
    auto statistics = make(hardware);
    statistics->start(path);
    // Without this wait the exit event could join the start's request, and the count of two
    // requests per run would not hold.
    statistics->wait_for_worker();
    statistics->finish();
    return statistics->user_id();
  };
  run(test_hardware);
  run(test_hardware);
  Hardware changed = test_hardware;
  changed.processors = 16;
  const std::string id = run(changed);

  const std::vector<std::string> bodies = posts.taken();
  // Three runs of two requests each: the even indexes are starts and the odd ones exits. The
  // second run's start, at index 2, carries no hardware event.
  ASSERT_EQ(bodies.size(), 6u);
  EXPECT_EQ(bodies[2], prefix(id) + "&post0=" + encoded(2, "#start"));
  EXPECT_EQ(bodies[4], prefix(id) + "&post0=" + encoded(3, "#start") + "&post1=" + encoded(3, hardware_tag(changed)));
  WsState state;
  ASSERT_TRUE(stored(state));
  EXPECT_EQ(state.session, 3);
  // One tag for each of the two hardware descriptions; the old one is kept when the new one is
  // added.
  EXPECT_EQ(state.posted_once.size(), 2u);
}

TEST_F(WebStatisticsTest, RequestsSplitAfter250EventsOr10000Characters) {
  struct Case {
    const char* name;
    std::vector<std::string> backlog;
    // The start adds two events to the backlog: 600 + 2 = 250 + 250 + 102, and 9 + 2 = 4 + 4 + 3.
    // Size is judged after an event has been added, so one of 10001 characters still goes, alone,
    // and the remaining four follow together.
    std::vector<std::size_t> per_request;  // events of each request of the start
  };
  std::vector<std::string> short_events;
  for (int i = 0; i < 600; ++i) short_events.push_back("e" + std::to_string(i));
  const std::vector<Case> cases = {
      {"600 short", short_events, {250, 250, 102}},
      // The fourth takes the body past 10000 characters and still goes.
      {"3000 characters", std::vector<std::string>(9, std::string(3000, 'a')), {4, 4, 3}},
      {"one over 10000", {std::string(10001, 'b'), "c", "d"}, {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WsState backlog;
    for (const std::string& e : c.backlog) backlog.queue.push_back(e);
    // A stored id is used again, which makes the request prefix known in advance.
    backlog.user_id = "0123456789abcdef";
    store(backlog);
    posts.bodies.clear();

    auto statistics = make();
    statistics->start(path);
    statistics->wait_for_worker();
    std::vector<std::string> expected;
    for (const std::string& e : c.backlog) expected.push_back(url_encode(e));
    expected.push_back(encoded(1, "#start"));
    expected.push_back(encoded(1, hardware_event_tag));
    std::vector<std::string> sent;
    std::vector<std::size_t> per_request;
    for (const std::string& body : posts.taken()) {
      EXPECT_EQ(body.rfind(prefix("0123456789abcdef") + "&post0=", 0), 0u);
      const std::vector<std::string> fields = posted_fields(body);
      per_request.push_back(fields.size());
      sent.insert(sent.end(), fields.begin(), fields.end());
    }
    EXPECT_EQ(per_request, c.per_request);
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(stored_events().empty());
    // The object goes before its file does, so it cannot write the file again for the next case.
    statistics.reset();
    std::filesystem::remove(path);
  }
}

TEST_F(WebStatisticsTest, FailedSendsStayQueuedAndGoLaterInOrder) {
  posts.fail = true;
  auto offline = make();
  offline->start(path);
  offline->wait_for_worker();
  EXPECT_EQ(offline->queued_events().size(), 2u);
  offline->finish();
  const std::vector<std::string> kept = {event(1, "#start"), event(1, hardware_event_tag), event(1, "#exit")};
  EXPECT_EQ(stored_events(), kept);
  EXPECT_TRUE(posts.taken().empty());
  EXPECT_EQ(posts.transports, 2);  // the start's run and the finish's

  posts.fail = false;
  auto online = make();
  online->start(path);
  online->wait_for_worker();
  ASSERT_EQ(posts.taken().size(), 1u);
  std::vector<std::string> expected;
  for (const std::string& e : kept) expected.push_back(url_encode(e));
  // No second hardware event is expected: its tag was stored when the event was queued, although
  // no send had succeeded, and the queued copy goes out now.
  expected.push_back(encoded(2, "#start"));
  EXPECT_EQ(posted_fields(posts.taken()[0]), expected);
  EXPECT_TRUE(stored_events().empty());
}

TEST_F(WebStatisticsTest, TheHourEventIsPostedOnceAfter4200Seconds) {
  posts.fail = true;  // keep everything queued to look at
  const auto hours_queued = [](const WebStatistics& statistics) {
    int hours = 0;
    for (const std::string& e : statistics.queued_events()) hours += e.ends_with("&value=#hour") ? 1 : 0;
    return hours;
  };
  WsState state;
  state.user_id = "0123456789abcdef";
  // Exactly 4200 is not yet enough; the event needs more, as the 4201 below shows.
  state.total_time = 4200;
  store(state);
  auto statistics = make();
  statistics->start(path);
  statistics->update();
  EXPECT_EQ(hours_queued(*statistics), 0);
  statistics.reset();

  state.total_time = 4201;
  // Replaces the whole file, so the events that the first run left in the queue are gone and only
  // this state counts.
  store(state);
  statistics = make();
  statistics->start(path);
  statistics->update();
  // The second update must not queue the event again, although the time is still past the limit.
  statistics->update();
  EXPECT_EQ(hours_queued(*statistics), 1);
  statistics.reset();

  statistics = make();
  statistics->start(path);
  statistics->update();
  EXPECT_EQ(hours_queued(*statistics), 1);  // the one still queued from before
}

TEST_F(WebStatisticsTest, FinishStopsTheWorkerAfterTheRequestItIsSending) {
  WsState backlog;
  for (int i = 0; i < 600; ++i) backlog.queue.push_back("e" + std::to_string(i));
  backlog.user_id = "0123456789abcdef";
  store(backlog);
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  // Holds the worker inside its first request until released is set, so that finish is certain to
  // arrive while a request is being sent.
  posts.before_answer = [&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return released; });
  };
  auto statistics = make();
  statistics->start(path);
  // finish waits for the worker, and the worker waits for released, so a third thread has to set
  // it once finish has asked for the stop.
  std::thread releaser([&] {
    while (!statistics->stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Setting the flag under the mutex keeps the change from falling between the worker's check
    // and its wait, where the notification would be lost.
    const std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  });
  statistics->finish();
  releaser.join();

  EXPECT_EQ(posts.taken().size(), 1u);
  const std::vector<std::string> left = stored_events();
  // The 600 stored events plus "#start", the hardware and "#exit", less the 250 of the one request
  // that was under way, leave 353.
  ASSERT_EQ(left.size(), 600u + 3u - 250u);
  EXPECT_EQ(left.front(), "e250");
  EXPECT_EQ(left.back(), event(1, "#exit"));
}

TEST_F(WebStatisticsTest, SwitchedOffItKeepsNothingAndSendsNothing) {
  struct Case {
    const char* name;
    bool enabled;
    const char* host;
  };
  for (const Case& c : {Case{"the player's switch", false, "stats.example"}, Case{"no host", true, ""},
                        Case{"a host with a path", true, "stats.example/x?y"}}) {
    SCOPED_TRACE(c.name);
    Config application_store;
    Config user_store;
    user_store.set<bool>("ws/@enabled", c.enabled);
    application_store.set<std::string>("ws/@host", c.host);
    // Built before load_values, in the same order as in the fixture, so that the loaded values
    // reach these settings. The stores are new because the fixture's are already switched on.
    WebStatisticsSettings off(application_store, user_store);
    static_cast<void>(application_store.load_values());
    static_cast<void>(user_store.load_values());
    {
      // The inner block ends the object's life before the file is looked for, so a write by its
      // destructor would be noticed too.
      WebStatistics statistics(off, fake_hooks());
      statistics.start(path);
      statistics.post_event("#new_game");
      statistics.update();
      EXPECT_FALSE(statistics.started());
      EXPECT_TRUE(statistics.user_id().empty());
      EXPECT_TRUE(statistics.queued_events().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(posts.transports, 0);
  }
}

TEST_F(WebStatisticsTest, SettingsAreAddedSwitchedOff) {
  Config application_store;
  Config user_store;
  WebStatisticsSettings defaults(application_store, user_store);
  static_cast<void>(application_store.load_values());
  static_cast<void>(user_store.load_values());
  // Nothing was set in these stores, so the values read back are defaults that the settings object
  // itself added.
  EXPECT_EQ(user_store.get_string("ws/@enabled"), "false");
  EXPECT_EQ(application_store.get_string("ws/@host"), "");
  EXPECT_EQ(defaults.connect_timeout.value(), 10);
  EXPECT_EQ(defaults.timeout.value(), 30);
}

TEST_F(WebStatisticsTest, EventsCarryTheGameCountersAndSetEnabledSilencesThem) {
  posts.fail = true;
  auto statistics = make();
  statistics->start(path);
  statistics->new_game();
  statistics->heatmap("menu", "play", 3, -4);
  statistics->set_enabled(false);
  statistics->post_event("#ignored");
  statistics->set_enabled(true);
  const std::vector<std::string> queued = statistics->queued_events();
  // "#start", the hardware, "#new_game" and the heatmap. "#ignored" was dropped while switched
  // off, not held back until the switch came on again.
  ASSERT_EQ(queued.size(), 4u);
  EXPECT_EQ(queued[2], event_text({1, 1, 0, 0}, "#new_game"));
  EXPECT_EQ(queued[3], event_text({1, 1, 0, 0}, "#heatmap&group=menu&location=play&x=3&y=-4"));

  std::stringbuf buffer;
  io::OStream out(&buffer);
  statistics->save_ingame_data(out);
  auto other = make();
  io::IStream in(&buffer);
  other->load_ingame_data(in);
  std::stringbuf again;
  io::OStream out_again(&again);
  other->save_ingame_data(out_again);
  // Four 32-bit numbers, low byte first: 0, 1, 0, 0. The 1 is the game counter; the second object
  // started no game itself, so it can only have come from the loaded data.
  EXPECT_EQ(again.str(), std::string("\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0", 16));

  // The leading number is the version: saving writes 0, and a 1 in its place must be refused.
  std::stringbuf newer(std::string("\1\0\0\0", 4));
  io::IStream newer_in(&newer);
  EXPECT_THROW(other->load_ingame_data(newer_in), io::IOVersionException);
}

}  // namespace
}  // namespace nurax::lark::test
