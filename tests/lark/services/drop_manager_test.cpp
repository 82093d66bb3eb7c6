/*
 * Checks how file drags are handed to receivers, rectangles registered with a single shared
 * manager. A drag comes in through the manager's drop target: DragEnter brings the files, DragOver
 * moves the point, and Drop or DragLeave ends it. The manager finds the receiver under the point
 * and tells it of entering, moving, leaving and dropping; the receivers here write this into one
 * journal that the tests compare. DropManagerTest calls the target directly, while DropWindowTest
 * sends SDL events through a real window.
 */
#include "lark/services/drop_manager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/lark_app_base.h"
#include "lark/services/drop_target.h"
#include "platform/window/drop_target.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/mouse.h"
#include "platform/window/requires_display.h"
#include "platform/window/window.h"

namespace nurax::lark {
namespace {

using platform::POINTL;

// A rectangle that writes down what it is told into a shared journal.
class Receiver final : public DropReceiver {
 public:
  // The journal is held by reference and shared between receivers, so the order of calls across
  // them can be checked; it must outlive the receiver.
  Receiver(std::string name, DropPoint corner, DropSize size, std::vector<std::string>& journal, bool accepts = true)
      : name_(std::move(name)), corner_(corner), size_(size), journal_(journal), accepts_(accepts) {}

  DropPoint position() const override { return corner_; }
  DropSize dimensions() const override { return size_; }
  void on_drag_enter(const DropPoint& p, const std::vector<std::string>& files) override { note("enter", p, files); }
  void on_drag_over(const DropPoint& p) override { note("over", p, {}); }
  void on_drag_leave() override { journal_.push_back(name_ + " leave"); }
  void on_drop(const DropPoint& p, const std::vector<std::string>& files) override { note("drop", p, files); }
  bool accepts_drop() const override { return accepts_; }

 private:
  // Builds one line from name, event, point and files, for example a over 70,70 when there are no
  // files.
  void note(const char* what, const DropPoint& p, const std::vector<std::string>& files) {
    std::string line = name_ + " " + what + " " + std::to_string(p.x) + "," + std::to_string(p.y);
    for (const std::string& f : files) line += " " + f;
    journal_.push_back(line);
  }

  std::string name_;
  DropPoint corner_;
  DropSize size_;
  std::vector<std::string>& journal_;
  bool accepts_;
};

class DropManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DropManager::create();
    manager_ = DropManager::instance();
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    DropManager::destroy();
    EXPECT_EQ(DropManager::instance(), nullptr);
  }

  platform::IDropTarget& target() const { return *manager_->drop_target(); }
  void enter(POINTL p, std::vector<std::string> files = {"/f"}) {
    // The data lives for this call only. DragOver brings no files, so the manager has to keep its
    // own list to name them when a receiver is entered later.
    platform::FileDropData data(std::move(files));
    platform::DWORD effect = 0;
    target().DragEnter(&data, 0, p, &effect);
    EXPECT_EQ(effect, platform::DROPEFFECT_COPY);
  }
  void over(POINTL p) {
    platform::DWORD effect = 0;
    target().DragOver(0, p, &effect);
  }
  void drop(POINTL p, std::vector<std::string> files = {"/f"}) {
    platform::FileDropData data(std::move(files));
    platform::DWORD effect = 0;
    target().Drop(&data, 0, p, &effect);
  }

  DropManager* manager_ = nullptr;
  std::vector<std::string> journal_;
};

TEST_F(DropManagerTest, TheFirstAddedReceiverTakesTheDragAndTheDrop) {
  Receiver a("a", {0, 0}, {100, 100}, journal_);
  Receiver b("b", {50, 50}, {100, 100}, journal_);
  manager_->add_receiver(&a);
  manager_->add_receiver(&b);

  // The point lies in both rectangles; a gets the drag because it was added first.
  enter({60, 60}, {"/x/1.png", "/x/2.png"});
  EXPECT_TRUE(manager_->dragging());
  EXPECT_EQ(manager_->current_receiver(), &a);
  over({70, 70});
  over({120, 120});  // only b holds this point
  EXPECT_EQ(manager_->current_receiver(), &b);
  // The drop is placed anew by its own point: a holds 60,60 and gets it, although b has the drag.
  // b is told neither of a drop nor of leaving.
  drop({60, 60}, {"/x/1.png", "/x/2.png"});
  EXPECT_EQ(journal_,
            (std::vector<std::string>{"a enter 60,60 /x/1.png /x/2.png", "a over 70,70", "a leave",
                                      "b enter 120,120 /x/1.png /x/2.png", "a drop 60,60 /x/1.png /x/2.png"}));
  EXPECT_EQ(manager_->current_receiver(), nullptr);
  EXPECT_FALSE(manager_->dragging());
}

