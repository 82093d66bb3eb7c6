/*
 * Turns the current player's stage into a running Game, either by letting the host load an
 * autosave or by building from the level descriptors. SimpleGameCreator::create chooses between
 * the two, and wire does the part a saved game does not hold. The work is split into small steps
 * of Impl_, which read a copied sub-level descriptor and write to the host (renderers, portals) or
 * to the setup. The steps need find_sub_level to have run, and those that write to the setup also
 * need a live Holding.
 */
#include "gui/view/level_builder.h"

#include <boost/make_shared.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/campaign_player.h"
#include "core/level_descriptor.h"
#include "core/levels.h"
#include "core/profile.h"
#include "core/records.h"
#include "core/session.h"
#include "core/sub_level_descriptor.h"
#include "foundation/exception.h"
#include "foundation/files/data_path.h"
#include "foundation/log/log.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"
#include "gui/data_folder.h"
#include "gui/view/image_renderer.h"
#include "gui/view/spot_renderer.h"
#include "gui/view/way_file.h"
#include "lark/gui/skin.h"
#include "logic/game/game.h"
#include "logic/game/game_setup.h"
#include "logic/game/mission.h"
#include "logic/way/way.h"

namespace nurax::ob::gui {

namespace {

const LogChannel builder_log("Gui.LevelBuilder", log_warning_flag, 0);

constexpr const char* backgrounds_folder = "data/Gui/Backgrounds";
constexpr const char* sprites_folder = "data/Gui/Sprites";
constexpr const char* background_shift_node = "menu/game/background_shift";

// Throws when there is no skin, so callers can use the reference unchecked. It is looked up on
// every call and no skin pointer is kept here.
lark::Skin& the_skin() {
  lark::Skin* skin = lark::skin();
  if (skin == nullptr) throw_runtime_error(NURAX_HERE, "The level builder needs the skin");
  return *skin;
}

// A name from level data inside its folder, else an error naming it.
std::string data_file(const char* folder, const std::string& name) {
  const std::optional<std::string> path = resolve_data_path(folder, name);
  // An empty result means the name was refused. Level data supplies these names, so the log and
  // the exception both carry the name to make the bad entry easy to find.
  if (!path) {
    builder_log.message() << "refused the level data name '" << name << "'";
    NURAX_THROW(std::runtime_error, "Invalid file name in level data: " + name);
  }
  return *path;
}

// A fresh image that does not enter the skin's cache (unless its path is
// cached already); a missing file raises.
boost::shared_ptr<Lark::Image> scenery_image(const char* folder, const std::string& name) {
  const std::string path = data_file(folder, name);
  boost::shared_ptr<Lark::Image> image = the_skin().get_image(path, true);
  if (!image) NURAX_THROW(std::runtime_error, "Cannot load image " + path);
  return image;
}

// The sprite's own pixels, so that the white fill never reaches an image
// that the skin's cache shares with other places.
boost::shared_ptr<Lark::MemoryImage> private_copy(const Lark::Image& image) {
  const auto* memory = dynamic_cast<const Lark::MemoryImage*>(&image);
  // Any other kind of image gives an empty pointer, and set_graphics then shows the sprite with
  // its white pixels unfilled.
  if (memory == nullptr) return {};
  return boost::make_shared<Lark::MemoryImage>(*memory);
}

// Whole-pixel offset that sprites, animated sprites, portals, ways and the platform's height all
// take. A change to one of these users must be matched in the others, or scenery and simulation
// drift apart.
math::Point2<std::int32_t> background_shift() { return the_skin().offset(background_shift_node); }

}  // namespace

// Holds the state shared by create and wire: the host, the descriptors of the stage being built
// and, only while a Holding lives, the setup being filled.
class SimpleGameCreator::Impl_ {
 public:
  explicit Impl_(LevelBuilderHost& host) : host(host) {}

  // Copies the descriptors of the current player's stage.
  void find_sub_level() {
    core::Session& session = host.session();
    const boost::shared_ptr<core::CampaignPlayer> player = current_player();
    const core::Stage& stage = player->stage();
    // The level is looked up first, then the sub-level inside it. Both are kept as members, so a
    // later change of the player's stage has no effect here until the next call.
    level = session.levels().get(static_cast<unsigned>(stage.level()));
    sub_level = level.get(static_cast<unsigned>(stage.sub_level()));
  }

