// How font descriptors get their glyph images: a loader the resource layer
// (or a test) installs; without one no image loads.
#pragma once

#include <functional>
#include <string>

#include <boost/shared_ptr.hpp>

namespace Lark {

class Image;

// path is already resolved inside the data root; an empty result is a
// failure.
using FontImageLoader = std::function<boost::shared_ptr<Image>(const std::string& path, bool lookForAlpha)>;

void SetFontImageLoader(FontImageLoader loader);
boost::shared_ptr<Image> LoadFontImage(const std::string& path, bool lookForAlpha);

}  // namespace Lark
