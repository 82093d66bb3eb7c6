// The developer aids and the crash handler as the application object
// reaches them: start-up, the frame's hooks and the developer keys. This
// base does nothing; the debug layer takes its place.
#pragma once

namespace Lark {

class LarkAppBase;

class AppDebug {
 public:
  AppDebug() = default;
  AppDebug(const AppDebug&) = delete;
  AppDebug& operator=(const AppDebug&) = delete;
  virtual ~AppDebug() = default;

  // At start-up, once the application-data folder is known: the framework's
  // crash handler takes over from the foundation's.
  virtual void Start(LarkAppBase& /*app*/) {}
  // Before the widgets draw a frame, and after they drew it.
  virtual void BeforeDrawWidgets(LarkAppBase& /*app*/) {}
  virtual void AfterDrawWidgets(LarkAppBase& /*app*/) {}
  // A frame is about to be presented: the overlay goes over it.
  virtual void BeforePresent(LarkAppBase& /*app*/) {}
  // A developer key (its character code); true when it was taken.
  virtual bool DebugKeyDown(LarkAppBase& /*app*/, int /*key*/) { return false; }

  // The adapter's screen controls draw their developer outlines while set.
  bool mDrawOutlines = false;
};

}  // namespace Lark
