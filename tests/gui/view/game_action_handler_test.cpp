/*
 * Feeds game actions to the handler and checks what they set off: sounds, effect renderers, and
 * the player's medals and records. EffectLog and the sound log take the place of the real outputs,
 * and handle() clears both before each action, so they describe the latest action only. The
 * player's counts are not cleared, so the medal tests build on what their own earlier actions left
 * behind.
 */
#include "gui/view/game_action_handler.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "gui/session_controller.h"
#include "gui/view/action_effects_seam.h"
#include "gui/view/fake_renderer.h"
#include "gui/view/game_desktop.h"
#include "gui/view/hud_skin_fixture.h"
#include "gui/view/medal_skin.h"
#include "gui/view/session_fixture.h"
#include "gui/view/sound_log.h"
#include "logic/ball/ball.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/game/medals.h"

namespace nurax::ob::gui {
namespace {

using logic::GameAction;
using math::Point2;
using Strings = std::vector<std::string>;

// Every spawner makes a fake renderer and logs what it was given.
class EffectLog : public ActionEffects {
 public:
  Renderer consuming(GameDesktop*, Point2<float>, std::int32_t colour) override {
    return made("consuming " + std::to_string(colour));
  }
  Renderer catch_bonus(GameDesktop*, Point2<float>) override { return made("catch_bonus"); }
  Renderer roll_in(GameDesktop*, Point2<float>) override { return made("roll_in"); }
  Renderer lightning(GameDesktop*, Point2<float>, bool intensive) override { return made("lightning", intensive); }
  Renderer intensify(GameDesktop*, Point2<float>) override { return made("intensify"); }
  Renderer explosion(GameDesktop*, Point2<float>, bool intensive) override { return made("explosion", intensive); }
  Renderer level_complete(GameDesktop*, std::int32_t, Point2<float>, bool final) override {
    return made("level_complete", final);
  }
  Renderer level_complete_points_text(GameDesktop*, Point2<float>, std::int32_t points) override {
    return made("points_text " + std::to_string(points));
  }
  Renderer head_and_tail(GameDesktop*, Point2<float> position) override {
    return made("head_and_tail " + std::to_string(static_cast<int>(position.x)));
  }
  Renderer back_home_text(GameDesktop*, const logic::Way&) override { return made("back_home"); }
  // Returns no renderer, unlike the other effects, so a call here adds nothing to the number that
  // handle() returns.
  void show_points(GameDesktop&, const logic::GameActionPoints& points) override {
    calls.push_back("points " + std::to_string(points.points));
  }

  Strings calls;

 private:
  // The returned fake has a null log, so it can be counted on the desktop without recording its
  // drawing. The word "intensive" marks a true flag of whatever meaning, including the final flag
  // of level_complete.
  Renderer made(const std::string& call, bool flag = false) {
    calls.push_back(flag ? call + " intensive" : call);
    return std::make_shared<test::FakeRenderer>(call, 0, nullptr);
  }
};

class GameActionHandlerTest : public test::HudSkinTest {
 protected:
  GameActionHandlerTest() : GameActionHandlerTest(test::MedalSkin()) {}
  // Members are built in the order of their declaration, so session, controller and root must stay
  // above desktop, and desktop, sounds and effects above handler. The comma expression sets the
  // controller's session before the GameDesktop constructor receives that controller.
  explicit GameActionHandlerTest(const test::MedalSkin& skin)
      : test::HudSkinTest(skin.game_nodes, skin.resources, skin.sounds, skin.menu_nodes),
        session({2}),
        controller(nullptr, &session.profiles),
        desktop((controller.set_session(session.session.get()), &root), nullptr, &controller),
        handler(desktop, sounds, effects) {}

  // Handles the action with fresh logs; the count of renderers it added.
  std::size_t handle(const boost::shared_ptr<GameAction>& action) {
    sounds.played.clear();
    effects.calls.clear();
    // The difference of the two sizes is unsigned, so it is a count of additions only as long as
    // handling an action removes no renderers.
    const std::size_t before = desktop.renderers().size();
    handler.handle(*action);
    return desktop.renderers().size() - before;
  }

  // Carries a type but no payload class. That is enough for types such as Shoot, and it serves as
  // the missing payload for types such as Intensify.
  static boost::shared_ptr<GameAction> bare(std::int32_t type) { return boost::make_shared<GameAction>(type); }

