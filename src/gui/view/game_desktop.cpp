/*
 * Plays one sub-level on screen: the public class forwards to a private implementation that holds
 * the simulation, the renderers, the HUD and the sounds. start() has the builder create or restore
 * the sub-level, and the builder reports back through the host interface. From then on update()
 * steps the simulation, copies its numbers to the HUD and books a finished mission, while draw()
 * paints the renderers by a clock of its own. The simulation's pause count governs stepping,
 * sounds, cursor and drawing alike. The score on the HUD is kept apart from the simulation's
 * score, so it can outlast a single run.
 */
#include "gui/view/game_desktop.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

#include "core/campaign_player.h"
#include "core/level_descriptor.h"
#include "core/levels.h"
#include "core/profile.h"
#include "core/results.h"
#include "core/session.h"
#include "core/sub_level_descriptor.h"
#include "core/sub_level_settings.h"
#include "foundation/exception.h"
#include "foundation/profile/profile.h"
#include "foundation/text.h"
#include "framework/graphics/graphics.h"
#include "gui/screen_system.h"
#include "gui/session_controller.h"
#include "gui/settings.h"
#include "gui/view/autosave_seam.h"
#include "gui/view/basic_renderer.h"
#include "gui/view/bonus_name_queue.h"
#include "gui/view/bonus_name_seam.h"
#include "gui/view/desktop_input.h"
#include "gui/view/desktop_sounds.h"
#include "gui/view/game_action_seam.h"
#include "gui/view/hud.h"
#include "gui/view/image_renderer.h"
#include "gui/view/level_builder.h"
#include "gui/view/medal_row_seam.h"
#include "gui/view/mission_booking.h"
#include "gui/view/portal_seam.h"
#include "lark/gui/skin.h"
#include "logic/ball/ball.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_word.h"
#include "logic/game/game.h"
#include "logic/game/game_setup.h"
#include "logic/game/medal_id.h"
#include "logic/game/medals.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "platform/random.h"

namespace nurax::ob::gui {

namespace {

// The medal kind that count_play_time() passes to the grade lookup and to the medal row.
constexpr std::int32_t play_time_medal = 16;
// The kind of ball on the launcher that turns the pointer into the aiming cursor, see
// wants_aiming_cursor().
constexpr std::int32_t aiming_hit_ball = 3;
// Drawn before the render list whatever its layer.
constexpr std::int32_t background_layer = 0;

}  // namespace

// Members are destroyed in reverse order of declaration, so the renderers, portals and sounds go
// before the simulation and the HUD goes after it. Keep that in mind when moving or adding a
// field.
class GameDesktop::Impl_ : public LevelBuilderHost {
 public:
  // The skin must be loaded before a desktop is made, because the HUD's layout and the roll
  // sound's file path are both read from it here.
  Impl_(GameDesktop& desktop, ScreenSystem* screens, SessionControllerBase* controller)
      : desktop_(desktop),
        screens_(screens),
        controller_(controller),
        session_(controller != nullptr ? controller->session() : nullptr),
        hud_(std::make_unique<Interface>(&desktop, screens)),
        builder_(*this),
        rolling_(application_sound_output()),
        level_complete_(application_sound_output()),
        medal_row_(make_medal_row(desktop)) {
    rolling_.start(lark::skin()->file_path("menu/game/sounds/sequence_roll"));
  }

  // What the desktop's destructor does before the members go.
  void shut_down() {
    // Saving has to come before stop(): stop() resets the simulation and clears started_, after
    // which running() is false and nothing would be saved.
    rolling_.release();
    save_if_running();
    stop();
  }

