// A started group resource manager with fake "image" and "font" loaders, its
// "grm.dat" in a fresh folder and the main log captured.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/log_capture.h"
#include "resources/fake_resources.h"
#include "resources/group_resource_manager.h"
#include "testkit/temp_dir.h"

namespace nurax::resources::test {

class StartedManager : public ::testing::Test {
 protected:
  // Tests that set up the loaders or the file first call start themselves.
  void start(std::int32_t loader_threads = 4) {
    grm.set_loader_thread_count(loader_threads);
    grm.start(grm_path(), "", 0);
    // The application registers its loaders after start.
    grm.register_loader("image", images);
    grm.register_loader("font", fonts);
  }
  // A test that failed half-way must not leave a loader in the gate.
  void TearDown() override {
    gate.open();
    grm.shutdown();
  }

  std::string grm_path() const { return dir / "grm.dat"; }
  // The keys of a group's descriptors.
  std::set<std::string> keys_of(const std::string& group) const {
    std::set<std::string> keys;
    if (auto found = grm.find_group(group)) {
      for (const ResourceDescriptor& descriptor : found->descriptors()) keys.insert(descriptor.key());
    }
    return keys;
  }

  nurax::test::LogCapture log{nurax::test::log_everything};
  nurax::test::TempDir dir;
  Gate gate;
  std::shared_ptr<FakeLoader> images = std::make_shared<FakeLoader>();
  std::shared_ptr<FakeLoader> fonts = std::make_shared<FakeLoader>();
  GroupResourceManager grm;
};

}  // namespace nurax::resources::test
