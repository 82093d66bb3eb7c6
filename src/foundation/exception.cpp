/*
 * Builds failure text in fixed-size buffers, logs it and throws it. An error description writes
 * its own text first, then that of its inner link, then its subject, with each step appending
 * where the last one stopped. An Exception formats such a chain straight into its inline buffer,
 * and an empty buffer makes what() fall back to the class name. The throw helpers for standard
 * exceptions go through throw_located, which reports to the log before throwing.
 */
#include "foundation/exception.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "foundation/log/log.h"
#include "platform/system_error.h"

namespace nurax {

namespace {

// Copies text (cut to fit) into out[0..size) and terminates; returns the
// number of characters copied.
int copy_cut(char* out, int size, const char* text, std::size_t length) {
  // size must be at least 1, which callers ensure; 0 would wrap round to a huge room. For example,
  // size 4 and "abcdef" store "abc" and return 3.
  const std::size_t room = static_cast<std::size_t>(size) - 1;
  const std::size_t n = std::min(length, room);
  std::memcpy(out, text, n);
  out[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace

// Finds the end of the name from the front and its start from the back. The result is a view into
// signature, so it lives no longer than those characters.
std::string_view qualified_function_name(std::string_view signature) {
  // The parameter list starts at the first '(' outside template brackets.
  int depth = 0;
  // Without a parameter list the name runs to the end of the signature.
  std::size_t open = signature.size();
  for (std::size_t i = 0; i < signature.size(); ++i) {
    const char c = signature[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (c == '(' && depth == 0) {
      // "operator()" names its own parentheses.
      if (i >= 8 && signature.substr(i - 8, 8) == "operator" && signature.substr(i, 2) == "()") {
        // Together with the loop's own step this passes both parentheses, so that the next '(' is
        // taken as the parameter list.
        ++i;
        continue;
      }
      open = i;
      break;
    }
  }
  // The name starts after the last blank outside template brackets, or
  // before "operator" when the name is that of a conversion operator
  // ("a::B::operator int").
  const auto name_start = [&](std::size_t end) {
    // The walk goes backwards, so '>' enters a bracket and '<' leaves it; the blank in "map<int,
    // int>" is thus not taken as the start.
    int level = 0;
    for (std::size_t i = end; i-- > 0;) {
      const char c = signature[i];
      if (c == '>') ++level;
      if (c == '<') --level;
      if (c == ' ' && level == 0) return i + 1;
    }
    return std::size_t{0};
  };
  std::size_t begin = name_start(open);
  // In "a::B::operator int" the first pass stops at "int" (15); the text before its blank ends
  // with "operator", so a second pass from 14 finds the true start, 0.
  if (begin > 0 && signature.substr(0, begin - 1).ends_with("operator")) {
    begin = name_start(begin - 1);
  }
  while (begin < open && (signature[begin] == '*' || signature[begin] == '&')) ++begin;
  return signature.substr(begin, open - begin);
}

std::string readable_type_name(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates with malloc, so the owner must release with free. When demangling
  // fails, the raw type name is returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// The inner description comes first, then this link's subject: inner text "disk full" and subject
// "a.sav" give "disk full ('a.sav')". The chain must not loop back on itself, since each link
// formats the next.
int ErrorInfo::format(char* out, int size) const {
  if (out == nullptr || size <= 0) return 0;
  out[0] = '\0';
  int written = 0;
  if (inner != nullptr) written = inner->format(out, size);
  if (subject != nullptr && subject[0] != '\0' && written < size - 1) {
    const int n = std::snprintf(out + written, static_cast<std::size_t>(size - written), " ('%s')", subject);
    // snprintf returns the length it wanted, not what fitted. With size 10, 4 written and 12
    // wanted, only 5 are added, so written stays at 9, the terminator's index.
    if (n > 0) written += std::min(n, size - 1 - written);
  }
  return written;
}

int TextualErrorInfo::format(char* out, int size) const {
  if (out == nullptr || size <= 0) return 0;
  out[0] = '\0';
  int written = 0;
  if (text != nullptr) written = copy_cut(out, size, text, std::strlen(text));
  // The qualified call appends the inner text and subject without dispatching back here. copy_cut
  // leaves room for the terminator, so the remaining size is at least 1.
  return written + ErrorInfo::format(out + written, size - written);
}

SystemErrorInfo::SystemErrorInfo(std::uint32_t code) : code_(0) { set_code(code); }

// The last error is read now, not when formatting, so this must run before another call can
// replace it.
void SystemErrorInfo::set_code(std::uint32_t code) { code_ = code != 0 ? code : platform::last_error(); }

int SystemErrorInfo::format(char* out, int size) const {
  if (out == nullptr || size <= 0) return 0;
  const std::string text = platform::error_text(code_);
  int written = copy_cut(out, size, text.data(), text.size());
  // Trailing line breaks are dropped so that the subject follows on the same line.
  while (written > 0 && (out[written - 1] == '\r' || out[written - 1] == '\n')) {
    out[--written] = '\0';
  }
  return written + ErrorInfo::format(out + written, size - written);
}

std::ostream& operator<<(std::ostream& out, const SystemErrorInfo& info) {
  char buffer[4096];
  info.format(buffer, sizeof buffer);
  return out << buffer;
}

// An empty first character marks "no text" for what(); the rest of the array stays unset.
Exception::Exception() noexcept { message_[0] = '\0'; }

Exception::Exception(const char* text) noexcept {
  message_[0] = '\0';
  if (text != nullptr) set_text(text, std::strlen(text));
}

Exception::Exception(const std::string& text) noexcept {
  message_[0] = '\0';
  set_text(text.data(), text.size());
}

Exception::Exception(const ErrorInfo& info) noexcept {
  message_[0] = '\0';
  // The text is copied here, so the strings and links that info borrows need not outlive the
  // constructor.
  info.format(message_, message_size);
}

Exception::Exception(const Exception& other) noexcept : std::exception(other) {
  // No length is stored, so the whole array is copied, including a class name that what() has
  // already filled in.
  std::memcpy(message_, other.message_, message_size);
}

Exception& Exception::operator=(const Exception& other) noexcept {
  std::exception::operator=(other);
  std::memcpy(message_, other.message_, message_size);
  return *this;
}

void Exception::set_text(const char* text, std::size_t length) noexcept {
  copy_cut(message_, message_size, text, length);
}

const char* Exception::what() const noexcept {
  // The name is filled in on demand because inside the base constructor typeid would still name
  // Exception, not the derived class.
  if (message_[0] == '\0') default_message(message_);
  return message_;
}

// buffer must hold message_size bytes; longer names are cut.
void Exception::default_message(char* buffer) const {
  const std::string name = readable_type_name(typeid(*this));
  copy_cut(buffer, message_size, name.data(), name.size());
}

void write_location(std::ostream& out, const SourceLocation& where) {
  if (where.file != nullptr && where.file[0] != '\0') {
    out << where.file << '(' << where.line << ") : ";
  }
  if (where.function != nullptr && where.function[0] != '\0') {
    out << qualified_function_name(where.function) << " : ";
  }
}

LogMessage& LogMessage::operator<<(const SourceLocation& where) {
  // A message without a stream drops the location silently.
  if (stream) write_location(*stream, where);
  return *this;
}

bool report_exception(const SourceLocation& where, const std::exception& e) {
  // The message lives for the whole block, and nothing is formatted when the channel gives none.
  // typeid sees the dynamic type through the reference.
  if (LogMessage m = exception_log.message()) {
    m << readable_type_name(typeid(e)) << "\n    " << where << "\n    " << e.what() << '\n';
  }
  return false;
}

// For a caught object of unknown type: there is no type name or what() to print, only the
// location.
bool report_unknown_exception(const SourceLocation& where) {
  if (LogMessage m = exception_log.message()) {
    m << "Unknown Exception: "
      << "    " << where << "..." << '\n';
  }
  return false;
}

// text must not be null here or in the next two functions, because the standard exceptions build a
// string from it, once for the report and once for the throw.
void throw_logic_error(const SourceLocation& where, const char* text) { throw_located<std::logic_error>(where, text); }

void throw_domain_error(const SourceLocation& where, const char* text) {
  throw_located<std::domain_error>(where, text);
}

void throw_runtime_error(const SourceLocation& where, const char* text) {
  throw_located<std::runtime_error>(where, text);
}

// Null is allowed here: the exception then describes itself by its class name.
void throw_exception(const char* text) { throw Exception(text); }

}  // namespace nurax
