/*
 * Keeps a player's name and a map of properties, and moves both to and from a stream. Saving
 * writes the number of properties before the entries, and loading reads that many back. The
 * campaign state is filed and looked up under the same class name, so a loaded one is found only
 * if its stored key matches it.
 */
#include "core/profile.h"

#include "core/campaign_player.h"
#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"

namespace nurax::ob::core {

NURAX_REGISTER_FACTORY(Profile);

struct Profile::Impl {
  Properties properties;
  std::string name;
};

Profile::Profile() : impl_(std::make_unique<Impl>()) {}

Profile::Profile(std::string name) : impl_(std::make_unique<Impl>(Impl{{}, std::move(name)})) {}

Profile::Profile(const Profile& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}

Profile::~Profile() = default;

const std::string& Profile::name() const { return impl_->name; }

const Profile::Properties& Profile::properties() const { return impl_->properties; }

void Profile::save(io::OStream& out) const {
  out.write_int32(std::int32_t{0});
  out.write_block(impl_->name);
  out.write_int32(static_cast<std::uint32_t>(impl_->properties.size()));
  for (const auto& [key, property] : impl_->properties) {
    out.write_block(key);
    io::write_shared(out, property);
  }
}

void Profile::load(io::IStream& in) {
  std::int32_t version = 0;
  in.read_int32(version);
  in.read_string(impl_->name);
  Properties& properties = impl_->properties;
  properties.clear();
  std::uint32_t count = 0;
  // The old properties are already gone here, so a failure leaves the map empty.
  if (!in.read_int32(count).good()) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key;
    boost::shared_ptr<ProfileProperty> property;
    // Entries read before a failure stay: if the third of three fails, two remain. A key that
    // comes twice keeps its later property.
    if (!in.read_string(key).good() || !io::read_shared(in, property).good()) return;
    // An empty entry would hide the property from has_campaign_player's
    // callers, who would then never make a new one.
    if (property) properties[key] = std::move(property);
  }
}

boost::shared_ptr<ProfileProperty> Profile::find_property(const std::string& key) const {
  const auto found = impl_->properties.find(key);
  return found != impl_->properties.end() ? found->second : nullptr;
}

bool Profile::has_campaign_player() const { return impl_->properties.count(io::stream_name_v<CampaignPlayer>) != 0; }

void Profile::add_property(const boost::shared_ptr<CampaignPlayer>& player) {
  // Replacing only drops this map's reference; a former state lives on while others still share
  // it.
  impl_->properties[io::stream_name_v<CampaignPlayer>] = player;
}

}  // namespace nurax::ob::core