  std::uint32_t medals(std::int32_t kind, std::int32_t grade) const {
    // The cast lets this const method reach player(). It is well defined because the session
    // member itself is not const.
    return const_cast<test::SessionFixture&>(session).player().medal_count({kind, grade});
  }

  test::ScopedSkinValues norms;
  test::SessionFixture session;
  SessionControllerBase controller;
  lark::Control root;
  GameDesktop desktop;
  test::SoundLog sounds;
  EffectLog effects;
  GameActionHandler handler;
};

TEST_F(GameActionHandlerTest, AScriptedStreamPlaysOneSoundPerActionBeforeItsEffects) {
  // Three balls in one action: the effect is made once per ball, in order, while the sound plays
  // once for them all.
  std::vector<boost::shared_ptr<logic::Ball>> balls;
  for (std::int32_t colour : {1, 2, 3}) {
    balls.push_back(boost::make_shared<logic::Ball>(Point2<float>(10, 20), 0, nullptr, 0, colour));
  }
  // Each row holds an action and the exact sounds and effect calls it must cause. For explosions
  // the flag selects both: true gives "bomb_intensive" with an intensive explosion, false gives
  // plain "bomb". A level-complete effect whose flag is false plays no sound and makes no points
  // text, so its 250 never appears.
  const struct {
    boost::shared_ptr<GameAction> action;
    Strings sounds;
    Strings effects;
  } cases[] = {
      {logic::make_game_action<logic::GameActionConsumingRokul>(GameAction::ConsumingRokul, balls),
       {"ball_consuming"},
       {"consuming 1", "consuming 2", "consuming 3"}},
      {logic::make_game_action<logic::GameActionExplosion>(GameAction::Explosion, Point2<float>(1, 2), true),
       {"bomb_intensive"},
       {"explosion intensive"}},
      {logic::make_game_action<logic::GameActionExplosion>(GameAction::Explosion, Point2<float>(1, 2), false),
       {"bomb"},
       {"explosion"}},
      {logic::make_game_action<logic::GameActionLevelCompleteEffect>(GameAction::LevelCompleteEffect, 7,
                                                                     Point2<float>(3, 4), true, 250),
       {"complete_effect"},
       {"level_complete intensive", "points_text 250"}},
      {logic::make_game_action<logic::GameActionLevelCompleteEffect>(GameAction::LevelCompleteEffect, 7,
                                                                     Point2<float>(3, 4), false, 250),
       {},
       {"level_complete"}},
      {logic::make_game_action<logic::GameActionLightning>(GameAction::Lightning, Point2<float>(1, 2), true),
       {"lightning_intensive"},
       {"lightning intensive"}},
      {logic::make_game_action<logic::GameActionCatchBonus>(GameAction::CatchBonus, Point2<float>(1, 2), "Bomb"),
       {"catch_bonus"},
       {"catch_bonus"}},
      {logic::make_game_action<logic::GameActionAimingHit>(GameAction::AimingHit, false),
       {"aiming_hit"},
       {"explosion"}},
      {logic::make_game_action<logic::GameActionHeadAndTailDestroing>(GameAction::HeadAndTailDestroing,
                                                                      Point2<float>(5, 0), Point2<float>(9, 0)),
       {},
       {"head_and_tail 5", "head_and_tail 9"}},
      {bare(GameAction::BallFreeHit), {"ballfree_hit"}, {}},
      {bare(GameAction::Shoot), {"shoot"}, {}},
      {bare(GameAction::SequencesConnection), {"sequences_connection"}, {}},
      // A payload of another type's class, a missing payload and an unknown
      // type do nothing.
      {logic::make_game_action<logic::GameActionIntensify>(GameAction::Explosion, Point2<float>(1, 2)), {}, {}},
      {bare(GameAction::Intensify), {}, {}},
      {bare(24), {}, {}},
  };
  for (const auto& c : cases) {
    const std::size_t added = handle(c.action);
    EXPECT_EQ(sounds.played, c.sounds) << c.action->type();
    EXPECT_EQ(effects.calls, c.effects) << c.action->type();
    // No row leads to show_points, so each logged call stands for one renderer and the two counts
    // must agree.
    EXPECT_EQ(added, c.effects.size()) << c.action->type();
  }
}

TEST_F(GameActionHandlerTest, WordsAndLettersReachTheRecordsAndTheHud) {
  handle(logic::make_game_action<logic::GameActionLetterActivate>(GameAction::LetterActivate, 1));
  handle(logic::make_game_action<logic::GameActionLetterActivate>(GameAction::LetterActivate, -1));
  handle(bare(GameAction::BonusWordComplete));
  EXPECT_EQ(session.player().stage_records().words_num().value, 1u);
  // The sound log was cleared when the last handle() began, so this speaks for the completed word
  // only.
  EXPECT_TRUE(sounds.played.empty());
}

TEST_F(GameActionHandlerTest, CreatureCountsEarnEachGradeOnceAndABrokenSeriesStartsAgain) {
  const auto destroyed = [] {
    return logic::make_game_action<logic::GameActionMedalsStats>(GameAction::MedalsStats,
                                                                 logic::GameActionMedalsStats::CreatureDestroyed);
  };
  // Row n holds the counts of grades 0, 1 and 2 after n + 1 creatures: grade 0 comes with the
  // first, grade 1 with the third and grade 2 with the fifth. The counts stay at 1 in between, so
  // reaching a norm books its medal once and not again for each further creature.
  const std::uint32_t grades_after[][3] = {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 1}};
  for (const auto& expected : grades_after) {
    handle(destroyed());
    for (std::int32_t grade = 0; grade < 3; ++grade) {
      EXPECT_EQ(medals(logic::ostrels_destroying_global, grade), expected[grade]) << grade;
    }
  }
  EXPECT_EQ(session.player().medal_value(logic::ostrels_destroying_global), 5u);
  handle(logic::make_game_action<logic::GameActionMedalsStats>(GameAction::MedalsStats,
                                                               logic::GameActionMedalsStats::CreatureSeriesBroken));
  EXPECT_EQ(session.player().run().ostrels_destroyed(), 0u);
  // The broken series reset the run's count but took no medals away, so this creature is a first
  // one again and raises grade 0 from 1 to 2.
  handle(destroyed());
  EXPECT_EQ(medals(logic::ostrels_destroying_global, 0), 2u);
}

TEST_F(GameActionHandlerTest, LevelCompleteStartBooksMedalsAndGameCompleteOnlyOnTheLastSubLevel) {
  const auto start = [] {
    return logic::make_game_action<logic::GameActionLevelCompleteEffectStart>(GameAction::LevelCompleteEffectStart,
                                                                              4.0f);
  };
  handle(start());
  EXPECT_EQ(sounds.played, Strings{"complete_effect_start"});
  // No time spent: quick enough for every grade, but only grade 0's first
  // count reaches its norm.
  EXPECT_EQ(medals(logic::quick_complete_sublevels, 0), 1u);
  EXPECT_EQ(medals(logic::quick_complete_sublevels, 1), 0u);
  EXPECT_EQ(session.player().total(2), 1u);
  EXPECT_EQ(medals(logic::completing_sublevels, 0), 1u);
  EXPECT_EQ(medals(logic::game_complete, 0), 0u);

  // This is the session's last sub-level, so the same action now also completes the game. The run
  // has used no continue and lost no life, which earns the two stricter medals as well.
  session.player().set_stage(core::Stage(0, 1));
  handle(start());
  EXPECT_EQ(medals(logic::game_complete, 0), 1u);
  EXPECT_EQ(medals(logic::game_complete_without_continues, 0), 1u);
  EXPECT_EQ(medals(logic::game_complete_without_lost_life, 0), 1u);

  // In single mode the last sub-level does not count as completing the game, so the medal count
  // stays at 1.
  session.player().set_mode(core::single_mode);
  handle(start());
  EXPECT_EQ(medals(logic::game_complete, 0), 1u);
}

TEST_F(GameActionHandlerTest, GameOverEntersOnlyAScoreAboveZeroAndAPrizePlaceEarnsAMedal) {
  // The score is still 0 here, so nothing is entered and no place can be won; the 50 points added
  // below make the difference.
  handle(bare(GameAction::GameOver));
  EXPECT_EQ(medals(logic::prize_place, 0), 0u);
  desktop.game().add_score(50);
  handle(bare(GameAction::GameOver));
  EXPECT_EQ(medals(logic::prize_place, 0), 1u);
}

}  // namespace
}  // namespace nurax::ob::gui
