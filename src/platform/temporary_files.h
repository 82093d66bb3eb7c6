// The temporary files of whole-file saves: each made exclusively under a name
// of its own beside its target, ".<name>.tmp-<process id>-<random>", so two
// writers never share one and a killed save's leftover names its process.
#pragma once

#include <string>

#include "platform/file_steps.h"

namespace nurax::platform {

// Creates a new temporary file for target (a host path) in the target's
// folder; its handle, or invalid_file_handle with the last error set.
// temporary receives its path.
[[nodiscard]] FileHandle create_temporary_file(FileSteps& steps, const std::string& target, unsigned mode,
                                               std::string& temporary);

// Removes the temporary files of target left by processes that no longer
// run; those of a running process (this one too) stay. The count removed.
int remove_stale_temporary_files(const std::string& target);

// Removes, in the folder and the folders below it (links are not followed),
// every regular file whose name is exactly that of a temporary file made
// here by a process that no longer runs, whatever its target: a save killed
// half-way leaves one that no later save of that target may clear. The
// count removed.
int remove_stale_temporary_files_below(const std::string& folder);

}  // namespace nurax::platform
