// Hashes with guarded calls: init, any number of updates, finish.
#pragma once

#include <cstdint>

#include "foundation/exception.h"

namespace nurax::crypt {

class Exception : public nurax::Exception {
 public:
  using nurax::Exception::Exception;
};

// Throws a crypt::Exception with the text, without a report.
[[noreturn]] void throw_exception(const char* text);
// Reports a crypt::Exception with the text through the library's hook.
bool report_exception(const SourceLocation& where, const char* text);

class Hash {
 public:
  Hash() = default;
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;
  virtual ~Hash() = default;

  void init();
  void update(const void* data, std::uint32_t size);
  // The digest (digest_size() bytes), valid until the next init.
  const std::uint8_t* finish();

  const std::uint8_t* digest() const { return digest_; }
  std::int32_t digest_size() const { return digest_size_; }

 protected:
  virtual void do_init() = 0;
  virtual void do_update(const void* data, std::uint32_t size) = 0;
  // The finished digest, or null on failure.
  virtual const std::uint8_t* do_finish() = 0;

  std::int32_t digest_size_ = 0;

 private:
  const std::uint8_t* digest_ = nullptr;
};

}  // namespace nurax::crypt
