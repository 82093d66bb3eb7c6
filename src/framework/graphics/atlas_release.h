// The hook through which a destroyed atlas view gives its use of the atlas
// back to the atlas registry, which installs it.
#pragma once

namespace Lark {

class Image;

using AtlasReleaseHook = void (*)(Image* atlas);

// Installs the hook (null: none); returns the previous one.
AtlasReleaseHook SetAtlasReleaseHook(AtlasReleaseHook hook);
// Calls the hook, when one is installed.
void ReleaseAtlasUse(Image* atlas);

}  // namespace Lark
