/*
 * Runs the sample data generator once for the suite and checks its output as the game would use
 * it. The manifest's groups load through the real readers, sounds decode from their files, and
 * scenery pictures named by the level settings are read by path. The last tests look at the output
 * itself: its permissions, and whether a second run gives the same bytes. The tests share one
 * generated folder and must not write to it, since a later test would see the change.
 */
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/app/string_conversion.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/image.h"
#include "framework/graphics/image_files/get_image.h"
#include "framework/resource/resource_test_support.h"
#include "framework/sound/sound_byte_source.h"
#include "framework/sound/wav_reader.h"
#include "pak/pak_test_support.h"
#include "sample_data/sample_data.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

namespace fs = std::filesystem;

// The generated data, made once for the suite in <temp>/data, the layout the
// game reads from its folder.
class SampleData : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    sDir = new nurax::test::TempDir;
    // Made as an installation is, under the usual mask: whatever the
    // generator leaves private is its own doing.
    const mode_t mask = ::umask(022);
    // The subfolder has to be called "data" because the manifest and its paths start with it and
    // are read relative to the temporary folder.
    sMade = sample_data::make_sample_data(sDir->path() / "data");
    ::umask(mask);
  }
  static void TearDownTestSuite() {
    delete sDir;
    sDir = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so a failed generator is reported
  // as such and not as many absent files.
  void SetUp() override { ASSERT_TRUE(sMade); }

  // Maps each regular file's path, relative to the folder, to its bytes. Relative names let two
  // trees with different roots be compared.
  static std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[fs::relative(entry.path(), folder).string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
  }

  // A pointer, so that the folder is made and destroyed with the suite and not with the program's
  // static objects.
  static inline nurax::test::TempDir* sDir = nullptr;
  static inline bool sMade = false;
};

TEST_F(SampleData, EveryResourceOfTheManifestLoadsThroughItsReader) {
  const test::ScopedCurrentFolder folder(sDir->path().string());
  test::ResourceApp app;
  app.Resources().mPurgeImages = false;
  ResourceManager& manifest = app.Manifest();
  ASSERT_TRUE(manifest.ParseResourcesFile("data/resources.xml")) << manifest.GetErrorText();
  std::set<std::string> groups;
  for (const auto* table : {&manifest.GetImageMap(), &manifest.GetFontMap()}) {
    // Groups come from the images and fonts alone; the sum below shows whether that misses one.
    for (const auto& [id, res] : *table) groups.insert(res->mResGroup);
  }
  for (const char* group : {"Init", "Common", "menu/game", "menu/main"}) EXPECT_TRUE(groups.contains(group)) << group;
  int counted = 0;
  for (const std::string& group : groups) {
    EXPECT_TRUE(manifest.LoadResources(group)) << group << ": " << manifest.GetErrorText();
    counted += manifest.GetNumResources(group);
  }
  // The empty name counts every record, so a group holding nothing but sounds, or a "!program"
  // image, would make the two numbers differ.
  EXPECT_EQ(counted, manifest.GetNumResources(""));

  for (const auto& [id, res] : manifest.GetImageMap()) {
    const boost::shared_ptr<Image> image = manifest.GetImageThrow(id);
    EXPECT_GT(image->mWidth, 0) << id;
  }
  for (const auto& [id, res] : manifest.GetFontMap()) {
    const boost::shared_ptr<Font> font = manifest.GetFontThrow(id);
    // A width above zero shows that the font has glyphs for the text. A letter it lacks would add
    // nothing.
    EXPECT_GT(font->StringWidth(L"Score 2026"), 0) << id;
    // Players' names and texts in other languages: Latin-1 and Cyrillic.
    for (const wchar_t* letter : {L"ë", L"é", L"ß", L"Ж", L"ї", L"Ґ"}) {
      EXPECT_GT(font->StringWidth(letter), 0) << id << " " << WStringToString(letter);
    }
  }
  // Sounds are played by file name: each decodes through the WAV reader.
  int sounds = 0;
  for (const auto& entry : fs::directory_iterator("data/sounds")) {
    // Gives names such as "data/sounds/x.wav". The iterator's relative paths resolve against the
    // current folder, which has to be the temporary one here.
    const std::string name = fs::relative(entry.path(), sDir->path()).string();
    PakSoundFile file(name);
    ASSERT_TRUE(file.Open()) << name;
    std::vector<std::uint8_t> pcm;
    // The reader asks for room once it knows the size, and writes the samples into the returned
    // buffer. pcm is declared outside so that it outlives the call.
    const auto sink = [&](const SoundFormat&, std::uint32_t bytes) {
      pcm.resize(bytes);
      return pcm.data();
    };
    EXPECT_TRUE(ReadWavSound(
        file, sink, [](const std::string&, const PakFileTime&) { return true; }, name))
        << name;
    EXPECT_GT(pcm.size(), 100u) << name;
    ++sounds;
  }
  EXPECT_GT(sounds, 18);

  // A piece turns through its cels; the image fonts come from DejaVu.
  const boost::shared_ptr<Image> red = manifest.GetImageThrow("ball-red");
  EXPECT_EQ(red->mNumCols, 16);
  EXPECT_NE(dynamic_cast<ImageFont*>(manifest.GetFontThrow("menu/buttons/big/font").get()), nullptr);
  EXPECT_NE(dynamic_cast<ImageFont*>(manifest.GetFontThrow("DebugFont").get()), nullptr);
  for (const char* id : {"anim_butterfly", "anim_dust", "anim_eagle", "anim_portal", "anim_snow"}) {
    EXPECT_GT(manifest.GetImageThrow(id)->mNumCols, 1) << id;
  }
  for (const std::string& group : groups) manifest.DeleteResources(group);
}

