/*
 * Keeps one process-wide sum of milliseconds in an atomic, so threads can add to it without a
 * lock.
 */
#include "framework/video/video_decode_time.h"

#include <atomic>

namespace Lark {

namespace {

std::atomic<std::int32_t> video_decode_time{0};

}  // namespace

void AddVideoDecodeTime(std::int32_t milliseconds) { video_decode_time += milliseconds; }

std::int32_t GetVideoDecodeTime() { return video_decode_time.load(); }

void ResetVideoDecodeTime() { video_decode_time = 0; }

}  // namespace Lark
