/*
 * Checks file drops from the SDL event to the OLE-style call. A fixture window gets a
 * RecordingTarget through RegisterDragDrop, drop_files pushes the SDL begin, file and complete
 * events and pumps messages, and the target then holds a list of the calls it received with the
 * names it read out of the data object. FileDropData is also tested alone, without a window.
 * Registration has to come before the drop, and the target's reference count shows whether the
 * registration still holds it.
 */
#include "platform/window/drop_target.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/mouse.h"
#include "platform/window/requires_display.h"
#include "platform/window/window.h"

namespace nurax::platform {
namespace {

// What a target was told, with the names it read from each data object.
class RecordingTarget final : public IDropTarget {
 public:
  HRESULT QueryInterface(const InterfaceId&, void**) override { return E_NOINTERFACE; }
  // The count starts at 0 and Release deletes nothing, since targets here are locals or fixture
  // members. The number is therefore exactly what the registration holds: 1 while registered, 0
  // after.
  ULONG AddRef() override { return static_cast<ULONG>(++references); }
  ULONG Release() override { return static_cast<ULONG>(--references); }
  HRESULT DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    calls.push_back("enter " + names_of(data));
    points.push_back(point);
    // Runs after the call is recorded but before DragEnter returns, so a test can change the
    // registration in the middle of an enter.
    if (on_enter) on_enter();
    *effect = DROPEFFECT_COPY;
    return 0;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD*) override {
    calls.emplace_back("over");
    return 0;
  }
  HRESULT DragLeave() override {
    calls.emplace_back("leave");
    return 0;
  }
  HRESULT Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    calls.push_back("drop " + names_of(data));
    points.push_back(point);
    *effect = DROPEFFECT_COPY;
    return 0;
  }

  static std::string names_of(IDataObject* data) {
    FORMATETC format;
    format.cfFormat = CF_HDROP;
    format.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium;
    if (FAILED(data->GetData(&format, &medium))) return "<none>";
    std::string out;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(medium.hGlobal, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // Room for 63 characters and the terminator; a longer test path would be recorded cut short.
      char buffer[64];
      DragQueryFileA(medium.hGlobal, i, buffer, sizeof buffer);
      out += (i == 0 ? "" : "|") + std::string(buffer);
    }
    // The caller owns the medium after GetData. The names have been copied into out by now, so it
    // can go.
    ReleaseStgMedium(&medium);
    return out;
  }

  int references = 0;
  std::vector<std::string> calls;
  std::vector<POINTL> points;
  // A plain function pointer, so a lambda assigned to it cannot capture; what it needs must be
  // static.
  void (*on_enter)() = nullptr;
};

