// Callgrind-counted walks of generated save sets: what the start pays when it
// checks the player's folders and looks for the leftovers of killed saves
// (one walk serves both). Cases:
//   entries    200 folders of 100 small files each in the game's saves
//              folder, with a few leftovers and links among them:
//              instructions per entry listed.
//   1_link     the player's link, in one of 100 folders of the save set, to a
//   100_links  folder 200 deep outside the home (one link in each folder,
//              each its own text), every folder group-writable by its
//              owner's private group, with account files of a few thousand
//              users: instructions per folder judged, which stay flat however
//              many links lead through the same folders. The account files
//              are read once a walk, or the driver fails.
// Each walk is counted after a first, uncounted one.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "counted_region.h"
#include "platform/foreign_entries.h"

namespace {

namespace fs = std::filesystem;

constexpr int walks = 3;

void make_save_set(const fs::path& game) {
  constexpr int folders = 200;
  constexpr int files_per_folder = 100;
  for (int folder = 0; folder < folders; ++folder) {
    const fs::path saves = game / "tavrisk/saves" / ("player_" + std::to_string(folder));
    fs::create_directories(saves);
    for (int file = 0; file < files_per_folder; ++file) {
      std::ofstream(saves / ("save_" + std::to_string(file) + ".dat")) << "x";
    }
    // A killed save's leftover (of a process id that cannot run) and a link
    // of the user's own, now and then.
    if (folder % 20 == 0) {
      std::ofstream(saves / (".save_0.dat.tmp-2147483646-0123456789ab")) << "x";
      fs::create_directory_symlink("/usr", saves / "media");
    }
  }
}

constexpr int link_folders = 100;
constexpr int depth = 200;
constexpr int other_accounts = 3000;

// Account files of a site: thousands of others, this user last, with a
// group of their own.
void make_accounts(const fs::path& passwd, const fs::path& group) {
  std::ofstream users(passwd);
  std::ofstream groups(group);
  for (int i = 0; i < other_accounts; ++i) {
    const int id = 20000 + i;
    users << "user" << i << ":x:" << id << ':' << id << ":User " << i << ":/home/user" << i << ":/bin/sh\n";
    groups << "user" << i << ":x:" << id << ":\n";
  }
  users << "player:x:" << ::geteuid() << ':' << ::getegid() << "::/home/player:/bin/sh\n";
  groups << "player:x:" << ::getegid() << ":\n";
}

// The save set with `links` of the player's links, each in a folder of its
// own, to the same folder `depth` deep beside the home; returns the number of
// folders a walk judges.
long long make_linked_save_set(const fs::path& base, const fs::path& game, int links) {
  fs::path deep = base / "deep";
  std::string down = "deep";
  for (int level = 0; level < depth; ++level) {
    deep /= "f";
    down += "/f";
  }
  fs::create_directories(deep);
  // From a player's folder up to `base`: players, saves, tavrisk, the game's
  // two folders, data, home.
  std::string up;
  for (int level = 0; level < 7; ++level) up += "../";
  for (int folder = 0; folder < link_folders; ++folder) {
    const fs::path saves = game / "tavrisk/saves" / ("player_" + std::to_string(folder));
    fs::create_directories(saves);
    std::ofstream(saves / "profiles.dat") << "x";
    if (folder < links) fs::create_directory_symlink(up + down, saves / "kept");
  }
  long long judged = 0;
  for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_directory() || it->is_symlink()) continue;
    // As under umask 002.
    fs::permissions(it->path(),
                    fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec);
    ++judged;
  }
  fs::permissions(base, fs::perms::owner_all);
  return judged;
}

int walk_entries(const fs::path& home) {
  const fs::path game = home / "data/Tavrisk/Ostrel";
  make_save_set(game);
  const nurax::platform::SaveSetFolders where{
      home.string(),
      {{(home / "data").string(), "XDG_DATA_HOME"}, {(home / "config").string(), "XDG_CONFIG_HOME"}},
      "Tavrisk/Ostrel",
      ::geteuid(),
      {(game / "tavrisk/saves").string(), (game / "tavrisk/saves/autosave").string()}};

  // The first walk reads the folders into the cache, as a start after play.
  nurax::platform::SaveSetSurvey survey = nurax::platform::survey_save_set(where);
  long long listed = 0;
  nurax::bench::begin_counted();
  for (int walk = 0; walk < walks; ++walk) listed += nurax::platform::survey_save_set(where).entries;
  nurax::bench::end_counted();
  if (survey.entries == 0 || survey.stale_temporary_files.size() != 200 / 20 || !survey.foreign.empty()) {
    std::fprintf(stderr, "the walk did not list the generated save set\n");
    return 1;
  }
  nurax::bench::report_units(listed, "entry");
  nurax::bench::report("entries_per_walk", static_cast<double>(survey.entries));
  return 0;
}

// Opens of the watched file since the last call.
int opens_since(int watch) {
  int opens = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if ((event->mask & IN_OPEN) != 0) ++opens;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return opens;
}

int walk_links(const fs::path& base, int links) {
  const fs::path home = base / "home";
  const long long judged = make_linked_save_set(base, home / "data/Tavrisk/Ostrel", links);
  const nurax::platform::AccountFiles accounts{(base / "passwd").string(), (base / "group").string()};
  make_accounts(accounts.passwd, accounts.group);
  const nurax::platform::SaveSetFolders where{
      home.string(),
      {{(home / "data").string(), "XDG_DATA_HOME"}, {(home / "config").string(), "XDG_CONFIG_HOME"}},
      "Tavrisk/Ostrel"};

  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0 || ::inotify_add_watch(watch, accounts.passwd.c_str(), IN_OPEN) < 0 ||
      ::inotify_add_watch(watch, accounts.group.c_str(), IN_OPEN) < 0) {
    std::perror("inotify");
    return 1;
  }
  nurax::platform::SaveSetSurvey survey = nurax::platform::survey_save_set(where, accounts);
  const int first_opens = opens_since(watch);
  nurax::bench::begin_counted();
  for (int walk = 0; walk < walks; ++walk) static_cast<void>(nurax::platform::survey_save_set(where, accounts));
  nurax::bench::end_counted();
  const int opens = opens_since(watch);
  ::close(watch);
  if (survey.own_links.size() != static_cast<std::size_t>(links) || !survey.foreign.empty()) {
    std::fprintf(stderr, "the walk did not follow the generated links (%zu followed, %zu told)\n",
                 survey.own_links.size(), survey.foreign.size());
    return 1;
  }
  // Each of the two files once a walk.
  if (first_opens != 2 || opens != 2 * walks) {
    std::fprintf(stderr, "the account files were opened %d times by one walk and %d by %d\n", first_opens, opens,
                 walks);
    return 1;
  }
  nurax::bench::report_units(judged * walks, "judged_folder");
  nurax::bench::report("account_file_opens_per_walk", static_cast<double>(opens) / walks / 2);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string wanted = argc > 1 ? argv[1] : "entries";
  if (wanted != "entries" && wanted != "1_link" && wanted != "100_links") {
    std::fprintf(stderr, "usage: %s [entries | 1_link | 100_links]\n", argv[0]);
    return 2;
  }
  std::string made = (fs::temp_directory_path() / "nurax-bench-save-set-XXXXXX").string();
  if (::mkdtemp(made.data()) == nullptr) return 1;
  const fs::path base = made;
  const int failed = wanted == "entries" ? walk_entries(base) : walk_links(base, wanted == "1_link" ? 1 : link_folders);
  fs::remove_all(base);
  return failed;
}
