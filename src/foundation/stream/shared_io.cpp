#include "foundation/stream/shared_io.h"

#include <vector>

#include "foundation/exception.h"

namespace nurax::io {

namespace stream {

BoostRegistry::~BoostRegistry() {
  paired_.for_each([](const Object*, Paired& paired) {
    paired.counts->release_weak();
    paired.shared.reset();
  });
  std::vector<Object*> unclaimed;
  held_.for_each([&](std::uint64_t, Held& held) {
    switch (held.claim) {
      case Claim::unclaimed:
        unclaimed.push_back(held.object);
        break;
      case Claim::counted:
        held.counts->release();
        break;
      case Claim::shared:
        held.counts->release_weak();
        held.shared.reset();
        break;
    }
  });
  for (Object* object : unclaimed) delete object;
}

RefPtr<Object> BoostRegistry::find_ptr(const Object* object) const {
  const Paired* found = object != nullptr ? paired_.find(object) : nullptr;
  return found != nullptr ? RefPtr<Object>(const_cast<Object*>(object), found->counts) : RefPtr<Object>();
}

boost::shared_ptr<Object> BoostRegistry::find_shared(const Object* object) const {
  const Paired* found = object != nullptr ? paired_.find(object) : nullptr;
  return found != nullptr ? found->shared : boost::shared_ptr<Object>();
}

void BoostRegistry::put(const boost::shared_ptr<Object>& shared, const RefPtr<Object>& ref) {
  if (!shared || ref.counts() == nullptr) return;
  const auto [paired, inserted] = paired_.try_emplace(shared.get());
  if (!inserted) paired->counts->release_weak();
  paired->counts = ref.counts();
  paired->shared = shared;
  paired->counts->add_ref();
}

void BoostRegistry::adopt(std::uint64_t key, Object* object) {
  const auto [held, inserted] = held_.try_emplace(key);
  if (inserted) {
    held->object = object;
    return;
  }
  // The identity was given up and introduced again: the earlier object
  // stays held under a key of its own.
  Held earlier = std::move(*held);
  *held = Held{};
  held->object = object;
  *held_.try_emplace(private_key()).first = std::move(earlier);
}

void BoostRegistry::claim(Held& held, PtrRefs* counts, RefUse use) {
  if (use == RefUse::shared) held.shared = boost::shared_ptr<Object>(held.object);
  counts->add_ref();
  held.counts = counts;
  held.claim = use == RefUse::shared ? Claim::shared : Claim::counted;
}

}  // namespace stream

namespace detail {

namespace {
constexpr const char* counts_type_name = "long";

bool claim_matches(stream::BoostRegistry::Claim claim, RefUse use) {
  using Claim = stream::BoostRegistry::Claim;
  return claim == (use == RefUse::shared ? Claim::shared : Claim::counted);
}
}  // namespace

const char* stream_name_for(const Object* object, const std::type_info& declared, const char* declared_name) {
  if (object == nullptr) return declared_name;
  if (const char* name = stream_name_of(*object)) return name;
  if (typeid(*object) == declared) return declared_name;
  const std::string text = "Class not registered for streaming: " + readable_type_name(typeid(*object));
  throw_logic_error(NURAX_HERE, text.c_str());
}

void write_reference(OStream& out, const Object* object, const char* name, PtrRefs* counts) {
  out.write_object(object, name);
  if (counts == nullptr) {
    out.write_raw_object(nullptr, sizeof(PtrRefsData::strong), counts_type_name);
    return;
  }
  // The stored count is always 0: it says nothing about the reader's graph.
  const std::int32_t strong = counts->strong;
  counts->strong = 0;
  try {
    out.write_raw_object(counts->data(), sizeof(PtrRefsData::strong), counts_type_name);
  } catch (...) {
    counts->strong = strong;
    throw;
  }
  counts->strong = strong;
}

bool write_shared_reference(OStream& out, const Object* object, const char* name) {
  const bool introduced = out.write_object(object, name);
  // The counts record's identity is its object's address plus one: no other
  // record of the stream can have it, and it needs no block of its own.
  const std::int32_t stored_count = 0;
  out.write_raw_object_as(object != nullptr ? reinterpret_cast<const char*>(object) + 1 : nullptr, &stored_count,
                          sizeof stored_count, counts_type_name);
  return introduced;
}

stream::BoostRegistry::Held* read_reference(IStream& in, RefsIoFactoryBase& factory, RefUse use) {
  bool created = false;
  std::uint64_t key = 0;
  Object* object = in.read_tracked_object(&created, &key);
  if (object == nullptr) {
    // A skipped object may come with a new counts record; it makes no block.
    factory.hold(nullptr);
    factory.set_may_create(false);
    if (in.read_raw_object(&factory, nullptr) != nullptr) in.setstate(fail_bit);
    return nullptr;
  }
  stream::BoostRegistry& registry = in.boost_registry();
  stream::BoostRegistry::Held* held = registry.find_held(key);
  // Objects the stream does not hold belong to a sole owner.
  if (held == nullptr || held->object != object || !factory.hold(object)) {
    in.setstate(fail_bit);
    return nullptr;
  }
  const bool fresh = held->claim == stream::BoostRegistry::Claim::unclaimed;
  factory.set_may_create(fresh);
  if (use == RefUse::shared) factory.set_pool(&registry.shared_counts());
  void* data = in.read_raw_object(&factory, nullptr);
  if (!in.good()) return nullptr;
  PtrRefs* counts = data != nullptr ? PtrRefs::from_data(data) : nullptr;
  if (!fresh) {
    if (counts != held->counts || !claim_matches(held->claim, use)) {
      in.setstate(fail_bit);
      return nullptr;
    }
    return held;
  }
  if (counts == nullptr) {
    // A null counts record after a new object: the object gets a block of its own.
    counts = PtrRefs::from_data(factory.create());
  } else if (counts != factory.created()) {
    in.setstate(fail_bit);  // the block of another object
    return nullptr;
  }
  counts->strong = 0;
  counts->weak = 0;
  registry.claim(*held, counts, use);
  return held;
}

bool take_unique(IStream& in, Object* object, bool created, bool (*is_of_class)(const Object*)) {
  if (!created) {
    in.setstate(fail_bit);
    return false;
  }
  if (!is_of_class(object)) {
    stream::BoostRegistry& registry = in.boost_registry();
    registry.adopt(registry.private_key(), object);
    in.setstate(fail_bit);
    return false;
  }
  return true;
}

}  // namespace detail

}  // namespace nurax::io
