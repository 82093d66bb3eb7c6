/*
 * Reads a folder once and lets iterators walk that result. The iterators share ownership of the
 * entries, so they may outlive the listing and do not see later changes on disk. Construction and
 * ++ both move through settle(), which applies the filter.
 */
#include "foundation/files/directory.h"

#include "foundation/files/path.h"

namespace nurax {

std::string FileInfo::path() const { return join_path(directory, name); }

DirectoryIterator::DirectoryIterator(std::shared_ptr<const Entries> entries, std::string directory, int filter)
    : entries_(std::move(entries)), directory_(std::move(directory)), filter_(filter) {
  settle();
}

void DirectoryIterator::settle() {
  valid_ = false;
  while (entries_ && next_ < entries_->size()) {
    // next_ ends up one past the current entry, so calling settle() again advances.
    const platform::DirectoryEntry& entry = (*entries_)[next_++];
    const bool directory = (entry.attributes & platform::attribute_directory) != 0;
    if ((filter_ & (directory ? list_directories : list_files)) == 0) continue;
    current_.attributes = entry.attributes;
    current_.directory = directory_;
    current_.name = entry.name;
    valid_ = true;
    return;
  }
}

DirectoryIterator& DirectoryIterator::operator++() {
  settle();
  return *this;
}

bool DirectoryIterator::operator==(const DirectoryIterator& other) const {
  // An exhausted iterator equals a default one, whatever listing it came from.
  if (!valid_ || !other.valid_) return valid_ == other.valid_;
  return entries_ == other.entries_ && next_ == other.next_;
}

DirectoryListing::DirectoryListing(const std::string& pattern, int filter)
    : pattern_(pattern),
      filter_(filter),
      entries_(std::make_shared<const std::vector<platform::DirectoryEntry>>(platform::list_directory(pattern))) {}

DirectoryIterator DirectoryListing::begin() const {
  // The position is used as one-based, with 0 for no separator: "data\*.xml" gives 5, so the
  // folder is the first 4 characters, "data".
  const std::size_t folder_end = find_last_of(pattern_, "\\/");
  const std::string directory = folder_end == 0 ? std::string() : pattern_.substr(0, folder_end - 1);
  return DirectoryIterator(entries_, directory, filter_);
}

}  // namespace nurax