  // A missing profile and a profile without a campaign player end in the same exception, so the
  // result is never null.
  boost::shared_ptr<core::CampaignPlayer> current_player() const {
    const boost::shared_ptr<core::Profile> profile = host.session().current_profile();
    boost::shared_ptr<core::CampaignPlayer> player =
        profile ? profile->property<core::CampaignPlayer>() : boost::shared_ptr<core::CampaignPlayer>();
    if (!player) throw_runtime_error(NURAX_HERE, "No current player to build the sub-level for");
    return player;
  }

  // Must run before set_graphics, which reads the background's pixels and position back from the
  // host.
  void set_background() {
    host.show_background(scenery_image(backgrounds_folder, sub_level.graphics().background_image()));
  }

  void set_graphics() {
    const core::SubLevelGraphics& graphics = sub_level.graphics();
    GameDesktop* desktop = host.renderer_desktop();
    // Like the other loops here, this one counts down: the test compares i before the decrement,
    // so the body sees count - 1 down to 0, and a count of 0 skips it without wrapping the
    // unsigned index. Renderers thus reach the host last entry first.
    for (unsigned i = graphics.frame_sprite_count(); i-- > 0;) {
      const core::SubLevelSpriteDescriptor& sprite = graphics.frame_sprite(i);
      // Frame sprites take their position straight from the descriptor, without the background
      // shift and without the white fill.
      host.add_renderer(std::make_shared<ImageRenderer>(desktop, scenery_image(sprites_folder, sprite.id()),
                                                        sprite.level(), sprite.position()));
    }
    const math::Point2<std::int32_t> shift = background_shift();
    const std::shared_ptr<ImageRenderer> background = host.background_renderer();
    // Null when there is no background or when its image is not a MemoryImage; the sprites are
    // then added as loaded.
    auto* background_pixels = background ? dynamic_cast<Lark::MemoryImage*>(background->image().get())
                                         : static_cast<Lark::MemoryImage*>(nullptr);
    for (unsigned i = graphics.sprite_count(); i-- > 0;) {
      const core::SubLevelSpriteDescriptor& sprite = graphics.sprite(i);
      boost::shared_ptr<Lark::Image> image = scenery_image(sprites_folder, sprite.id());
      const math::Point2<std::int32_t> position{sprite.position().x + shift.x, sprite.position().y + shift.y};
      if (background_pixels != nullptr) {
        if (boost::shared_ptr<Lark::MemoryImage> own = private_copy(*image)) {
          // The shifted position is passed, the same one the renderer gets, so each white pixel
          // picks the background pixel it will really cover.
          fill_white_from_background(*own, position, *background_pixels, background->position());
          image = own;
        }
      }
      host.add_renderer(std::make_shared<ImageRenderer>(desktop, image, sprite.level(), position));
    }
    const math::Point2<float> shift_f{static_cast<float>(shift.x), static_cast<float>(shift.y)};
    for (unsigned i = graphics.animated_sprite_count(); i-- > 0;) {
      const core::AnimatedSpriteDescriptor& sprite = graphics.animated_sprite(i);
      // Here the id is a skin key, not a file name in the sprites folder as it is for the still
      // sprites above.
      host.add_renderer(std::make_shared<SpotRenderer>(desktop, the_skin().image(sprite.id), sprite.position + shift_f,
                                                       sprite.angle, math::Point2<float>{}, math::Point2<float>{}, 0.0f,
                                                       sprite.play_time, true, sprite.level, true, std::uint8_t{0}));
    }
    // Sized beforehand and filled by index, so each manager stays in its descriptor's slot
    // although the loop runs backwards. A null manager keeps its slot too.
    std::vector<std::shared_ptr<PortalRenderManager>> portals(graphics.portal_count());
    for (unsigned i = graphics.portal_count(); i-- > 0;) {
      core::PortalDescriptor ends = graphics.portal_descriptor(i);
      ends.first.position += shift_f;
      ends.second.position += shift_f;
      portals[i] = host.make_portal(ends);
    }
    host.set_portals(std::move(portals));
  }

  void set_rules() { setup->set_rules(sub_level.game_rules()); }

