// Files, folders and their attributes on the host file system.
//
// Paths may use '\' as well as '/' between components, and a path that does
// not exist as written is looked up without regard to case, one component at
// a time: the game's data and callers mix "Data/" and "data/".
#pragma once

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace nurax::platform {

using FileHandle = int;
inline constexpr FileHandle invalid_file_handle = -1;

enum class FileAccess { read, write, read_write };
enum class FileCreation {
  open_existing,  // fail when missing
  open_always,    // create when missing, keep the contents
  create_always,  // create when missing, cut an existing file to length 0
};

struct FileOpenOptions {
  FileAccess access = FileAccess::read;
  FileCreation creation = FileCreation::open_existing;
  // Reports and logs: a new file is readable by its owner only, and a
  // symbolic link in the last component is never followed.
  bool owner_only = false;
};

// Every call below sets the last error (system_error.h) when it fails.
// Only a regular file is opened, for reading or writing: anything else at
// the path (a FIFO, socket, device or folder) is refused at once
// (not_regular_file_error), never waited on. In the save set's folders a
// file is opened as save_set_place reaches it, and another user's file
// there is refused (EACCES).
FileHandle open_file(const std::string& path, const FileOpenOptions& options);
bool close_file(FileHandle handle);
// A C stream on the file opened as open_file opens it (through the save
// set's gate and its judged folders), for fopen's modes "r", "w" and "a",
// each with '+' and 'b'. Null, with the last error set, when it cannot be.
std::FILE* open_file_stream(const std::string& path, const std::string& mode);
// The count transferred, or -1.
std::int64_t read_file(FileHandle handle, void* buffer, std::size_t count);
std::int64_t write_file(FileHandle handle, const void* data, std::size_t count);
// whence: 0 begin, 1 current, 2 end. The new position, or -1.
std::int64_t seek_file(FileHandle handle, std::int64_t offset, int whence);
// The size of an open file, or -1.
std::int64_t file_size(FileHandle handle);
// Pushes the file's data to the device.
bool flush_file(FileHandle handle);

// The memory page size (4096 when the system reports none).
std::size_t page_size();

// The path as the host spells it: separators turned into '/', and when it
// does not exist as written, each component matched without regard to case
// (components that match nothing stay as written).
std::string host_path(std::string_view path);
// The folder part of a '/'-separated path: "/" for a name in the root, empty
// for a bare name (the current folder).
std::string folder_of(const std::string& path);

// Entry attributes, as the listings and FileInfo carry them.
enum FileAttribute : int {
  attribute_archive = 1,
  attribute_hidden = 2,
  attribute_read_only = 4,
  attribute_directory = 8,
  attribute_system = 16,
};

struct PathStatus {
  bool exists = false;
  bool directory = false;
  bool regular = false;
  int attributes = 0;
  std::uint64_t size = 0;
};
// In the save set's folders another user's file is not there, as for its
// reads (open_file).
PathStatus path_status(const std::string& path);

// A folder (a host path) opened to be listed: in the save set's folders
// reached as their reads are (open_save_set_folder), so that a folder
// exchanged during play lists none of another user's names; elsewhere by the
// path. Null, with the last error set, when it cannot be; closedir closes it.
[[nodiscard]] DIR* open_listing(const std::string& host_folder);

bool remove_file(const std::string& path);
bool rename_path(const std::string& from, const std::string& to);
// Creates one folder (its parent must exist); `mode` as for mkdir. The
// folders the game makes hold the player's files: theirs alone by default.
bool make_directory(const std::string& path, unsigned mode = 0700);
// Removes the folder and everything below it, or the file or link at the
// path; never through a link (what a link leads to stays). False when
// something stayed.
bool remove_tree(const std::string& path);
// Never follows a symbolic link: a link gives false (ELOOP).
bool set_read_only(const std::string& path, bool read_only);
// True when new files can be made in the folder.
bool is_writable_folder(const std::string& path);

}  // namespace nurax::platform
