// Packing files into a pak archive that PakInterface::AddPakFile accepts.
#pragma once

#include <string>
#include <vector>

#include "pak/pak_format.h"

namespace Lark {

class PakBuilder {
 public:
  // Adds an entry under name ('/' becomes '\'). False when the name cannot
  // be stored (empty, longer than 255 bytes, absolute or with "..") or the
  // archive would outgrow its 32-bit offsets.
  [[nodiscard]] bool Add(const std::string& name, std::string data, PakFileTime time = {});
  // Adds the file root/path, or every file below the folder root/path in
  // name order, each stored under its path relative to root ("." for path
  // takes everything under root), leaving out the file skip when it is
  // among them. False with the reason in error.
  [[nodiscard]] bool AddTree(const std::string& root, const std::string& path, std::string& error,
                             const std::string& skip = {});

  // The whole archive as stored (scrambled).
  std::string Build() const;
  // Writes the archive through a temporary file.
  [[nodiscard]] bool Write(const std::string& path, std::string& error) const;

  std::size_t size() const { return mItems.size(); }

 private:
  struct Item {
    std::string mName;
    std::string mData;
    PakFileTime mTime;
  };
  std::vector<Item> mItems;
  std::uint64_t mTotal = 0;
};

}  // namespace Lark
