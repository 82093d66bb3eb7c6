/*
 * Owns an application's two resource managers and looks up images and fonts by path. The lookups
 * without a manager go from the process's current application to its FrameworkResources, then to
 * the manager held there, and come back empty when a link in that chain is missing. Loaders can be
 * registered only once a manager has been created or set.
 */
#include "framework/resource/framework_resources.h"

#include "framework/app/lark_app_base.h"
#include "framework/graphics/fonts/font_image_loader.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/image.h"
#include "framework/resource/resource_font.h"
#include "framework/resource/resource_image.h"
#include "framework/resource/resource_manager.h"

namespace Lark {
namespace {

// Null when there is no current application or when it is not a LarkAppBase.
const LarkAppBase* CurrentApp() { return dynamic_cast<const LarkAppBase*>(AppHooks::Current()); }

}  // namespace

FrameworkResources::FrameworkResources(LarkAppBase* app) : mFrameworkManager(std::make_unique<ResourceManager>(app)) {}

FrameworkResources::~FrameworkResources() {
  // The installed loader captures this object, so it must go before the object does. The flag
  // keeps an instance that installed nothing from clearing a loader set elsewhere.
  if (mFontImagesInstalled) SetFontImageLoader({});
  // Records hold images of the group manager: gone before it.
  mFrameworkManager.reset();
}

// A manager already in place is kept, so one given through SetResourceManager beforehand stays.
void FrameworkResources::CreateResourceManager() {
  if (!mResourceManager) mResourceManager = std::make_unique<nurax::resources::ResourceManager>();
}

void FrameworkResources::RegisterResourceLoaders() {
  if (!mResourceManager) return;
  // The two loaders go to the manager held at this moment; SetResourceManager does not register
  // them on a later one.
  mResourceManager->register_loader(ResourceImage::TypeName, std::make_shared<ResourceImageLoader>());
  mResourceManager->register_loader(ResourceFont::TypeName, std::make_shared<ResourceFontLoader>());
  // Looks the manager up again at each call, so it follows a replaced manager and returns an empty
  // image after DeleteResourceManager.
  SetFontImageLoader([this](const std::string& path, bool) { return GetImage(path); });
  mFontImagesInstalled = true;
}

void FrameworkResources::DeleteResourceManager() { mResourceManager.reset(); }

boost::shared_ptr<Image> FrameworkResources::GetImage(const std::string& id) {
  return GetImageResource(mResourceManager.get(), id);
}

void FrameworkResources::SetResourceManager(std::unique_ptr<nurax::resources::ResourceManager> manager) {
  mResourceManager = std::move(manager);
}

void FrameworkResources::SetFrameworkManager(std::unique_ptr<ResourceManager> manager) {
  mFrameworkManager = std::move(manager);
}

// The application hands out its resources as AppResources; another implementation of that class
// gives null here.
FrameworkResources* FrameworkResources::Of(const LarkAppBase* app) {
  return app != nullptr ? dynamic_cast<FrameworkResources*>(app->GetResources()) : nullptr;
}

nurax::resources::ResourceManager* FrameworkResources::ResourceManagerOf(const LarkAppBase* app) {
  const FrameworkResources* resources = Of(app);
  return resources != nullptr ? resources->GetResourceManager() : nullptr;
}

bool FrameworkResources::PurgeImages() {
  const LarkAppBase* app = CurrentApp();
  return app == nullptr || app->GetResources() == nullptr || app->GetResources()->mPurgeImages;
}

boost::shared_ptr<Image> GetImageResource(nurax::resources::ResourceManager* manager, const std::string& path) {
  if (manager == nullptr) return {};
  // Keeps the resource alive while the raw pointer below is in use. The returned image has its own
  // reference count and may outlive it.
  const std::shared_ptr<nurax::resources::Resource> held = manager->get(ResourceImage::TypeName, path, "");
  const auto* resource = dynamic_cast<const ResourceImage*>(held.get());
  return resource != nullptr ? resource->GetImage() : boost::shared_ptr<Image>();
}

boost::shared_ptr<Image> GetImageResource(const std::string& path) {
  return GetImageResource(FrameworkResources::ResourceManagerOf(CurrentApp()), path);
}

boost::shared_ptr<Font> GetFontResource(nurax::resources::ResourceManager* manager, const std::string& path) {
  if (manager == nullptr) return {};
  const std::shared_ptr<nurax::resources::Resource> held = manager->get(ResourceFont::TypeName, path, "");
  const auto* resource = dynamic_cast<const ResourceFont*>(held.get());
  // The converted pointer shares its count with the resource's own, so is_data_in_use reports true
  // for as long as a caller keeps the font.
  return resource != nullptr ? boost::shared_ptr<Font>(resource->GetFont()) : boost::shared_ptr<Font>();
}

boost::shared_ptr<Font> GetFontResource(const std::string& path) {
  return GetFontResource(FrameworkResources::ResourceManagerOf(CurrentApp()), path);
}

}  // namespace Lark
