// The temporary files of whole-file saves: each made exclusively under a name
// of its own beside its target, ".<name>.tmp-<process id>-<random>", so two
// writers never share one and a killed save's leftover names its process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_steps.h"

namespace nurax::platform {

// Creates a new temporary file for target (a host path) in the target's
// folder; its handle, or invalid_file_handle with the last error set.
// temporary receives its path.
[[nodiscard]] FileHandle create_temporary_file(FileSteps& steps, const std::string& target, unsigned mode,
                                               std::string& temporary);

// What the temporary files of a target of that name begin with
// (".<name>.tmp-").
[[nodiscard]] std::string temporary_prefix(std::string_view name);

// Removes the temporary files of target left by processes that no longer
// run; those of a running process (this one too) stay. The count removed.
int remove_stale_temporary_files(const std::string& target);

// Whether the name is, to the letter, one that create_temporary_file makes
// (".<name>.tmp-<pid>-<12 hex digits>") for a process that no longer runs:
// a save killed half-way leaves one that no later save of that target may
// clear.
[[nodiscard]] bool is_stale_temporary_name(std::string_view name);

// Removes, in the folder and the folders below it (links are not followed),
// every regular file of a stale temporary name, whatever its target. The
// count removed.
int remove_stale_temporary_files_below(const std::string& folder);

// Removes the files found of a stale temporary name (by a walk such as
// survey_save_set's) whose names still are. The count removed.
int remove_stale_temporary_files(const std::vector<std::string>& found);

}  // namespace nurax::platform
