// The per-frame video decode time: the milliseconds the video images spent
// decoding the frames due now, which the statistics overlay shows.
#pragma once

#include <cstdint>

namespace Lark {

void AddVideoDecodeTime(std::int32_t milliseconds);
std::int32_t GetVideoDecodeTime();
// At the start of every presented frame.
void ResetVideoDecodeTime();

}  // namespace Lark
