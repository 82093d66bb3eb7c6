/*
 * Checks the bounded event queue and the state file that carries it, with the tags posted once,
 * the user id, the total time and the session, from one start to the next. The queue numbers its
 * events, so a sender can remove what it took even after the caps have dropped some. The file
 * tests write a state or hand-made bytes, read them back directly or through a start of the
 * statistics, and compare. A start counts the session up, appends its own events and rewrites the
 * file.
 */
#include "lark/services/ws_state_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "web_statistics_fixture.h"

namespace nurax::lark::test {
namespace {

using WsStateFileTest = WebStatisticsFixture;

TEST(WsEventQueue, TheOldestGoFirstPastTheCaps) {
  WsEventQueue queue;
  // The loop pushes one event more than the cap, so \"0\" is dropped and \"1\" leads with sequence
  // 1. The push that overflows still succeeds.
  for (std::size_t i = 0; i <= ws_max_events; ++i) ASSERT_TRUE(queue.push_back(std::to_string(i)));
  EXPECT_EQ(queue.size(), ws_max_events);
  EXPECT_EQ(queue.events().front(), "1");
  EXPECT_EQ(queue.front_sequence(), 1u);

  WsEventQueue large;
  const std::string big(ws_max_event_length, 'x');
  // An event one byte over the length limit is refused outright rather than cut.
  EXPECT_FALSE(large.push_back(big + "y"));
  EXPECT_TRUE(large.empty());
  // The division rounds down, so fits is the number of full-length events within the byte cap. The
  // loop pushes one more, which must cost the oldest one.
  const std::size_t fits = ws_max_queue_bytes / big.size();
  for (std::size_t i = 0; i <= fits; ++i) ASSERT_TRUE(large.push_back(big));
  EXPECT_EQ(large.size(), fits);
  EXPECT_LE(large.bytes(), ws_max_queue_bytes);
}

TEST(WsEventQueue, ASenderRemovesOnlyWhatItTookWhenTheCapDroppedSome) {
  WsEventQueue queue;
  for (const char* e : {"a", "b", "c", "d"}) ASSERT_TRUE(queue.push_back(e));
  std::uint64_t next = 0;
  ASSERT_EQ(*queue.at_or_after(next), "a");
  next = 2;             // a sender took a and b
  queue.pop_before(1);  // the cap dropped a meanwhile
  // Sequence numbers are absolute: a is 0 and b is 1, so this removes b alone. Were next a count
  // of events to remove, c would be lost unsent.
  queue.pop_before(next);
  EXPECT_EQ(queue.events(), (std::deque<std::string>{"c", "d"}));
  next = 0;
  // A position that has already been dropped is moved up to the first event still held, here from
  // 0 to 2.
  EXPECT_EQ(*queue.at_or_after(next), "c");
  EXPECT_EQ(next, 2u);
  queue.clear();
  // Four events were pushed, numbered 0 to 3, so 4 is the position after the last.
  next = 4;
  EXPECT_EQ(queue.at_or_after(next), nullptr);
}

TEST_F(WsStateFileTest, ItReadsBackWhatItWrites) {
  WsState state;
  // The empty event must survive too, as an entry of its own.
  for (const char* e : {"a", "", "c"}) state.queue.push_back(e);
  state.posted_once = {"#hour", "#hardware&lx=1"};
  state.user_id = "0123456789abcdef";
  state.total_time = 5000;
  state.session = 7;
  store(state);
  WsState again;
  ASSERT_TRUE(stored(again));
  EXPECT_EQ(again.queue.events(), state.queue.events());
  EXPECT_EQ(again.posted_once, state.posted_once);
  EXPECT_EQ(again.user_id, state.user_id);
  EXPECT_EQ(again.total_time, 5000);
  EXPECT_EQ(again.session, 7);
}

TEST_F(WsStateFileTest, TheStoredLayoutMatchesTheFixture) {
  std::filesystem::copy_file(nurax::test::source_dir() / "tests/lark/services/fixtures/ws.dat", path);
  WsState state;
  ASSERT_TRUE(stored(state));
  EXPECT_EQ(state.queue.size(), 2u);
  EXPECT_EQ(state.queue.events().back(),
            "session=1&game=0&stime=12&gtime=0&value=#heatmap&group=menu&location=play&x=3&y=4");
  EXPECT_EQ(state.posted_once.size(), 2u);
  EXPECT_EQ(state.user_id, "0123456789abcdef");
  EXPECT_EQ(state.total_time, 4321);
  EXPECT_EQ(state.session, 3);
  // Read before the store, which overwrites the same file. Writing the loaded state must then give
  // the same bytes, so a change of layout shows up even if reader and writer change together.
  const std::string bytes = folder.read("ws.dat");
  store(state);
  EXPECT_EQ(folder.read("ws.dat"), bytes);
}

// A damaged file: what was read stays, the id is new only when none was
// read, and the file is rewritten whole.
TEST_F(WsStateFileTest, DamagedFilesKeepWhatWasReadAndAreRewritten) {
  const std::string stored_id = "00112233aabbccdd";
  const auto strings = [](io::OStream& out, std::initializer_list<const char*> texts) {
    for (const char* text : texts) out.write_block(std::string_view(text));
  };
  struct Case {
    const char* name;
    std::function<void(io::OStream&)> body;
    std::vector<std::string> kept;  // events read before the damage
    bool id_kept;
    std::int32_t session;  // after the start's count
  };
  const std::vector<Case> cases = {
      {"the count follows a sentinel",
       [&](io::OStream& out) {
         // After the version 0 comes a sentinel, and only then the real count of 2. The rest is an
         // empty set, the id, the total time and session 4, which the start counts up to 5.
         out.write_int32(0).write_int32(0xFFFFFFFEu).write_int32(2u);
         strings(out, {"a", "b"});
         out.write_int32(0u).write_block(stored_id).write_qword(std::uint64_t{10}).write_int32(4);
       },
       {"a", "b"},
       true,
       5},
      {"a newer version", [&](io::OStream& out) { out.write_int32(1).write_int32(0u); }, {}, false, 1},
      {"a huge queue count",
       [&](io::OStream& out) {
         // This value differs from the sentinel, so it is taken as a count and refused before the
         // \"a\" behind it is read.
         out.write_int32(0).write_int32(0xFFFFFFF0u);
         strings(out, {"a"});
       },
       {},
       false,
       1},
      {"a huge string length",
       [&](io::OStream& out) { out.write_int32(0).write_int32(1u).write_int32(0x7FFFFFFFu); },
       {},
       false,
       1},
      {"a huge set count",
       [&](io::OStream& out) {
         out.write_int32(0).write_int32(1u);
         strings(out, {"a"});
         // The queue before the bad count is kept. The id lies behind it and is not reached, so a
         // new one is made.
         out.write_int32(0x01000000u);
       },
       {"a"},
       false,
       1},
      {"ends inside the queue",
       [&](io::OStream& out) {
         out.write_int32(0).write_int32(3u);
         strings(out, {"a", "b"});
         // The third string claims 100 bytes but has two; the partial text is dropped and the two
         // whole events stay.
         out.write_int32(100u).write(std::string_view("xy").data(), 2);
       },
       {"a", "b"},
       false,
       1},
      {"not a user id",
       [&](io::OStream& out) {
         out.write_int32(0).write_int32(0u).write_int32(0u);
         // The string itself is well stored but fails the id check, which counts as no id read.
         strings(out, {"../../etc/passwd"});
       },
       {},
       false,
       1},
      {"ends after the user id",
       [&](io::OStream& out) { out.write_int32(0).write_int32(0u).write_int32(0u).write_block(stored_id); },
       {},
       true,
       1},
  };
  posts.fail = true;  // keeps the queue as the start left it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(c.body);
    auto statistics = make();
    statistics->start(path);
    statistics->wait_for_worker();
    std::vector<std::string> expected = c.kept;
    expected.push_back(event(c.session, "#start"));
    expected.push_back(event(c.session, hardware_tag(test_hardware)));
    EXPECT_EQ(statistics->queued_events(), expected);
    EXPECT_TRUE(is_user_id(statistics->user_id()));
    // Tested both ways: a readable id must be kept, and a case without one must not end up with
    // stored_id.
    EXPECT_EQ(statistics->user_id() == stored_id, c.id_kept);
    WsState rewritten;
    EXPECT_TRUE(stored(rewritten));
    EXPECT_EQ(rewritten.user_id, statistics->user_id());
    EXPECT_EQ(rewritten.session, c.session);
  }

  folder.write("ws.dat", "not a stream file");
  auto statistics = make();
  statistics->start(path);
  statistics->wait_for_worker();
  WsState rewritten;
  EXPECT_TRUE(stored(rewritten));
  EXPECT_EQ(rewritten.user_id, statistics->user_id());
}

}  // namespace
}  // namespace nurax::lark::test