  // LevelBuilderHost.
  GameDesktop* renderer_desktop() override { return &desktop_; }
  // For code that cannot work without a session: it throws instead of returning null. Code that
  // can do without one calls current_session() and checks the pointer.
  core::Session& session() override {
    if (current_session() == nullptr) NURAX_THROW(std::logic_error, "The game desktop has no session");
    return *current_session();
  }
  logic::Game& game() override { return game_; }
  AutosaveRead load_game() override { return gui::load_game(desktop_); }
  // The background is held outside renderers_, so clearing the render list leaves it in place
  // until the next call replaces it.
  void show_background(boost::shared_ptr<Lark::Image> image) override {
    background_ = std::make_shared<ImageRenderer>(&desktop_, std::move(image), background_layer, background_position);
  }
  std::shared_ptr<ImageRenderer> background_renderer() override { return background_; }
  // Null is accepted and ignored, so callers can pass on the result of a factory without checking
  // it first.
  void add_renderer(std::shared_ptr<BasicRenderer> renderer) override {
    if (renderer) renderers_.push_back(std::move(renderer));
  }
  std::shared_ptr<PortalRenderManager> make_portal(const core::PortalDescriptor& ends) override {
    return make_portal_manager(&desktop_, ends);
  }
  // A null manager keeps its slot in portals_, because on_teleportation() finds a portal by its
  // position there; squeezing the nulls out would shift the later indexes. The end renderers join
  // the common render list.
  void set_portals(std::vector<std::shared_ptr<PortalRenderManager>> portals) override {
    portals_ = std::move(portals);
    for (const auto& portal : portals_) {
      if (!portal) continue;
      for (auto& end : portal_end_renderers(*portal)) add_renderer(std::move(end));
    }
  }
  void on_object_added(boost::weak_ptr<logic::Obj> object) override { make_object_renderer(desktop_, object); }
  void on_object_changed(logic::Obj* object) override { renew_object_renderers(desktop_, object); }
  // A renderer notices by itself that its object is gone.
  void on_object_removed(boost::weak_ptr<logic::Obj>) override {}
  void on_game_action(boost::shared_ptr<logic::GameAction> action) override { handle_game_action(desktop_, action); }
  math::Point2<float> cursor_position() override {
    const math::Point2<std::int32_t> point = cursor_point();
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
  }

  // The controller is asked on every call rather than once, so a session exchanged in the
  // controller is seen at once. The result may be null.
  core::Session* current_session() const { return controller_ != nullptr ? controller_->session() : session_; }

  math::Point2<std::int32_t> cursor_point() const {
    return screens_ != nullptr ? screens_->cursor_position() : math::Point2<std::int32_t>{};
  }

  bool is_paused() const { return game_.pause_count() > 0; }

  void start() {
    // What the previous run left behind goes first: the builder adds its renderers to this same
    // list, so clearing it later would throw away the new ones.
    renderers_.clear();
    bonus_names_.clear();
    hud_->set_word(to_narrow(lark::skin()->text("menu/bonus_word")));
    medal_row_->reset();
    logic::GameSetup setup(&game_);
    builder_.create(setup);

    core::CampaignPlayer* player = core::campaign_player_of(current_session());
    const core::Stage campaign = player != nullptr ? player->stage() : core::Stage();
    // The campaign counts from 0 and the display from 1: level 0, sub-level 2 is shown as level 1,
    // sub-level 3.
    display_stage_ = core::Stage(campaign.level() + 1, campaign.sub_level() + 1);
    // Makes the first draw see no elapsed time. If the simulation's clock stands at 40 seconds
    // after building, the renderers get 0 and not a jump of 40.
    draw_clock_ = game_.time();
    started_ = true;
    // The order matters for a restored game. With 1200 shown and 300 points restored, the start
    // score is fixed at 1200 first; refresh_hud() then adds the difference from 0 and shows 1500.
    // A failed mission later falls back to 1200.
    last_score_ = 0;
    stage_start_score_ = shown_score_;
    hud_->set_score(shown_score_);
    // A continued game opens paused, and the HUD is refreshed only by
    // running frames: show what was restored from the first frame.
    refresh_hud();
    // Must follow set_word() above, which puts out all the letters.
    show_lit_letters();
    reference_roll_speed_ = reference_roll_speed(campaign);
  }

  // The slowest top roll speed over the sub-level's ways (unscaled).
  float reference_roll_speed(const core::Stage& campaign) const {
    // Infinity is the neutral start for a minimum, and it stays the answer when there is no
    // session or the sub-level has no ways.
    float reference = std::numeric_limits<float>::infinity();
    core::Session* session = current_session();
    if (session == nullptr) return reference;
    const core::LevelDescriptor& level = session->levels().get(static_cast<unsigned>(campaign.level()));
    const core::SubLevelSettings& settings = level.get(static_cast<unsigned>(campaign.sub_level())).settings();
    for (unsigned i = 0; i < settings.way_count(); ++i) {
      const core::WaySettings& way = settings.way_settings(i);
      const float out = way.speed_roll_out.y;
      const float in = way.speed_roll_in.y;
      // Each way counts with the lower of its two speeds. Ways with 50 out and 40 in, and 60 out
      // and 70 in, give 40 and 60, so the result is 40.
      reference = std::min(reference, in < out ? in : out);
    }
    return reference;
  }

