// Callgrind-counted walk of a generated save set: what the start pays for
// each entry of the player's folders when it checks them and looks for the
// leftovers of killed saves (one walk serves both). 200 folders of 100
// small files each, with a few leftovers and links among them; prints the
// instructions per entry listed of one walk after a first, uncounted one.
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

constexpr int folders = 200;
constexpr int files_per_folder = 100;
constexpr int walks = 3;

void make_save_set(const fs::path& game) {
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

}  // namespace

int main() {
  std::string made = (fs::temp_directory_path() / "nurax-bench-save-set-XXXXXX").string();
  if (::mkdtemp(made.data()) == nullptr) return 1;
  const fs::path home = made;
  make_save_set(home / "data/Tavrisk/Ostrel");
  const nurax::platform::SaveSetFolders where{
      home.string(),
      {{(home / "data").string(), "XDG_DATA_HOME"}, {(home / "config").string(), "XDG_CONFIG_HOME"}},
      "Tavrisk/Ostrel"};

  // The first walk reads the folders into the cache, as a start after play.
  nurax::platform::SaveSetSurvey survey = nurax::platform::survey_save_set(where);
  long long listed = 0;
  nurax::bench::begin_counted();
  for (int walk = 0; walk < walks; ++walk) listed += nurax::platform::survey_save_set(where).entries;
  nurax::bench::end_counted();
  fs::remove_all(home);
  if (survey.entries == 0 || survey.stale_temporary_files.size() != folders / 20 || !survey.foreign.empty()) {
    std::fprintf(stderr, "the walk did not list the generated save set\n");
    return 1;
  }
  nurax::bench::report_units(listed, "entry");
  nurax::bench::report("entries_per_walk", static_cast<double>(survey.entries));
  return 0;
}
