#include "platform/window/single_instance.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/private_group.h"
#include "platform/system_error.h"
#include "testkit/holder_file.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t other_user = 65534;

bool can_plant_other_users_files() { return geteuid() == 0; }

unsigned mode_of(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777u : 0u;
}

// Runs `work` in a child process and returns its exit code (-1 when it did
// not exit normally).
int in_child(const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) _exit(work());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int no_namespace = 77;

// Runs `work` as the first process of a new pid namespace, as a sandbox
// does; no_namespace when none can be made here.
int in_new_pid_namespace(const std::function<int()>& work) {
  return in_child([&work] { return unshare(CLONE_NEWPID) != 0 ? no_namespace : in_child(work); });
}

std::string program_name(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// What arrived of one registered message.
std::vector<MSG> receive(UINT message) {
  std::vector<MSG> all;
  receive_from_instances(all);
  std::vector<MSG> out;
  for (const MSG& m : all) {
    if (m.message == message) out.push_back(m);
  }
  return out;
}

// Every test gets a runtime folder of its own, a state folder for the
// fallback and a data folder for the saves, all in a fresh folder.
class SingleInstance : public ::testing::Test {
 protected:
  SingleInstance()
      : runtime_env("XDG_RUNTIME_DIR", dir / "runtime"),
        state_env("XDG_STATE_HOME", dir / "state"),
        data_env("XDG_DATA_HOME", dir / "data") {
    mkdir((dir / "runtime").c_str(), 0700);
  }
  // What the test's listeners hold unread (a flood's rest) goes with it: the
  // listeners stay with the process, whose message queue would hand it to
  // the windows of a later test. Nobody sends to them after: their sockets
  // lie in this test's folder.
  void TearDown() override {
    std::vector<MSG> unread;
    do {
      unread.clear();
      receive_from_instances(unread);
    } while (!unread.empty());
  }

  std::string fallback() const { return dir / "state/Tavrisk/Ostrel/run"; }
  // The game's data folder, where the locks lie beside the saves.
  std::string saves() const { return dir / "data/Tavrisk/Ostrel"; }

  test::TempDir dir;
  test::ScopedEnv runtime_env;
  test::ScopedEnv state_env;
  test::ScopedEnv data_env;
};

TEST_F(SingleInstance, TheSecondMutexOfANameFindsTheFirst) {
  HMUTEX first = CreateMutexW(nullptr, TRUE, L"OstrelTest/../Mutex");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(last_error(), 0u);
  HMUTEX second = CreateMutexW(nullptr, TRUE, L"OstrelTest/../Mutex");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(last_error(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(mutex_holder(second));  // a flock names nobody
  CloseHandle(second);
  CloseHandle(first);
  // Once the owner closes it, the name is free again.
  HMUTEX third = CreateMutexW(nullptr, TRUE, L"OstrelTest/../Mutex");
  EXPECT_EQ(last_error(), 0u);
  CloseHandle(third);
  // The name stays inside the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(saves()), fs::directory_iterator()), 1);
}

TEST_F(SingleInstance, ADataFolderOthersMayWriteToHoldsNoLock) {
  fs::create_directories(saves());
  chmod(saves().c_str(), 0777);
  // No lock, but no sign of another copy either: the game starts.
  HMUTEX mutex = CreateMutexW(nullptr, TRUE, L"Open");
  EXPECT_EQ(mutex, nullptr);
  EXPECT_NE(last_error(), ERROR_ALREADY_EXISTS);
  CloseHandle(mutex);
  EXPECT_TRUE(fs::is_empty(saves()));
}

TEST_F(SingleInstance, ADataFolderOfTheUsersPrivateGroupHoldsTheLock) {
  // Folders made under umask 002 are writable by the user's own group.
  if (!is_private_group(geteuid(), getegid())) GTEST_SKIP() << "this user's group is shared with others";
  fs::create_directories(saves());
  ASSERT_EQ(chown(saves().c_str(), geteuid(), getegid()), 0);
  chmod(saves().c_str(), 0770);
  HMUTEX held = CreateMutexW(nullptr, TRUE, L"OstrelGroup");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(last_error(), 0u);
  HMUTEX second = CreateMutexW(nullptr, TRUE, L"OstrelGroup");
  EXPECT_EQ(last_error(), ERROR_ALREADY_EXISTS);
  CloseHandle(second);
  CloseHandle(held);
}

// Where flock cannot be had (a home on NFS without a lock service, a folder
// under the lock's name) the lock is a file naming its holder: one copy
// plays, the next one learns that it runs, and the name is free again once
// the holder closes it.
TEST_F(SingleInstance, WhereFlockCannotServeAFileNamingTheHolderLocks) {
  struct Case {
    const char* what;
    bool flock_fails;
    bool folder_under_the_name;
  };
  const Case cases[] = {{"no lock service", true, false}, {"a folder under the lock's name", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::ScopedEnv no_flock("NURAX_TEST_FLOCK_FAILS", c.flock_fails ? "1" : nullptr);
    fs::create_directories(saves());
    // "Held" in hex.
    if (c.folder_under_the_name) fs::create_directory(fs::path(saves()) / "48656c64.lock");
    HMUTEX first = CreateMutexW(nullptr, TRUE, L"Held");
    ASSERT_NE(first, nullptr) << error_text(last_error());
    EXPECT_EQ(last_error(), 0u);
    EXPECT_TRUE(fs::is_regular_file(fs::path(saves()) / "48656c64.pid"));
    // The next one is told which process holds it, and by which file.
    const MutexHolder expected{saves() + "/48656c64.pid", test::this_holder().host, getpid(), program_name(getpid()),
                               HolderPlace::here};
    EXPECT_EQ(in_child([&expected] {
                HMUTEX second = CreateMutexW(nullptr, TRUE, L"Held");
                if (second == nullptr || last_error() != ERROR_ALREADY_EXISTS) return 1;
                return mutex_holder(second) == expected ? 0 : 2;
              }),
              0);
    CloseHandle(first);
    EXPECT_FALSE(fs::exists(fs::path(saves()) / "48656c64.pid"));
    HMUTEX again = CreateMutexW(nullptr, TRUE, L"Held");
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(last_error(), 0u);
    CloseHandle(again);
    fs::remove_all(saves());
  }
}

// A holder's file outlives a holder killed or a machine switched off: it is
// taken over when its holder is gone from this host, never when it names
// another host or another pid namespace of this one (a sandbox), whose
// processes cannot be told by their numbers from here. Files of older
// builds name no namespace.
TEST_F(SingleInstance, AHoldersFileIsTakenOverOnlyWhenItsHolderIsGoneFromThisHost) {
  const test::ScopedEnv no_flock("NURAX_TEST_FLOCK_FAILS", "1");
  const test::HolderFields self = test::this_holder();
  ASSERT_FALSE(self.pid_namespace.empty());
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  // This host's and boot's fields, as an older build wrote them.
  const auto older = [&](long long pid, const std::string& started) {
    return test::HolderFields{self.host, self.boot, pid, started, ""};
  };
  const auto in_namespace = [](test::HolderFields fields, const std::string& pid_namespace) {
    fields.pid_namespace = pid_namespace;
    return fields;
  };
  struct Case {
    const char* what;
    std::string text;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"an ended process", test::holder_file_text(older(ended, "1")), true},
      {"another boot", test::holder_file_text({self.host, "earlier-boot", getpid(), "1", ""}), true},
      {"a process number taken again", test::holder_file_text(older(getppid(), "1")), true},
      {"no holder named", "", true},
      // Cut to a process id, the number would be this live process's own.
      {"a process number out of range", test::holder_file_text(older(4294967296LL + getpid(), self.started)), true},
      {"another host", test::holder_file_text({"elsewhere.example", self.boot, ended, "1", ""}), false},
      {"an ended process of this namespace",
       test::holder_file_text(in_namespace(older(ended, "1"), self.pid_namespace)), true},
      {"another pid namespace", test::holder_file_text(in_namespace(older(ended, "1"), "pid:[1]")), false},
      {"another pid namespace of an earlier boot",
       test::holder_file_text({self.host, "earlier-boot", ended, "1", "pid:[1]"}), true},
  };
  fs::create_directories(saves());
  const std::string lock = saves() + "/4f6c64.pid";  // "Old"
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("data/Tavrisk/Ostrel/4f6c64.pid", c.text);
    HMUTEX mutex = CreateMutexW(nullptr, TRUE, L"Old");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(last_error(), c.taken ? 0u : ERROR_ALREADY_EXISTS);
    if (!c.taken) {
      EXPECT_EQ(dir.read("data/Tavrisk/Ostrel/4f6c64.pid"), c.text);
    }
    CloseHandle(mutex);
    EXPECT_EQ(fs::exists(lock), !c.taken);
  }
}

// A copy in a sandbox with a pid namespace of its own and one outside it
// meet the same holder's file: neither reads the other's process number as
// one of its own namespace, and each is told where the other runs.
TEST_F(SingleInstance, CopiesInTwoPidNamespacesOfOneHostShareTheLock) {
  const test::ScopedEnv no_flock("NURAX_TEST_FLOCK_FAILS", "1");
  HMUTEX outside = CreateMutexW(nullptr, TRUE, L"Sandboxed");
  ASSERT_NE(outside, nullptr);
  const pid_t holder = getpid();
  const int inside = in_new_pid_namespace([holder] {
    HMUTEX mutex = CreateMutexW(nullptr, TRUE, L"Sandboxed");
    if (mutex == nullptr || last_error() != ERROR_ALREADY_EXISTS) return 1;
    const std::optional<MutexHolder> named = mutex_holder(mutex);
    return named && named->place == HolderPlace::other_pid_namespace && named->process == holder ? 0 : 2;
  });
  if (inside == no_namespace) GTEST_SKIP() << "no pid namespace can be made here";
  EXPECT_EQ(inside, 0);
  CloseHandle(outside);

  // The sandbox's copy holds the lock while one outside starts.
  int ready[2];
  int done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t sandbox = fork();
  if (sandbox == 0) {
    close(ready[0]);
    close(done[1]);
    _exit(in_new_pid_namespace([&] {
      HMUTEX mutex = CreateMutexW(nullptr, TRUE, L"Sandboxed");
      if (mutex == nullptr || last_error() != 0) return 1;
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1 || read(done[0], &byte, 1) != 1) return 2;
      CloseHandle(mutex);
      return 0;
    }));
  }
  close(ready[1]);
  close(done[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the sandbox's copy took no lock";
  HMUTEX second = CreateMutexW(nullptr, TRUE, L"Sandboxed");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(last_error(), ERROR_ALREADY_EXISTS);
  const std::optional<MutexHolder> named = mutex_holder(second);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->place, HolderPlace::other_pid_namespace);
  EXPECT_EQ(named->process, 1);   // the first process of its namespace
  EXPECT_EQ(named->program, "");  // its number names another process here
  CloseHandle(second);
  EXPECT_EQ(write(done[1], &byte, 1), 1);
  close(done[1]);
  close(ready[0]);
  int status = 0;
  waitpid(sandbox, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Where the holder's file goes, what the game did not make keeps it from
// locking (it removes nothing the player may have put there): the player is
// told what stands there and what to do, not a bare error text.
TEST_F(SingleInstance, WhatStandsWhereTheLockGoesIsNamedInTheReason) {
  const test::ScopedEnv no_flock("NURAX_TEST_FLOCK_FAILS", "1");
  fs::create_directories(saves());
  dir.write("victim", "precious");
  const std::string file = saves() + "/4f6e65.pid";  // "One"
  struct Plant {
    const char* named;
    std::function<void()> plant;
  };
  std::vector<Plant> plants = {
      {"a folder", [&] { fs::create_directory(file); }},
      {"a named pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
      {"a link", [&] { fs::create_symlink(dir.path() / "victim", file); }},
  };
  if (can_plant_other_users_files()) {
    plants.push_back({"a file of user ", [&] {
                        dir.write("data/Tavrisk/Ostrel/4f6e65.pid", "theirs");
                        ASSERT_EQ(chown(file.c_str(), other_user, other_user), 0);
                      }});
  }
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.named);
    fs::remove_all(file);
    p.plant();
    HMUTEX mutex = CreateMutexW(nullptr, TRUE, L"One");
    EXPECT_EQ(mutex, nullptr);
    const std::string reason = no_lock_reason(L"One", last_error());
    EXPECT_NE(reason.find(std::string(p.named)), std::string::npos) << reason;
    EXPECT_NE(reason.find("'" + file + "' stands where the game keeps its lock file"), std::string::npos) << reason;
    EXPECT_NE(reason.find("once it is moved away or removed"), std::string::npos) << reason;
    EXPECT_TRUE(fs::exists(fs::symlink_status(file)));
  }
  EXPECT_EQ(dir.read("victim"), "precious");
  // With nothing in the way, the error's own text.
  fs::remove_all(file);
  EXPECT_EQ(no_lock_reason(L"One", EROFS), error_text(EROFS));
}

TEST_F(SingleInstance, OneUsersSessionsShareTheLockOfTheirSaves) {
  // Sessions of one user differ in their runtime folders, or lack one (su -,
  // a remote shell); where the saves are the same, so is the lock.
  mkdir((dir / "other_runtime").c_str(), 0700);
  HMUTEX held = CreateMutexW(nullptr, TRUE, L"OstrelSessions");
  ASSERT_NE(held, nullptr);
  struct Session {
    const char* what;
    std::optional<std::string> runtime;
    std::string data;
    bool conflicts;
  };
  const std::vector<Session> sessions = {
      {"another runtime folder", dir / "other_runtime", dir / "data", true},
      {"no runtime folder", std::nullopt, dir / "data", true},
      {"other saves", dir / "runtime", dir / "other_data", false},
  };
  for (const Session& s : sessions) {
    SCOPED_TRACE(s.what);
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", s.runtime ? s.runtime->c_str() : nullptr);
    const test::ScopedEnv data("XDG_DATA_HOME", s.data);
    const DWORD expected = s.conflicts ? ERROR_ALREADY_EXISTS : 0;
    EXPECT_EQ(in_child([expected] {
                HMUTEX mutex = CreateMutexW(nullptr, TRUE, L"OstrelSessions");
                return mutex != nullptr && last_error() == expected ? 0 : 1;
              }),
              0);
  }
  CloseHandle(held);
}

TEST_F(SingleInstance, WithoutAPrivateRuntimeFolderTheStateFolderServes) {
  const std::string runtime = dir / "runtime";
  EXPECT_EQ(runtime_folder(), runtime);

  mkdir((dir / "shared").c_str(), 0700);
  chmod((dir / "shared").c_str(), 0770);
  fs::create_directory_symlink(runtime, dir.path() / "link");
  std::vector<std::string> values = {"", "relative/run", dir / "missing", dir / "shared", dir / "link"};
  if (can_plant_other_users_files()) {
    // Inherited from another user, as su without a login leaves it.
    mkdir((dir / "foreign").c_str(), 0700);
    ASSERT_EQ(chown((dir / "foreign").c_str(), other_user, other_user), 0);
    values.push_back(dir / "foreign");
  }
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    const test::ScopedEnv env("XDG_RUNTIME_DIR", value.empty() ? nullptr : value.c_str());
    EXPECT_EQ(runtime_folder(), fallback());
    EXPECT_EQ(mode_of(fallback()), 0700u);
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "shared"));
}

TEST_F(SingleInstance, APlantedFallbackIsNeitherFollowedNorTakenForARunningCopy) {
  const test::ScopedEnv no_runtime("XDG_RUNTIME_DIR", nullptr);
  const std::string victim = dir / "victim";
  mkdir(victim.c_str(), 0700);
  fs::create_directories(fs::path(fallback()).parent_path());
  struct Plant {
    const char* name;
    std::function<void()> plant;
  };
  std::vector<Plant> plants = {
      {"a link", [&] { fs::create_directory_symlink(victim, fallback()); }},
      {"an open folder",
       [&] {
         mkdir(fallback().c_str(), 0700);
         chmod(fallback().c_str(), 0777);
       }},
  };
  if (can_plant_other_users_files()) {
    plants.push_back({"another user's folder", [&] {
                        mkdir(fallback().c_str(), 0700);
                        ASSERT_EQ(chown(fallback().c_str(), other_user, other_user), 0);
                      }});
  }
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.name);
    fs::remove_all(fallback());
    p.plant();
    EXPECT_EQ(runtime_folder(), "");
    EXPECT_FALSE(send_to_instances(L"Planted", 1, 2));
    EXPECT_TRUE(fs::is_empty(victim));
    if (!fs::is_symlink(fallback())) {
      EXPECT_TRUE(fs::is_empty(fallback()));
    }
  }
}