// Backgrounds and sprites are named by the sub-levels' graphics settings and
// read by path, outside the manifest.
TEST_F(SampleData, EverySceneryPictureOfTheGraphicsSettingsLoads) {
  // A set, since several levels may name the same picture.
  std::set<std::string> pictures;
  for (const auto& entry : fs::directory_iterator(nurax::test::source_dir() / "data/levels-xml/GraphicsSettings")) {
    std::ifstream in(entry.path());
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The leading space is part of the search text: it keeps ' id="' from matching the end of a
    // longer attribute name.
    for (const auto& [attribute, folder] : {std::pair{std::string(" background-image=\""), "Gui/Backgrounds/"},
                                            std::pair{std::string(" id=\""), "Gui/Sprites/"}}) {
      for (auto at = text.find(attribute); at != std::string::npos; at = text.find(attribute, at + 1)) {
        const auto start = at + attribute.size();
        // The value runs up to the next quote: ' id="cloud.png"' gives "cloud.png", which becomes
        // "Gui/Sprites/cloud.png".
        const std::string value = text.substr(start, text.find('"', start) - start);
        // Animated sprites name manifest images, not files.
        if (value.ends_with(".png") || value.ends_with(".jpg")) pictures.insert(folder + value);
      }
    }
  }
  // Without this floor a search that found nothing would pass, because the loop below would have
  // no turns.
  ASSERT_GE(pictures.size(), 9u + 12u);
  for (const std::string& picture : pictures) {
    const std::unique_ptr<ImageLib::Image> image = ImageLib::GetImage((sDir->path() / "data" / picture).string());
    ASSERT_NE(image, nullptr) << picture;
    if (picture.starts_with("Gui/Backgrounds/")) {
      EXPECT_EQ(image->mWidth, 800) << picture;
      EXPECT_EQ(image->mHeight, 600) << picture;
    }
  }
}

// Every user who may run the game reads its data; only the per-user
// folders are the owner's alone.
TEST_F(SampleData, EveryFolderAndFileIsReadableByAll) {
  const fs::path data = sDir->path() / "data";
  // The recursive iterator does not list the folder it starts from, so that one is added by hand.
  std::vector<fs::path> entries{data};
  for (const auto& entry : fs::recursive_directory_iterator(data)) entries.push_back(entry.path());
  for (const fs::path& path : entries) {
    // Looks at the entry itself and does not follow a symbolic link to its target.
    const fs::perms perms = fs::symlink_status(path).permissions();
    const bool folder = fs::is_directory(fs::symlink_status(path));
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // A folder also needs the execute bits, without which its files cannot be opened: 0555 for
    // folders, 0444 for files. Further bits, such as the owner's write bit, are allowed.
    const fs::perms needed =
        folder ? readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec : readable;
    EXPECT_EQ(perms & needed, needed) << fs::relative(path, sDir->path()).string() << std::oct << " mode "
                                      << static_cast<unsigned>(perms);
  }
}

TEST_F(SampleData, TwoRunsWriteTheSameBytes) {
  const nurax::test::TempDir again;
  ASSERT_TRUE(sample_data::make_sample_data(again.path()));
  const auto first = Files(sDir->path() / "data");
  const auto second = Files(again.path());
  // Equal counts, together with finding each first name in the second run, prove that both runs
  // wrote the same set of files.
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    const auto other = second.find(name);
    ASSERT_NE(other, second.end()) << name;
    // Compared inside EXPECT_TRUE so that a failure prints the file's name and not its binary
    // content.
    EXPECT_TRUE(other->second == bytes) << name;
  }
}

}  // namespace
}  // namespace Lark
