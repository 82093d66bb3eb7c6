// The factory that rebuilds the counts block of a shared reference while a
// stream is read: one is made for each reference read, never registered.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <typeinfo>

#include "foundation/stream/counts_pool.h"
#include "foundation/stream/factory.h"
#include "foundation/stream/io_object.h"
#include "foundation/stream/ref_ptr.h"

namespace nurax {

class RefsIoFactoryBase : public AbstractFactory {
 public:
  RefsIoFactoryBase() = default;

  io::RecordKind record_kind() const override { return io::RecordKind::counts; }
  std::uint32_t raw_size() const override { return sizeof(PtrRefsData::strong); }
  void* uninitialized_copy(void*, const void*) override {
    throw_factory_exception("n::Factory::uninitialized_copy(): The factory does not support this method.");
  }

  // Takes the object that a new block will own; false when it is not of the
  // factory's class (a null object is taken as it is).
  virtual bool hold(io::Object* object) = 0;
  // Whether create() may make a block; without, a new counts record yields none.
  void set_may_create(bool may_create) { may_create_ = may_create; }
  // New blocks come from the pool rather than the heap: for objects that
  // shared pointers will own, whose blocks only the stream refers to.
  void set_pool(io::CountsPool* pool) { pool_ = pool; }
  // The block this factory made, while no reference has taken it.
  PtrRefs* created() const { return created_; }

 protected:
  bool may_create_ = true;
  PtrRefs* created_ = nullptr;
  io::CountsPool* pool_ = nullptr;
};

template <class T>
class RefsIoFactory final : public RefsIoFactoryBase {
  using Block = PtrRefsImpl<T*, CheckedDeleter<T>>;

 public:
  explicit RefsIoFactory(T* object = nullptr) : object_(object) {}

  bool hold(io::Object* object) override {
    // Nearly every object is of the reference's own class, which needs no
    // walk through the class hierarchy.
    if (object != nullptr && typeid(*object) == typeid(T)) {
      object_ = static_cast<T*>(object);
      return true;
    }
    object_ = dynamic_cast<T*>(object);
    return object_ != nullptr || object == nullptr;
  }
  T* object() const { return object_; }

  void* allocate() override { return ::operator new(sizeof(Block), std::nothrow); }
  // A block over the held object with both counts 0; answers the address of
  // its strong count, where the record's data is read.
  void* create() override {
    if (!may_create_ || object_ == nullptr) return nullptr;
    created_ = pool_ != nullptr ? pool_->make() : new Block(object_);
    return created_->data();
  }
  // A block that no reference took yet is freed and leaves its object to the
  // stream; any other block loses one strong and one weak count.
  void destroy(void* data) override {
    if (data == nullptr) return;
    PtrRefs* counts = PtrRefs::from_data(data);
    if (counts == created_) {
      created_ = nullptr;
      if (pool_ != nullptr) return;  // its storage goes with the pool
      static_cast<Block*>(counts)->forget_object();
      counts->destroy();
      return;
    }
    counts->release();
  }

 private:
  T* object_;
};

}  // namespace nurax
