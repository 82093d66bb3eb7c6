// A bench's application with the main skin: property managers in a folder of
// the bench's own, an application over the framework's resources, and the
// skin of data/ in the current folder with its group "Init" loaded.
#pragma once

#include <boost/make_shared.hpp>
#include <filesystem>
#include <memory>

#include "framework/app/lark_app_base.h"
#include "framework/resource/framework_resources.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/property_manager_selecter.h"
#include "resources/group_resource_manager.h"

class SkinnedBenchApp {
 public:
  SkinnedBenchApp() = default;
  SkinnedBenchApp(const SkinnedBenchApp&) = delete;
  SkinnedBenchApp& operator=(const SkinnedBenchApp&) = delete;
  ~SkinnedBenchApp() { stop(); }

  // False when the skin could not be made.
  bool start(const std::filesystem::path& folder) {
    auto selecter = boost::make_shared<nurax::lark::PropertyManagerSelecter>();
    selecter->register_property_manager(nurax::lark::common_property_manager_id, (folder / "properties.xml").string());
    selecter->register_property_manager(nurax::lark::lang_property_manager_id, (folder / "properties_en.xml").string());
    nurax::lark::PropertyManagerSelecter::install(selecter);

    app_ = std::make_unique<Lark::LarkAppBase>();
    auto resources = std::make_unique<Lark::FrameworkResources>(app_.get());
    resources->SetResourceManager(std::make_unique<nurax::resources::GroupResourceManager>());
    app_->SetResources(std::move(resources));
    app_->CreateResourceManager();
    app_->RegisterResourceLoaders();

    nurax::lark::set_localization("en");
    nurax::lark::set_resources_file("data/resources.xml");
    nurax::lark::set_localized_resources_file("");
    nurax::lark::set_skin_file("data/Skin.xml");
    nurax::lark::set_localized_skin_file("data/en.xml");
    nurax::lark::create_skin(resources_().GetFrameworkManager(), "Init");
    return nurax::lark::skin() != nullptr;
  }

  // The skin, the loaders' threads, the application and the property
  // managers go, in that order; again does nothing.
  void stop() {
    if (!app_) return;
    nurax::lark::destroy_skin();
    static_cast<nurax::resources::GroupResourceManager&>(*resources_().GetResourceManager()).shutdown();
    app_.reset();
    nurax::lark::PropertyManagerSelecter::install(nullptr);
  }

 private:
  Lark::FrameworkResources& resources_() { return static_cast<Lark::FrameworkResources&>(*app_->GetResources()); }

  std::unique_ptr<Lark::LarkAppBase> app_;
};
