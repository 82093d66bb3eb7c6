// Exceptions of the library: a message kept inline, chains of error
// descriptions, source locations and the one report hook every located
// throw passes through.
#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>
#include <typeinfo>

namespace nurax {

// Where a throw happened. `file` is relative to the project root, `function`
// is the compiler's signature of the enclosing function (write_location
// prints only its qualified name).
struct SourceLocation {
  const char* file = nullptr;
  int line = 0;
  const char* function = nullptr;
};

namespace detail {
// The part of a source path from the project's top folder on ("src/...",
// "tests/..."), so that locations do not depend on where the tree lives.
constexpr const char* project_relative_path(const char* path) {
  const char* best = path;
  constexpr std::string_view roots[] = {"/src/", "/tests/", "/bench/", "/fuzz/", "/tools/"};
  for (const char* p = path; *p; ++p) {
    for (std::string_view root : roots) {
      if (std::string_view(p).substr(0, root.size()) == root) best = p + 1;
    }
  }
  return best;
}
}  // namespace detail

#define NURAX_HERE \
  (::nurax::SourceLocation{::nurax::detail::project_relative_path(__FILE__), __LINE__, __PRETTY_FUNCTION__})

// The qualified name inside a compiler signature such as
// "void* nurax::Allocator::allocate(unsigned int)" -> "nurax::Allocator::allocate".
std::string_view qualified_function_name(std::string_view signature);

// The readable name of a dynamic type ("nurax::io::Failure").
std::string readable_type_name(const std::type_info& type);

// A link of a chain of error descriptions; borrows its strings and links.
class ErrorInfo {
 public:
  explicit ErrorInfo(const char* subject = nullptr, const ErrorInfo* inner = nullptr)
      : subject(subject), inner(inner) {}
  ErrorInfo(const ErrorInfo&) = default;
  ErrorInfo& operator=(const ErrorInfo&) = default;
  virtual ~ErrorInfo() = default;

  // Writes the description into out (at most size bytes with the
  // terminator); returns the number of characters written.
  virtual int format(char* out, int size) const;

  const char* subject;
  const ErrorInfo* inner;
};

class TextualErrorInfo : public ErrorInfo {
 public:
  explicit TextualErrorInfo(const char* text = nullptr, const char* subject = nullptr, const ErrorInfo* inner = nullptr)
      : ErrorInfo(subject, inner), text(text) {}
  int format(char* out, int size) const override;

  const char* text;
};

// The system's message for an error code; code 0 takes the calling thread's
// last error.
class SystemErrorInfo : public ErrorInfo {
 public:
  explicit SystemErrorInfo(std::uint32_t code = 0);
  void set_code(std::uint32_t code = 0);
  std::uint32_t code() const { return code_; }
  int format(char* out, int size) const override;

 private:
  std::uint32_t code_;
};

// Formats the info into a 4096-byte buffer and writes that text.
std::ostream& operator<<(std::ostream& out, const SystemErrorInfo& info);

// The base of the library's exceptions. The message lives inline so that an
// exception owns no heap memory and copies never fail.
class Exception : public std::exception {
 public:
  static constexpr int message_size = 2048;

  Exception() noexcept;
  explicit Exception(const char* text) noexcept;
  explicit Exception(const std::string& text) noexcept;
  explicit Exception(const ErrorInfo& info) noexcept;
  Exception(const Exception& other) noexcept;
  Exception& operator=(const Exception& other) noexcept;
  ~Exception() override = default;

  // The message, or the class name when the exception carries no text.
  const char* what() const noexcept override;
  // Writes the readable name of the most derived class into buffer.
  virtual void default_message(char* buffer) const;

 private:
  void set_text(const char* text, std::size_t length) noexcept;

  mutable char message_[message_size];
};

// The report hook of every located throw: writes the failure to the log
// channel "exception" and answers false (go on and throw).
bool report_exception(const SourceLocation& where, const std::exception& e);
bool report_unknown_exception(const SourceLocation& where);

// Writes "file(line) : function : " (each part only when set).
void write_location(std::ostream& out, const SourceLocation& where);

[[noreturn]] void throw_logic_error(const SourceLocation& where, const char* text);
[[noreturn]] void throw_domain_error(const SourceLocation& where, const char* text);
[[noreturn]] void throw_runtime_error(const SourceLocation& where, const char* text);
// Throws an Exception with the text, without a report ("NOT IMPLEMENTED").
[[noreturn]] void throw_exception(const char* text);

// The sequence every located throw follows: build the exception, report it
// with its location, then throw a fresh one built from the same arguments.
template <class E, class... Args>
[[noreturn]] void throw_located(const SourceLocation& where, const Args&... args) {
  {
    const E reported(args...);
    report_exception(where, reported);
  }
  throw E(args...);
}

}  // namespace nurax

#define NURAX_THROW(Type, ...) ::nurax::throw_located<Type>(NURAX_HERE, __VA_ARGS__)
