#include "platform/theora/theora_video_manager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

#include "platform/thread.h"

namespace nurax::platform {

namespace {

std::atomic<TheoraVideoManager*> process_manager{nullptr};

// How long an idle worker sleeps when nobody wakes it.
constexpr std::chrono::milliseconds idle_wait(5);

}  // namespace

TheoraVideoManager::TheoraVideoManager(int worker_threads) {
  TheoraVideoManager* none = nullptr;
  process_manager.compare_exchange_strong(none, this);
  for (int i = 0; i < worker_threads; ++i) {
    // Each worker gets its own alternate signal stack, so that an overflow
    // there still leaves a crash report.
    workers_.emplace_back([this](const std::stop_token& stop) {
      const AlternateSignalStack signal_stack;
      WorkerLoop(stop);
    });
  }
}

TheoraVideoManager::~TheoraVideoManager() {
  for (std::jthread& worker : workers_) worker.request_stop();
  for (std::jthread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  workers_.clear();
  clips_.clear();
  TheoraVideoManager* self = this;
  process_manager.compare_exchange_strong(self, nullptr);
}

TheoraVideoManager* TheoraVideoManager::GetInstance() { return process_manager.load(); }

TheoraVideoManager& TheoraVideoManager::CreateInstance(int worker_threads) {
  // Destroyed with the other statics at exit, which joins its workers.
  static std::unique_ptr<TheoraVideoManager> owned;
  static std::mutex creating;
  const std::lock_guard lock(creating);
  if (TheoraVideoManager* existing = GetInstance()) return *existing;
  owned = std::make_unique<TheoraVideoManager>(worker_threads);
  return *owned;
}

TheoraVideoClip* TheoraVideoManager::CreateVideoClip(std::unique_ptr<TheoraDataSource> source, int output_mode,
                                                     int precached_frames, std::string* error) {
  if (!source) return nullptr;
  std::unique_ptr<TheoraVideoClip> clip;
  try {
    auto stream = std::make_unique<TheoraStream>(std::move(source));
    clip.reset(new TheoraVideoClip(*this, std::move(stream), output_mode, precached_frames));
  } catch (const std::exception& e) {
    // The caller reports it through `error`.
    if (error) *error = e.what();
    return nullptr;
  }
  TheoraVideoClip* created = clip.get();
  {
    const std::lock_guard lock(clips_mutex_);
    clips_.push_back(std::move(clip));
  }
  Wake();
  return created;
}

void TheoraVideoManager::DestroyVideoClip(TheoraVideoClip* clip) {
  std::unique_ptr<TheoraVideoClip> owned;
  {
    const std::lock_guard lock(clips_mutex_);
    const auto found =
        std::find_if(clips_.begin(), clips_.end(), [clip](const auto& held) { return held.get() == clip; });
    if (found == clips_.end()) return;
    owned = std::move(*found);
    clips_.erase(found);
  }
  // No worker picks the clip any more; one may still be decoding it.
  { const std::lock_guard wait(owned->decode_mutex_); }
}

bool TheoraVideoManager::DecodeOnce() {
  std::unique_lock<std::mutex> decoding;
  TheoraVideoClip* chosen = nullptr;
  {
    const std::lock_guard lock(clips_mutex_);
    std::vector<std::pair<int, TheoraVideoClip*>> wanting;
    for (const auto& clip : clips_) {
      if (clip->NeedsDecode()) wanting.emplace_back(clip->GetReadyFrameCount(), clip.get());
    }
    std::stable_sort(wanting.begin(), wanting.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Taken while the list is held, so that the clip cannot be destroyed
    // before its decode starts; a clip another worker decodes is passed by.
    for (const auto& [ready, clip] : wanting) {
      std::unique_lock<std::mutex> attempt(clip->decode_mutex_, std::try_to_lock);
      if (attempt.owns_lock()) {
        decoding = std::move(attempt);
        chosen = clip;
        break;
      }
    }
  }
  return chosen != nullptr && chosen->DecodeOneFrame();
}

void TheoraVideoManager::Wake() {
  {
    const std::lock_guard lock(wake_mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void TheoraVideoManager::WorkerLoop(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    bool worked = false;
    try {
      worked = DecodeOnce();
    } catch (const std::exception&) {
      // A clip whose stream fails keeps its last frames; the worker goes on.
      worked = false;
    }
    if (worked) continue;
    std::unique_lock lock(wake_mutex_);
    wake_.wait_for(lock, stop, idle_wait, [this] { return woken_; });
    woken_ = false;
  }
}

}  // namespace nurax::platform
