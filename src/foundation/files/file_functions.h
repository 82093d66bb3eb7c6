// Simple operations on files named by path.
#pragma once

#include <cstdint>
#include <string>

namespace nurax {

// True when deleted.
bool delete_file(const std::string& path);
// Creates the missing folders of `to`, then moves; true on success.
bool move_file(const std::string& from, const std::string& to);
// The size from the file's attributes; 0 when they cannot be read.
std::int64_t file_size(const std::string& path);
// True for an existing file or folder.
bool file_exists(const std::string& path);
// Creates every missing folder of the path's folder part (the last
// component is a file name and is left alone); true when all exist
// afterwards. "." and ".." are passed through, never created.
[[nodiscard]] bool create_directories_for(const std::string& path);

}  // namespace nurax
