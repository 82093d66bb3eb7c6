/*
 * Turns manifest XML into records and keeps them by id in three tables (images, sounds, fonts)
 * that own them, while each group's list holds plain pointers to the same records.
 * ParseResourcesFile opens the parser and checks the root tag, DoParseResources walks the
 * sections, and ParseResources hands each element to its own parser. The image, sound and font
 * parsers first go through ParseCommonResource, which files the record under the current group.
 * Errors go through Fail, and its false return unwinds the parse. Default path, id prefix and
 * error state are members, so they carry over from one file to the next.
 */
#include "framework/resource/resource_manager.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

#include "config/xml_parser.h"
#include "foundation/files/data_path.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/path_functions.h"
#include "framework/app/string_conversion.h"
#include "framework/resource/manifest_numbers.h"
#include "framework/sound/sound_manager.h"

namespace Lark {
namespace {

// Manifests may be read by several managers at once; the records' common
// part is read one at a time, as the original did.
std::mutex& CommonResourceLock() {
  // A function-local static is built on first use, and the language makes that safe when several
  // threads arrive together.
  static std::mutex lock;
  return lock;
}

bool HasAttribute(const XMLElement& element, const wchar_t* name) { return element.mAttributes.contains(name); }

// A missing attribute reads as an empty string, so callers that must tell absent from empty ask
// HasAttribute first.
std::string Attribute(const XMLElement& element, const wchar_t* name) {
  const auto found = element.mAttributes.find(name);
  return found == element.mAttributes.end() ? std::string() : WStringToString(found->second);
}

std::string Lowered(std::string text) {
  // tolower is undefined for negative values other than EOF, hence the step through unsigned char
  // for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A default path or id prefix loses one trailing separator.
std::string WithoutTrailingSeparator(std::string text) {
  // "images/" becomes "images", but "images//" keeps one separator and becomes "images/".
  if (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  return text;
}

}  // namespace

// "Menu" and "MENU" are equivalent under this order, so they share one entry in the group map and
// in the loaded set.
bool GroupNameLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

void ResourceManager::SoundRes::DeleteResource() {
  // An id of -1 means nothing is held. Setting it back to -1 makes a second call do nothing and
  // lets LoadNextResource load the sound again.
  SoundManager* sounds = mManager != nullptr ? mManager->Sounds() : nullptr;
  if (mSoundId != -1 && sounds != nullptr) sounds->ReleaseSound(static_cast<unsigned>(mSoundId));
  mSoundId = -1;
}

ResourceManager::ResourceManager(LarkAppBase* app) : mApp(app) {}

ResourceManager::~ResourceManager() {
  // Must come before the tables are cleared: destroying a SoundRes does not release its sound id,
  // DeleteResource does, and it needs this manager to reach the sound manager.
  DeleteAllResources();
  for (ResMap* table : {&mImageMap, &mSoundMap, &mFontMap}) table->clear();
}

void ResourceManager::DeleteAllResources() {
  for (ResMap* table : {&mImageMap, &mSoundMap, &mFontMap}) {
    for (auto& [id, res] : *table) res->DeleteResource();
  }
  // Without forgetting the loaded groups, the next LoadResources would return early and leave the
  // emptied records unloaded.
  mLoadedGroups.clear();
  mGroupLoadCounts.clear();
}

bool ResourceManager::Fail(const std::string& text) {
  // Later errors are usually consequences of the first, so they are dropped until ClearError runs.
  // The constant false lets callers write "return Fail(...)".
  if (mHasFailed) return false;
  mHasFailed = true;
  mError = text;
  if (mXMLParser) {
    if (mXMLParser->mLineNum > 0) mError += " on Line " + std::to_string(mXMLParser->mLineNum);
    if (!mXMLParser->mFileName.empty()) mError += " in File '" + mXMLParser->mFileName + "'";
  }
  return false;
}

SoundManager* ResourceManager::Sounds() const {
  // The cast gives null when the application holds another kind of sound manager or none, so
  // callers test for null.
  return mApp != nullptr ? dynamic_cast<SoundManager*>(mApp->mSoundManager.get()) : nullptr;
}

void ResourceManager::ClearError() {
  mError.clear();
  mHasFailed = false;
}

bool ResourceManager::ParseResourcesFile(const std::string& fileName) {
  mXMLParser = std::make_unique<XMLParser>();
  // No early return here: the parse goes on to the cleanup below, and as the first error wins this
  // text outlasts what the checks further down record.
  if (!mXMLParser->OpenFile(fileName)) Fail("Resource file not found: " + fileName);
  XMLElement element;
  bool found = false;
  // Skips whatever stands before the first start tag, such as comments or the XML declaration.
  while (!found && mXMLParser->NextElement(&element)) {
    found = element.mType == XMLElement::TYPE_START;
  }
  if (mXMLParser->mHasFailed) {
    Fail(WStringToString(mXMLParser->mErrorText));
  } else if (!found || element.mValue != L"ResourceManifest") {
    Fail("Expecting ResourceManifest tag");
  }
  // Runs after a failure too, because it drops the parser and turns the error state into the
  // result.
  return DoParseResources();
}

bool ResourceManager::DoParseResources() {
  if (!mXMLParser->mHasFailed) {
    XMLElement element;
    while (mXMLParser->NextElement(&element)) {
      if (element.mType == XMLElement::TYPE_START) {
        if (element.mValue != L"Resources") {
          Fail("Invalid Section '" + WStringToString(element.mValue) + "'");
          break;
        }
        mCurResGroup = Attribute(element, L"id");
        // Map entries do not move when others are added, so this pointer stays good while further
        // groups appear. A group named again, in this file or a later one, goes on filling the
        // same list.
        mCurResGroupList = &mResGroupMap[mCurResGroup];
        if (mCurResGroup.empty()) {
          Fail("No id specified.");
          break;
        }
        if (!ParseResources()) break;
      } else if (element.mType == XMLElement::TYPE_TEXT) {
        Fail("Element Not Expected '" + WStringToString(element.mValue) + "'");
        break;
      }
    }
  }
  // NextElement returns false both at the end of input and on a parser error; this tells the two
  // apart. An error already recorded by an element parser is kept.
  if (mXMLParser->mHasFailed) Fail(WStringToString(mXMLParser->mErrorText));
  mXMLParser.reset();
  return !mHasFailed;
}

bool ResourceManager::ParseResources() {
  XMLElement element;
  for (;;) {
    if (!mXMLParser->NextElement(&element)) return false;
    if (element.mType == XMLElement::TYPE_START) {
      bool parsed = false;
      if (element.mValue == L"Image") {
        parsed = ParseImageResource(element);
      } else if (element.mValue == L"Sound") {
        parsed = ParseSoundResource(element);
      } else if (element.mValue == L"Font") {
        parsed = ParseFontResource(element);
      } else if (element.mValue == L"SetDefaults") {
        parsed = ParseSetDefaults(element);
      } else {
        Fail("Invalid Section '" + WStringToString(element.mValue) + "'");
        return false;
      }
      if (!parsed) return false;
      // Comments may stand between the element and its end tag; nothing
      // else may.
      bool read = mXMLParser->NextElement(&element);
      while (read && (element.mType == XMLElement::TYPE_COMMENT || element.mType == XMLElement::TYPE_INSTRUCTION)) {
        read = mXMLParser->NextElement(&element);
      }
      if (!read) return false;
      if (element.mType != XMLElement::TYPE_END) {
        Fail("Unexpected element found.");
        return false;
      }
    } else if (element.mType == XMLElement::TYPE_TEXT) {
      Fail("Element Not Expected '" + WStringToString(element.mValue) + "'");
      return false;
    } else if (element.mType == XMLElement::TYPE_END) {
      // The end tags of the child elements are consumed above, so an end tag seen here closes the
      // section itself.
      return true;
    }
  }
}

bool ResourceManager::DataPath(const std::string& value, std::string& out) {
  // The default path already ends in a separator when set: "images/" and "logo" give
  // "images/logo". The check runs on the joined path, so neither part can lead out of the data
  // unnoticed.
  const std::string joined = mDefaultPath + value;
  const std::optional<std::string> resolved = nurax::resolve_data_path("", joined);
  if (!resolved) return Fail("Path outside the data: " + joined);
  out = *resolved;
  return true;
}

bool ResourceManager::ParseCommonResource(const XMLElement& element, BaseRes* res, ResMap& table) {
  // Takes ownership at once, so every early return deletes the record. After a false result the
  // caller must not touch its pointer.
  std::unique_ptr<BaseRes> owned(res);
  const std::lock_guard<std::mutex> lock(CommonResourceLock());
  const std::string path = Attribute(element, L"path");
  if (path.empty()) return Fail("No path specified.");
  res->mXMLAttributes = {element.mAttributes.begin(), element.mAttributes.end()};
  res->mFromProgram = false;
  // Paths starting with '!' are not files: they skip the default path and the data check.
  // "!program" marks an object the program supplies, which the loaders pass over.
  if (path[0] == '!') {
    res->mPath = path;
    res->mFromProgram = path == "!program";
  } else if (!DataPath(path, res->mPath)) {
    return false;
  }
  // With prefix "IMG_" and id "LOGO" the record becomes "IMG_LOGO". Without an id attribute the
  // name comes from the finished path, so mPath must be set first.
  res->mId =
      mDefaultIdPrefix + (HasAttribute(element, L"id") ? Attribute(element, L"id") : GetFileName(res->mPath, true));
  res->mResGroup = mCurResGroup;
  // On a duplicate id the earlier record stays and the new one is destroyed, whether or not
  // emplace had already moved it.
  if (!table.emplace(res->mId, std::move(owned)).second) return Fail("Resource already defined.");
  // Just a pointer; the table owns the record. It stays valid because freeing a resource empties
  // the record without removing it.
  mCurResGroupList->push_back(res);
  return true;
}

void ResourceManager::RemoveRecord(const BaseRes* res, ResMap& table) {
  // The list goes first, since erasing from the table destroys the record and would leave a
  // dangling pointer in the group.
  std::erase(*mCurResGroupList, res);
  table.erase(res->mId);
}

bool ResourceManager::ParseSoundResource(const XMLElement& element) {
  auto* res = new SoundRes(this);
  if (!ParseCommonResource(element, res, mSoundMap)) return false;
  // A volume below 0 tells DoLoadSound to leave the base volume alone, as a pan of 0 does for the
  // panning.
  if (!ManifestDouble(Attribute(element, L"volume"), res->mVolume)) res->mVolume = -1;
  if (!ManifestSignedInt(Attribute(element, L"pan"), res->mPanning)) res->mPanning = 0;
  return true;
}

bool ResourceManager::ParseImageResource(const XMLElement& element) {
  auto* res = new ImageRes;
  if (!ParseCommonResource(element, res, mImageMap)) return false;
  // The record is already filed by now, so from here on a failure has to undo that with
  // RemoveRecord.
  if (HasAttribute(element, L"alphaimage") && !DataPath(Attribute(element, L"alphaimage"), res->mAlphaImage)) {
    RemoveRecord(res, mImageMap);
    return false;
  }
  if (HasAttribute(element, L"alphagrid") && !DataPath(Attribute(element, L"alphagrid"), res->mAlphaGridImage)) {
    RemoveRecord(res, mImageMap);
    return false;
  }
  if (HasAttribute(element, L"alphacolor") && !ManifestHex(Attribute(element, L"alphacolor"), res->mAlphaColor)) {
    res->mAlphaColor = 0xFFFFFF;
  }
  res->mVariant = Attribute(element, L"variant");
  // These flags go by presence, not value: a8r8g8b8="0" still switches the flag on.
  res->mPalletize = !HasAttribute(element, L"noalpha");
  res->mA4R4G4B4 = HasAttribute(element, L"a4r4g4b4");
  res->mA8R8G8B8 = HasAttribute(element, L"a8r8g8b8");
  res->mMinimizeSubdivisions = HasAttribute(element, L"minsubdivide");
  // Copied while parsing, so a later change of mPurgeImages does not reach records already read.
  res->mPurgeBits = mApp != nullptr && mApp->GetResources() != nullptr && mApp->GetResources()->mPurgeImages;
  if (HasAttribute(element, L"rows")) res->mRows = ManifestInt(Attribute(element, L"rows"));
  if (HasAttribute(element, L"cols")) res->mCols = ManifestInt(Attribute(element, L"cols"));

  AnimInfo& anim = res->mAnimInfo;
  const std::string type = Lowered(Attribute(element, L"anim"));
  if (type.empty() || type == "none") {
    anim.mAnimType = 0;
  } else if (type == "once") {
    anim.mAnimType = 1;
  } else if (type == "loop") {
    anim.mAnimType = 3;
  } else if (type == "pingpong") {
    anim.mAnimType = 2;
  } else {
    Fail("Invalid animation type.");
    RemoveRecord(res, mImageMap);
    return false;
  }
  if (anim.mAnimType != 0) {
    std::int32_t beginDelay = 0;
    std::int32_t endDelay = 0;
    if (HasAttribute(element, L"framedelay")) anim.mFrameDelay = ManifestInt(Attribute(element, L"framedelay"));
    if (HasAttribute(element, L"begindelay")) beginDelay = ManifestInt(Attribute(element, L"begindelay"));
    if (HasAttribute(element, L"enddelay")) endDelay = ManifestInt(Attribute(element, L"enddelay"));
    if (HasAttribute(element, L"perframedelay")) {
      anim.mPerFrameDelay = ManifestIntList(Attribute(element, L"perframedelay"));
    }
    if (HasAttribute(element, L"framemap")) anim.mFrameMap = ManifestIntList(Attribute(element, L"framemap"));
    // The frame count is the larger of rows and columns: 1 row of 8 columns gives 8 frames. Runs
    // last, once the delays and the frame map are filled in.
    anim.Compute(std::max(res->mRows, res->mCols), beginDelay, endDelay);
  }
  return true;
}

bool ResourceManager::ParseFontResource(const XMLElement& element) {
  auto* res = new FontRes;
  if (!ParseCommonResource(element, res, mFontMap)) return false;
  res->mImagePath = Attribute(element, L"image");
  res->mTags = Attribute(element, L"tags");
  if (res->mPath.starts_with("!sys:")) {
    res->mSysFont = true;
    // "!sys:Name" leaves "Name" after the five-character prefix. An id derived from the path was
    // formed earlier and still comes from the full text.
    res->mPath = res->mPath.substr(5);
    res->mSize = HasAttribute(element, L"size") ? ManifestInt(Attribute(element, L"size")) : -1;
    if (res->mSize < 1) {
      Fail("SysFont needs point size");
      RemoveRecord(res, mFontMap);
      return false;
    }
    res->mBold = HasAttribute(element, L"bold");
    res->mItalic = HasAttribute(element, L"italic");
    res->mUnderline = HasAttribute(element, L"underline");
    res->mShadow = HasAttribute(element, L"shadow");
  }
  return true;
}

bool ResourceManager::ParseSetDefaults(const XMLElement& element) {
  // An attribute that is absent leaves the former default in force. "images" and "images/" both
  // end up as "images/", ready to be put before a path.
  if (HasAttribute(element, L"path")) mDefaultPath = WithoutTrailingSeparator(Attribute(element, L"path")) + "/";
  if (HasAttribute(element, L"idprefix")) mDefaultIdPrefix = WithoutTrailingSeparator(Attribute(element, L"idprefix"));
  return true;
}

}  // namespace Lark