  // While paused, the simulation, the HUD numbers and the play time stand still, but the sounds,
  // the cursor and the bonus names are still served.
  void update() {
    if (!is_paused()) {
      const auto frame_ms = screens_ != nullptr ? screens_->frame_time() : 0;
      // Milliseconds to seconds: a frame of 16 ms steps the simulation by 0.016. Without a screen
      // system the step is 0.
      const float dt = static_cast<float>(frame_ms) / 1000.0f;
      game_.update(dt);
      refresh_hud();
      count_play_time(dt);
      const auto& mission = game_.mission();
      // Comes after refresh_hud(), so the final points are already in the shown score when the
      // result is booked. The cast relies on MissionEnd using the same numbers as the mission's
      // finished states. Booking happens on each unpaused frame that finds the mission finished,
      // so the callbacks' receiver has to see that no such frame follows.
      if (mission && mission->is_finished()) on_mission_finished(static_cast<MissionEnd>(mission->state()));
    }
    rolling_.update(game_.time(), settings::sequence_speed_for_sound_rolling.value(), reference_roll_speed_);
    level_complete_.update(game_.time(), is_paused());
    update_cursor();
    show_next_bonus_name();
    if (settings::debug_auto_testing.value()) auto_test();
  }

  void refresh_hud() {
    hud_->set_coins(game_.coins());
    hud_->set_lives(game_.lives());
    hud_->set_progress(static_cast<std::uint32_t>(game_.mission_progress()));
    hud_->set_stage(display_stage_);
    if (game_.score() != last_score_) {
      // Only the change is added, so points from earlier runs stay in. With 1100 shown, 100 seen
      // last and 130 now, the HUD goes to 1130.
      shown_score_ += game_.score() - last_score_;
      last_score_ = game_.score();
      hud_->set_score(shown_score_);
    }
  }

  // A restored game lights its letters without telling the view: the HUD
  // shows the word's lit letters by their place.
  void show_lit_letters() {
    const auto& words = game_.bonus_manager().words();
    // Only the first word is shown on the HUD; with no words, or a null first one, no letter is
    // lit.
    if (words.empty() || !words.front()) return;
    const auto& letters = words.front()->letters();
    for (std::size_t i = 0; i < letters.size(); ++i) {
      if (letters[i].active) hud_->activate_letter(i);
    }
  }

  void count_play_time(float dt) {
    core::Session* session = current_session();
    if (session == nullptr) return;
    // Adding 0 reads the total before this frame. The grade lookup needs the totals on both sides
    // of the step to tell whether a grade was reached in it; a negative grade means no medal.
    const float before = session->add_play_time(0.0f);
    const float after = session->add_play_time(dt);
    const std::int32_t grade = logic::medal_grade_for_value(play_time_medal, before, after);
    if (grade >= 0) medal_row_->add_medal(logic::MedalId{play_time_medal, grade});
    if (core::CampaignPlayer* player = core::campaign_player_of(session)) player->raise_play_time(after);
  }

  // The outcome is copied out of the simulation first, and the callback comes last, when the
  // result has been booked. The outcome carries the simulation's own score, not the one shown on
  // the HUD.
  void on_mission_finished(MissionEnd end) {
    MissionOutcome outcome;
    outcome.end = end;
    outcome.score = game_.score();
    outcome.coins = game_.coins();
    outcome.stats = game_.game_stats();
    outcome.display_stage = display_stage_;
    if (end == MissionEnd::failed) {
      // A failed run gives back its points: a sub-level begun at 1200 and lost at 1500 returns to
      // 1200. The HUD text itself changes at the next start().
      shown_score_ = stage_start_score_;
      last_score_ = 0;
    }
    book_mission_result(session(), outcome);
    // Anything other than a completed mission goes to the failure callback.
    const auto& callback = end == MissionEnd::complete ? on_level_complete_ : on_mission_failed_;
    if (callback) callback();
  }

  // The default cursor is set only when the aiming cursor is the current one, so a cursor chosen
  // elsewhere is not overwritten each frame.
  void update_cursor() {
    if (screens_ == nullptr) return;
    if (wants_aiming_cursor()) {
      screens_->set_cursor(aiming_cursor);
    } else if (screens_->cursor() == aiming_cursor) {
      screens_->set_cursor(0);
    }
  }

  bool wants_aiming_cursor() const {
    if (is_paused()) return false;
    const auto& platform = game_.platform();
    if (!platform || !platform->ball() || platform->ball()->kind() != aiming_hit_ball) return false;
    // Over the HUD's own controls the ordinary pointer returns, even with an aiming ball loaded.
    return !hud_->hit_test(cursor_point());
  }

