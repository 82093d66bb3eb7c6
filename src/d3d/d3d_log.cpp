#include "d3d/d3d_log.h"

#include <cstdarg>
#include <cstdio>

#include "d3d/d3d_log_testing.h"
#include "foundation/files/abstract_file.h"
#include "foundation/log/log_stream.h"
#include "platform/app_data_folders.h"

namespace nurax::g::d3d {

namespace {

constexpr int message_size = 1024;

// The product folder's "d3d.log"; no file (the text is dropped) when that
// folder is unknown, so that the log never falls back to the installation
// folder. The folder is not made here: the first message comes before the
// game has judged its folders (the file is opened only once the text held
// until the lock is written out, when the folder is the game's to make).
std::string log_path() {
  const std::string folder = Lark::GetAppDataFolder();
  return folder.empty() ? std::string() : folder + "d3d.log";
}

struct LogSink {
  // Kept until exit (never deleted), so that a message written while
  // statics are destroyed still finds its stream.
  LogFileBuf* buffer = new LogFileBuf;
  LogStream* stream = new LogStream(*buffer, log_path(), file_mode::out | file_mode::trunc);
  LogChannel* channel = new LogChannel(stream, "", log_info_flag, 0);
};

const LogSink& sink() {
  static const LogSink made;
  return made;
}

}  // namespace

const LogChannel& log_channel() { return *sink().channel; }

void log(const char* format, ...) {
  char text[message_size];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  const char* message = length >= 0 && length < message_size ? text : "too long message";
  log_message(log_channel(), message);
}

namespace testing {

void reset_log(const std::string& path) {
  sink().buffer->reset_file(path, file_mode::out | file_mode::trunc);
  sink().stream->clear();
}

}  // namespace testing

}  // namespace nurax::g::d3d
