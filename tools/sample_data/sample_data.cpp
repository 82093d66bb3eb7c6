/*
 * Runs a table of writers one after another on the same folder and stops at the first that reports
 * failure, naming it on stderr. The manifest is written after the table, so a failed step returns
 * before reaching it. What earlier steps wrote stays in the folder.
 */
#include "sample_data.h"

#include <cstdio>

#include "balls.h"
#include "bonuses.h"
#include "controls.h"
#include "effects.h"
#include "fonts.h"
#include "icon.h"
#include "manifest.h"
#include "medals.h"
#include "menus.h"
#include "music.h"
#include "pieces.h"
#include "scenery.h"
#include "sounds.h"
#include "ways.h"

namespace sample_data {

bool make_sample_data(const std::filesystem::path& folder) {
  // The text in `what` fills the gap in the error message below.
  const struct {
    const char* what;
    bool (*write)(const std::filesystem::path&);
  } steps[] = {
      {"fonts", write_fonts},     {"balls", write_balls},   {"bonuses", write_bonuses},   {"pieces", write_pieces},
      {"effects", write_effects}, {"medals", write_medals}, {"controls", write_controls}, {"menus", write_menus},
      {"scenery", write_scenery}, {"sounds", write_sounds}, {"music", write_music},       {"ways", write_ways},
      {"icon", write_icon},
  };
  for (const auto& step : steps) {
    if (!step.write(folder)) {
      std::fprintf(stderr, "cannot write the sample %s into %s\n", step.what, folder.string().c_str());
      return false;
    }
  }
  if (!game_manifest().write(folder)) {
    std::fprintf(stderr, "cannot write the resource manifest into %s\n", folder.string().c_str());
    return false;
  }
  return true;
}

}  // namespace sample_data