  // The text is placed at the launcher's current position, shifted vertically by a setting.
  void show_next_bonus_name() {
    // The names wait while there is no launcher to show them over.
    const auto& platform = game_.platform();
    if (!platform) return;
    const math::Point2<float> position =
        platform->position() + math::Point2<float>(0.0f, settings::bonus_name_dh.value());
    // The first function captures the local position by reference, so the queue must call it
    // before show_next() returns and must not keep it. A null result adds nothing.
    add_renderer(bonus_names_.show_next(
        settings::bonus_name_dtime.value(),
        [&](const std::string& name) { return create_bonus_name_text(&desktop_, position, name); },
        [](const BasicRenderer& text) { return bonus_name_age(text); }));
  }

  // Plays by itself for debugging: on every update it moves the launcher to a random place, shoots
  // and swaps balls.
  void auto_test() {
    // Counts over every desktop of the run, as the save cycle below needs.
    static std::uint64_t frames = 0;
    // Scales the random number to 0 to 800: a draw at half of rand_max gives 400.
    const float x = static_cast<float>(platform::rand()) / static_cast<float>(platform::rand_max) * 800.0f;
    game_.move_platform(x);
    game_.shoot();
    game_.swap_platform_ball();
    // Only a running sub-level: one that has ended must not come back as
    // an autosave under the stage booked after it.
    if (++frames % 1000 == 0 && running()) {
      save_game(desktop_);
      static_cast<void>(gui::load_game(desktop_));
    }
  }

  void pause() {
    game_.pause();
    rolling_.silence();
  }

  // Pauses are counted, so two calls of pause() need two of resume(). A surplus call is ignored.
  void resume() {
    if (game_.pause_count() > 0) game_.resume();
  }

  void stop() {
    game_.reset();
    // Read after the reset, so that the next draw measures from the new time and not from the old
    // run's. The renderers stay in the list until start() clears it.
    draw_clock_ = game_.time();
    started_ = false;
    rolling_.silence();
    level_complete_.stop();
  }

  // The pause count is not consulted, so a sub-level left while paused is still autosaved.
  bool running() const {
    const auto& mission = game_.mission();
    return started_ && mission && mission->state() == logic::Mission::Running;
  }

  void save_if_running() {
    if (running()) save_game(desktop_);
  }

  // Animations follow the simulation's time, not the wall clock. If the last draw was at 10.00 and
  // the simulation is now at 10.05, the renderers get 0.05 seconds, however many updates lay
  // between. The overlays come last, on top of everything.
  void draw(Lark::Graphics& graphics) {
    ProfileScope scope("GameDesktop::Impl_::draw()");
    if (background_) background_->draw(graphics);
    const float now = game_.time();
    draw_render_list(renderers_, now - draw_clock_, is_paused(), graphics, draw_scratch_);
    draw_clock_ = now;
    draw_overlays(graphics);
  }

  void draw_overlays(Lark::Graphics& graphics) {
    if (settings::debug_draw_ways.value()) draw_ways(graphics, game_);
    const bool stats = settings::debug_draw_stats.value();
    const bool medals = settings::debug_draw_medals_stats.value();
    // Leaves before the debug font is looked up, so the font is needed only when one of the text
    // overlays is on.
    if (!stats && !medals) return;
    graphics.SetFont(lark::skin()->font("DebugFont"));
    if (stats) draw_game_stats(graphics, game_);
    if (medals) {
      graphics.SetColor(lark::skin()->color("menu/game/text_colors/debug"));
      core::Session* session = current_session();
      core::CampaignPlayer* player = core::campaign_player_of(session);
      draw_medal_stats(graphics, session != nullptr ? session->play_time() : 0.0f,
                       player != nullptr ? &player->run() : nullptr, game_.medal_tally());
    }
  }

  // The functions capture this, so the targets must not outlive the desktop; handle_event() builds
  // a fresh set for each event. Saving goes through save_if_running(), so a key press cannot store
  // a sub-level that has ended.
  DesktopInputTargets input_targets() {
    DesktopInputTargets targets;
    targets.move_platform = [this](float x) { game_.move_platform(x); };
    targets.shoot = [this] { game_.shoot(); };
    targets.swap_platform_ball = [this] { game_.swap_platform_ball(); };
    if (on_menu_) targets.menu = on_menu_;
    if (on_pause_) targets.pause = on_pause_;
    targets.save_game = [this] { save_if_running(); };
    targets.load_game = [this] { static_cast<void>(gui::load_game(desktop_)); };
    return targets;
  }