// The fallback lies in the state folder, reached as its logs are: where
// another user's folder or link stands on the state folder's way, nothing
// is made through it, and no copy is reached there.
TEST_F(SingleInstance, NoFallbackIsMadeWhereAnotherUsersFolderOrLinkStandsOnTheStateFoldersWay) {
  if (!can_plant_other_users_files()) GTEST_SKIP() << "needs to plant another user's folder and link";
  const test::ScopedEnv no_runtime("XDG_RUNTIME_DIR", nullptr);
  const fs::path theirs = dir.path() / "theirs";
  const fs::path mine = dir.path() / "mine";
  const fs::path link = dir.path() / "their_link";
  ASSERT_EQ(mkdir(theirs.c_str(), 0755), 0);
  ASSERT_EQ(chown(theirs.c_str(), other_user, other_user), 0);
  ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
  fs::create_directory_symlink(mine, link);
  ASSERT_EQ(lchown(link.c_str(), other_user, other_user), 0);
  for (const fs::path& state : {theirs / "state", link / "state"}) {
    SCOPED_TRACE(state.string());
    const test::ScopedEnv env("XDG_STATE_HOME", state.c_str());
    EXPECT_EQ(runtime_folder(), "");
    EXPECT_FALSE(send_to_instances(L"ThroughTheirs", 1, 2));
  }
  EXPECT_TRUE(fs::is_empty(theirs));
  EXPECT_TRUE(fs::is_empty(mine));
}

