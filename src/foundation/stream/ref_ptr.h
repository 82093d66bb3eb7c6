// The counted reference of object graphs that are saved and loaded as
// shared references: an object pointer and a counts block with a strong and
// a weak count. The counts are plain integers: one thread at a time.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace nurax {

// The counts, first in the block; the raw record of a shared reference
// stores the four bytes of `strong`.
struct PtrRefsData {
  std::int32_t strong = 0;
  std::int32_t weak = 0;
};

class PtrRefs : public PtrRefsData {
 public:
  PtrRefs() = default;
  PtrRefs(const PtrRefs&) = delete;
  PtrRefs& operator=(const PtrRefs&) = delete;

  // Destroys the object.
  virtual void dispose() = 0;
  // Frees this block.
  virtual void destroy() { delete this; }
  virtual ~PtrRefs() = default;

  void add_ref() {
    ++strong;
    ++weak;
  }
  // Drops one strong and one weak count: the object goes at 0, then the block.
  void release() {
    if (--strong <= 0) dispose();
    release_weak();
  }
  void release_weak() {
    if (--weak <= 0) destroy();
  }

  // The block whose counts start at `data` (the address a raw record names).
  static PtrRefs* from_data(void* data) { return static_cast<PtrRefs*>(static_cast<PtrRefsData*>(data)); }
  void* data() { return static_cast<PtrRefsData*>(this); }
};

template <class T>
struct CheckedDeleter {
  void operator()(T* object) const {
    static_assert(sizeof(T) > 0, "cannot delete an incomplete type");
    delete object;
  }
};

template <class Pointer, class Deleter>
class PtrRefsImpl;

template <class T, class Deleter>
class PtrRefsImpl<T*, Deleter> final : public PtrRefs {
 public:
  explicit PtrRefsImpl(T* object) : object_(object) {}
  void dispose() override {
    T* object = object_;
    object_ = nullptr;
    if (object != nullptr) Deleter()(object);
  }
  T* object() const { return object_; }
  // Lets go of the object without destroying it.
  void forget_object() { object_ = nullptr; }

 private:
  T* object_;
};

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  // Owns the object through a new block.
  explicit RefPtr(T* object) { assign(object, nullptr); }
  RefPtr(T* object, PtrRefs* counts) { assign(object, counts); }
  RefPtr(const RefPtr& other) : object_(other.object_), counts_(other.counts_) {
    if (counts_ != nullptr) counts_->add_ref();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  RefPtr(const RefPtr<U>& other) : object_(other.get()), counts_(other.counts()) {
    if (counts_ != nullptr) counts_->add_ref();
  }
  RefPtr(RefPtr&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)), counts_(std::exchange(other.counts_, nullptr)) {}
  RefPtr& operator=(const RefPtr& other) {
    RefPtr(other).swap(*this);
    return *this;
  }
  RefPtr& operator=(RefPtr&& other) noexcept {
    RefPtr(std::move(other)).swap(*this);
    return *this;
  }
  ~RefPtr() { reset(); }

  void reset() {
    PtrRefs* counts = std::exchange(counts_, nullptr);
    object_ = nullptr;
    if (counts != nullptr) counts->release();
  }

  // Refers to the object through the given block (one more count on it),
  // or through a new block when none is given. Nothing happens when the
  // object is the current one.
  void assign(T* object, PtrRefs* counts) {
    if (object == object_) return;
    reset();
    if (object == nullptr) return;
    if (counts == nullptr) {
      try {
        counts = new PtrRefsImpl<T*, CheckedDeleter<T>>(object);
      } catch (...) {
        CheckedDeleter<T>()(object);
        throw;
      }
    }
    counts->add_ref();
    object_ = object;
    counts_ = counts;
  }

  void swap(RefPtr& other) noexcept {
    std::swap(object_, other.object_);
    std::swap(counts_, other.counts_);
  }

  T* get() const { return object_; }
  PtrRefs* counts() const { return counts_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  std::int32_t use_count() const { return counts_ != nullptr ? counts_->strong : 0; }

  friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.object_ == b.object_; }

 private:
  T* object_ = nullptr;
  PtrRefs* counts_ = nullptr;
};

}  // namespace nurax
