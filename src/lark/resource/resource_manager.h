// nurax::lark::ResourceManager: the framework resource manager with loading
// one record per call, for loading screens that draw their progress, and
// sounds taken from the language's folder when a file is there.
#pragma once

#include <functional>
#include <string>

#include "framework/resource/resource_manager.h"

namespace nurax::lark {

class ResourceManager : public Lark::ResourceManager {
 public:
  using ModeQuery = std::function<bool()>;
  using PathMap = std::function<std::string(const std::string& path)>;

  explicit ResourceManager(Lark::LarkAppBase* app);
  ~ResourceManager() override;

  bool DoLoadImage(ImageRes* res) override;
  bool DoLoadFont(FontRes* res) override;
  bool DoLoadSound(SoundRes* res) override;

  // Clears the error and makes the group current: nothing loaded of its
  // total yet.
  void start_loading(const std::string& group);
  // Loads the next record of the group; false once the group is through
  // (then it is marked loaded). After a failed load it raises "Can't load
  // resources" followed by the error text. In group-resource mode the
  // counts become equal at once.
  bool load_next();
  // After load_next raised: forgets the error and counts the failed record
  // as done, so that the next step goes on with the record after it.
  void skip_failed();
  int loaded_count() const { return loaded_; }
  int total_count() const { return total_; }

  // The skin's resource mode (true: skins take resources from the group
  // resource manager, and this manager loads nothing); false until set.
  void set_group_resource_mode(ModeQuery query) { group_resource_mode_ = std::move(query); }
  // The language's variant of a data path; unchanged until set.
  void set_local_path(PathMap map) { local_path_ = std::move(map); }

 private:
  int total_ = 0;
  int loaded_ = 0;
  ModeQuery group_resource_mode_;
  PathMap local_path_;
};

// Whether the file exists on the disk (a name without extension stands for
// any extension) or in the archive.
[[nodiscard]] bool localized_file_exists(const std::string& path);

}  // namespace nurax::lark
