// The video manager of the Theora kit: it creates and destroys clips and
// runs the worker threads that decode their frames ahead. The first
// manager alive is the process's one.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/theora/theora_data_source.h"
#include "platform/theora/theora_video_clip.h"

namespace nurax::platform {

class TheoraVideoManager {
 public:
  // With 0 worker threads frames are decoded only by DecodeOnce.
  explicit TheoraVideoManager(int worker_threads = 1);
  // Stops and joins the workers, then destroys the clips still alive.
  ~TheoraVideoManager();
  TheoraVideoManager(const TheoraVideoManager&) = delete;
  TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;

  // The process's manager, or null.
  static TheoraVideoManager* GetInstance();
  // The process's manager, made with the worker threads when there is none;
  // one made here belongs to the kit and is stopped and joined at exit.
  static TheoraVideoManager& CreateInstance(int worker_threads);

  // A clip reading the source, or null (with the reason in `error` when
  // given) when the source holds no Theora video the kit can play.
  // precached_frames 0 takes the default queue size.
  TheoraVideoClip* CreateVideoClip(std::unique_ptr<TheoraDataSource> source, int output_mode, int precached_frames,
                                   std::string* error = nullptr);
  // Waits for a decode of the clip in progress, then destroys it.
  void DestroyVideoClip(TheoraVideoClip* clip);

  // Decodes one frame of the clip that has the fewest ready, on the calling
  // thread; false when no clip needed one. The workers loop on it.
  bool DecodeOnce();
  int GetWorkerThreadCount() const { return static_cast<int>(workers_.size()); }

 private:
  friend class TheoraVideoClip;

  // Cuts a worker's idle wait short: there may be work.
  void Wake();
  void WorkerLoop(const std::stop_token& stop);

  std::mutex clips_mutex_;
  std::vector<std::unique_ptr<TheoraVideoClip>> clips_;
  std::mutex wake_mutex_;
  std::condition_variable_any wake_;
  bool woken_ = false;
  std::vector<std::jthread> workers_;
};

}  // namespace nurax::platform
