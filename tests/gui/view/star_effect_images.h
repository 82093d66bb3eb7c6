// The image ids of the playfield's star effects, as the effect spawners ask
// for them: one list for the skin fixtures and the sample-data test.
#pragma once

#include <string>
#include <vector>

namespace nurax::ob::gui::test {

// The ids are plain strings, so each has to match the spelling the effect code asks for, letter by
// letter; "destroing" is part of two of them and must not be corrected here alone. A new star
// effect with a picture of its own needs its id added, or the skins built from this list will lack
// it. As an inline variable the list is one object shared by the test sources that include it, and
// const keeps one test from changing it for another.
inline const std::vector<std::string> star_effect_images = {"catch_bonus_star_small",
                                                            "catch_bonus_star_big",
                                                            "lightning_effect",
                                                            "lightning_intensive_effect",
                                                            "explosion_center_star",
                                                            "explosion_star0",
                                                            "explosion_star1",
                                                            "intensify_effect",
                                                            "roll_in_center_star",
                                                            "roll_in_star0",
                                                            "roll_in_star1",
                                                            "effect_level_complete",
                                                            "effect_level_complete_explosion_star0",
                                                            "effect_level_complete_explosion_star1",
                                                            "effect_head_and_tail_destroing_star0",
                                                            "effect_head_and_tail_destroing_star1",
                                                            "effect_medal"};

}  // namespace nurax::ob::gui::test