TEST_F(DropManagerTest, AReceiverThatTakesNoDragsStillGetsTheDropInsideIt) {
  // accepts_drop() steers the drag alone. enter and over pass r by and go to t, but the drop goes
  // to the first rectangle that holds the point, and that is r.
  Receiver refusing("r", {0, 0}, {50, 50}, journal_, false);
  Receiver taking("t", {0, 0}, {100, 100}, journal_);
  manager_->add_receiver(&refusing);
  manager_->add_receiver(&taking);
  enter({10, 10});
  over({20, 20});
  drop({20, 20});
  EXPECT_EQ(journal_, (std::vector<std::string>{"t enter 10,10 /f", "t over 20,20", "r drop 20,20 /f"}));
}

TEST_F(DropManagerTest, RectanglesAreHalfOpen) {
  // Covers x from 10 to 14 and y from 20 to 25; 15 and 26, corner plus size, are already outside.
  Receiver r("r", {10, 20}, {5, 6}, journal_);
  const struct {
    DropPoint point;
    bool inside;
  } cases[] = {{{10, 20}, true},  {{14, 25}, true}, {{15, 20}, false},
               {{10, 26}, false}, {{9, 20}, false}, {{10, 19}, false}};
  for (const auto& c : cases) EXPECT_EQ(r.contains(c.point), c.inside) << c.point.x << "," << c.point.y;
  // Corner plus width does not fit in 32 signed bits. The first point is 14 to the right of the
  // corner and must be inside; a wrapped right edge would be negative and shut it out.
  Receiver edge("e", {0x7FFFFFF0, 0}, {0x7FFFFFFF, 1}, journal_);
  EXPECT_TRUE(edge.contains({0x7FFFFFFE, 0}));
  EXPECT_FALSE(edge.contains({0, 0}));
}

TEST_F(DropManagerTest, LeavingCancellingAndDataWithoutFiles) {
  Receiver r("r", {0, 0}, {100, 100}, journal_);
  manager_->add_receiver(&r);
  enter({5, 5});
  manager_->cancel();
  EXPECT_EQ(manager_->current_receiver(), nullptr);
  enter({6, 6});
  target().DragLeave();
  EXPECT_FALSE(manager_->dragging());
  EXPECT_EQ(journal_, (std::vector<std::string>{"r enter 5,5 /f", "r leave", "r enter 6,6 /f", "r leave"}));

  // A data object that carries no file list changes nothing.
  class NoFiles final : public platform::IDataObject {
   public:
    platform::HRESULT QueryInterface(const platform::InterfaceId&, void**) override { return platform::E_NOINTERFACE; }
    // The object is on the stack, so the counts are fixed and Release frees nothing.
    platform::ULONG AddRef() override { return 1; }
    platform::ULONG Release() override { return 1; }
    platform::HRESULT GetData(platform::FORMATETC*, platform::STGMEDIUM*) override { return platform::DV_E_FORMATETC; }
  } no_files;
  platform::DWORD effect = 0;
  target().DragEnter(&no_files, 0, {5, 5}, &effect);
  target().Drop(&no_files, 0, {5, 5}, &effect);
  EXPECT_FALSE(manager_->dragging());
  EXPECT_EQ(journal_.size(), 4u);

  // Removing the receiver that has the drag leaves none.
  enter({7, 7});
  // The removed receiver hears no leave: the journal grows from 4 to 5 by the enter alone, and the
  // drop finds nobody.
  manager_->remove_receiver(&r);
  EXPECT_EQ(manager_->current_receiver(), nullptr);
  drop({7, 7});
  EXPECT_EQ(journal_.size(), 5u);
}

TEST_F(DropManagerTest, LongPathsArriveWhole) {
  Receiver r("r", {0, 0}, {10, 10}, journal_);
  manager_->add_receiver(&r);
  // 306 characters, more than the 260 of MAX_PATH, so a fixed buffer of that size would cut it.
  const std::string path = "/" + std::string(300, 'p') + "/file";
  drop({1, 1}, {path});
  EXPECT_EQ(journal_, std::vector<std::string>{"r drop 1,1 " + path});
}

TEST_F(DropManagerTest, TheTargetIsItsOwnInterface) {
  void* object = nullptr;
  EXPECT_EQ(target().QueryInterface(platform::IID_IDropTarget, &object), 0);
  EXPECT_EQ(object, &target());
  EXPECT_EQ(target().QueryInterface(platform::IID_IUnknown, &object), 0);
  EXPECT_EQ(target().QueryInterface(platform::IID_IDataObject, &object), platform::E_NOINTERFACE);
  // A refused query clears the pointer, which still held the target from the query before.
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(target().AddRef(), 1u);
  EXPECT_EQ(target().Release(), 0u);
  // A second create keeps the manager.
  DropManager::create();
  EXPECT_EQ(DropManager::instance(), manager_);
}

