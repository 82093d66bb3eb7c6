#include "platform/holder_lock_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/holder_lock_file_testing.h"
#include "testkit/holder_file.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

struct Race {
  int takers;
  bool pause_after_move_aside;
  friend void PrintTo(const Race& c, std::ostream* out) {
    *out << c.takers << " takers" << (c.pause_after_move_aside ? ", a pause after the move aside" : "");
  }
};

void pause_a_moment() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// A start in a process of its own, round after round: at each 'g' it tries
// the lock and says how that came out ('t'aken, 'h'eld, 'f'ailed); at each
// 'r' it gives up what it took and says 'd'. It ends at end of file.
[[noreturn]] void serve_rounds(int folder, const Race& race, int orders, int answers) {
  if (race.pause_after_move_aside) set_after_move_aside_for_test(pause_a_moment);
  HolderLockFile lock;
  char order = 0;
  while (::read(orders, &order, 1) == 1) {
    char answer = 'd';
    if (order == 'g') {
      LockHolder holder;
      const HolderLock result = take_holder_lock(folder, "game.pid", lock, holder);
      answer = result == HolderLock::taken ? 't' : result == HolderLock::held ? 'h' : 'f';
    } else {
      release_holder_lock(lock);
    }
    if (::write(answers, &answer, 1) != 1) break;
  }
  _exit(0);
}

// The takers, each a process of its own (a holder file names its process).
class Takers {
 public:
  Takers(int folder, const Race& race) {
    for (int i = 0; i < race.takers; ++i) {
      int orders[2], answers[2];
      if (::pipe(orders) != 0 || ::pipe(answers) != 0) return;
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(orders[1]);
        ::close(answers[0]);
        for (const Taker& other : takers_) {
          ::close(other.orders);
          ::close(other.answers);
        }
        serve_rounds(folder, race, orders[0], answers[1]);
      }
      ::close(orders[0]);
      ::close(answers[1]);
      takers_.push_back({child, orders[1], answers[0]});
    }
  }
  ~Takers() {
    for (const Taker& taker : takers_) {
      ::close(taker.orders);
      ::close(taker.answers);
      ::waitpid(taker.pid, nullptr, 0);
    }
  }
  Takers(const Takers&) = delete;
  Takers& operator=(const Takers&) = delete;

  std::size_t size() const { return takers_.size(); }

  // Every taker is given the order, then every answer is read, in the
  // order of the takers.
  std::string tell(char order) const {
    for (const Taker& taker : takers_) static_cast<void>(::write(taker.orders, &order, 1));
    std::string answers;
    for (const Taker& taker : takers_) {
      char answer = '?';
      static_cast<void>(::read(taker.answers, &answer, 1));
      answers += answer;
    }
    return answers;
  }

 private:
  struct Taker {
    pid_t pid;
    int orders;
    int answers;
  };
  std::vector<Taker> takers_;
};

class StaleHolderFileRace : public ::testing::TestWithParam<Race> {};

// Starts that meet at one stale holder file: one of them holds, the others
// are refused by it, whatever the order they act in; nothing is left behind.
TEST_P(StaleHolderFileRace, OneStartHoldsAndTheOthersAreRefused) {
  const Race& race = GetParam();
  constexpr int rounds = 200;
  const test::TempDir dir;
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  test::HolderFields gone = test::this_holder();
  gone.boot = "an earlier boot";
  const Takers takers(folder, race);
  ASSERT_EQ(takers.size(), static_cast<std::size_t>(race.takers));
  for (int round = 0; round < rounds; ++round) {
    dir.write("game.pid", test::holder_file_text(gone));
    const std::string outcomes = takers.tell('g');
    ASSERT_EQ(takers.tell('r'), std::string(takers.size(), 'd'));
    std::string sorted = outcomes;
    std::sort(sorted.begin(), sorted.end(), [](char a, char b) { return a == 't' && b != 't'; });
    ASSERT_EQ(sorted, "t" + std::string(takers.size() - 1, 'h')) << "round " << round << ": " << outcomes;
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
      left.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(left, std::vector<std::string>{}) << "round " << round;
  }
  ::close(folder);
}

INSTANTIATE_TEST_SUITE_P(Takers, StaleHolderFileRace,
                         ::testing::Values(Race{3, false}, Race{8, false}, Race{3, true}, Race{8, true}));

}  // namespace
}  // namespace nurax::platform
