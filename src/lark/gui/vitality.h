// The vitality record shared between an object and the holders of plain
// pointers to it: an observer tells whether the object it was made from
// still lives.
#pragma once

#include <cstdint>

namespace nurax {

struct VitalityRecord {
  std::int32_t count = 0;
  std::int32_t alive = 0;
};

class VitalityObserver;

// A base: the record is made with the first observer and outlives the
// object as long as observers hold it.
class VitalityInformer {
 public:
  VitalityInformer() = default;
  VitalityInformer(const VitalityInformer&) = delete;
  VitalityInformer& operator=(const VitalityInformer&) = delete;

 protected:
  // Clears the alive flag; frees the record when no observer holds it.
  ~VitalityInformer();

 private:
  friend class VitalityObserver;

  VitalityRecord* record_ = nullptr;
};

class VitalityObserver {
 public:
  explicit VitalityObserver(VitalityInformer& informer);
  VitalityObserver(const VitalityObserver& other);
  VitalityObserver& operator=(const VitalityObserver& other);
  ~VitalityObserver();

  bool alive() const { return record_->alive != 0; }

 private:
  void release();

  VitalityRecord* record_;
};

}  // namespace nurax
