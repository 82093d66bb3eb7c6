// The store of every player of this user, kept in "saves\profiles.dat".
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "core/profile.h"
#include "platform/file_steps.h"

namespace nurax::ob::core {

class Profiles {
 public:
  Profiles();
  Profiles(const Profiles&) = delete;
  Profiles& operator=(const Profiles&) = delete;
  // Saves; a failure is logged, never thrown.
  ~Profiles();

  // Keeps the path and loads the file. Null steps are the host's (tests
  // inject failing ones).
  void open(const std::string& path, platform::FileSteps* steps = nullptr);
  const std::string& path() const;

  bool empty() const;
  std::uint32_t count() const;
  // Null when the index is not below the count.
  boost::shared_ptr<Profile> at(std::uint32_t index) const;
  // The count when no profile has the name (names compare byte by byte).
  std::uint32_t index_of(const std::string& name) const;
  bool contains(const std::string& name) const;
  boost::shared_ptr<Profile> find(const std::string& name) const;
  // Appends the profile unless its name is taken (then nothing happens).
  void add(const boost::shared_ptr<Profile>& profile);
  // The last profile takes the removed one's place; an index out of range
  // changes nothing.
  void remove(std::uint32_t index);

  // Replaces the file whole; raises io::Failure when it cannot, leaving the
  // old file. A file that loaded only in part, or could not be read, is
  // first kept as "profiles.dat.damaged"; when that fails the save raises,
  // and the player is told (save_notice) that their progress is not saved.
  void save();
  // Reads the file: a missing one leaves the store as it is; a damaged or
  // newer one, or one with bytes after its last profile, keeps the profiles
  // read before the damage. The loss, as a file that cannot be read, is
  // logged and told to the player (set_aside_notice).
  void load();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::ob::core
