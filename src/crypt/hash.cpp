/*
 * Guards the init, update, finish sequence around the virtual do_ methods that carry out the
 * actual hashing. The private digest_ is the shared state: null while data may still be added, set
 * once finish succeeds. A broken check goes through fail, which reports and then throws.
 */
#include "crypt/hash.h"

namespace nurax::crypt {

namespace {

[[noreturn]] void fail(const SourceLocation& where, const char* text) {
  report_exception(where, text);
  throw_exception(text);
}

constexpr const char* not_initialized_pre = "Precondition failed: hash is not initialized.";
constexpr const char* not_initialized_post = "Postcondition failed: hash is not initialized.";

}  // namespace

void throw_exception(const char* text) { throw Exception(text); }

bool report_exception(const SourceLocation& where, const char* text) {
  return nurax::report_exception(where, Exception(text));
}

void Hash::init() {
  digest_ = nullptr;
  do_init();
  if (digest_ != nullptr) fail(NURAX_HERE, not_initialized_post);
}

void Hash::update(const void* data, std::uint32_t size) {
  if (digest_ != nullptr) fail(NURAX_HERE, not_initialized_pre);
  do_update(data, size);
  if (digest_ != nullptr) fail(NURAX_HERE, not_initialized_post);
}

const std::uint8_t* Hash::finish() {
  // A second finish without an init in between fails here, because the first one left digest_ set.
  if (digest_ != nullptr) fail(NURAX_HERE, not_initialized_pre);
  const std::uint8_t* result = do_finish();
  // An all-ones pointer counts as failure, just as null does.
  if (result == nullptr || result == reinterpret_cast<const std::uint8_t*>(-1)) {
    fail(NURAX_HERE, "Can not finish hash computation.");
  }
  if (digest_size_ == 0) fail(NURAX_HERE, "Invalid size.");
  digest_ = result;
  return digest_;
}

}  // namespace nurax::crypt