TEST_F(SingleInstance, APlantedLockFileIsReplacedNotFollowed) {
  dir.write("victim", "precious");
  fs::create_directories(saves());
  fs::permissions(saves(), fs::perms::owner_all);
  const fs::path folder = saves();
  // The names' UTF-8 bytes in hex: "Lock", "Held", "Their".
  fs::create_symlink(dir.path() / "victim", folder / "4c6f636b.lock");
  fs::create_hard_link(dir.path() / "victim", folder / "48656c64.lock");
  std::vector<const wchar_t*> names = {L"Lock", L"Held"};
  if (can_plant_other_users_files()) {
    dir.write("data/Tavrisk/Ostrel/5468656972.lock", "theirs");
    ASSERT_EQ(chown((folder / "5468656972.lock").c_str(), other_user, other_user), 0);
    names.push_back(L"Their");
  }
  for (const wchar_t* name : names) {
    HMUTEX first = CreateMutexW(nullptr, TRUE, name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(last_error(), 0u);
    HMUTEX second = CreateMutexW(nullptr, TRUE, name);
    EXPECT_EQ(last_error(), ERROR_ALREADY_EXISTS);
    CloseHandle(second);
    CloseHandle(first);
  }
  EXPECT_EQ(dir.read("victim"), "precious");
  EXPECT_EQ(fs::hard_link_count(dir.path() / "victim"), 1u);
  EXPECT_EQ(mode_of(folder / "4c6f636b.lock"), 0600u);
}

TEST_F(SingleInstance, MessagesComeFromThisUsersProcessesOnly) {
  constexpr UINT message = 0xC0DE;
  listen_for_instances(L"OstrelTestMessages", message);
  // The listener is a socket file in the private folder, not a name any
  // user could take first.
  int sockets = 0;
  for (const auto& entry : fs::directory_iterator(dir.path() / "runtime")) sockets += entry.is_socket() ? 1 : 0;
  EXPECT_EQ(sockets, 1);
  EXPECT_FALSE(send_to_instances(L"OstrelTestMessages", 0, 0));  // this process is the listener

  EXPECT_EQ(in_child([] {
              for (int i = 0; i < 8; ++i) {
                if (!send_to_instances(L"OstrelTestMessages", static_cast<WPARAM>(i), -i)) return 1;
              }
              return 0;
            }),
            0);
  std::vector<MSG> received = receive(message);
  ASSERT_EQ(received.size(), 8u);
  for (std::size_t i = 0; i < received.size(); ++i) {
    EXPECT_EQ(received[i].message, message);
    EXPECT_EQ(received[i].wParam, i);
    EXPECT_EQ(received[i].lParam, -static_cast<LPARAM>(i));
  }

  if (!can_plant_other_users_files()) return;
  EXPECT_EQ(in_child([] {
              if (setgid(other_user) != 0 || setuid(other_user) != 0) return 2;
              return send_to_instances(L"OstrelTestMessages", 7, 7) ? 1 : 0;
            }),
            0);
  EXPECT_TRUE(receive(message).empty());
}

TEST_F(SingleInstance, AFloodDoesNotHoldThePump) {
  listen_for_instances(L"OstrelTestFlood", 0xC0E0);
  const pid_t flooder = fork();
  if (flooder == 0) {
    for (;;) static_cast<void>(send_to_instances(L"OstrelTestFlood", 1, 1));
  }
  ASSERT_GT(flooder, 0);
  // The queue refills while the pump reads; the pump still returns.
  std::size_t taken = 0;
  // The limit only bounds a hang: on a busy machine the flooder may start late.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (taken == 0 && std::chrono::steady_clock::now() < deadline) {
    usleep(10000);
    taken = receive(0xC0E0).size();
  }
  kill(flooder, SIGKILL);
  waitpid(flooder, nullptr, 0);
  EXPECT_GE(taken, 1u);
  EXPECT_LE(taken, 16u);
}

