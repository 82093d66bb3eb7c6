// A saved Game over arbitrary bytes after a valid stream header: a Game
// wired as the view wires it loads them. Whatever the bytes, nothing may
// crash or hang; a load that succeeds must save again and run a few steps,
// and the Game must reset and go cleanly either way.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "foundation/stream/stream.h"
#include "logic/ball/ball_colour.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/game/game_setup.h"
#include "logic/way/way_settings.h"

namespace {

using namespace nurax::ob::logic;

// The header an object stream starts with.
std::string header() {
  std::stringbuf buffer;
  nurax::io::OStream out(&buffer);
  out.write_header();
  return buffer.str();
}

void wire(GameSetup& setup) {
  setup.set_on_object_added([](boost::weak_ptr<Obj>) {});
  setup.set_on_object_changed([](Obj*) {});
  setup.set_on_object_removed([](boost::weak_ptr<Obj>) {});
  setup.set_on_game_action([](boost::shared_ptr<GameAction>) {});
  setup.set_cursor_position_source([] { return nurax::math::Point2<float>{400, 300}; });
  setup.set_rules(GameRules{3, 5.0f, 10.0f, 20.0f, 40.0f, 5, 0.0f, 800.0f, 600.0f});
  setup.set_colors({color_red, color_green, color_blue});
  for (std::size_t i = 4; i-- > 0;) setup.set_way_settings(i, nurax::ob::core::WaySettings{});
  setup.set_contour_speed({0.0f, 100.0f, 200.0f});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string stream_header = header();
  std::string bytes = stream_header;
  bytes.append(reinterpret_cast<const char*>(data), size);

  Game game;
  game.reset();
  GameSetup setup(&game);
  wire(setup);
  {
    std::stringbuf buffer(bytes);
    nurax::io::IStream in(&buffer);
    in.read_header();
    game.load(in);
    if (in.good()) {
      std::stringbuf saved;
      nurax::io::OStream out(&saved);
      game.save(out);
      for (int i = 0; i < 3; ++i) game.update(0.032f);
    }
  }
  game.reset();
  return 0;
}
