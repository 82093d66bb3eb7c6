// The folder above where the player's link leads, judged theirs alone at
// start, handed during play to another user: its owner makes it that
// member's and the group's, and the member puts a link to a folder of
// their own beside the player's folder in it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace nurax::test {

inline constexpr uid_t other_member = 1001;
inline constexpr gid_t members_group = 100;

// `above` made other_member's and the group's (0770), `theirs` other_member's,
// and a link "swap" in `above` leading to `theirs`; with `exchange`, the
// player's folder `above`/`mine` and that link are then swapped. Needs the
// superuser; false where a step failed.
[[nodiscard]] bool hand_over_the_folder_above(const std::filesystem::path& above, const std::string& mine,
                                              const std::filesystem::path& theirs, bool exchange);

}  // namespace nurax::test