TEST_F(SingleInstance, ASocketLeftByAnEndedListenerIsReplaced) {
  EXPECT_EQ(in_child([] {
              listen_for_instances(L"OstrelTestStale", 0xC0DF);
              return 0;  // ends without removing its socket file
            }),
            0);
  listen_for_instances(L"OstrelTestStale", 0xC0DF);
  EXPECT_EQ(in_child([] { return send_to_instances(L"OstrelTestStale", 5, 6) ? 0 : 1; }), 0);
  const std::vector<MSG> received = receive(0xC0DF);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].wParam, 5u);
}

// A listener that senders no longer reach, its socket file removed or the
// runtime folder another since, listens anew when asked to listen again.
TEST_F(SingleInstance, ListeningAgainWhereNoSenderReachesTheListenerListensAnew) {
  constexpr UINT message = 0xC0E2;
  const std::string other_runtime = dir / "other_runtime";
  mkdir(other_runtime.c_str(), 0700);
  std::optional<test::ScopedEnv> moved;
  struct Case {
    const char* what;
    std::function<void()> lose;
  };
  const Case cases[] = {
      {"its socket file removed",
       [&] {
         for (const auto& entry : fs::directory_iterator(dir.path() / "runtime")) {
           if (entry.is_socket()) fs::remove(entry.path());
         }
       }},
      {"another runtime folder", [&] { moved.emplace("XDG_RUNTIME_DIR", other_runtime); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    listen_for_instances(L"OstrelTestAgain", message);
    c.lose();
    listen_for_instances(L"OstrelTestAgain", message);
    EXPECT_EQ(in_child([] { return send_to_instances(L"OstrelTestAgain", 3, 4) ? 0 : 1; }), 0);
    EXPECT_EQ(receive(message).size(), 1u);
  }
}

// After a crash the copy waits for its report: a new start meanwhile plays,
// and is not sent to the crashed copy.
TEST_F(SingleInstance, ACrashedCopyGivesUpItsLocksForANewStart) {
  constexpr UINT message = 0xC0E1;
  listen_for_instances(L"OstrelTestCrashed", message);
  HMUTEX locked = CreateMutexW(nullptr, TRUE, L"Crashed");
  ASSERT_NE(locked, nullptr);
  HMUTEX holder = nullptr;
  {
    const test::ScopedEnv no_flock("NURAX_TEST_FLOCK_FAILS", "1");
    holder = CreateMutexW(nullptr, TRUE, L"CrashedHolder");
    ASSERT_NE(holder, nullptr);
  }
  const auto new_start = [] {
    const test::ScopedEnv no_flock("NURAX_TEST_FLOCK_FAILS", nullptr);
    HMUTEX mutex = CreateMutexW(nullptr, TRUE, L"Crashed");
    if (mutex == nullptr || last_error() != 0) return 1;
    setenv("NURAX_TEST_FLOCK_FAILS", "1", 1);
    mutex = CreateMutexW(nullptr, TRUE, L"CrashedHolder");
    if (mutex == nullptr || last_error() != 0) return 2;
    // It listens now: its "come forward" would not reach the crashed copy.
    listen_for_instances(L"OstrelTestCrashed", message);
    return send_to_instances(L"OstrelTestCrashed", 0, 0) ? 3 : 0;
  };
  EXPECT_EQ(in_child(new_start), 1);
  give_up_instance_at_crash();
  EXPECT_EQ(in_child(new_start), 0);
  CloseHandle(holder);
  CloseHandle(locked);
}

}  // namespace
}  // namespace nurax::platform
