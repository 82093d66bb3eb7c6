#include "foundation/crash/error_box.h"

#include <array>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>

#include "foundation/exception.h"
#include "foundation/log/log.h"
#include "platform/file_system.h"
#include "platform/message_box.h"

namespace nurax {

namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;

// The recent-lines ring: ten buffers filled in turn. The read that fails at
// the end also lands in one of them, so at most nine lines remain.
constexpr std::size_t ring_size = 10;
constexpr std::streamsize line_buffer_size = 259;  // 258 characters and the terminator

// The last lines of `in` (at most nine) into the box's block.
void append_last_lines(std::string& text, std::istream& in) {
  std::array<std::array<char, line_buffer_size>, ring_size> ring{};
  std::size_t current = 0;
  while (in.getline(ring[current].data(), line_buffer_size)) current = (current + 1) % ring_size;
  for (std::size_t k = 1; k <= ring_size; ++k) {
    const char* line = ring[(current + k) % ring_size].data();
    if (*line == '\0') continue;
    text += line;
    text += '\n';
  }
}

void append_recent_log_entries(std::string& text) {
  // Only a main log kept in a file, or held in memory until the program may
  // write its file, gives entries, whichever channel wrote it; with logging
  // off nothing was ever held or written. The file is read where the log
  // opened it (the executable's folder need not be the current one).
  const char* name = default_log.file_name();
  if (name == nullptr) return;
  const std::optional<std::string> held = held_main_log_text();
  if (held && held->empty()) return;
  const std::string path = held ? std::string() : main_log_path();
  if (!held && path.empty()) return;
  text += "Recent log entries (\"";
  text += name;
  text += "\"):\n";
  if (held) {
    std::istringstream in(*held);
    append_last_lines(text, in);
  } else if (std::FILE* file = platform::open_file_stream(path, "r")) {
    // Opened as the game's files are: what stands at the log's name but is
    // no file (a named pipe) is refused, never waited on.
    std::string bytes;
    std::array<char, 4096> chunk;
    for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) bytes.append(chunk.data(), got);
    std::fclose(file);
    std::istringstream in(bytes);
    append_last_lines(text, in);
  }
  text += '\n';
}

platform::MessageBoxRequest request_for(const char* title, int buttons, std::string text) {
  platform::MessageBoxRequest request;
  request.title = title != nullptr ? title : "";
  request.text = std::move(text);
  request.icon = platform::MessageBoxIcon::error;
  request.top_most = true;
  // Without the flags 2 and 4 the flag 1 is dropped, so 1 also gives OK.
  if ((buttons & 6) == 0) buttons &= ~1;
  if (buttons == error_box_retry_cancel) {
    request.buttons = MessageBoxButtons::retry_cancel;
  } else if (buttons == error_box_abort_retry_ignore) {
    request.buttons = MessageBoxButtons::abort_retry_ignore;
    request.default_button = 1;
  }
  return request;
}

int result_of(MessageBoxAnswer answer) {
  switch (answer) {
    case MessageBoxAnswer::cancel:
    case MessageBoxAnswer::abort:
      return error_box_answer_cancel;
    case MessageBoxAnswer::retry:
      return error_box_answer_retry;
    case MessageBoxAnswer::ignore:
      return error_box_answer_ignore;
    default:
      return error_box_answer_ok;
  }
}

}  // namespace

int report_error(const char* message, const char* title, int buttons, const void* /*owner*/, const char* extra) {
  // Our boxes are top-most and modal to the application as a whole, so the
  // owner adds nothing here.
  try {
    std::string text;
    if (message != nullptr) {
      text += message;
      text += "\n\n";
    }
    append_recent_log_entries(text);
    if (extra != nullptr) text += extra;
    return result_of(platform::show_message_box(request_for(title, buttons, std::move(text))));
  } catch (const std::exception& e) {
    default_error_log.message() << "n::report_error() failed with std::exception: " << e.what();
  } catch (...) {
    default_error_log.message() << "n::report_error() failed";
  }
  return error_box_answer_cancel;
}

int report_error(const std::exception& e, int buttons, const void* owner, const char* extra) {
  return report_error(e.what(), readable_type_name(typeid(e)).c_str(), buttons, owner, extra);
}

}  // namespace nurax
