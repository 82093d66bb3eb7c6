#include "lark/services/playlist_lines.h"

#include <algorithm>

namespace nurax::lark {

std::vector<std::string> playlist_lines(std::string_view bytes) {
  std::vector<std::string> tracks;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A line that fills its track exactly makes no empty track after it.
    do {
      std::string_view piece = line.substr(0, playlist_track_length);
      line.remove_prefix(piece.size());
      piece = piece.substr(0, std::min(piece.size(), piece.find('\0')));
      tracks.emplace_back(piece);
    } while (!line.empty());
  }
  return tracks;
}

}  // namespace nurax::lark
