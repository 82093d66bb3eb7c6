/*
 * Gives tracked objects in a stream an identity number and a factory tag, so that an object met
 * again goes out as its number alone. write_reference decides whether a body must follow, and
 * read_reference takes the same words back in the same order. How a tag is encoded is left to
 * write_factory and read_factory of the two derived classes, which share the name tables kept
 * here. Factory ids are not stored beside the names: writer and reader both count names in order
 * of first appearance, so a reader has to take in the tags in the order they were written. Reading
 * alone does not make an identity known; that needs a call to remember.
 */
#include "foundation/stream/registry.h"

#include <algorithm>
#include <cstdio>

#include "foundation/log/log.h"
#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"

namespace nurax::io {

namespace {
// First words from here to prefix_last count as a prefix when read; any other value is taken as an
// id. Identities must therefore stay out of this range.
constexpr std::uint32_t prefix_first = 0xFFFFFF00u;
constexpr std::uint32_t prefix_last = 0xFFFFFF02u;

bool failed(const Stream& s) { return (s.state() & fail_bit) != 0; }

// Formats the own text of an error description and appends its base part.
template <class... Args>
int format_with_base(const ErrorInfo& info, char* out, int size, const char* format, Args... args) {
  if (out == nullptr || size <= 0) return 0;
  const int n = std::snprintf(out, static_cast<std::size_t>(size), format, args...);
  // snprintf answers the length it wanted, or a negative value on error. With size 16 and a text
  // of 40, written is 15, so the base part starts on the terminating zero with one byte left.
  const int written = std::clamp(n, 0, size - 1);
  // The qualified call bypasses virtual dispatch; a plain format() would come back to the derived
  // class and recurse.
  return written + info.ErrorInfo::format(out + written, size - written);
}
}  // namespace

// BasicRegistry --------------------------------------------------------------

void BasicRegistry::clear_all() {
  // Reaches the overrides of clear_objects and clear_factories. The counter restarts only here, so
  // clear_objects alone lets later identities run on from the last one.
  Registry::clear_all();
  last_written_id_ = untracked_id;
}

void BasicRegistry::clear_objects() {
  loaded_objects_.clear();
  written_objects_.clear();
}

void BasicRegistry::clear_factories() {
  loaded_factories_.clear();
  // The map goes first because its keys are views into the texts.
  written_names_.clear();
  written_names_text_.clear();
}

// The first identity is 2, as the counter starts at untracked_id. After 0xFFFFFEFF comes
// 0xFFFFFF03, past the prefixes, and after 0xFFFFFFFF the sum wraps to 0, which the caller takes
// as exhausted.
std::uint32_t BasicRegistry::next_written_id() const {
  std::uint32_t id = last_written_id_ + 1;
  if (id >= prefix_first && id <= prefix_last) id = prefix_last + 1;
  return id;
}

bool BasicRegistry::write_reference(OStream& out, const void* object, const char* factory_name, bool untracked) {
  std::uint32_t id = untracked_id;
  std::uint32_t* entry = nullptr;  // a new object's place in the written objects
  if (!untracked) {
    if (object == nullptr) {
      id = null_id;
    } else {
      const auto [slot, inserted] = written_objects_.try_emplace(object);
      if (inserted) {
        id = next_written_id();
        if (id == null_id) {  // the counter ran out: no identity is left to give
          // The entry just made has no identity; left in place, it would make the next call take
          // this object for one already written.
          written_objects_.erase(object);
          out.setstate(fail_bit);
          return false;
        }
        *slot = id;
        entry = slot;
      } else {
        id = *slot;
      }
    }
  }
  const std::uint32_t words[3] = {record_prefix, id, 0};
  out.write_guarded(words, sizeof words);
  bool written = false;
  // Null and already written objects end after the three words. An untracked object gets a tag
  // each time, even when its pointer is null.
  if ((untracked || entry != nullptr) && !failed(out)) {
    try {
      written = write_factory(out, factory_name != nullptr ? factory_name : "");
    } catch (...) {
      // An empty name makes write_factory throw. The entry must go, or later references would name
      // an identity the stream never introduced.
      if (entry != nullptr) written_objects_.erase(object);
      throw;
    }
  }
  if (entry != nullptr) {
    // Without its tag the object did not go out: it stays unwritten.
    if (written) {
      // The number is used up only now, so after a failed attempt the next new object gets the
      // same one.
      last_written_id_ = id;
    } else {
      written_objects_.erase(object);
    }
  }
  return written;
}

bool BasicRegistry::read_prefix_and_id(IStream& in, std::uint32_t& id) {
  id = null_id;
  std::uint32_t first = 0;
  if (!in.read_int32(first).good()) return false;
  std::uint32_t prefix = first;
  if (first < prefix_first || first > prefix_last) {
    // No prefix: the word was already the id.
    if (in.rdbuf() != nullptr && !failed(in)) in.seek_relative(-4);
    // Stands for a prefix without a reserved word. Otherwise the check below could swallow the
    // word after the id, which belongs to the factory tag.
    prefix = prefix_first;
  }
  if (!in.read_int32(id).good()) {
    id = null_id;
    return false;
  }
  if (prefix == record_prefix) {
    std::uint32_t reserved = 0;
    if (!in.read_int32(reserved).good()) return false;
  }
  return true;
}

bool BasicRegistry::read_reference(IStream& in, ReadResult& result, std::uint32_t& id, RecordKind expected) {
  if (!read_prefix_and_id(in, id) || id == null_id) return false;
  if (id != untracked_id) {
    if (const Loaded* found = loaded_objects_.find(id)) {
      // The remembered pointer is untyped, so the kind is the only guard against using a counts
      // block as an object.
      if (found->kind != expected) {
        in.setstate(fail_bit);
        return false;
      }
      result.object = found->object;
      return false;
    }
  }
  // The tag is read even when the caller brought a factory, since its words must be consumed and a
  // new name must take its place in the table. The caller's factory wins, so a missing one is then
  // not worth a warning.
  AbstractFactory* factory = read_factory(in, result.factory == nullptr);
  if (result.factory == nullptr) result.factory = factory;
  // An unknown name leaves the stream good, so this can be true with a null factory.
  return in.good();
}

bool BasicRegistry::skip_reference(IStream& in) {
  std::uint32_t id = null_id;
  if (!read_prefix_and_id(in, id) || id == null_id) return false;
  if (id != untracked_id && loaded_objects_.find(id) != nullptr) return true;
  // Called for its effect on the stream position and the factory table: a name introduced in a
  // skipped record still counts for later tag ids.
  read_factory(in, false);
  return true;
}

void BasicRegistry::remember(void* object, std::uint32_t id, RecordKind kind) {
  // These two keys are shared by many records, so nothing may be stored under them. Any other id
  // replaces what was remembered before.
  if (id == untracked_id || id == null_id) return;
  *loaded_objects_.try_emplace(id).first = Loaded{object, kind, true};
}

void BasicRegistry::forget(std::uint32_t id) {
  if (id == untracked_id || id == null_id) return;
  loaded_objects_.erase(id);
}

std::uint32_t BasicRegistry::written_factory_id(std::string_view name) const {
  const auto found = written_names_.find(name);
  return found != written_names_.end() ? found->second : 0;
}

AbstractFactory* BasicRegistry::loaded_factory(std::uint32_t id) const {
  // Ids start at 1 and the vector at 0. Null means out of range or a name that had no factory.
  return id >= 1 && id <= loaded_factories_.size() ? loaded_factories_[id - 1] : nullptr;
}

bool BasicRegistry::write_factory_name(OStream& out, std::string_view name) {
  out.write_guarded(name.data(), name.size());
  if (!out.good()) return false;
  // A deque does not move its elements when it grows at the end, so the views used as keys stay
  // valid.
  const std::string_view owned = written_names_text_.emplace_back(name);
  // The first name gets id 1, which leaves 0 free to mean "not written".
  written_names_.emplace(owned, static_cast<std::uint32_t>(written_names_.size() + 1));
  return true;
}

AbstractFactory* BasicRegistry::read_factory_name(IStream& in, std::uint32_t length, bool warn_missing) {
  // Checked before the buffer is allocated, so a damaged length cannot ask for gigabytes.
  if (length == 0 || length > max_factory_name_length) {
    io::log_error.message() << "Invalid factory name length (" << length << ").";
    const InvalidFactoryNameLengthError error(length);
    in.setstate(fail_bit, &error);
    return nullptr;
  }
  std::string buffer(length, '\0');
  if (!in.read_exact(buffer.data(), length)) {
    io::log_error.message() << "Reading factory name failed.";
    return nullptr;
  }
  // The name ends at its first zero byte, as a C string would.
  const std::string name(buffer.c_str());
  AbstractFactory* factory = AbstractFactory::find(name);
  // A missing factory is entered as null too, because position is the id: if the second name is
  // unknown, the third must still be 3.
  loaded_factories_.push_back(factory);
  if (factory == nullptr && warn_missing) {
    io::log_warning.message() << '`' << name << "' factory not found.";
  }
  return factory;
}

void BasicRegistry::fail_factory_id(IStream& in, std::uint32_t id) {
  const auto count = static_cast<std::uint32_t>(loaded_factories_.size());
  io::log_error.message() << "Invalid factory id (" << id << ") while loading object. There are " << count
                          << " factories loaded at the time.";
  const InvalidFactoryIdError error(id, count);
  in.setstate(fail_bit, &error);
}

// Registry2 ------------------------------------------------------------------

bool Registry2::write_factory(OStream& out, std::string_view name) {
  // A name of 7 characters goes out as 0, 7 and its bytes the first time, and as the single word 1
  // afterwards if it was the first name.
  if (const std::uint32_t id = written_factory_id(name); id != 0) {
    if (out.write_int32(id).good()) return true;
    io::log_error.message() << "Failed to write factory id.";
    return false;
  }
  if (name.empty()) {
    throw_located<Exception>(NURAX_HERE, "Invalid attempt to store empty factory name.");
  }
  out.write_int32(std::uint32_t{0}).write_int32(static_cast<std::uint32_t>(name.size()));
  if (out.good() && write_factory_name(out, name)) return true;
  io::log_error.message() << "Failed to write factory name.";
  return false;
}

AbstractFactory* Registry2::read_factory(IStream& in, bool warn_missing) {
  std::uint32_t value = 0;
  if (!in.read_int32(value).good()) return nullptr;
  if (value >= 1) {
    // A null answer for a valid id means an unknown factory; only the fail bit set below marks a
    // damaged tag.
    if (value <= loaded_factory_count()) return loaded_factory(value);
    fail_factory_id(in, value);
    return nullptr;
  }
  std::uint32_t length = 0;
  if (!in.read_int32(length).good()) {
    io::log_error.message() << "Failed to read factory name length.";
    return nullptr;
  }
  return read_factory_name(in, length, warn_missing);
}

// Registry1 ------------------------------------------------------------------

bool Registry1::write_factory(OStream& out, std::string_view name) {
  // The reverse of Registry2: a first name of 7 characters goes out as 7 and its bytes, later as 0
  // and 1. A length of 0 announces an id, so an empty name could not be told apart from one.
  if (const std::uint32_t id = written_factory_id(name); id != 0) {
    out.write_int32(std::uint32_t{0});
    if (out.good() && out.write_int32(id).good()) return true;
    io::log_error.message() << "Failed to write factory id.";
    return false;
  }
  if (name.empty()) {
    throw_located<Failure>(NURAX_HERE, "Invalid attempt to store empty factory name.");
  }
  out.write_int32(static_cast<std::uint32_t>(name.size()));
  if (out.good() && write_factory_name(out, name)) return true;
  io::log_error.message() << "Failed to write factory name.";
  return false;
}

AbstractFactory* Registry1::read_factory(IStream& in, bool warn_missing) {
  std::uint32_t value = 0;
  if (!in.read_int32(value).good()) return nullptr;
  if (value >= 1) return read_factory_name(in, value, warn_missing);
  std::uint32_t id = 0;
  if (!in.read_int32(id).good()) {
    io::log_error.message() << "Failed to read factory id.";
    return nullptr;
  }
  // An id of 0 has no meaning after the zero marker and fails like one that is too large.
  if (id >= 1 && id <= loaded_factory_count()) return loaded_factory(id);
  fail_factory_id(in, id);
  return nullptr;
}

// Error descriptions ---------------------------------------------------------

int InvalidFactoryNameLengthError::format(char* out, int size) const {
  return format_with_base(*this, out, size, "Invalid factory name length (%u).", static_cast<unsigned>(length));
}

int InvalidFactoryIdError::format(char* out, int size) const {
  return format_with_base(*this, out, size,
                          "Invalid factory id (%u) while loading object. There are %u factories "
                          "loaded at this time.",
                          static_cast<unsigned>(id), static_cast<unsigned>(count));
}

}  // namespace nurax::io
