/*
 * Records two results of one HTTP transfer at updates 3 and 4, then copies the recorded bytes into
 * a second application that plays them back. Each result must come out only at its own update and
 * only for the transfer number it was recorded under.
 */
#include "framework/services/app_http_demo.h"

#include <gtest/gtest.h>

#include "framework/app/demo_recorder.h"
#include "framework/services/lark_services_app.h"

namespace Lark {
namespace {

// The reference cast throws std::bad_cast if the demo is of another type, so a wrong setup fails
// here.
DemoRecorder& RecorderOf(LarkAppBase& app) { return dynamic_cast<DemoRecorder&>(*app.mDemo); }

TEST(AppHttpDemoTest, TransferResultsReplayForTheirOwnTransferOnly) {
  LarkServicesApp recording;
  recording.mRecording = true;
  HttpTransferDemo& recorder = *recording.GetHttpDemo();
  EXPECT_TRUE(recorder.Recording());
  recording.mUpdateCount = 3;
  recorder.RecordTransfer({5, http_in_progress, "ignored while in progress"});
  recording.mUpdateCount = 4;
  recorder.RecordTransfer({5, http_finished, "the page"});
  recording.mRecording = false;
  // A reference into the recording application, which must outlive the copy below.
  const Buffer& recorded = RecorderOf(recording).GetBuffer();

  LarkServicesApp playing;
  playing.mPlaying = true;
  Buffer& replay = RecorderOf(playing).GetBuffer();
  replay.SetData(recorded.GetDataPtr(), recorded.GetDataLen());
  replay.SeekFront();
  HttpTransferDemo& player = *playing.GetHttpDemo();
  EXPECT_TRUE(player.Playing());
  EXPECT_FALSE(player.TakeTransfer(5));  // not due yet
  playing.mUpdateCount = 3;
  EXPECT_FALSE(player.TakeTransfer(6));  // another transfer's record stays
  const std::optional<HttpDemoResult> first = player.TakeTransfer(5);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->mResult, http_in_progress);
  // The text given with an in-progress result is not replayed; only the finished one brings its
  // content.
  EXPECT_EQ(first->mContent, "");
  playing.mUpdateCount = 4;
  const std::optional<HttpDemoResult> second = player.TakeTransfer(5);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->mResult, http_finished);
  EXPECT_EQ(second->mContent, "the page");
  // mPlaying is still true here, so this flag alone must end playback.
  playing.mDemoEndedByClose = true;
  EXPECT_FALSE(player.Playing());
}

}  // namespace
}  // namespace Lark
