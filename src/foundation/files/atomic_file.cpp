#include "foundation/files/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <random>
#include <sstream>

#include "foundation/files/file_functions.h"
#include "foundation/stream/stream.h"
#include "platform/file_system.h"
#include "platform/system_error.h"

namespace nurax {

int AtomicFileSteps::create_new(const std::string& path) {
  int handle;
  do {
    handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

std::int64_t AtomicFileSteps::write(int handle, const void* data, std::size_t size) {
  ssize_t n;
  do {
    n = ::write(handle, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool AtomicFileSteps::flush(int handle) { return ::fsync(handle) == 0; }

bool AtomicFileSteps::close(int handle) { return ::close(handle) == 0; }

bool AtomicFileSteps::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool AtomicFileSteps::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

void AtomicFileSteps::flush_folder(const std::string& folder) {
  const int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}

AtomicFileSteps& AtomicFileSteps::host() {
  static AtomicFileSteps steps;
  return steps;
}

namespace {

bool fail(std::string& error, const std::string& what) {
  error = what + ": " + platform::error_text(platform::last_error());
  return false;
}

std::string unique_suffix() {
  std::random_device device;
  char text[24];
  std::snprintf(text, sizeof text, "%08x%04x", static_cast<unsigned>(device()),
                static_cast<unsigned>(device() & 0xFFFFu));
  return text;
}

// Opens the temporary file beside the target; its handle, or -1.
int create_temporary(AtomicFileSteps& steps, const std::string& folder, const std::string& name,
                     const std::string& fixed_name, std::string& temporary) {
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  if (!fixed_name.empty()) {
    temporary = prefix + fixed_name;
    int handle = steps.create_new(temporary);
    // A leftover of an interrupted save; removing it never touches what a
    // link there points to.
    if (handle < 0 && errno == EEXIST && steps.remove(temporary)) {
      handle = steps.create_new(temporary);
    }
    return handle;
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = prefix + "." + name + ".tmp-" + unique_suffix();
    const int handle = steps.create_new(temporary);
    if (handle >= 0 || errno != EEXIST) return handle;
  }
  return -1;
}

bool write_all(AtomicFileSteps& steps, int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::int64_t n = steps.write(handle, bytes.data(), bytes.size());
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool replace_file(const std::string& path, std::string_view bytes, std::string& error,
                  const AtomicFileOptions& options) {
  AtomicFileSteps& steps = options.steps != nullptr ? *options.steps : AtomicFileSteps::host();
  const std::string target = platform::host_path(path);
  if (target.empty() || target.back() == '/') {
    error = "no file name in '" + path + "'";
    return false;
  }
  if (!create_directories_for(target)) return fail(error, "cannot create the folder of '" + target + "'");
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  std::string temporary;
  const int handle = create_temporary(steps, folder, name, options.temporary_name, temporary);
  if (handle < 0) return fail(error, "cannot create '" + temporary + "'");
  if (!write_all(steps, handle, bytes) || !steps.flush(handle)) {
    fail(error, "cannot write '" + temporary + "'");
    steps.close(handle);
    steps.remove(temporary);
    return false;
  }
  if (!steps.close(handle)) {
    fail(error, "cannot write '" + temporary + "'");
    steps.remove(temporary);
    return false;
  }
  if (!steps.rename(temporary, target)) {
    fail(error, "cannot replace '" + target + "'");
    steps.remove(temporary);
    return false;
  }
  steps.flush_folder(folder);
  return true;
}

bool save_stream_file(const std::string& path, const std::function<void(io::OStream&)>& write, std::string& error,
                      const AtomicFileOptions& options) {
  std::stringbuf buffer(std::ios::out | std::ios::binary);
  try {
    io::OStream out(&buffer);
    out.set_name(path);
    out.exceptions(io::bad_bit | io::short_bit | io::fail_bit);
    out.write_header();
    write(out);
  } catch (const std::exception& e) {
    // The caller reports error.
    error = std::string("cannot save '") + path + "': " + e.what();
    return false;
  }
  return replace_file(path, buffer.view(), error, options);
}

}  // namespace nurax
