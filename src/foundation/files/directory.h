// Folder listings: entries of a pattern such as "data\*.xml", in name order
// without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/directory_listing.h"
#include "platform/file_system.h"

namespace nurax {

struct FileInfo {
  // Flags: 1 archive, 2 hidden, 4 read-only, 8 directory, 16 system.
  std::int32_t attributes = 0;
  std::string directory;  // the folder part of the listing's pattern
  std::string name;

  bool is_directory() const { return (attributes & platform::attribute_directory) != 0; }
  // directory and name joined.
  std::string path() const;
};

// Filter flags of a listing.
enum DirectoryFilter : int { list_directories = 1, list_files = 2 };

class DirectoryIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = FileInfo;
  using difference_type = std::ptrdiff_t;
  using pointer = const FileInfo*;
  using reference = const FileInfo&;

  DirectoryIterator() = default;  // the end

  const FileInfo& operator*() const { return current_; }
  const FileInfo* operator->() const { return &current_; }
  DirectoryIterator& operator++();
  bool valid() const { return valid_; }
  // Iterators compare equal when both are at the end or on one entry.
  bool operator==(const DirectoryIterator& other) const;

 private:
  friend class DirectoryListing;
  using Entries = std::vector<platform::DirectoryEntry>;
  DirectoryIterator(std::shared_ptr<const Entries> entries, std::string directory, int filter);
  void settle();  // moves to the first passing entry from `next_` on

  std::shared_ptr<const Entries> entries_;
  std::size_t next_ = 0;
  std::string directory_;
  int filter_ = 0;
  FileInfo current_;
  bool valid_ = false;
};

class DirectoryListing {
 public:
  // filter: list_directories and/or list_files.
  DirectoryListing(const std::string& pattern, int filter);

  DirectoryIterator begin() const;
  DirectoryIterator end() const { return {}; }
  // False when nothing matched the pattern.
  bool found() const { return !entries_->empty(); }

 private:
  std::string pattern_;
  int filter_;
  std::shared_ptr<const std::vector<platform::DirectoryEntry>> entries_;
};

}  // namespace nurax
