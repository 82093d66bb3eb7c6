// The part of the application object that pictures and fonts call: the
// register of memory images, the clamp table of additive drawing and the
// fatal-error popup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Lark {

class MemoryImage;
class TextureDataOwner;

class AppHooks {
 public:
  // Becomes the process's application object.
  AppHooks();
  AppHooks(const AppHooks&) = delete;
  AppHooks& operator=(const AppHooks&) = delete;
  // Stops being the process's application object; images still registered
  // forget it.
  virtual ~AppHooks();

  // The process's application object, which images made without one use;
  // null when none exists.
  static AppHooks* Current();

  void AddMemoryImage(MemoryImage* image);
  // Also drops the image's textures when a Direct3D interface exists.
  void RemoveMemoryImage(MemoryImage* image);
  void DropImageTextures(MemoryImage* image);
  // ReInit, DeleteNativeBuffers and DeleteCachesAndTextures on every
  // registered image.
  void ReInitImages();
  void DeleteNativeImageData();
  void DeleteExtraImageData();
  std::size_t GetMemoryImageCount() const;
  // The registered images in the register's order; the caller holds
  // GetImagesLock while it uses them.
  std::vector<MemoryImage*> GetMemoryImages() const;
  // The register's lock, which the Direct3D interface takes as its own.
  std::recursive_mutex& GetImagesLock() const { return mImagesLock; }

  // The owner of the images' texture data (null: none).
  void SetD3DInterface(TextureDataOwner* d3d);
  TextureDataOwner* GetD3DInterface() const { return mD3DInterface; }

  // Shows the text as a fatal error and returns; the program goes on. This
  // base writes it to the log.
  virtual void PopupFatalError(const std::string& text);

  // Entry i is min(i, 255): the sum of two channel values clamped at 255.
  std::array<std::uint8_t, 512> mClampTable;

 private:
  // Re-entrant like the Direct3D interface's lock it stands for: a
  // registered image's work may create or drop images.
  mutable std::recursive_mutex mImagesLock;
  std::set<MemoryImage*> mMemoryImages;
  TextureDataOwner* mD3DInterface = nullptr;
};

}  // namespace Lark
