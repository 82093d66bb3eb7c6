// Lark::ResourceFont: an image font's descriptor served as a "lark::font"
// resource of the group resource manager, read again when the file changes.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/resource/resource_file_watch.h"
#include "resources/resource.h"
#include "resources/resource_loader.h"

namespace Lark {

class ImageFont;

class ResourceFont : public nurax::resources::Resource {
 public:
  static constexpr const char* TypeName = "lark::font";

  // id is the descriptor path; no font when the file does not exist.
  ResourceFont(const std::string& id, const std::string& extra);
  ~ResourceFont() override;

  std::uint32_t memory_size() const override;
  bool is_empty() const override { return !mFont; }
  bool is_data_in_use() const override { return mFont.use_count() > 1; }
  void reload_if_changed() override { mWatch.Check(); }
  void Reload();

  const boost::shared_ptr<ImageFont>& GetFont() const { return mFont; }

 private:
  boost::shared_ptr<ImageFont> mFont;
  ResourceFileWatch mWatch;
};

class ResourceFontLoader : public nurax::resources::ResourceLoader {
 public:
  std::shared_ptr<nurax::resources::Resource> create(const std::string& id, const std::string& extra) override {
    return std::make_shared<ResourceFont>(id, extra);
  }
};

}  // namespace Lark
