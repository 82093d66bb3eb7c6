/*
 * Draws one image unscaled at a fixed position on every call; the renderer shares ownership of the
 * image, so the picture lives at least as long as the renderer does.
 */
#include "gui/view/image_renderer.h"

#include <utility>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"

namespace nurax::ob::gui {

ImageRenderer::ImageRenderer(GameDesktop* desktop, boost::shared_ptr<Lark::Image> image, std::int32_t layer,
                             math::Point2<std::int32_t> position)
    : BasicRenderer(desktop, layer), image_(std::move(image)), position_(position) {}

ImageRenderer::~ImageRenderer() = default;

void ImageRenderer::draw(Lark::Graphics& graphics) { graphics.DrawImage(image_, position_.x, position_.y); }

}  // namespace nurax::ob::gui
