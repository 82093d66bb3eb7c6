// Replacing a file whole: the new contents go to a new file in the same
// folder, are flushed to the device and renamed over the old file, so that a
// crash or a full disk leaves the old file or the new one, never a mix, and
// the old one is never deleted first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace nurax {

namespace io {
class OStream;
}

// The file-system steps of a replacement, one call each, so that tests can
// make any one of them fail. Failures leave errno set.
class AtomicFileSteps {
 public:
  virtual ~AtomicFileSteps() = default;

  // Creates a file that must not exist yet (a link at the path is never
  // followed); its handle, or -1.
  virtual int create_new(const std::string& path);
  // The count written, or -1.
  virtual std::int64_t write(int handle, const void* data, std::size_t size);
  // Pushes the file's data to the device.
  virtual bool flush(int handle);
  virtual bool close(int handle);
  virtual bool rename(const std::string& from, const std::string& to);
  virtual bool remove(const std::string& path);
  // Makes a rename inside the folder durable; best effort.
  virtual void flush_folder(const std::string& folder);

  // The steps on the host file system.
  static AtomicFileSteps& host();
};

struct AtomicFileOptions {
  // The temporary file's name inside the target's folder; empty for a fresh
  // unique name. A fixed name that exists already (left by an interrupted
  // save) is removed and created anew, still exclusively.
  std::string temporary_name;
  // Null for the host's steps.
  AtomicFileSteps* steps = nullptr;
};

// Makes bytes the whole content of path, creating its missing folders. False,
// with the reason in error, when any step fails: path is then as it was and
// the temporary file is gone.
[[nodiscard]] bool replace_file(const std::string& path, std::string_view bytes, std::string& error,
                                const AtomicFileOptions& options = {});

// Writes an object-stream file: the stream header, then what `write` puts
// into the stream, assembled in memory and stored with replace_file. Every
// failure of the stream raises inside `write`; any exception that leaves it
// ends the save with false and its text in error, touching no file.
[[nodiscard]] bool save_stream_file(const std::string& path, const std::function<void(io::OStream&)>& write,
                                    std::string& error, const AtomicFileOptions& options = {});

}  // namespace nurax
