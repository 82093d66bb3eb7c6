// The skin: the read-only store of layout values and texts that controls,
// screens, renderers and effects take by path. A node path names an
// element ("menu/main"); a node path, "/@" and a name name an attribute of
// it ("menu/main/@position"). Values come from the skin file's attributes,
// texts from the per-language text file. A property of the same node path
// and name overrides a value, and reading a value registers it as that
// property, so the property files and the developer editor can change any
// value while the program runs. The skin also hands out images, fonts,
// animations and frame tables, by resource id or by file path, with caches.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <boost/shared_ptr.hpp>

#include "config/pugi_xml_node_reader.h"
#include "foundation/dimensions2.h"
#include "foundation/point2.h"
#include "foundation/stream/str_map.h"
#include "framework/color.h"
// The attribute names and property manager ids that controls take with the
// skin.
#include "lark/property_manager_selecter.h"
#include "lark/property_names.h"

namespace Lark {
class Font;
class Image;
class ResourceManager;
}  // namespace Lark

namespace nurax::lark {

namespace a3d {
class Animation;
class AnimationRender;
}  // namespace a3d

class AnimationData;
class LarkPropertyHolder;
class ParticleEmitter;

class Skin {
 public:
  // The main skin reads the language property file, the common skin the
  // common one.
  enum class Kind { main, common };

  // The main skin first has the resource manager (when given) read the
  // resource list and its localized list (skin_settings.h). Then the skin
  // file is read into the values (a missing file or a parse error leaves
  // what was read, silently) and, for the main skin, the text file is loaded
  // (a missing one gives no texts; a malformed one raises the node reader's
  // "Error loading " error).
  Skin(Kind kind, Lark::ResourceManager* resources, const std::string& skin_file, const std::string& localization,
       const std::string& text_file = std::string());
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;
  ~Skin();

  bool is_common() const { return common_; }
  const std::string& localization() const { return localization_; }
  const std::string& text_file() const { return text_file_; }
  Lark::ResourceManager* resource_manager() const { return resources_; }

  // ---- resource groups (skin_resource_groups.cpp)

  // Loads the group now, one group load at a time in the process; nothing
  // in group-resource mode. A failed load logs the manager's error text and
  // raises it.
  void load_resources(const std::string& group);
  // Lowers the group's load count; the manager frees it at zero.
  void delete_resources(const std::string& group);

  // ---- resources by id (skin_resources.cpp); none of these locks

  // The manager's loaded resource of the id (loaded now in group-resource
  // mode); empty when the manifest has no such id or it is not loaded.
  boost::shared_ptr<Lark::Image> find_image(const std::string& id) const;
  boost::shared_ptr<Lark::Font> find_font(const std::string& id) const;
  // The same, raising "Image resource not found: <id>" or "Font resource not
  // found: <id>" in place of an empty result.
  boost::shared_ptr<Lark::Image> image(const std::string& id) const;
  boost::shared_ptr<Lark::Font> font(const std::string& id) const;

  // ---- resources by file path, cached (skin_caches.cpp)
  //
  // The caches are shared by loader threads; each is guarded by its own
  // process-wide lock, held for the whole call, the load included. The
  // animation-data lock is always taken before the image lock, never after.

  // The image of the path, tried first in the language's data folder
  // (resource_local_path), then as given. Every result is cached under the
  // path unless no_cache is set, an empty one too, so that a missing image
  // is not looked for again. Never raises.
  boost::shared_ptr<Lark::Image> get_image(const std::string& path, bool no_cache = false);
  boost::shared_ptr<Lark::Image> image_by_path(const std::string& path, bool no_cache = false) {
    return get_image(path, no_cache);
  }
  // The same for the ".a3d" animation resource of the path.
  boost::shared_ptr<a3d::Animation> get_a3d_animation(const std::string& path, bool no_cache = false);
  // The frame table of an image, cached by its file path: the table of its
  // "_anim.dat" file when that loads, else the grid of its cells. An image
  // without a file path gets a new grid each time.
  boost::shared_ptr<AnimationData> animation_data(const Lark::Image& image, bool no_cache = false);
  // The frame table of the image file: its "_anim.dat" table, else the
  // grid of the image get_image finds (not cached as an image); empty when
  // there is neither.
  boost::shared_ptr<AnimationData> animation_data(const std::string& image_path, bool no_cache = false);
  void clear_image_cache();
  void clear_animation_cache();

  // The font cache, keyed by the path with '\' made '/' and lower-cased. It
  // is read and written without a lock: main thread only.
  // The cached font of the path's localized variant or of the path itself;
  // on a miss the "lark::font" resource of the path, cached unless no_cache.
  boost::shared_ptr<Lark::Font> get_font_by_path(const std::string& path, bool no_cache = false);
  // Caches every loaded font of the resource manager under its file path.
  void fill_font_cache();
  void clear_font_cache();

  // ---- resources named by skin nodes (skin_resources.cpp)
  //
  // Each reads one attribute of the node as a registered text value. File
  // names are relative to the data folder and must stay inside it: a name
  // that leaves it is refused (logged) and reads as none.

