// Lark::CritSect, the framework's lock, and Lark::CritSectLock, its scope
// guard. The owning thread may enter again (the renderer does), so the lock
// counts its entries.
#pragma once

#include <mutex>

namespace Lark {

class CritSect {
 public:
  CritSect() = default;
  CritSect(const CritSect&) = delete;
  CritSect& operator=(const CritSect&) = delete;

  void Enter() { mMutex.lock(); }
  void Leave() { mMutex.unlock(); }

 private:
  std::recursive_mutex mMutex;
};

class CritSectLock {
 public:
  explicit CritSectLock(CritSect& sect) : mSect(sect) { mSect.Enter(); }
  ~CritSectLock() { mSect.Leave(); }
  CritSectLock(const CritSectLock&) = delete;
  CritSectLock& operator=(const CritSectLock&) = delete;

 private:
  CritSect& mSect;
};

}  // namespace Lark
