// The stream header and the object and raw records of IStream and OStream.
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "foundation/stream/allocator.h"
#include "foundation/stream/factory.h"
#include "foundation/stream/io_object.h"
#include "foundation/stream/registry.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"

namespace nurax::io {

namespace {
constexpr char magic[] = "nurax::io::Stream";
constexpr std::size_t magic_size = sizeof magic - 1;
constexpr std::size_t magic_head = 4;
constexpr std::uint32_t unpatched_length = 0xFFFFFFFFu;
}  // namespace

struct IStream::BodyLengthCheck {
  Position start;
  std::uint32_t length;
  // Names the object in the message; it outlives the load.
  const AbstractFactory& factory;
};

// Header -----------------------------------------------------------------------

void OStream::write_header() {
  if (tell() < 0) set_flags(flags() & ~body_length_flag);
  if (good()) write(magic, magic_size);
  write_int32(static_cast<std::uint32_t>(flags() & body_length_flag));
}

void IStream::read_header() {
  const Position start = tell();
  if (start < 0) set_flags(flags() & ~body_length_flag);
  drop_shared_tables();
  set_registry(nullptr);
  legacy_registry_.reset();

  bool accepted = false;
  std::uint32_t header_flags = 0;
  {
    // Trial reads: a short or foreign start means a legacy stream, which is
    // no failure; only a missing buffer may raise.
    struct MaskGuard {
      IStream& in;
      int mask;
      ~MaskGuard() { in.set_mask_quietly(mask); }
    } guard{*this, exceptions()};
    set_mask_quietly(bad_bit);
    char head[magic_size];
    const int state_before = state();
    const std::streamsize got = read(head, magic_head);
    restore_state(state_before);
    if (got == static_cast<std::streamsize>(magic_head) && std::memcmp(head, magic, magic_head) == 0 &&
        read_some(head + magic_head, magic_size - magic_head) ==
            static_cast<std::streamsize>(magic_size - magic_head) &&
        std::memcmp(head, magic, magic_size) == 0 && read_int32(header_flags).good()) {
      accepted = true;
    }
  }
  if (accepted) {
    set_flags((flags() & ~body_length_flag) | static_cast<int>(header_flags & ~1u));
    return;
  }
  clear_state();
  legacy_registry_ = std::make_unique<Registry1>();
  set_registry(legacy_registry_.get());
  set_flags(flags() & ~body_length_flag);
  if (seek(start) < 0) {
    const TextualErrorInfo error("Failed to open legacy stream.");
    setstate(fail_bit, &error);
  }
}

// Object records: writing --------------------------------------------------------

void OStream::save_body(const Object& object) {
  const Nesting nesting(*this);
  if (!nesting.entered()) return;
  try {
    object.save(*this);
  } catch (...) {
    mark_broken();
    throw;
  }
}

bool OStream::write_object(const Object* object, const char* factory_name, bool untracked) {
  if (object == nullptr) untracked = false;
  if (!ensure_registry().write_reference(*this, object, factory_name, untracked)) return false;
  if (!has_body_lengths()) {
    save_body(*object);
    return true;
  }
  const Position length_at = tell();
  write_int32(unpatched_length);
  if ((state() & fail_bit) != 0) return true;
  save_body(*object);
  const Position end = tell();
  if (seek(length_at) < 0) {
    setstate(skipped_bit);  // the length stays unpatched
    return true;
  }
  const std::int64_t length = end - length_at - 4;
  if (length < 0 || length >= static_cast<std::int64_t>(unpatched_length)) {
    seek(end);
    setstate(skipped_bit);
    return true;
  }
  if (write_int32(static_cast<std::uint32_t>(length)).good() && seek(end) < 0) {
    setstate(fail_bit);
  }
  return true;
}

void OStream::write_raw_object_as(const void* identity, const void* data, std::uint32_t size, const char* type_name,
                                  bool untracked) {
  if (identity == nullptr) untracked = false;
  if (!ensure_registry().write_reference(*this, identity, type_name, untracked)) return;
  write_int32(size);
  if (good()) write_guarded(data, size);
}

// Object records: reading ---------------------------------------------------------

Object* IStream::read_object(AbstractFactory* factory) { return read_object_impl(factory, nullptr, nullptr); }

Object* IStream::read_object(AbstractFactory* factory, bool* created) {
  return read_object_impl(factory, created, nullptr);
}

Object* IStream::read_tracked_object(bool* created, std::uint64_t* key) {
  return read_object_impl(nullptr, created, key);
}

Object* IStream::read_object_impl(AbstractFactory* factory, bool* created, std::uint64_t* key) {
  if (created != nullptr) *created = false;
  if (factory != nullptr && factory->record_kind() != RecordKind::object) {
    throw_logic_error(NURAX_HERE, "read_object needs a factory of objects");
  }
  Registry& registry = ensure_registry();
  ReadResult result{nullptr, factory};
  std::uint32_t id = null_id;
  const bool introduces = registry.read_reference(*this, result, id, RecordKind::object);
  if (key != nullptr) {
    // Records without identity are held under keys of their own.
    *key = id == untracked_id && introduces ? boost_registry().private_key() : id;
  }
  if (!introduces) return static_cast<Object*>(result.object);
  if (result.object != nullptr) throw_exception("NOT IMPLEMENTED");
  if (result.factory != nullptr && result.factory->record_kind() == RecordKind::object) {
    Object* object = load_object(result.factory, id, key);
    if (created != nullptr) *created = object != nullptr;
    return object;
  }
  if (skip_object()) {
    // Later references to the skipped object read as null too.
    registry.remember(nullptr, id, RecordKind::object);
    io::log_warning.message() << "Object skipped.";
    setstate(skipped_bit);
  }
  return nullptr;
}

Object* IStream::load_object(AbstractFactory* factory, std::uint32_t id, const std::uint64_t* key) {
  const Nesting nesting(*this);
  if (!nesting.entered()) return nullptr;
  std::uint32_t length = unpatched_length;
  if (has_body_lengths() && !read_int32(length).good()) return nullptr;
  const BodyLengthCheck check{tell(), length, *factory};
  auto* object = static_cast<Object*>(factory->create());
  if (object == nullptr) {
    setstate(fail_bit);
    return nullptr;
  }
  try {
    registry()->remember(object, id, RecordKind::object);
    // Remembered before its body, so that references from inside it (and
    // cycles) resolve to it.
    if (key != nullptr) boost_registry().adopt(*key, object);
    object->load(*this);
  } catch (...) {
    abandon_object(factory, object, id, key);
    throw;
  }
  try {
    check_body_length(check);
  } catch (...) {
    abandon_object(factory, object, id, key);
    throw;
  }
  return object;
}

void IStream::abandon_object(AbstractFactory* factory, Object* object, std::uint32_t id, const std::uint64_t* key) {
  registry()->forget(id);
  if (key != nullptr) {
    stream::BoostRegistry& shared = boost_registry();
    stream::BoostRegistry::Held* held = shared.find_held(*key);
    // Claimed by a reference in its own body: its references own it now.
    if (held == nullptr || held->object != object || held->claim != stream::BoostRegistry::Claim::unclaimed) {
      return;
    }
    shared.forget(*key);
  }
  factory->destroy(object);
}

void IStream::check_body_length(const BodyLengthCheck& check) {
  if (!has_body_lengths()) return;
  const Position now = tell();
  if (now - check.start == static_cast<Position>(check.length)) return;
  const char* text =
      now > check.start + static_cast<Position>(check.length) ? "loaded more than must" : "loaded less than must";
  default_error_log.message() << "Object: " << check.factory.name() << " - " << text;
  setstate(bad_bit | fail_bit);
}

bool IStream::skip_object() {
  std::uint32_t length = 0;
  if (!read_int32(length).good()) return false;
  if (!has_body_lengths()) {
    io::log_error.message() << "Failed to skip object.";
    setstate(fail_bit);
    return false;
  }
  return skip_data(length);
}

bool IStream::skip_data(std::uint32_t length) {
  if (length == unpatched_length) {
    io::log_error.message() << "Data length is not available for skipping.";
    setstate(fail_bit);
    return false;
  }
  if (seek_relative(static_cast<std::int64_t>(length)) < 0) {
    io::log_error.message() << "Seek failed while skipping data.";
    setstate(fail_bit);
    return false;
  }
  return true;
}

bool IStream::discard(std::uint32_t length) {
  char scratch[256];
  while (length > 0) {
    const std::uint32_t step = std::min<std::uint32_t>(length, sizeof scratch);
    if (!read_exact(scratch, step)) return false;
    length -= step;
  }
  return true;
}

void* IStream::read_raw_object(AbstractFactory* factory) { return read_raw_object(factory, nullptr); }

void* IStream::read_raw_object(AbstractFactory* factory, bool* created) {
  if (created != nullptr) *created = false;
  Registry& registry = ensure_registry();
  const RecordKind kind = factory != nullptr ? factory->record_kind() : RecordKind::bytes;
  ReadResult result{nullptr, factory};
  std::uint32_t id = null_id;
  if (!registry.read_reference(*this, result, id, kind)) return result.object;
  if (result.object != nullptr) throw_exception("NOT IMPLEMENTED");
  // Without a factory of the caller's the data goes to the allocator: the
  // factories a tag can name make objects, which raw bytes must never fill.
  return read_raw_body(factory, id, created);
}

void* IStream::read_raw_body(AbstractFactory* factory, std::uint32_t id, bool* created) {
  std::uint32_t size = 0;
  if (!read_int32(size).good()) return nullptr;
  if (factory != nullptr) {
    // The storage a factory makes holds exactly its raw size.
    if (size != factory->raw_size()) {
      setstate(fail_bit);
      return nullptr;
    }
    void* storage = factory->create();
    if (storage == nullptr) {
      // Nothing to hold the data (its object was skipped): read past it.
      if (discard(size)) registry()->remember(nullptr, id, factory->record_kind());
      return nullptr;
    }
    bool complete = false;
    try {
      complete = read_exact(storage, size);
    } catch (...) {
      factory->destroy(storage);
      throw;
    }
    if (!complete) {
      factory->destroy(storage);
      return nullptr;
    }
    registry()->remember(storage, id, factory->record_kind());
    if (created != nullptr) *created = true;
    return storage;
  }
  std::vector<char> bytes;
  if (!read_elements(bytes, size)) return nullptr;
  void* storage = Allocator::allocate(size);
  if (size != 0) std::memcpy(storage, bytes.data(), size);
  registry()->remember(storage, id, RecordKind::bytes);
  if (created != nullptr) *created = true;
  return storage;
}

}  // namespace nurax::io
