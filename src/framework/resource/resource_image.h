// Lark::ResourceImage: an image file served as a "lark::image" resource of
// the group resource manager (one object per path, shared by every user),
// reloaded in place when its file or alpha companion changes.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/resource/resource_file_watch.h"
#include "resources/resource.h"
#include "resources/resource_loader.h"

namespace Lark {

class Image;

class ResourceImage : public nurax::resources::Resource {
 public:
  static constexpr const char* TypeName = "lark::image";

  // id is the image path: a view of its atlas when it has an image link,
  // else the file read (with its alpha companion); no image when neither.
  ResourceImage(const std::string& id, const std::string& extra);

  std::uint32_t memory_size() const override;
  bool is_empty() const override { return !mImage; }
  bool is_data_in_use() const override { return !mImage || mImage.use_count() > 1; }
  void reload_if_changed() override;
  // Reads the file again into the same image object; a file that does not
  // read leaves the image as it was. Views are never reloaded.
  virtual void Reload();

  const boost::shared_ptr<Image>& GetImage() const { return mImage; }

 private:
  boost::shared_ptr<Image> mImage;
  ResourceFileWatch mImageWatch;
  ResourceFileWatch mAlphaWatch;
};

class ResourceImageLoader : public nurax::resources::ResourceLoader {
 public:
  std::shared_ptr<nurax::resources::Resource> create(const std::string& id, const std::string& extra) override {
    return std::make_shared<ResourceImage>(id, extra);
  }
};

// The colour that images built from an alpha file alone get while they are
// loaded on this thread (the manifest's "alphacolor"); loader threads keep
// their own.
class ScopedImageAlphaColor {
 public:
  explicit ScopedImageAlphaColor(std::uint32_t color);
  ScopedImageAlphaColor(const ScopedImageAlphaColor&) = delete;
  ScopedImageAlphaColor& operator=(const ScopedImageAlphaColor&) = delete;
  ~ScopedImageAlphaColor();

  static std::uint32_t Current();

 private:
  std::uint32_t mPrevious;
};

}  // namespace Lark
