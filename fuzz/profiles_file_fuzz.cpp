// "saves\profiles.dat" over arbitrary bytes: the profile store reads the
// file as the game does at start. Whatever the bytes, nothing may crash,
// hang or allocate beyond the file; every profile read writes and reads back
// with its name and campaign state.
#include <boost/make_shared.hpp>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/profiles.h"
#include "foundation/log/log.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nurax::ob::core;
  // The log stays off, as the program starts it: damaged files are logged.
  static const bool quiet =
      (nurax::limit_log(nurax::log_error_flag | nurax::log_warning_flag | nurax::log_info_flag, INT_MIN + 1), true);
  static_cast<void>(quiet);
  static const nurax::fuzz::FuzzInputFolder folder;
  // The stored classes are registered where they are defined.
  static const CampaignPlayer linked_in;
  // One store, read again for every input; it saves once, at exit.
  static Profiles store;
  if (!folder.Write("saves/profiles.dat", data, size)) return 0;
  if (store.path().empty()) {
    store.open(folder / "saves/profiles.dat");
  } else {
    store.load();
  }

  for (std::uint32_t i = 0; i < store.count(); ++i) {
    const boost::shared_ptr<Profile> profile = store.at(i);
    if (!profile) __builtin_trap();
    std::stringbuf buffer;
    nurax::io::OStream out(&buffer);
    out.write_header();
    nurax::io::write_shared(out, profile);
    nurax::io::IStream in(&buffer);
    in.read_header();
    boost::shared_ptr<Profile> again;
    nurax::io::read_shared(in, again);
    if (!again || again->name() != profile->name() || again->has_campaign_player() != profile->has_campaign_player()) {
      __builtin_trap();
    }
  }
  return 0;
}
