// Lark::ResourceManager: reads the resource manifest (images, sounds and
// fonts named by id in groups) and loads, hands out and frees them by group
// or by id. It keeps only its first error; only the getters throw.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/graphics/anim_info.h"

namespace Lark {

class Font;
class Image;
class LarkAppBase;
class SoundManager;
class XMLElement;
class XMLParser;

// Group names compare without regard to case.
struct GroupNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

class ResourceManager {
 public:
  enum ResType : int { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

  struct BaseRes {
    BaseRes() = default;
    BaseRes(const BaseRes&) = delete;
    BaseRes& operator=(const BaseRes&) = delete;
    virtual ~BaseRes() = default;
    // Frees what the record loaded.
    virtual void DeleteResource() {}

    int mType = ResType_Image;
    std::string mId;
    std::string mResGroup;
    std::string mPath;
    std::map<std::wstring, std::wstring> mXMLAttributes;
    bool mFromProgram = false;  // "!program": the program supplies the object
  };

  struct ImageRes : BaseRes {
    ImageRes() { mType = ResType_Image; }
    void DeleteResource() override { mImage.reset(); }

    boost::shared_ptr<Image> mImage;
    std::string mAlphaImage;
    std::string mAlphaGridImage;
    std::string mVariant;
    bool mPalletize = true;
    bool mA4R4G4B4 = false;
    bool mA8R8G8B8 = false;
    bool mMinimizeSubdivisions = false;
    bool mPurgeBits = false;
    std::int32_t mRows = 1;
    std::int32_t mCols = 1;
    std::uint32_t mAlphaColor = 0xFFFFFF;
    AnimInfo mAnimInfo;
  };

  struct SoundRes : BaseRes {
    explicit SoundRes(ResourceManager* manager) : mManager(manager) { mType = ResType_Sound; }
    void DeleteResource() override;

    ResourceManager* mManager;
    std::int32_t mSoundId = -1;
    double mVolume = -1;
    std::int32_t mPanning = 0;
  };

  struct FontRes : BaseRes {
    FontRes() { mType = ResType_Font; }
    void DeleteResource() override {
      mFont.reset();
      mImage.reset();
    }

    boost::shared_ptr<Font> mFont;
    boost::shared_ptr<Image> mImage;  // never set by the manager
    std::string mImagePath;
    std::string mTags;
    bool mSysFont = false;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mShadow = false;
    std::int32_t mSize = -1;
  };

  using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
  using ResList = std::vector<BaseRes*>;
  using ResGroupMap = std::map<std::string, ResList, GroupNameLess>;

  // app may be null: then no image loads.
  explicit ResourceManager(LarkAppBase* app);
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // The virtual operations, in the order of the original's table. The
  // element's parser takes the record (ParseCommonResource deletes it when
  // it fails).
  virtual bool ParseCommonResource(const XMLElement& element, BaseRes* res, ResMap& table);
  virtual bool ParseSoundResource(const XMLElement& element);
  virtual bool ParseImageResource(const XMLElement& element);
  virtual bool ParseFontResource(const XMLElement& element);
  virtual bool ParseSetDefaults(const XMLElement& element);
  virtual bool ParseResources();
  virtual void DeleteResources(const std::string& group);
  virtual void DeleteMap(ResMap& table, const std::string& group);
  // Every record of every group lets go of what it loaded (the records stay,
  // and no group counts as loaded): for an owner that shuts down the store
  // the data came from before this manager ends.
  void DeleteAllResources();
  virtual bool DoLoadImage(ImageRes* res);
  virtual bool DoLoadFont(FontRes* res);
  virtual bool DoLoadSound(SoundRes* res);
  virtual ~ResourceManager();
  virtual bool LoadNextResource();
  virtual void ResourceLoadedHook(BaseRes* /*res*/) {}
  virtual void StartLoadResources(const std::string& group);
  virtual void MarkGroupLoaded(const std::string& group);
  virtual bool LoadResources(const std::string& group);
  virtual boost::shared_ptr<Image> GetImageThrow(const std::string& id);
  virtual int GetSoundThrow(const std::string& id);
  virtual boost::shared_ptr<Font> GetFontThrow(const std::string& id);

  // Reads a manifest; records accumulate over several files. True when no
  // error is recorded (an earlier one counts too).
  bool ParseResourcesFile(const std::string& fileName);
  bool DoParseResources();
  // Records the first error, with the manifest's line and file while one is
  // read; always false.
  bool Fail(const std::string& text);
  const std::string& GetErrorText() const { return mError; }
  bool HadError() const { return mHasFailed; }

  bool IsGroupLoaded(const std::string& group) const;
  // The records of the group that do not come from the program; every
  // record for an empty name.
  int GetNumResources(const std::string& group) const;

  // The object of the id, loaded first when needed; empty when no record
  // has the id, it comes from the program, or the load fails.
  boost::shared_ptr<Image> LoadImage(const std::string& id);
  boost::shared_ptr<Font> LoadFont(const std::string& id);
  // The object as it is, without loading.
  boost::shared_ptr<Image> GetImage(const std::string& id) const;
  boost::shared_ptr<Font> GetFont(const std::string& id) const;

  const ResMap& GetImageMap() const { return mImageMap; }
  const ResMap& GetSoundMap() const { return mSoundMap; }
  const ResMap& GetFontMap() const { return mFontMap; }
  const std::string& GetCurrentGroup() const { return mCurResGroup; }

 protected:
  // Lets a stepwise loader go on after a failed record.
  void ClearError();

  LarkAppBase* mApp;

 private:
  // The element's path attribute made a data path: the default path before
  // it, checked to stay inside the data; false (recorded) when it does not.
  bool DataPath(const std::string& value, std::string& out);
  // Takes a record that failed after ParseCommonResource out of its table
  // and the current group list again.
  void RemoveRecord(const BaseRes* res, ResMap& table);
  // The application's sound manager; null without one.
  SoundManager* Sounds() const;
  void ApplyAlphaImage(ImageRes* res, Image& image);
  void ApplyAlphaGrid(ImageRes* res, Image& image);

  ResMap mImageMap;
  ResMap mSoundMap;
  ResMap mFontMap;
  std::unique_ptr<XMLParser> mXMLParser;
  std::string mError;
  bool mHasFailed = false;
  std::string mCurResGroup;
  std::string mDefaultPath;
  std::string mDefaultIdPrefix;
  ResGroupMap mResGroupMap;
  ResList* mCurResGroupList = nullptr;
  std::size_t mCurResGroupListPos = 0;
  std::set<std::string, GroupNameLess> mLoadedGroups;
  std::map<std::string, int> mGroupLoadCounts;
};

}  // namespace Lark
