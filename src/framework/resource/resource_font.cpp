/*
 * Loads an image font from its descriptor and reloads it when the watched file changes.
 */
#include "framework/resource/resource_font.h"

#include <algorithm>

#include "framework/app/app_hooks.h"
#include "framework/graphics/fonts/image_font.h"
#include "pak/pak_functions.h"

namespace Lark {

ResourceFont::ResourceFont(const std::string& id, const std::string& extra) : Resource(id, extra) {
  if (!PakFileExists(id.c_str())) return;
  mFont.reset(new ImageFont(AppHooks::Current(), id));
  mWatch.SetPath(id);
  mWatch.SetCallback([this] { Reload(); });
}

ResourceFont::~ResourceFont() = default;

std::uint32_t ResourceFont::memory_size() const {
  // A negative size would turn into a huge unsigned one, so it counts as 0.
  return mFont ? static_cast<std::uint32_t>(std::max(mFont->GetMemorySize(), 0)) : 0;
}

void ResourceFont::Reload() {
  if (!mFont) return;
  // Refreshes the same ImageFont object, so pointers already handed out stay valid.
  mFont->ReloadFontData();
  notify_listeners();
}

}  // namespace Lark
