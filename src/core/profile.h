// A player: a name and a set of properties, each filed under the stored
// class name of its class. The campaign state is the game's one property.
#pragma once

#include <boost/shared_ptr.hpp>
#include <map>
#include <memory>
#include <string>

#include "foundation/stream/io_object.h"

namespace nurax::ob::core {

class CampaignPlayer;

class ProfileProperty : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::ob::core::ProfileProperty";
};

class Profile : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::ob::core::Profile";
  // By class name, in byte-wise order.
  using Properties = std::map<std::string, boost::shared_ptr<ProfileProperty>>;

  Profile();
  explicit Profile(std::string name);
  // Shares the properties.
  Profile(const Profile& other);
  Profile& operator=(const Profile&) = delete;
  ~Profile() override;

  // int32 version 0, the name, the property count, then per property its
  // key and a shared reference to it. Loading stops at the first failure
  // of the stream; a property whose class is unknown here is left out.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  const std::string& name() const;
  const Properties& properties() const;

  // The property filed under P's class name, or an empty pointer.
  template <class P>
  boost::shared_ptr<P> property() const {
    return boost::dynamic_pointer_cast<P>(find_property(io::stream_name_v<P>));
  }
  bool has_campaign_player() const;
  // Files the campaign state, replacing one that is there.
  void add_property(const boost::shared_ptr<CampaignPlayer>& player);

 private:
  boost::shared_ptr<ProfileProperty> find_property(const std::string& key) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::ob::core
