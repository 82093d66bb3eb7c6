// The main loop of LarkAppBase: the update-state machine, fixed steps with
// their accumulator and catch-ups, the vertical-sync pacing and its
// detector, variable steps, demo fast-forward, drawing and deferred deletes.
#include <algorithm>
#include <cmath>

#include "foundation/files/set_aside_notice.h"
#include "foundation/profile/profile.h"
#include "framework/app/app_log.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/rand.h"
#include "platform/window/keyboard.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// Far more than a call needs while updates run, even in deep slow motion.
constexpr int max_steps_per_update_call = 1000;
// The longest sleep of one pass: the messages are taken at least once a second.
constexpr double max_sleep_ms = 1000;

// Raises the step depth for the life of one step.
class StepDepth {
 public:
  explicit StepDepth(int& depth) : mDepth(depth) { ++mDepth; }
  ~StepDepth() { --mDepth; }
  StepDepth(const StepDepth&) = delete;
  StepDepth& operator=(const StepDepth&) = delete;

 private:
  int& mDepth;
};

// Lark::Rand draws from the drawing generator for the life of the object.
class DrawingRand {
 public:
  DrawingRand() { AllowUpdateRand(false); }
  ~DrawingRand() { AllowUpdateRand(true); }
  DrawingRand(const DrawingRand&) = delete;
  DrawingRand& operator=(const DrawingRand&) = delete;
};

}  // namespace

void LarkAppBase::MainLoop() {
  while (!mShutdown) {
    mLeaveUpdate = false;
    UpdateApp();
  }
}

bool LarkAppBase::UpdateApp() {
  // Bounded, so that a pause, speed 0 or a clock that stands still hand
  // control back to the caller now and then; the state machine goes on where
  // it stopped with the next call.
  for (int i = 0; i < max_steps_per_update_call; ++i) {
    bool updated = false;
    if (!UpdateAppStep(updated)) return false;
    if (updated) return true;
    // While nothing can update, each pass (which waits a frame) hands control
    // back, so that the caller's own checks still run a few times a second.
    if (mUpdateState == UPDATESTATE_DONE && UpdatesStopped()) return false;
  }
  return false;
}