  void set_colors() {
    const core::SubLevelSettings& settings = sub_level.settings();
    std::vector<std::int32_t> colors(settings.color_count());
    // The buffer has room for color_count entries, and the number the call returns becomes the
    // final size, which drops unused entries at the end.
    colors.resize(settings.colors(colors.data(), static_cast<unsigned>(colors.size())));
    setup->set_colors(std::move(colors));
  }

  void set_way_settings() {
    const core::SubLevelSettings& settings = sub_level.settings();
    for (unsigned i = settings.way_count(); i-- > 0;) {
      // A local copy is scaled, so the descriptor keeps its unscaled values and a second pass does
      // not scale twice. A length of 100 becomes 78.125.
      core::WaySettings way = settings.way_settings(i);
      way.scale(level_scale);
      setup->set_way_settings(i, way);
    }
    logic::SpeedTriple speed = settings.contour_speed();
    speed.scale(level_scale);
    setup->set_contour_speed(speed);
  }

  void set_mission() {
    setup->set_mission(boost::make_shared<logic::Mission>(sub_level.settings().complete_level_count()));
  }

  // Only the height takes the background shift; the left and right limits go in as the descriptor
  // gives them. None of the three is multiplied by level_scale.
  void set_platform() {
    const core::SubLevelGraphics& graphics = sub_level.graphics();
    setup->set_platform(graphics.platform_position_y() + static_cast<float>(background_shift().y),
                        graphics.platform_limit_left(), graphics.platform_limit_right());
  }

  void set_bonus_probabilities() {
    const core::SubLevelSettings& settings = sub_level.settings();
    std::vector<core::SubLevelSettings::BonusProbability> pairs(settings.bonus_probability_count());
    // Same pattern as in set_colors: offer the full capacity, then cut the vector to the returned
    // number.
    pairs.resize(settings.bonus_probabilities(pairs.data(), static_cast<unsigned>(pairs.size())));
    setup->set_bonus_probabilities(pairs);
  }

  // Used for ways and contour alike, so that both land in the same coordinates as each other and
  // follow the shifted scenery.
  WayTransform way_transform() const {
    const math::Point2<std::int32_t> shift = background_shift();
    return {level_scale, static_cast<float>(shift.x), static_cast<float>(shift.y)};
  }

  void set_way() {
    // The way file's name comes from level data too, so it passes the same check as scenery names
    // before anything is opened.
    const std::string path = data_path(data_file("", sub_level.graphics().way_file()));
    for (const logic::WayData& data : load_way_file(path, way_transform())) {
      setup->add_way(boost::make_shared<logic::Way>(data));
    }
  }

  void set_contour() {
    const std::string path = data_path(data_file("", sub_level.graphics().contour_file()));
    setup->set_contour(boost::make_shared<logic::Way>(load_way_contour_file(path, way_transform())));
  }

  // Clears the setup pointer however the steps end.
  class Holding {
   public:
    // Holdings must not be nested on one Impl_: the inner one's end would clear the pointer while
    // the outer one still needs it.
    Holding(Impl_& impl, logic::GameSetup& setup) : impl_(impl) { impl_.setup = &setup; }
    ~Holding() { impl_.setup = nullptr; }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

   private:
    Impl_& impl_;
  };