  // get_image of the data folder + the node's "path" (the variables
  // substituted); empty when the node names none.
  boost::shared_ptr<Lark::Image> image_at(const std::string& node, bool no_cache = false);
  boost::shared_ptr<Lark::Image> image_at(const std::string& node, const StrMap& variables, bool no_cache = false);
  // font() of the node's "id"; empty when the node names none.
  boost::shared_ptr<Lark::Font> font_at(const std::string& node);
  // A new player, holding the animation resource of the data folder + the
  // node's "path" (the variables substituted) when there is one.
  std::unique_ptr<a3d::AnimationRender> animation_render_at(const std::string& node);
  std::unique_ptr<a3d::AnimationRender> animation_render_at(const std::string& node, const StrMap& variables);
  // A stopped emitter, without an image, of the particle file of the data
  // folder + the node's "psi"; all parameters 0 when the node names none or
  // the file does not load.
  std::unique_ptr<ParticleEmitter> particle_emitter(const std::string& node);

  // ---- values

  // The skin file's value of node + "/@" + name, or the default; no
  // property is consulted.
  std::string lookup(const std::string& node, const std::string& name, const std::string& default_value) const;
  // Whether a property or a skin value exists at the attribute path; a
  // skin value found is registered. A path without '@' raises "Invalid path
  // at attempt to check up existence of attribute".
  bool value_exist(const std::string& attribute_path);
  bool attribute_exist(const std::string& node, const std::string& name);
  // value (node, name, "") into out when attribute_exist; out stays as it
  // was otherwise.
  bool value_if_exists(const std::string& node, const std::string& name, std::string& out);

  // The typed readers: a property wins; otherwise the skin file's text is
  // read (or the default taken) and registered as the property.
  std::string value(const std::string& node, const std::string& name, const std::string& default_value);
  // True exactly for "true" in any letter case; an empty skin text reads as
  // the default.
  bool bool_value(const std::string& node, const std::string& name, bool default_value);
  // A text that is not a whole number (Boost lexical_cast rules), or a
  // missing one without a default, raises "Attempt to read incorrect value
  // of parameter '<name>' on a path '<node>'"; a property that is not a
  // number raises even when a default is given.
  float float_variator_(const std::string& node, const std::string& name, bool has_default, float default_value);
  float float_value(const std::string& node, const std::string& name);
  float float_value_or(const std::string& node, const std::string& name, float default_value);
  // The float value truncated toward zero.
  int int_value(const std::string& node, const std::string& name);
  int int_value_or(const std::string& node, const std::string& name, int default_value);
  // "position", "dimensions", "offset": exactly two numbers, else (0, 0).
  math::Point2<int> position(const std::string& node);
  math::Dimensions2<int> dimensions(const std::string& node);
  math::Point2<int> offset(const std::string& node);
  // "color": three numbers and an optional alpha (255 without), else opaque
  // black; components are not clamped.
  Lark::Color color(const std::string& node);
  // The data folder followed by the node's "path" value, with the
  // variables substituted.
  std::string file_path(const std::string& node);
  std::string file_path(const std::string& node, const StrMap& variables);

  // ---- texts

  // The element's text (its first character data, trimmed) or the
  // attribute's value (untrimmed). A missing text is its own path; with
  // "debug/@create_path_in_language_xml" on it is first created (set_text)
  // and looked up again.
  std::wstring text(const std::string& path);
  // The same with the variables substituted into a text found in the file.
  std::wstring substituted_text(const std::string& path, const WStrMap& variables);
  bool text_exists(const std::string& path) const;
  bool text_attribute_exists(const std::string& node, const std::string& name) const;
  // Writes into the text document in memory only: a missing attribute gets
  // the value (its own name when the value is empty), an existing one is
  // replaced, a missing element is created. Nothing for an empty path.
  void set_text(const std::string& path, const std::wstring& value);
  void remove_text(const std::string& path);
  void remove_text_attribute(const std::string& node, const std::string& name);

 private:
  bool find_text(const std::string& path, std::wstring& out) const;
  template <class T>
  T pair_value(const std::string& node, const char* name);

  bool common_;
  std::string skin_file_;
  std::string text_file_;
  std::map<std::string, std::wstring> values_;
  xml::PugiXmlNodeReader texts_;
  std::string localization_;
  Lark::ResourceManager* resources_;
  std::map<std::string, boost::shared_ptr<Lark::Image>> images_;
  std::map<std::string, boost::shared_ptr<AnimationData>> animation_data_;
  std::map<std::string, boost::shared_ptr<a3d::Animation>> animations_;
  std::map<std::string, boost::shared_ptr<Lark::Font>> fonts_;
};

// Reads up to n integers separated by any one character (parse_ints).
unsigned read_ints(const std::string& text, unsigned n, int* out);

// The skin's cast error. Its text is the cast error's own; the skin file
// that lacks the value (or holds it in a form that is no number), when
// known, is kept beside it so that the player can be told which file is
// at fault.
class SkinValueError : public std::runtime_error {
 public:
  SkinValueError(const std::string& text, const std::string& file) : std::runtime_error(text), file_(file) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// Raises the skin's cast error for the value name at the node path; file
// names the skin file the value was looked for in.
[[noreturn]] void report_cast_error(const std::string& node, const std::string& name,
                                    const std::string& file = std::string());

// The main skin and the common skin, built from the settings of
// skin_settings.h. A new skin is complete before it replaces the old one,
// so a failure leaves the old one in place.
void create_skin(Lark::ResourceManager* resources);
void create_common_skin(Lark::ResourceManager* resources);
// The same, then load_resources (group) on the new skin.
void create_skin(Lark::ResourceManager* resources, const std::string& group);
void create_common_skin(Lark::ResourceManager* resources, const std::string& group);
void destroy_skin();
void destroy_common_skin();
// Null before creation.
Skin* skin();
Skin* common_skin();

}  // namespace nurax::lark
