// The input stream that opens its file through the archive formats manager.
// No archive format is registered here, so the manager opens plain files.
#pragma once

#include <memory>
#include <string>

#include "foundation/stream/file_buf.h"
#include "foundation/stream/stream.h"

namespace nurax::io {

class ArcFormatsManager {
 public:
  static ArcFormatsManager& instance();
  // A buffer reading the path, or null when it does not open.
  std::unique_ptr<FileBuf> open(const std::string& path);
};

class IArcStream : public IStream {
 public:
  IArcStream() = default;
  ~IArcStream() override;

  // Opens the path and reads the header; the int is not used. Without a
  // buffer the failure's subject is "m_arc_buf == NULL".
  void open(const std::string& path, int unused = 0, int mask = 0);

 private:
  std::unique_ptr<FileBuf> buffer_;
};

}  // namespace nurax::io
