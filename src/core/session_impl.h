// The private part of the session.
#pragma once

#include <boost/shared_ptr.hpp>
#include <map>
#include <memory>
#include <string>

#include "core/levels.h"
#include "core/records.h"
#include "core/results_manager.h"
#include "core/session.h"
#include "platform/file_steps.h"
#include "platform/stored_file_guard.h"

namespace nurax::ob::core {

class Profile;
class Profiles;

class Session_Impl_ {
 public:
  Session_Impl_(Session& owner, Profiles& profiles, const SessionFolders& folders);
  Session_Impl_(const Session_Impl_&) = delete;
  Session_Impl_& operator=(const Session_Impl_&) = delete;
  virtual ~Session_Impl_();

  // Raises on the first level or sub-level without an id and on the first
  // id used twice, logging its steps on "Core.Session_Impl_".
  void check_levels_invariant() const;
  void set_current_profile(const boost::shared_ptr<Profile>& profile);
  std::string saved_game_path() const;
  bool save_profiles() const;
  std::string last_profile_name() const;

  // The folders, each with a separator at the end; set first, the files
  // below live in them.
  std::string machine_data;
  std::string user_data;
  Session& owner;
  Profiles& profiles;
  boost::shared_ptr<Profile> current_profile;
  Levels levels;
  ResultsManager results;
  std::map<std::string, Records> sub_level_records;
  Records records;
  float play_time = 0.0f;
  // The steps of the saved files (tests inject failing ones); null for the
  // host's.
  platform::FileSteps* steps;
  // What the last load found of "saves\stats.dat".
  platform::StoredFileGuard stats_guard;
};

class SingleSession_Impl_ : public Session_Impl_ {
 public:
  using Session_Impl_::Session_Impl_;
  ~SingleSession_Impl_() override;
};

}  // namespace nurax::ob::core
