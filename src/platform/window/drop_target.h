// OLE drag and drop of files over SDL's drop events: drop targets registered
// per window, the data object of a drop with its file list (CF_HDROP), and
// the hand-over of SDL's drop events from the message pump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

union SDL_Event;

namespace nurax::platform {

// An interface id, compared whole.
struct InterfaceId {
  DWORD data1 = 0;
  WORD data2 = 0;
  WORD data3 = 0;
  BYTE data4[8] = {};
  bool operator==(const InterfaceId&) const = default;
};

inline constexpr InterfaceId IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr InterfaceId IID_IDataObject{0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr InterfaceId IID_IDropTarget{0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Result codes of these calls (success is 0, S_OK).
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);

inline constexpr UINT CF_HDROP = 15;
inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD TYMED_NULL = 0;
inline constexpr DWORD TYMED_HGLOBAL = 1;
inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;

using POINTL = POINT;

// The names of dropped files. The only global memory handed out here is such
// a list, so a medium's HGLOBAL is an HDROP.
struct DropFiles;
using HDROP = DropFiles*;
using HGLOBAL = HDROP;

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const InterfaceId& id, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct FORMATETC {
  UINT cfFormat = 0;
  void* ptd = nullptr;  // target device: none
  DWORD dwAspect = DVASPECT_CONTENT;
  std::int32_t lindex = -1;
  DWORD tymed = TYMED_NULL;
};

struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  HGLOBAL hGlobal = nullptr;
  IUnknown* pUnkForRelease = nullptr;
};

// The part of the data object that drop targets use.
class IDataObject : public IUnknown {
 public:
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;

 protected:
  ~IDataObject() = default;
};

class IDropTarget : public IUnknown {
 public:
  virtual HRESULT DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD key_state, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) = 0;

 protected:
  ~IDropTarget() = default;
};

// The data object of a drop of files: it gives CF_HDROP in global memory,
// content aspect, and nothing else. Not reference counted: its owner keeps it.
class FileDropData final : public IDataObject {
 public:
  explicit FileDropData(std::vector<std::string> names) : names_(std::move(names)) {}
  ~FileDropData() = default;
  FileDropData(const FileDropData&) = delete;
  FileDropData& operator=(const FileDropData&) = delete;

  HRESULT QueryInterface(const InterfaceId& id, void** object) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // The medium holds a copy of the names until ReleaseStgMedium.
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;

 private:
  std::vector<std::string> names_;
};

// OLE's start and end for the thread; nothing to set up here.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

// Drops on the window go to the target (main thread only, as the windows).
// SDL reports a drop only when it happens, with no point and no moves over
// the window: each drop of files becomes DragEnter then Drop at the mouse
// position, in screen coordinates, with no key state; DragOver and
// DragLeave are never sent. Text drops carry no files and are ignored.
// The target is held (AddRef) until RevokeDragDrop.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
HRESULT RevokeDragDrop(HWND window);
// Marks the window as taking dropped files (WS_EX_ACCEPTFILES); drops reach
// programs only through a registered drop target.
void DragAcceptFiles(HWND window, BOOL accept);

// Index 0xFFFFFFFF: the number of files. Otherwise the length of name index
// without its terminator when buffer is null; else copies at most size - 1
// characters of it, terminated, and returns how many were copied (0 for an
// index out of range).
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
// Frees the medium's memory (or releases its owner) and empties it.
void ReleaseStgMedium(STGMEDIUM* medium);

// For the message pump: takes SDL's drop events (true), freeing their
// texts; a complete drop of files on a registered window adds a message to
// out that delivers it when dispatched.
bool take_drop_event(const SDL_Event& event, DWORD time, std::vector<MSG>& out);

}  // namespace nurax::platform
