#include "framework/graphics/atlas_release.h"

#include <atomic>

namespace Lark {

namespace {
// Views may die on loader threads.
std::atomic<AtlasReleaseHook> atlas_release_hook{nullptr};
}  // namespace

AtlasReleaseHook SetAtlasReleaseHook(AtlasReleaseHook hook) { return atlas_release_hook.exchange(hook); }

void ReleaseAtlasUse(Image* atlas) {
  if (const AtlasReleaseHook hook = atlas_release_hook.load()) hook(atlas);
}

}  // namespace Lark
