// A session over a levels folder of the test's own: levels of given
// sub-level counts (level i has the id "L<i>", its sub-levels "S<i>-<j>"),
// a profile store on disk and one current player with campaign state.
#pragma once

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "core/level_files_fixture.h"
#include "core/profile.h"
#include "core/profiles.h"
#include "core/session.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::gui::test {

// Writes the level files first, then opens the profile store, builds the session over both and
// makes the profile "ann" current, so a test can start from a ready session.
class SessionFixture {
 public:
  // The counts {2, 1} give levels/l0 with s0.xml and s1.xml and levels/l1 with s0.xml. A count of
  // 0 gives a level whose description names no sub-levels.
  explicit SessionFixture(const std::vector<int>& sub_level_counts) {
    using core::test::xml;
    dir.write("graphics/g.xml", xml("<g><sub-level><settings><frame file='f.xml'/></settings></sub-level></g>"));
    dir.write("graphics/f.xml", "<f/>");
    for (std::size_t level = 0; level < sub_level_counts.size(); ++level) {
      const std::string folder = "levels/l" + std::to_string(level) + "/";
      std::string files;
      for (int sub = 0; sub < sub_level_counts[level]; ++sub) {
        const std::string file = "s" + std::to_string(sub) + ".xml";
        files += " sub-level" + std::to_string(sub) + "-file='" + file + "'";
        dir.write(folder + file, xml("<s><sub-level id='S" + std::to_string(level) + "-" + std::to_string(sub) +
                                     "' graphics_settings='g.xml'/></s>"));
      }
      // Written after the inner loop, which collects the file attributes that the description
      // needs.
      dir.write(folder + "level_description.xml",
                xml("<d><level id='L" + std::to_string(level) + "'><sub-levels" + files + "/></level></d>"));
    }
    profiles.open(profiles_path());
    session = std::make_unique<core::SingleSession>(
        profiles, core::SessionFolders{dir / "levels", dir / "graphics", dir / "machine/", dir / "user/"});
    profile = boost::make_shared<core::Profile>("ann");
    profiles.add(profile);
    session->set_profile(profile);
  }

  // Dereferences the property unchecked, so the profile must hold a CampaignPlayer.
  core::CampaignPlayer& player() { return *profile->property<core::CampaignPlayer>(); }
  std::string profiles_path() const { return dir / "user/saves/profiles.dat"; }

  // Members are destroyed in reverse order: the session goes before the profiles it was built
  // with, and the folder outlives them both.
  nurax::test::TempDir dir;
  core::Profiles profiles;
  std::unique_ptr<core::SingleSession> session;
  boost::shared_ptr<core::Profile> profile;
};

}  // namespace nurax::ob::gui::test
