/*
 * Decides for each message whether it may be written, and hands out a LogMessage that is either
 * empty or bound to a sink. A channel takes its level from its flags at construction, along with
 * its filter when it has a name. Both message and message_as go through open_message, which reads
 * the ini file, asks the filters, makes the sink when it is first needed and starts the message on
 * that sink's buffer. The filter table and the made sinks are shared state under the log lock,
 * which is released before a buffer is locked.
 */
#include <vector>

#include "foundation/log/log.h"
#include "foundation/log/log_state.h"
#include "foundation/log/log_stream.h"

namespace nurax {

namespace {

// Errors win over warnings: flags holding both give log_level_error, and flags holding neither
// count as info.
int level_of(int flags) {
  if ((flags & log_error_flag) != 0) return log_level_error;
  if ((flags & log_warning_flag) != 0) return log_level_warning;
  return log_level_info;
}

// Unnamed channels use the default filter; an empty name has an entry of its
// own in the table that they do not use.
LogFilter* own_filter(const std::string& name) { return name.empty() ? nullptr : &log_filter_for(name); }

}  // namespace

LogChannel::LogChannel(const char* name, int flags, int detail)
    : make_sink_(&main_log_stream),
      name_(name != nullptr ? name : ""),
      named_(true),
      filter_(own_filter(name_)),
      level_(level_of(flags)),
      detail_(detail) {}

LogChannel::LogChannel(LogStream* sink, const char* name, int flags, int detail)
    : sink_(sink),
      name_(name != nullptr ? name : ""),
      named_(true),
      filter_(own_filter(name_)),
      level_(level_of(flags)),
      detail_(detail) {}

LogChannel::LogChannel(LogStream* sink, int flags, int detail)
    : sink_(sink), level_(level_of(flags)), detail_(detail) {}

LogChannel::~LogChannel() {
  if (make_sink_ == nullptr) return;
  LogState& state = log_state();
  const std::lock_guard<std::recursive_mutex> guard(state.lock);
  // The list holds the address of sink_, which ends with this channel, so the entry has to go
  // first.
  std::erase(state.made_sinks, &sink_);
}

LogMessage LogChannel::message(int detail) const {
  return open_message(named_ ? name_.c_str() : nullptr, filter_, detail);
}

// A null name is logged as an empty one, so its lines begin with "[] " rather than with no
// bracketed part.
LogMessage LogChannel::message_as(const char* name, int detail) const {
  const char* as = name != nullptr ? name : "";
  const LogFilter* own = nullptr;
  {
    LogState& state = log_state();
    const std::lock_guard<std::recursive_mutex> guard(state.lock);
    // Looks without inserting: a name that has no filter gives null, and open_message then falls
    // back to the default filter.
    own = state.filters.find(as);
  }
  return open_message(as, own, detail);
}

bool LogChannel::is_enabled(int level, int detail) const {
  LogState& state = log_state();
  const std::lock_guard<std::recursive_mutex> guard(state.lock);
  const LogFilter& own = filter_ != nullptr ? *filter_ : state.filters.defaults();
  return !LogSuspend::active() && state.filters.global().passes(level, detail) && own.passes(level, detail);
}

LogMessage LogChannel::open_message(const char* name, const LogFilter* own, int detail) const {
  // Called before the log lock is taken, as it may log a warning of its own and so lock a buffer.
  read_log_ini();
  LogStream* sink = nullptr;
  {
    LogState& state = log_state();
    const std::lock_guard<std::recursive_mutex> guard(state.lock);
    const LogFilter& filter = own != nullptr ? *own : state.filters.defaults();
    // Tested before the sink is made, so a channel whose messages are all filtered out never makes
    // one.
    if (LogSuspend::active() || !state.filters.global().passes(level_, detail) || !filter.passes(level_, detail)) {
      return {};
    }
    if (sink_ == nullptr && make_sink_ != nullptr) {
      sink_ = make_sink_();
      state.made_sinks.push_back(&sink_);
    }
    sink = sink_;
  }
  if (sink == nullptr) return {};
  // The buffer is locked only once the log lock is released (log_state.h).
  auto sentry = std::make_shared<LogStream::Sentry>(*sink);
  sink->buffer()->begin_message(name, level_, detail);
  return LogMessage(sink, std::move(sentry));
}

LogMessage LogChannel::message_text(const std::string& text) const {
  LogMessage m = message();
  m << text;
  return m;
}

const char* LogChannel::file_name() const {
  LogState& state = log_state();
  const std::lock_guard<std::recursive_mutex> guard(state.lock);
  // The channels on the main log share its sink: once any of them made it,
  // each of them has it, whether or not it wrote itself.
  const LogStream* sink = sink_;
  if (sink == nullptr && make_sink_ == &main_log_stream) sink = state.main_stream;
  if (sink == nullptr || sink->buffer() == nullptr) return nullptr;
  // Points into the buffer's own string, so it holds only until the buffer is given another file
  // name.
  return sink->buffer()->file_name().c_str();
}

LogMessage log_message(const LogChannel& channel, const char* text) {
  LogMessage m = channel.message();
  if (text != nullptr) m << text;
  return m;
}

LogMessage log_message_char(const LogChannel& channel, char c) {
  LogMessage m = channel.message();
  m << c;
  return m;
}

}  // namespace nurax
