/*
 * Keeps one process-wide map from face name and size to a shared font, filled at the first request
 * for a pair.
 */
#include "lark/sys_font_cache.h"

#include <map>

#include "framework/app/app_hooks.h"
#include "framework/graphics/fonts/sys_font.h"

namespace nurax::lark {

namespace {

constexpr int ansi_charset = 0;

std::map<std::string, std::map<int, boost::shared_ptr<Lark::Font>>>& fonts() {
  static std::map<std::string, std::map<int, boost::shared_ptr<Lark::Font>>> cache;
  return cache;
}

}  // namespace

boost::shared_ptr<Lark::Font> SysFontCache::get(const std::string& name, int size) {
  // A new pair gets a null pointer here; if making the font throws, the next call tries again.
  boost::shared_ptr<Lark::Font>& font = fonts()[name][size];
  if (!font) font.reset(new Lark::SysFont(Lark::AppHooks::Current(), name, size, ansi_charset, false, false, false));
  return font;
}

void SysFontCache::clear() { fonts().clear(); }

}  // namespace nurax::lark
