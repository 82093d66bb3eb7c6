// The skin's resources by manifest id, and the resources that skin nodes
// name.
#include <optional>

#include "a3d/render/animation_render.h"
#include "foundation/exception.h"
#include "foundation/files/data_path.h"
#include "foundation/log/log.h"
#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/resource/resource_manager.h"
#include "lark/gui/particle_emitter.h"
#include "lark/gui/player_animation.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"

namespace nurax::lark {

namespace {

// The node's value with the variables substituted, as a file below the data
// folder; none for an empty value, and none (logged) for a name that would
// leave the data folder.
std::optional<std::string> node_file(Skin& skin, const std::string& node, const char* name, const StrMap* variables) {
  std::string text = skin.value(node, name, std::string());
  if (text.empty()) return std::nullopt;
  // Substitution comes before the path is resolved, so the check against the data folder sees the
  // final name, including what the variables brought in.
  if (variables != nullptr) variables->substitute(text);
  // A value made up only of variables can become empty once they are replaced, hence the second
  // test.
  if (text.empty()) return std::nullopt;
  std::optional<std::string> path = resolve_data_path(data_folder(), text);
  if (!path) default_error_log.message() << "Skin file name refused at '" << node << "': " << text;
  return path;
}

}  // namespace

// The settings flag picks the route: when it is set, load_resources loads nothing and the manager
// is asked to load the image by id here; otherwise the manager is asked for an image it already
// has under that id. Null without a manager.
boost::shared_ptr<Lark::Image> Skin::find_image(const std::string& id) const {
  if (resources_ == nullptr) return nullptr;
  return skin_uses_group_resources() ? resources_->LoadImage(id) : resources_->GetImage(id);
}

boost::shared_ptr<Lark::Font> Skin::find_font(const std::string& id) const {
  if (resources_ == nullptr) return nullptr;
  return skin_uses_group_resources() ? resources_->LoadFont(id) : resources_->GetFont(id);
}

// The variant for required images: where find_image gives null, which includes a skin without a
// manager, this raises an error naming the id. Use find_image when the image is optional.
boost::shared_ptr<Lark::Image> Skin::image(const std::string& id) const {
  boost::shared_ptr<Lark::Image> found = find_image(id);
  if (!found) throw_runtime_error(NURAX_HERE, ("Image resource not found: " + id).c_str());
  return found;
}

boost::shared_ptr<Lark::Font> Skin::font(const std::string& id) const {
  boost::shared_ptr<Lark::Font> found = find_font(id);
  if (!found) throw_runtime_error(NURAX_HERE, ("Font resource not found: " + id).c_str());
  return found;
}

// Null when the node has no usable path. Variables in the text are left as they stand; the
// overload below replaces them.
boost::shared_ptr<Lark::Image> Skin::image_at(const std::string& node, bool no_cache) {
  const std::optional<std::string> path = node_file(*this, node, "path", nullptr);
  return path ? get_image(*path, no_cache) : nullptr;
}

boost::shared_ptr<Lark::Image> Skin::image_at(const std::string& node, const StrMap& variables, bool no_cache) {
  const std::optional<std::string> path = node_file(*this, node, "path", &variables);
  return path ? get_image(*path, no_cache) : nullptr;
}

// The node holds a resource id here, not a path. A node without an id gives null, but an id that
// finds no font raises an error through font().
boost::shared_ptr<Lark::Font> Skin::font_at(const std::string& node) {
  const std::string id = value(node, "id", std::string());
  return id.empty() ? nullptr : font(id);
}

std::unique_ptr<a3d::AnimationRender> Skin::animation_render_at(const std::string& node) {
  return animation_render_at(node, StrMap());
}

// The result is never null: without a path, or when the animation does not load, the render comes
// back with no animation set. The animation is fetched directly, not through the cache that
// get_a3d_animation keeps.
std::unique_ptr<a3d::AnimationRender> Skin::animation_render_at(const std::string& node, const StrMap& variables) {
  auto render = std::make_unique<a3d::AnimationRender>();
  if (const std::optional<std::string> path = node_file(*this, node, "path", &variables)) {
    if (boost::shared_ptr<a3d::Animation> animation = player_animation(*path)) render->set_animation(animation);
  }
  return render;
}

// A node without a usable "psi" file still gets an emitter, built from default parameters, so
// callers need no null test.
std::unique_ptr<ParticleEmitter> Skin::particle_emitter(const std::string& node) {
  const std::optional<std::string> path = node_file(*this, node, "psi", nullptr);
  return path ? std::make_unique<ParticleEmitter>(*path, nullptr) : std::make_unique<ParticleEmitter>(ParticleParams());
}

}  // namespace nurax::lark
