/*
 * Checks image links, small text files that point an image name at a rectangle of another texture.
 * The tests follow a link's path from start to end: an image path gives the link's own path and
 * folder, the link's text gives a texture and a rect, and folder and texture together give the
 * path to load. Tables of cases drive them, and each case has a name or its input in the failure
 * message.
 */
#include "framework/graphics/image_files/image_link.h"

#include <gtest/gtest.h>

namespace Lark {
namespace {

// A line that cannot be used leaves its field at the default and does not spoil the other lines: a
// rect of three, five or non-numeric values stays Rect(), while the texture beside it is still
// taken. The last line needs no line end.
TEST(ImageLink, ParsesTextureAndRectLines) {
  struct Case {
    const char* name;
    std::string text;
    Rect rect;
    std::string texture;
  };
  const Case cases[] = {
      {"CR LF", "texture=atlas.png\r\nrect=10,20,32,32\r\n", Rect(10, 20, 32, 32), "atlas.png"},
      {"LF alone keeps every character", "texture=atlas.png\nrect=1,2,3,4", Rect(1, 2, 3, 4), "atlas.png"},
      {"spaces after separators", "rect=1, 2, 3, 4\r\n", Rect(1, 2, 3, 4), ""},
      {"three integers", "rect=1,2,3\r\ntexture=a.png", Rect(), "a.png"},
      {"five integers", "rect=1,2,3,4,5\r\n", Rect(), ""},
      {"not a number", "rect=1,x,3,4\r\n", Rect(), ""},
      {"later texture wins", "texture=a.png\r\ntexture=b.png\r\n", Rect(), "b.png"},
      {"lines start in the first column", " texture=a.png\r\nRECT=1,2,3,4\r\n", Rect(), ""},
      {"a CR inside a line stays", "texture=a\rb.png\n", Rect(), "a\rb.png"},
  };
  for (const Case& c : cases) {
    const ImageLink link = ParseImageLink(c.text);
    EXPECT_EQ(link.mRect, c.rect) << c.name;
    EXPECT_EQ(link.mTexture, c.texture) << c.name;
  }
}

TEST(ImageLink, ReadsOnlyTheFirstKilobyte) {
  // The padding leaves 20 characters below the limit. The line feed takes 1 and "texture=" takes
  // 8, so 11 letters remain, a to k, and the value is cut there instead of being dropped.
  const std::string padding(max_image_link_size - 20, '#');
  EXPECT_EQ(ParseImageLink(padding + "\ntexture=abcdefghijklmnopqrstuvwxyz").mTexture, "abcdefghijk");
}

TEST(ImageLink, LinkPathAndFolderOfAnImagePath) {
  struct Case {
    const char* path;
    const char* link;
    const char* folder;
  };
  const Case cases[] = {
      {"images/ball.png", "images/ball.ilnk", "images"},
      {"ball", "ball.ilnk", ""},
      {"img.v2/ball", "img.v2/ball.ilnk", "img.v2"},
      {"a/b.c.png", "a/b.c.ilnk", "a"},
      {"images\\ui\\ball.png", "images\\ui\\ball.ilnk", "images/ui"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImageLinkPath(c.path), c.link) << c.path;
    EXPECT_EQ(ImageLinkFolder(c.path), c.folder) << c.path;
  }
}

// Each leading ".." removes one folder of the link's own: from images/ui two lead to the root of
// the data and a third gives nullopt. A ".." after a name is refused even where the sum would stay
// inside, as with sub\..\..\x.png. A folder that itself begins with ".." or "/" gives no further
// room to climb.
TEST(ImageLink, TexturePathsStayInsideTheData) {
  struct Case {
    const char* folder;
    const char* texture;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"images", "atlas.png", "images/atlas.png"},
      {"", "atlas.png", "atlas.png"},
      {"images/ui", "..\\shared\\atlas.png", "images/shared/atlas.png"},
      {"images/ui", "../shared/atlas.png", "images/shared/atlas.png"},
      {"images/ui", "..\\..\\atlas.png", "atlas.png"},
      {"images", "a..\\b.png", "images/a../b.png"},  // only leading groups climb
      {"images", "", "images/"},                     // names the folder: its load fails
      {"images/ui", "..\\..\\..\\atlas.png", std::nullopt},
      {"", "..\\atlas.png", std::nullopt},
      {"images", "sub\\..\\..\\x.png", std::nullopt},
      {"images", "/etc/passwd", std::nullopt},
      {"images", "\\etc\\passwd", std::nullopt},
      {"images", "C:\\atlas.png", std::nullopt},
      {"../data", "..\\..\\atlas.png", std::nullopt},
      {"/data", "..\\..\\atlas.png", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveLinkTexture(c.folder, c.texture), c.path) << c.folder << " " << c.texture;
}

}  // namespace
}  // namespace Lark