// Drops as the desktop makes them, on the application's main window.
class DropWindowTest : public DropManagerTest {
 protected:
  static platform::LRESULT procedure(platform::HWND w, platform::UINT m, platform::WPARAM wp, platform::LPARAM lp) {
    return platform::DefWindowProcW(w, m, wp, lp);
  }
  // The application and its main window come first; the manager, made by the base SetUp, registers
  // that window once a receiver is added.
  void SetUp() override {
    NURAX_REQUIRE_DISPLAY();
    // Static, since a window class is registered once per process and a second try with the same
    // name would fail.
    static const bool registered = [] {
      platform::WNDCLASSW window_class;
      window_class.lpfnWndProc = procedure;
      window_class.lpszClassName = L"DropMainWindow";
      return platform::RegisterClassW(&window_class) != 0;
    }();
    ASSERT_TRUE(registered);
    app_ = std::make_unique<Lark::LarkAppBase>();
    app_->mHWnd = platform::CreateWindowExW(0, L"DropMainWindow", L"main", platform::WS_POPUP | platform::WS_BORDER, 30,
                                            40, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(app_->mHWnd, nullptr);
    platform::ShowWindow(app_->mHWnd, platform::SW_SHOW);
    DropManagerTest::SetUp();
  }
  void TearDown() override {
    // The manager goes first, while the window it may be registered on still exists.
    DropManagerTest::TearDown();
    app_.reset();  // destroys the window
  }

  // Files let go at the mouse, as SDL reports them; the answer is the
  // mouse in client coordinates.
  platform::POINT drop_files(const std::vector<const char*>& files) const {
    const Uint32 id = SDL_GetWindowID(platform::sdl_window_of(app_->mHWnd));
    SDL_Event e{};
    e.drop.windowID = id;
    e.type = SDL_DROPBEGIN;
    SDL_PushEvent(&e);
    for (const char* f : files) {
      e.type = SDL_DROPFILE;
      // SDL 2 leaves the name for the event's receiver to free with SDL_free, so it needs an
      // allocated copy and not the literal.
      e.drop.file = SDL_strdup(f);
      SDL_PushEvent(&e);
    }
    e.type = SDL_DROPCOMPLETE;
    // The event struct is reused; the last name now belongs to the event before and must not go
    // out twice.
    e.drop.file = nullptr;
    SDL_PushEvent(&e);
    platform::POINT mouse;
    // Read before the messages are dispatched, and turned into client coordinates because that is
    // what the receivers are given.
    platform::GetCursorPos(&mouse);
    platform::ScreenToClient(app_->mHWnd, &mouse);
    platform::MSG msg;
    while (platform::PeekMessageW(&msg, nullptr, 0, 0, platform::PM_REMOVE)) platform::DispatchMessageW(&msg);
    return mouse;
  }
  bool window_takes_files() const {
    return (platform::GetWindowLongW(app_->mHWnd, platform::GWL_EXSTYLE) & platform::WS_EX_ACCEPTFILES) != 0;
  }

  std::unique_ptr<Lark::LarkAppBase> app_;
};

TEST_F(DropWindowTest, TheWindowTakesDropsWhileReceiversExist) {
  Receiver whole("w", {0, 0}, {400, 300}, journal_);
  EXPECT_FALSE(manager_->accepting());
  manager_->add_receiver(&whole);
  EXPECT_TRUE(manager_->accepting());
  EXPECT_TRUE(window_takes_files());
  // Screen coordinates, with the window at 30,40: about 100,100 inside it, less the border. The
  // exact point is therefore taken from drop_files.
  platform::SetCursorPos(130, 140);
  const platform::POINT at = drop_files({"/data/a.txt", "/data/b.txt"});
  const std::string where = std::to_string(at.x) + "," + std::to_string(at.y);
  // A drop from the desktop comes as an enter and a drop at the same point, with no over between
  // them.
  EXPECT_EQ(journal_, (std::vector<std::string>{"w enter " + where + " /data/a.txt /data/b.txt",
                                                "w drop " + where + " /data/a.txt /data/b.txt"}));

  // Removing the last receiver stops the drops; adding one starts them again.
  manager_->remove_receiver(&whole);
  EXPECT_FALSE(manager_->accepting());
  EXPECT_FALSE(window_takes_files());
  journal_.clear();
  drop_files({"/data/c.txt"});
  EXPECT_TRUE(journal_.empty());
  manager_->add_receiver(&whole);
  drop_files({"/data/d.txt"});
  EXPECT_EQ(journal_.size(), 2u);
}

TEST_F(DropWindowTest, DestroyingTheManagerUnregistersTheWindow) {
  Receiver whole("w", {0, 0}, {400, 300}, journal_);
  manager_->add_receiver(&whole);
  // Destroyed while a receiver is still listed, so the manager itself has to take the window off.
  DropManager::destroy();
  EXPECT_FALSE(window_takes_files());
  EXPECT_EQ(platform::RevokeDragDrop(app_->mHWnd), platform::DRAGDROP_E_NOTREGISTERED);
  drop_files({"/data/after.txt"});  // reaches nothing, touches nothing freed
  EXPECT_TRUE(journal_.empty());
  // Gives TearDown a manager to destroy. manager_ still points to the one destroyed above and is
  // not to be used after it.
  DropManager::create();
}

}  // namespace
}  // namespace nurax::lark
