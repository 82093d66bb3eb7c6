// The tracks of a music playlist: one per line, split from the file's bytes
// the same way whether they came from the disk or the archive.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nurax::lark {

// The most characters of one track; a longer line goes on as further tracks.
inline constexpr std::size_t playlist_track_length = 1023;

// Every line in file order, an empty one included: its LF and then one CR
// cut off, a NUL ending the name early. The last line may lack its LF.
std::vector<std::string> playlist_lines(std::string_view bytes);

}  // namespace nurax::lark
