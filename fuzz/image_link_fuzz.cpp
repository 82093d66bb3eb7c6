// ".ilnk" image links over arbitrary bytes: each input is the link of an
// image in a folder of the process, asked of an emptied atlas registry, so
// that the link is read, its texture path resolved and, when it names one,
// its atlas loaded and viewed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/graphics/image_files/atlas_registry.h"
#include "framework/graphics/memory_image.h"
#include "fuzz_input_file.h"

namespace {

// A folder holding "ui/ball.ilnk" and a 4 x 4 atlas "atlas.tga" that links
// may name.
class LinkFolder {
 public:
  LinkFolder() {
    char name[] = "/tmp/nurax-fuzz-ilnk-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    mFolder = name;
    ::mkdir((mFolder + "/ui").c_str(), 0700);
    std::string tga(18, '\0');
    tga[12] = 4;
    tga[14] = 4;
    tga[16] = 32;
    tga += std::string(64, '\x7F');
    Write(mFolder + "/atlas.tga", reinterpret_cast<const std::uint8_t*>(tga.data()), tga.size());
  }
  ~LinkFolder() {
    std::remove(Link().c_str());
    std::remove((mFolder + "/atlas.tga").c_str());
    ::rmdir((mFolder + "/ui").c_str());
    ::rmdir(mFolder.c_str());
  }
  LinkFolder(const LinkFolder&) = delete;
  LinkFolder& operator=(const LinkFolder&) = delete;

  static bool Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
  }
  std::string Link() const { return mFolder + "/ui/ball.ilnk"; }
  std::string Image() const { return mFolder + "/ui/ball.png"; }

 private:
  std::string mFolder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const LinkFolder folder;
  if (!LinkFolder::Write(folder.Link(), data, size)) return 0;
  Lark::AtlasRegistry::Clear();
  const boost::shared_ptr<Lark::MemoryImage> view = Lark::AtlasRegistry::GetImage(folder.Image(), true);
  if (view && (view->mParent == nullptr || view->GetWidth() <= 0 || view->GetHeight() <= 0)) std::abort();
  return 0;
}