bool LarkAppBase::UpdateAppStep(bool& updated) {
  nurax::ProfileScope scope("LarkAppBase::UpdateAppStep");
  updated = false;
  if (mLeaveUpdate) return false;
  if (mUpdateState == UPDATESTATE_DONE) mUpdateState = UPDATESTATE_MESSAGES;
  const StepDepth depth(mStepDepth);

  if (mUpdateState == UPDATESTATE_MESSAGES) {
    nurax::ProfileScope messages("LarkAppBase::UpdateAppStep.UPDATESTATE_MESSAGES");
    MSG msg;
    while (!mShutdown && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    ProcessDemo();
    ProcessDeferredMessages(false);
    // Saves that failed since, on any thread, are told on this one, and so
    // are stored players and games that could not be read.
    nurax::show_pending_notices();
    if (mDeferredMessages.empty()) mUpdateState = UPDATESTATE_PROCESS_1;
  } else if (mLoopMode == loop_mode_normal) {
    nurax::ProfileScope process("LarkAppBase::UpdateAppStep.Process");
    const int before = mUpdateCount;
    Process(mAllowSleep);
    updated = mUpdateCount != before;
  } else if (mLoopMode == loop_mode_paused) {
    nurax::ProfileScope sleep("LarkAppBase::UpdateAppStep.Sleep");
    SleepAFrame();
    mUpdateState = UPDATESTATE_DONE;
    DrawDirtyStuff();
  } else {
    nurax::ProfileScope single("LarkAppBase::UpdateAppStep.DoUpdateFrames");
    mLoopMode = loop_mode_paused;
    DoUpdateFrames();
    DoUpdateFramesF(1.0f);
    DrawDirtyStuff();
  }
  return true;
}

bool LarkAppBase::IsVSyncWaiting() const {
  return !IsPlayingDemo() && mVSyncUpdates && !mLastDrawEmpty && !mVSyncBroken && (!mWindowIsWindowed || mWaitForVSync);
}

bool LarkAppBase::Process(bool allowSleep) {
  if (mVariableStep) return ProcessUnfixed(allowSleep);
  nurax::ProfileScope scope("LarkAppBase::Process");
  const bool vsyncWaiting = IsVSyncWaiting();

  // The accumulator gathers game time, real time x the multiplier, so the
  // period is one update's worth of game time: dividing it by the multiplier
  // as well would run the game at the multiplier's square.
  double period = 0;
  float step = 1;
  if (mVSyncUpdates) {
    const auto rate = static_cast<float>(mRefreshRate);
    period = 1000.0f / rate;
    step = 1000.0f / (static_cast<float>(mFrameTime) * rate);
  } else {
    period = mFrameTime;
  }
  mUpdateTime = mFrameTime;

  if (FastForwardDemo(step)) return true;

  if (ProcessStandsStill()) {
    PassStandingStill();
    return true;
  }

  const std::uint32_t now = mClock->TimeGetTime();
  if (!vsyncWaiting) UpdateTimeAccumulator();

  if (mUpdateState == UPDATESTATE_PROCESS_1) {
    nurax::ProfileScope first("LarkAppBase::Process.UPDATESTATE_PROCESS_1");
    ++mUpdatesSinceDraw;
    bool due = false;
    // At least one update between two draws: a slow multiplier slows the game
    // down, it must not stop it. Compared as a double, which any multiplier fits.
    if (mUpdatesSinceDraw < std::max(2.0, std::ceil(mUpdateMultiplier * 10))) {
      if (vsyncWaiting) {
        due = !mPendingDraw || static_cast<int>(period * 0.75) <= mTimeAccumulator;
      } else {
        due = period <= mTimeAccumulator;
      }
    }
    if (due) {
      if (!IsPlayingDemo() && mUpdateMultiplier == 1.0) CheckVSync(now);
      if (DoUpdateFrames()) mUpdateState = UPDATESTATE_PROCESS_2;
      mPendingDraw = true;
      ProcessSafeDeleteList();
      return true;
    }
  } else if (mUpdateState == UPDATESTATE_PROCESS_2) {
    nurax::ProfileScope second("LarkAppBase::Process.UPDATESTATE_PROCESS_2");
    mUpdateState = UPDATESTATE_DONE;
    FinishPassUpdates(step);
    if (vsyncWaiting) {
      mTimeAccumulator = std::max(mTimeAccumulator - period - 0.2, 0.0);
    } else {
      mTimeAccumulator -= period;
    }
    ProcessSafeDeleteList();
    return true;
  }

  // The pass ends with a draw, or with a sleep until the next period.
  mUpdateState = UPDATESTATE_DONE;
  mUpdatesSinceDraw = 0;
  if (mPendingDraw) {
    DrawDirtyStuff();
  } else {
    // The game time still missing, in real milliseconds.
    const double wait = (period - mTimeAccumulator) / mUpdateMultiplier;
    if (wait > 0) {
      if (!allowSleep) return false;
      nurax::ProfileScope sleeping("LarkAppBase::Process.Sleep");
      ++mSleepCount;
      // Whole milliseconds; a wait of less than one still sleeps one, since
      // the pass would otherwise repeat unchanged until the clock moves.
      mClock->Sleep(static_cast<std::uint32_t>(std::clamp(wait, 1.0, max_sleep_ms)));
    }
  }
  ProcessSafeDeleteList();
  return true;
}

// Counts the updates of about one second; when three such seconds in a row
// took 800 ms or less, the display does not block on its vertical blank and
// pacing on it is given up for the run.
void LarkAppBase::CheckVSync(std::uint32_t now) {
  if (mFrameTime <= 0) return;
  ++mVSyncBrokenTestUpdates;
  if (mVSyncBrokenTestUpdates < (mFrameTime + 999) / mFrameTime) return;
  if (now - mVSyncBrokenTestStartTick > 800) {
    mVSyncBrokenCount = 0;
  } else if (++mVSyncBrokenCount >= 3) {
    mVSyncBroken = true;
  }
  mVSyncBrokenTestStartTick = now;
  mVSyncBrokenTestUpdates = 0;
}

bool LarkAppBase::UpdatesStopped() const { return mLoopMode == loop_mode_paused || ProcessStandsStill(); }

bool LarkAppBase::ProcessStandsStill() const { return mDemoPaused || mUpdateMultiplier <= 0; }

void LarkAppBase::PassStandingStill() {
  // Nothing runs, but the next step still takes the messages (a close among
  // them): otherwise the pass would never end. The pass waits a frame, as
  // the paused loop does, instead of spinning. A draw still due is made: the
  // last frame before the pause, or the picture a closed question covered.
  mUpdateState = UPDATESTATE_DONE;
  if (mPendingDraw) DrawDirtyStuff();
  SleepAFrame();
  ProcessSafeDeleteList();
}

void LarkAppBase::SleepAFrame() { mClock->Sleep(static_cast<std::uint32_t>(std::max(mFrameTime, 0))); }

bool LarkAppBase::FastForwardDemo(float step) {
  const auto behind = [this] { return mUpdateCount < mDemoJumpTarget || mDemoRunToEnd; };
  if (IsPlayingDemo() && behind()) {
    if (!mMutedForFastForward && !mDemoForceDraw) {
      Mute(true);
      mMutedForFastForward = true;
    }
    while (behind()) {
      mTimeAccumulator = 0;
      mLastTime = mClock->TimeGetTime();
      const int before = mUpdateCount;
      // The records due before this update, replayed as the message step
      // of a replay played through does: running ahead passes through no
      // message step, so that it takes one loop step a second.
      ProcessDemo();
      // The last records ended the playback, and its run ahead with it.
      if (!behind()) break;
      if (DoUpdateFrames()) {
        FinishPassUpdates(step);
        // Shown at the latest where the run ahead stops, paused or not.
        mPendingDraw = true;
      }
      if (mUpdateCount == before) {
        // Still refused: the message step comes next, not this pass again.
        mUpdateState = UPDATESTATE_DONE;
        return true;
      }
      // At most one frame a second while running ahead.
      const std::uint32_t tick = mClock->GetTickCount();
      if (tick - mFastForwardDrawTick < 1000 && !mDemoForceDraw) continue;
      mDemoForceDraw = false;
      mFastForwardDrawTick = tick;
      DrawDirtyStuff();
      return true;
    }
  }
  if (mMutedForFastForward && !behind()) {
    mMutedForFastForward = false;
    if (mSoundManager) mSoundManager->StopAllSounds();
    Unmute(true);
    app_info_log.message() << "the demo ran ahead to update " << mUpdateCount;
  }
  return false;
}

void LarkAppBase::FinishPassUpdates(float step) {
  mUpdateCarry += step - 1;
  ProcessSafeDeleteList();
  while (mUpdateCarry >= 1) {
    ProcessDemo();
    ++mUpdatesSinceDraw;
    if (!DoUpdateFrames()) break;
    ProcessSafeDeleteList();
    mUpdateCarry -= 1;
  }
  DoUpdateFramesF(step);
  ProcessSafeDeleteList();
}

bool LarkAppBase::ProcessUnfixed(bool allowSleep) {
  // A paused demo keeps the recorded time of its next update for the update
  // itself: taken now, the update would find none once the pause ends.
  if (ProcessStandsStill()) {
    PassStandingStill();
    return true;
  }
  UpdateTimeAccumulator();
  mUpdateState = UPDATESTATE_DONE;
  const int refreshPeriod = mRefreshRate > 0 ? 1000 / mRefreshRate : 0;
  if (allowSleep && refreshPeriod > mTimeAccumulator) {
    nurax::ProfileScope sleep("LarkAppBase::ProcessUnfixed.Sleep");
    mClock->Sleep(1);
    return true;
  }
  nurax::ProfileScope scope("LarkAppBase::ProcessUnfixed");
  if (!IsPlayingDemo()) {
    mUpdateTime = static_cast<int>(mTimeAccumulator);
    if (IsRecordingDemo()) mDemo->RecordUpdateTime(mUpdateTime);
  } else {
    mUpdateTime = mDemo->TakeUpdateTime();
  }
  // Holding Shift while a demo plays skips the drawing.
  const bool shiftDown = GetAsyncKeyState(static_cast<int>(VK_SHIFT)) < 0;
  if (mUpdateTime > 0 && DoUpdateFrames()) {
    // Spent by an update that ran: one refused (its records still due) runs
    // with the same time at the next pass.
    mTimeAccumulator -= mUpdateTime;
    if (!mShutdown && (!mPlaying || mLoadingMode || !shiftDown)) DrawDirtyStuff();
  }
  ProcessSafeDeleteList();
  return true;
}

void LarkAppBase::UpdateTimeAccumulator() {
  const std::uint32_t now = mClock->TimeGetTime();
  if (mLastTime != 0) {
    // A long stall must not cause a burst of more updates than one draw allows.
    mTimeAccumulator = std::min(mTimeAccumulator + (now - mLastTime) * mUpdateMultiplier, 1000.0);
  }
  mLastTime = now;
}

void LarkAppBase::ResetFrameTimers() {
  mTimeAccumulator = 0;
  mLastTime = mClock->TimeGetTime();
}

bool LarkAppBase::DoUpdateFrames() {
  // A due record is replayed before the update it belongs to.
  if (IsPlayingDemo() && mDemo->RecordDueNow()) return false;
  if (IsRecordingDemo()) mDemo->RecordUpdate();
  UpdateFrames();
  return true;
}

void LarkAppBase::UpdateFrames() {
  nurax::ProfileScope scope("UpdateFrames()");
  // First, so that records written during the update carry its number.
  ++mUpdateCount;
  if (!mMinimized) mWidgetManager->UpdateFrame();
  if (mMusicInterface) mMusicInterface->Update();
  if (mSoundManager) mSoundManager->Update();
}

void LarkAppBase::DoUpdateFramesF(float fraction) {
  if (mVSyncUpdates && !mMinimized) mWidgetManager->UpdateFrameF(fraction);
}

bool LarkAppBase::DrawDirtyStuff() {
  nurax::ProfileScope scope("LarkAppBase::DrawDirtyStuff");
  const DrawingRand drawingRand;
  const std::uint32_t start = mClock->TimeGetTime();

  if (mDebug != nullptr) mDebug->BeforeDrawWidgets(*this);
  mDrawing = true;
  const bool drawn = mWidgetManager->DrawScreenFull();
  mDrawing = false;
  if (mDebug != nullptr) mDebug->AfterDrawWidgets(*this);

  const bool timeRanBack = static_cast<std::int32_t>(start - mLastRedrawEnd) < 0;
  if ((drawn || start - mLastRedrawStart >= 1000 || mCursorDirty) && !timeRanBack) {
    ++mDrawCount;
    mLastDrawEmpty = false;
    const std::uint32_t drawEnd = mClock->TimeGetTime();
    mDrawTime += static_cast<int>(drawEnd - start);
    mLastRedrawStart = drawEnd;
    if (mDebug != nullptr) mDebug->BeforePresent(*this);
    Redraw(nullptr);
    UpdateTimeAccumulator();
    const std::uint32_t end = mClock->TimeGetTime();
    mScreenBltTime = static_cast<int>(end - drawEnd);
    mLastRedrawEnd = end;
    mPendingDraw = false;
    mCursorDirty = false;
    return true;
  }
  mLastDrawEmpty = true;
  mPendingDraw = false;
  return false;
}

void LarkAppBase::Redraw(const Rect* /*rect*/) {
  nurax::ProfileScope scope("LarkAppBase::Redraw");
  // Without a device there is nothing to present.
  if (mDrawing || mShutdown || !mDeviceRunning) return;
  mD3DInterface->Redraw();
}

void LarkAppBase::ProcessSafeDeleteList() {
  nurax::ProfileScope scope("LarkAppBase::ProcessSafeDeleteList");
  const DrawingRand drawingRand;
  for (auto it = mSafeDeleteList.begin(); it != mSafeDeleteList.end();) {
    if (it->mDepth < mStepDepth) {
      ++it;
      continue;
    }
    // Unlinked first: a destructor may queue further objects.
    auto object = std::move(it->mObject);
    it = mSafeDeleteList.erase(it);
    object.reset();
  }
}

void LarkAppBase::SetLoadingMode(bool on) {
  if (on == mLoadingMode) return;
  ResetFrameTimers();
  mLoadingMode = on;
  if (on) {
    SaveDrawRandState();
  } else {
    RestoreDrawRandState();
    // The updates of the loading do not count for the demo. Its clock goes on
    // after the last record, so that no record made after the loading shares
    // an update with one made before it: a played demo could not tell them
    // apart and would replay the later ones before the loading.
    if (const std::optional<int> last = mDemo->LastRecordUpdate()) mUpdateCount = *last + 1;
  }
}

void LarkAppBase::ProcessDemo() {
  if (IsPlayingDemo()) mDemo->ProcessDemo();
}

}  // namespace Lark
