#include "sample_data.h"

#include <cstdio>

#include "art.h"
#include "manifest.h"
#include "sounds.h"
#include "ways.h"

namespace sample_data {

bool make_sample_data(const std::filesystem::path& folder) {
  Manifest manifest;
  const struct {
    const char* what;
    bool made;
  } steps[] = {
      {"fonts", write_fonts(folder, manifest)},
      {"images", write_images(folder, manifest)},
      {"scenery", write_scenery(folder)},
      {"sounds", write_sounds(folder, manifest)},
      {"ways", write_ways(folder)},
      {"manifest", manifest.write(folder)},
  };
  for (const auto& step : steps) {
    if (!step.made) {
      std::fprintf(stderr, "cannot write the sample %s into %s\n", step.what, folder.string().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace sample_data