  // add_result() counts rows from 1 and gives 0 for a result that did not enter, so subtracting 1
  // turns row 1 into 0 and no entry into -1. Without a profile the entry has an empty name.
  std::int32_t enter_best_result() {
    core::Session& current = session();
    const auto profile = current.current_profile();
    const auto result = boost::make_shared<core::ScoreLevelResult>(game_.score(), display_stage_);
    return current.add_result(core::ResultEntry(profile ? profile->name() : std::string(), result)) - 1;
  }

  GameDesktop& desktop_;
  ScreenSystem* screens_;
  SessionControllerBase* controller_;
  core::Session* session_;
  // First member: a child control of the desktop, released last.
  std::unique_ptr<Interface> hud_;
  std::function<void()> on_menu_;
  std::function<void()> on_pause_;
  bool started_ = false;
  logic::Game game_;
  SimpleGameCreator builder_;
  RenderList renderers_;
  // Working list lent to draw_render_list() on each draw; no other method reads it.
  DrawList draw_scratch_;
  // The position in this list is the portal index used by on_teleportation().
  std::vector<std::shared_ptr<PortalRenderManager>> portals_;
  RollingSound rolling_;
  LevelCompleteSound level_complete_;
  std::shared_ptr<ImageRenderer> background_;
  std::function<void()> on_level_complete_;
  std::function<void()> on_mission_failed_;
  core::Stage display_stage_;
  // The part of the simulation's score already added to shown_score_.
  std::int32_t last_score_ = 0;
  std::int32_t shown_score_ = 0;
  // What shown_score_ falls back to when the mission fails.
  std::int32_t stage_start_score_ = 0;
  std::unique_ptr<MedalRowPort> medal_row_;
  BonusNameQueue bonus_names_;
  // The simulation time of the last draw, or of the last start or stop.
  float draw_clock_ = 0.0f;
  float reference_roll_speed_ = std::numeric_limits<float>::infinity();
};

// The control base is complete before the implementation is made, which the HUD needs because it
// takes this desktop as its parent.
GameDesktop::GameDesktop(lark::Control* parent, ScreenSystem* screens, SessionControllerBase* controller)
    : lark::Control(parent, std::string(), lark::lang_property_manager_id),
      impl_(std::make_unique<Impl_>(*this, screens, controller)) {}

// Two steps, because saving reaches back into this desktop through impl_, which must still be set.
// reset() nulls the pointer before it destroys the object, so destructors of the members must not
// call the desktop's forwarding methods. The HUD goes here while its parent control still exists.
GameDesktop::~GameDesktop() {
  impl_->shut_down();
  impl_.reset();
}

void GameDesktop::set_on_menu(std::function<void()> callback) {
  // The callback is needed twice, for input events and for the HUD's button, so it is copied here
  // and moved only afterwards.
  impl_->on_menu_ = callback;
  impl_->hud_->set_menu_callback(std::move(callback));
}
void GameDesktop::set_on_pause(std::function<void()> callback) { impl_->on_pause_ = std::move(callback); }
void GameDesktop::set_on_level_complete(std::function<void()> callback) {
  impl_->on_level_complete_ = std::move(callback);
}
void GameDesktop::set_on_mission_failed(std::function<void()> callback) {
  impl_->on_mission_failed_ = std::move(callback);
}

void GameDesktop::start() { impl_->start(); }
void GameDesktop::update() { impl_->update(); }
void GameDesktop::pause() { impl_->pause(); }
void GameDesktop::resume() { impl_->resume(); }
bool GameDesktop::is_paused() const { return impl_->is_paused(); }
void GameDesktop::stop() { impl_->stop(); }
void GameDesktop::save_if_running() { impl_->save_if_running(); }
// Any outcome other than a restored game counts as false.
bool GameDesktop::load_game() { return impl_->load_game() == AutosaveRead::restored; }
void GameDesktop::raise_on_pause() {
  if (impl_->on_pause_) impl_->on_pause_();
}

void GameDesktop::add_renderer(std::shared_ptr<BasicRenderer> renderer) { impl_->add_renderer(std::move(renderer)); }
void GameDesktop::show_background(boost::shared_ptr<Lark::Image> image) { impl_->show_background(std::move(image)); }
std::shared_ptr<ImageRenderer> GameDesktop::background_renderer() const { return impl_->background_; }
void GameDesktop::set_portals(std::vector<std::shared_ptr<PortalRenderManager>> portals) {
  impl_->set_portals(std::move(portals));
}

void GameDesktop::on_teleportation(std::int32_t portal_index) {
  // The index comes from the level's way data: a bad one is dropped.
  if (portal_index < 0 || static_cast<std::size_t>(portal_index) >= impl_->portals_.size()) return;
  if (const auto& portal = impl_->portals_[static_cast<std::size_t>(portal_index)]) play_portal(*portal);
}

core::Session* GameDesktop::session() const { return impl_->current_session(); }
ScreenSystem* GameDesktop::screen_system() const { return impl_->screens_; }
float GameDesktop::game_time() const { return impl_->game_.time(); }
math::Point2<std::int32_t> GameDesktop::cursor_point() const { return impl_->cursor_point(); }
const core::Stage& GameDesktop::stage() const { return impl_->display_stage_; }

void GameDesktop::on_object_changed(logic::Obj* object) { impl_->on_object_changed(object); }
void GameDesktop::on_game_action(const boost::shared_ptr<logic::GameAction>& action) { impl_->on_game_action(action); }

logic::Game& GameDesktop::game() { return impl_->game_; }
const logic::Game& GameDesktop::game() const { return impl_->game_; }
Interface& GameDesktop::hud() { return *impl_->hud_; }
MedalRowPort& GameDesktop::medal_row() { return *impl_->medal_row_; }
SimpleGameCreator& GameDesktop::builder() { return impl_->builder_; }
const RenderList& GameDesktop::renderers() const { return impl_->renderers_; }
void GameDesktop::clear_renderers() { impl_->renderers_.clear(); }

// Renderers whose object has expired do not match and stay in the list. A caller with only a raw
// pointer gets back a weak pointer to the same object.
boost::weak_ptr<logic::Obj> GameDesktop::remove_object_renderers(const logic::Obj* object) {
  boost::weak_ptr<logic::Obj> found;
  std::erase_if(impl_->renderers_, [&](const std::shared_ptr<BasicRenderer>& renderer) {
    const boost::weak_ptr<logic::Obj> shown = renderer->object();
    const auto locked = shown.lock();
    if (!locked || locked.get() != object) return false;
    found = shown;
    return true;
  });
  return found;
}
float GameDesktop::draw_clock() const { return impl_->draw_clock_; }
void GameDesktop::set_draw_clock(float game_time) { impl_->draw_clock_ = game_time; }
void GameDesktop::on_sequence_roll(float speed) { impl_->rolling_.on_roll(speed, impl_->game_.time()); }
void GameDesktop::start_level_complete_sound(int handle, float start_time, float end_time) {
  impl_->level_complete_.begin(handle, start_time, end_time);
}
void GameDesktop::queue_bonus_name(const std::string& name) { impl_->bonus_names_.push(name); }
std::int32_t GameDesktop::enter_best_result() { return impl_->enter_best_result(); }
bool GameDesktop::started() const { return impl_->started_; }
std::int32_t GameDesktop::shown_score() const { return impl_->shown_score_; }
float GameDesktop::reference_roll_speed() const { return impl_->reference_roll_speed_; }

lark::events::InterestFlag GameDesktop::accepts_event(const lark::events::Event& event) {
  return desktop_accepts_event(event);
}

lark::events::HandledFlag GameDesktop::handle_event(const lark::events::Event& event) {
  // A dialog over the game took it (Escape on the break menu must not open another).
  if (event.handled() != nullptr) return false;
  return handle_desktop_event(event, is_paused(), impl_->input_targets());
}

void GameDesktop::on_draw(Lark::Graphics* g) {
  if (g != nullptr) impl_->draw(*g);
}

const char* color_name(std::int32_t colour) {
  static constexpr const char* names[] = {"white", "red",  "green",  "blue",  "yellow",
                                          "black", "grey", "purple", "white", "wild"};
  // The table has ten names, so 9 is "wild", while 10 or -1 falls back to "white". Colour 8 is
  // "white" as well, like 0.
  if (colour < 0 || colour >= static_cast<std::int32_t>(std::size(names))) return "white";
  return names[colour];
}

std::string jewel_name(int n) { return "jewel" + std::to_string(n); }

// Number 3 asks the skin for "jewel3_glowing".
boost::shared_ptr<Lark::Image> jewel_glowing_image(int n) { return lark::skin()->image(jewel_name(n) + "_glowing"); }

}  // namespace nurax::ob::gui
