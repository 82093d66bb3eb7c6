// Shared references in object streams. A reference is written as the object
// record of its object and a 4-byte raw record ("long") for its counts
// block, so references that shared a block before saving share one after
// loading. Reading pairs each object with one counted reference in the
// stream's BoostRegistry, and boost shared pointers read for one object
// share one control block.
//
// Reading checks what a damaged file could get wrong: the object must be of
// the reference's class, an object gets exactly one counts block, and an
// object is held either by counted references or by shared pointers, never
// both. A violation fails the stream (fail_bit) and leaves the target empty.
// Every object read this way lives at least as long as the stream's current
// opening.
#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/owner_less.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/stream/counts_pool.h"
#include "foundation/stream/factory.h"
#include "foundation/stream/id_map.h"
#include "foundation/stream/id_table.h"
#include "foundation/stream/io_object.h"
#include "foundation/stream/ref_ptr.h"
#include "foundation/stream/refs_io_factory.h"
#include "foundation/stream/stream.h"

namespace nurax::io {

// How the objects of shared references are held once read.
enum class RefUse : std::uint8_t { counted, shared };

namespace stream {

// The per-stream table of shared objects. Readers keep, by record identity,
// every object a reference may name: the stream holds an object from its
// record until a reference claims it, and keeps a count on it until the
// table goes. Writers may pair a shared object with a counted reference by
// its address (find_ptr, put).
class BoostRegistry {
 public:
  enum class Claim : std::uint8_t { unclaimed, counted, shared };
  struct Held {
    Object* object = nullptr;
    // The counts block; the table holds one strong and one weak count on it.
    PtrRefs* counts = nullptr;
    boost::shared_ptr<Object> shared;
    Claim claim = Claim::unclaimed;
    bool empty() const { return object == nullptr; }
  };

  BoostRegistry() = default;
  BoostRegistry(const BoostRegistry&) = delete;
  BoostRegistry& operator=(const BoostRegistry&) = delete;
  // Releases the entries: counted objects as their references say; shared
  // ones lose the table's weak count only (their block never disposes of
  // what the shared pointers own); unclaimed objects are deleted.
  virtual ~BoostRegistry();

  // Writing.
  RefPtr<Object> find_ptr(const Object* object) const;
  boost::shared_ptr<Object> find_shared(const Object* object) const;
  // Pairs a shared pointer with a counted reference, replacing an older entry.
  void put(const boost::shared_ptr<Object>& shared, const RefPtr<Object>& ref);
  // Reading. Keys are record identities; records that have none (id 1) get
  // keys of their own beyond every identity.
  std::uint64_t private_key() { return next_private_key_++; }
  // Holds an object that a record has just made.
  void adopt(std::uint64_t key, Object* object);
  Held* find_held(std::uint64_t key) { return held_.find(key); }
  // Lets go of an unclaimed object without deleting it.
  void forget(std::uint64_t key) { held_.erase(key); }
  // The entry's object is now held through the block.
  void claim(Held& held, PtrRefs* counts, RefUse use);
  // Where the blocks of objects read for shared pointers live: nothing but
  // this table refers to them.
  CountsPool& shared_counts() { return shared_counts_; }

 private:
  struct Paired {
    PtrRefs* counts = nullptr;
    boost::shared_ptr<Object> shared;
  };

  IdMap<const Object*, Paired> paired_;
  // Pointers into it stay valid until the next adopt.
  IdTable<Held> held_;
  std::uint64_t next_private_key_ = std::uint64_t{1} << 32;
  CountsPool shared_counts_;
};

}  // namespace stream

// Shared pointers that a stream keeps alive until its opening ends: what
// weak pointers read refer to, and what a writer wrote.
class KeepAliveSet {
 public:
  void keep_alive(const boost::shared_ptr<const void>& object) { objects_.insert(object); }
  // An object written for the first time in this opening.
  void keep_written(boost::shared_ptr<const void> object) { written_.push_back(std::move(object)); }
  std::size_t size() const { return objects_.size(); }

 private:
  std::set<boost::shared_ptr<const void>, boost::owner_less<boost::shared_ptr<const void>>> objects_;
  std::vector<boost::shared_ptr<const void>> written_;
};

namespace detail {
// The stored name of the object's class, or of T for a null object.
const char* stream_name_for(const Object* object, const std::type_info& declared, const char* declared_name);
void write_reference(OStream& out, const Object* object, const char* name, PtrRefs* counts);
// The same for a shared object; true when its record introduced it.
bool write_shared_reference(OStream& out, const Object* object, const char* name);
// Reads the object and counts records; the table entry of the object, or
// null for a null reference and on failure.
stream::BoostRegistry::Held* read_reference(IStream& in, RefsIoFactoryBase& factory, RefUse use);
// Takes a new object for a sole owner; false (failing the stream) when the
// record was a back-reference or the object is not of the class (the stream
// then keeps it until its opening ends).
bool take_unique(IStream& in, Object* object, bool created, bool (*is_of_class)(const Object*));
}  // namespace detail

template <class T>
OStream& write_ref(OStream& out, const RefPtr<T>& ref) {
  const Object* object = ref.get();
  detail::write_reference(out, object, detail::stream_name_for(object, typeid(T), stream_name_v<T>), ref.counts());
  return out;
}

template <class T>
IStream& read_ref(IStream& in, RefPtr<T>& target) {
  RefsIoFactory<T> factory;
  stream::BoostRegistry::Held* entry = detail::read_reference(in, factory, RefUse::counted);
  if (entry == nullptr) {
    target.reset();
  } else {
    target.assign(factory.object(), entry->counts);
  }
  return in;
}

// Writes the object's record and a counts record that stands for the one
// counted reference a writer pairs with each shared object. The stream keeps
// every object it wrote alive while it is open, so that no address is
// reused for another object meanwhile.
template <class T>
OStream& write_shared(OStream& out, const boost::shared_ptr<T>& object) {
  const Object* key = object.get();
  const char* name = detail::stream_name_for(key, typeid(T), stream_name_v<T>);
  if (detail::write_shared_reference(out, key, name)) out.keep_alive_set().keep_written(object);
  return out;
}

template <class T>
IStream& read_shared(IStream& in, boost::shared_ptr<T>& target) {
  RefsIoFactory<T> factory;
  stream::BoostRegistry::Held* entry = detail::read_reference(in, factory, RefUse::shared);
  if (entry == nullptr) {
    target.reset();
  } else {
    target = boost::shared_ptr<T>(entry->shared, factory.object());
  }
  return in;
}

// A weak pointer is stored as a shared reference to what it points to (an
// expired one as a null reference).
template <class T>
OStream& write_weak(OStream& out, const boost::weak_ptr<T>& object) {
  return write_shared(out, object.lock());
}

template <class T>
IStream& read_weak(IStream& in, boost::weak_ptr<T>& target) {
  boost::shared_ptr<T> object;
  read_shared(in, object);
  if (object) in.keep_alive_set().keep_alive(object);
  target = object;
  return in;
}

// An object with a sole owner is one object record, never referred to again.
template <class T>
OStream& write_unique(OStream& out, const T* object) {
  out.write_object(object, detail::stream_name_for(object, typeid(T), stream_name_v<T>));
  return out;
}

template <class T>
IStream& read_unique(IStream& in, std::unique_ptr<T>& target) {
  target.reset();
  bool created = false;
  Object* object = in.read_object(nullptr, &created);
  if (object != nullptr &&
      detail::take_unique(in, object, created, [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; })) {
    target.reset(dynamic_cast<T*>(object));
  }
  return in;
}

}  // namespace nurax::io
