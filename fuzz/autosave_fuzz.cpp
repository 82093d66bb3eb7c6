// The autosave's own parts over arbitrary bytes after a valid stream header:
// the head (version, then the stage or a sub-level id) and the medal-row
// block, read one after the other as the reader meets them around the Game
// (whose body saved_game_fuzz covers). Whatever the bytes, nothing may crash
// or hang; a row that reads must keep to its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "foundation/stream/stream.h"
#include "gui/view/autosave.h"
#include "gui/view/medal_row.h"

namespace {

using nurax::ob::gui::MedalRow;

std::string header() {
  std::stringbuf buffer;
  nurax::io::OStream out(&buffer);
  out.write_header();
  return buffer.str();
}

void check(const MedalRow::Saved& saved) {
  if (saved.slot_count < 0 || saved.slot_count > MedalRow::slot_total) std::abort();
  for (const MedalRow::Slot& slot : saved.slots) {
    if (slot.count > MedalRow::max_saved_count) std::abort();
    if (slot.count != 0 && (slot.x < 0 || slot.x >= MedalRow::screen_width)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string stream_header = header();
  std::string bytes = stream_header;
  bytes.append(reinterpret_cast<const char*>(data), size);
  std::stringbuf buffer(bytes);
  nurax::io::IStream in(&buffer);
  in.read_header();
  try {
    static_cast<void>(nurax::ob::gui::read_autosave_head(in));
    check(MedalRow::read_saved(in));
  } catch (const std::exception&) {
    // A short stream or a value out of bounds: the reader's own refusal.
  }
  return 0;
}