TEST(FileDropDataTest, GivesTheFileListOnlyAsGlobalMemoryContent) {
  FileDropData data({"/home/a.txt", "/home/b c.png"});
  FORMATETC format;
  format.cfFormat = CF_HDROP;
  format.tymed = TYMED_HGLOBAL;
  STGMEDIUM medium;
  ASSERT_EQ(data.GetData(&format, &medium), 0);
  EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
  EXPECT_EQ(DragQueryFileA(medium.hGlobal, 0xFFFFFFFFu, nullptr, 0), 2u);
  // A null buffer asks for the length without the terminator: "/home/b c.png" has 13 characters.
  EXPECT_EQ(DragQueryFileA(medium.hGlobal, 1, nullptr, 0), 13u);
  char small[5];
  // Five bytes take four characters and the terminator, and the result counts only the characters
  // copied.
  EXPECT_EQ(DragQueryFileA(medium.hGlobal, 1, small, sizeof small), 4u);
  EXPECT_STREQ(small, "/hom");
  // Two files have the indices 0 and 1, so 2 is past the end and yields 0.
  EXPECT_EQ(DragQueryFileA(medium.hGlobal, 2, small, sizeof small), 0u);
  ReleaseStgMedium(&medium);
  EXPECT_EQ(medium.hGlobal, nullptr);

  // Each entry spoils one field of an acceptable request: the format, the aspect or the medium.
  for (FORMATETC wrong :
       {FORMATETC{1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, FORMATETC{CF_HDROP, nullptr, 4, -1, TYMED_HGLOBAL},
        FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, 2}}) {
    EXPECT_EQ(data.GetData(&wrong, &medium), DV_E_FORMATETC);
  }
  void* object = nullptr;
  EXPECT_EQ(data.QueryInterface(IID_IDataObject, &object), 0);
  EXPECT_EQ(object, static_cast<IDataObject*>(&data));
  // object still holds the pointer from the successful query, so this also proves that a refusal
  // resets it to null.
  EXPECT_EQ(data.QueryInterface(IID_IDropTarget, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

class DropTargetTest : public ::testing::Test {
 protected:
  static LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
  }

  void SetUp() override {
    NURAX_REQUIRE_DISPLAY();
    // SetUp runs for each test, but the class name is registered just once per process; the static
    // keeps the result for later tests.
    static const bool registered = [] {
      WNDCLASSW window_class;
      window_class.lpfnWndProc = procedure;
      window_class.lpszClassName = L"DropWindow";
      return RegisterClassW(&window_class) != 0;
    }();
    ASSERT_TRUE(registered);
    window_ = CreateWindowExW(0, L"DropWindow", L"drop", WS_POPUP | WS_BORDER, 40, 30, 320, 240, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    pump();
  }
  // The revoke keeps a registration from outliving target_, which dies with the fixture. Its
  // result is ignored because a test may have revoked already.
  void TearDown() override {
    (void)RevokeDragDrop(window_);
    if (IsWindow(window_)) DestroyWindow(window_);
  }

  static void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  static void push(Uint32 type, Uint32 window_id, const char* file = nullptr) {
    SDL_Event e{};
    e.type = type;
    e.drop.windowID = window_id;
    // The name is copied with SDL's allocator because whoever takes an SDL drop event frees the
    // file with SDL_free; a literal must not end up there.
    e.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;
    SDL_PushEvent(&e);
  }
  // A drop of the files as SDL reports it, then the pump.
  void drop_files(const std::vector<const char*>& files, Uint32 type = SDL_DROPFILE) const {
    // SDL events name their window by number, so the handle is taken back to its SDL window first.
    const Uint32 id = SDL_GetWindowID(sdl_window_of(window_));
    push(SDL_DROPBEGIN, id);
    for (const char* f : files) push(type, id, f);
    push(SDL_DROPCOMPLETE, id);
    pump();
  }

  HWND window_ = nullptr;
  RecordingTarget target_;
};

TEST_F(DropTargetTest, ADropOfFilesIsAnEnterAndADropAtTheMouse) {
  ASSERT_EQ(RegisterDragDrop(window_, &target_), 0);
  EXPECT_EQ(target_.references, 1);
  SetCursorPos(100, 90);
  // Read back instead of assumed, so the comparison uses the position the cursor really has.
  POINT mouse;
  GetCursorPos(&mouse);
  drop_files({"/tmp/one.txt", "/tmp/two words.txt"});
  // Two file events make one enter and one drop, both with the full list, and no "over" between
  // them.
  EXPECT_EQ(target_.calls, (std::vector<std::string>{"enter /tmp/one.txt|/tmp/two words.txt",
                                                     "drop /tmp/one.txt|/tmp/two words.txt"}));
  ASSERT_EQ(target_.points.size(), 2u);
  EXPECT_EQ(target_.points[0], mouse);  // screen coordinates, as OLE gives them
  EXPECT_EQ(target_.points[1], mouse);

  // Text carries no files; nothing reaches the target.
  target_.calls.clear();
  drop_files({"some text"}, SDL_DROPTEXT);
  EXPECT_TRUE(target_.calls.empty());

  EXPECT_EQ(RevokeDragDrop(window_), 0);
  EXPECT_EQ(target_.references, 0);
  drop_files({"/tmp/late.txt"});
  EXPECT_TRUE(target_.calls.empty());
}

TEST_F(DropTargetTest, RegistrationIsOncePerLiveWindow) {
  EXPECT_NE(RegisterDragDrop(window_, nullptr), 0);
  // The refused null target must have left nothing registered.
  EXPECT_EQ(RevokeDragDrop(window_), DRAGDROP_E_NOTREGISTERED);
  ASSERT_EQ(RegisterDragDrop(window_, &target_), 0);
  RecordingTarget other;
  EXPECT_EQ(RegisterDragDrop(window_, &other), DRAGDROP_E_ALREADYREGISTERED);
  // A refused registration must not take a reference, or the target would never be let go.
  EXPECT_EQ(other.references, 0);
  const HWND gone = CreateWindowExW(0, L"DropWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  EXPECT_EQ(RegisterDragDrop(gone, &other), DRAGDROP_E_INVALIDHWND);

  DragAcceptFiles(window_, TRUE);
  EXPECT_NE(GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  DragAcceptFiles(window_, FALSE);
  EXPECT_EQ(GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

TEST_F(DropTargetTest, ATargetRevokedDuringTheEnterGetsNoDrop) {
  // Static so that the captureless lambda below can reach the handle.
  static HWND window = nullptr;
  window = window_;
  target_.on_enter = [] { (void)RevokeDragDrop(window); };
  ASSERT_EQ(RegisterDragDrop(window_, &target_), 0);
  drop_files({"/tmp/a"});
  EXPECT_EQ(target_.calls, std::vector<std::string>{"enter /tmp/a"});
  // The revoke gives up the registration's reference even though it came from inside DragEnter,
  // and nothing may keep one after the drop ends.
  EXPECT_EQ(target_.references, 0);
}

}  // namespace
}  // namespace nurax::platform
