#include "a3d/shared_records.h"

#include <cstdint>
#include <typeinfo>

#include "foundation/stream/refs_io_factory.h"
#include "foundation/stream/shared_io.h"

namespace nurax::g {

boost::shared_ptr<io::Object> read_shared_record(io::IStream& in) {
  bool created = false;
  std::uint64_t key = 0;
  io::Object* object = in.read_tracked_object(&created, &key);
  if (object == nullptr) return {};
  io::stream::BoostRegistry& registry = in.boost_registry();
  io::stream::BoostRegistry::Held* held = registry.find_held(key);
  // An object the stream does not hold belongs to a sole owner already.
  if (held == nullptr || held->object != object) {
    in.setstate(io::fail_bit);
    return {};
  }
  switch (held->claim) {
    case io::stream::BoostRegistry::Claim::unclaimed: {
      // The object gets a counts block of its own, as a shared reference
      // with a null counts record would, and the table owns it from now on.
      RefsIoFactory<io::Object> factory;
      factory.hold(object);
      registry.claim(*held, PtrRefs::from_data(factory.create()), io::RefUse::shared);
      return held->shared;
    }
    case io::stream::BoostRegistry::Claim::shared:
      return held->shared;
    case io::stream::BoostRegistry::Claim::counted:
      break;
  }
  // Held by counted references: a shared pointer would be a second owner.
  in.setstate(io::fail_bit);
  return {};
}

void write_shared_record(io::OStream& out, const io::Object* object) {
  out.write_object(object, io::detail::stream_name_for(object, typeid(io::Object), ""));
}

}  // namespace nurax::g