  LevelBuilderHost& host;
  // Null outside a Holding, so a step that writes to the setup must not be called without one.
  logic::GameSetup* setup = nullptr;
  core::LevelDescriptor level;
  core::SubLevelDescriptor sub_level;
};

SimpleGameCreator::SimpleGameCreator(LevelBuilderHost& host) : impl_(std::make_unique<Impl_>(host)) {}

SimpleGameCreator::~SimpleGameCreator() = default;

// Returns early only after a restored autosave. Every other outcome falls through to a full build
// from the descriptors.
void SimpleGameCreator::create(logic::GameSetup& setup) {
  Impl_& impl = *impl_;
  logic::Game& game = impl.host.game();
  game.reset();
  core::Session& session = impl.host.session();
  if (session.has_saved_game()) {
    switch (impl.host.load_game()) {
      case AutosaveRead::restored:
        // A restored autosave stays until a newer one replaces it or the
        // sub-level ends: a crash before the next write must not lose it.
        return;
      case AutosaveRead::newer:
        // Left for the version that wrote it; the reader logged it.
        break;
      case AutosaveRead::failed:
        // Moved out of the way rather than deleted, unlike the absent case below; either way a
        // fresh build follows.
        session.set_aside_saved_game();
        break;
      case AutosaveRead::absent:
        session.delete_saved_game();
        break;
    }
  }
  // A load that did not succeed may already have wired or partly filled the Game, so it is reset
  // again before building.
  game.reset();
  const boost::shared_ptr<core::CampaignPlayer> player = impl.current_player();
  player->stage_records().clear();
  impl.find_sub_level();
  wire(setup);
  {
    // Opened only after wire has returned, because wire's own Holding clears the setup pointer
    // when it ends.
    const Impl_::Holding holding(impl, setup);
    impl.set_mission();
    impl.set_platform();
    impl.set_bonus_probabilities();
    impl.set_way();
    impl.set_contour();
  }
  // Carried stats go in before the start values below are read, so the records measure the stage
  // from what the player brought along.
  if (player->carry_stats()) setup.set_game_stats(player->carried_stats());
  core::Records& records = player->stage_records();
  records.clear();
  records.set_start_coins(setup.coins());
  records.set_start_score(setup.score());
  records.set_time_base(setup.time());
  // Comes last, once ways, contour, stats and records are all in place.
  game.start();
}

void SimpleGameCreator::wire(logic::GameSetup& setup) {
  Impl_& impl = *impl_;
  // Repeated here because the autosave loader calls wire directly, without create having found the
  // sub-level.
  impl.find_sub_level();
  const Impl_::Holding holding(impl, setup);
  LevelBuilderHost& host = impl.host;
  // The callbacks capture the host by reference and nothing of this creator, so the host must
  // outlive any call the Game makes through them.
  setup.set_on_object_added([&host](boost::weak_ptr<logic::Obj> object) { host.on_object_added(std::move(object)); });
  setup.set_on_object_changed([&host](logic::Obj* object) { host.on_object_changed(object); });
  setup.set_on_object_removed(
      [&host](boost::weak_ptr<logic::Obj> object) { host.on_object_removed(std::move(object)); });
  setup.set_on_game_action(
      [&host](boost::shared_ptr<logic::GameAction> action) { host.on_game_action(std::move(action)); });
  setup.set_cursor_position_source([&host] { return host.cursor_position(); });
  impl.set_background();
  impl.set_graphics();
  impl.set_rules();
  impl.set_colors();
  impl.set_way_settings();
}

void fill_white_from_background(Lark::MemoryImage& sprite, math::Point2<std::int32_t> sprite_position,
                                Lark::MemoryImage& background, math::Point2<std::int32_t> background_position) {
  constexpr std::uint32_t white = 0xFFFFFFFFu;
  // Offset from sprite to background coordinates. With the sprite at x 30 and the background at x
  // 10, dx is 20 and sprite column 5 reads background column 25. The 64-bit type keeps the
  // subtraction from overflowing.
  const std::int64_t dx = std::int64_t{sprite_position.x} - background_position.x;
  const std::int64_t dy = std::int64_t{sprite_position.y} - background_position.y;
  const std::int64_t width = sprite.GetWidth();
  const std::int64_t height = sprite.GetHeight();
  const std::int64_t back_width = background.GetWidth();
  const std::int64_t back_height = background.GetHeight();
  std::uint32_t* pixels = sprite.GetBits();
  const std::uint32_t* back = background.GetBits();
  if (pixels == nullptr || back == nullptr) return;
  for (std::int64_t x = width; x-- > 0;) {
    const std::int64_t bx = x + dx;
    // Columns, and below rows, that fall outside the background are skipped, which also keeps the
    // index into its pixels in range.
    if (bx < 0 || bx >= back_width) continue;
    for (std::int64_t y = height; y-- > 0;) {
      const std::int64_t by = y + dy;
      if (by < 0 || by >= back_height) continue;
      // Both images are indexed row by row with no padding: at width 8, the pixel at x 3, y 2 is
      // entry 19.
      std::uint32_t& pixel = pixels[static_cast<std::size_t>(y * width + x)];
      if (pixel == white) pixel = back[static_cast<std::size_t>(by * back_width + bx)];
    }
  }
  // Called once after all writes, to tell the image that its pixels were edited directly.
  sprite.BitsChanged();
}

}  // namespace nurax::ob::gui
