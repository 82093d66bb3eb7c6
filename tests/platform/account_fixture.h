// The user and group files of the private-group cases (fixtures/accounts).
#pragma once

#include "platform/private_group.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {

inline AccountFiles fixture_accounts() {
  const auto folder = test::source_dir() / "tests/platform/fixtures/accounts";
  return {(folder / "passwd").string(), (folder / "group").string()};
}

}  // namespace nurax::platform
