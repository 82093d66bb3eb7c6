/*
 * Keeps a small counted record alive for as long as the object or an observer refers to it, so
 * observers can ask about an object that is already gone.
 */
#include "lark/gui/vitality.h"

namespace nurax {

VitalityInformer::~VitalityInformer() {
  if (!record_) return;
  // Cleared before the reference is dropped, because remaining observers read it afterwards.
  record_->alive = 0;
  if (--record_->count <= 0) delete record_;
}

VitalityObserver::VitalityObserver(VitalityInformer& informer) {
  if (!informer.record_) {
    // One reference for the informer, one for this observer.
    informer.record_ = new VitalityRecord{2, 1};
  } else {
    ++informer.record_->count;
  }
  record_ = informer.record_;
}

VitalityObserver::VitalityObserver(const VitalityObserver& other) : record_(other.record_) { ++record_->count; }

VitalityObserver& VitalityObserver::operator=(const VitalityObserver& other) {
  // Observers of the same record, self-assignment included, need no change of count.
  if (record_ != other.record_) {
    ++other.record_->count;
    release();
    record_ = other.record_;
  }
  return *this;
}

VitalityObserver::~VitalityObserver() { release(); }

void VitalityObserver::release() {
  if (--record_->count <= 0) delete record_;
}

}  // namespace nurax
