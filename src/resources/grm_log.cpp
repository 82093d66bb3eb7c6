#include "resources/grm_log.h"

namespace nurax::resources {

namespace {

const LogChannel grm_warning_log("grm", log_warning_flag, 0);

}  // namespace

LogMessage grm_info() { return default_log.message_as("grm", default_log.detail()); }

LogMessage grm_warning() { return grm_warning_log.message(); }

LogMessage resources_error() { return default_error_log.message_as("resources", default_error_log.detail()); }

LogMessage resources_info() { return default_log.message_as("resources", default_log.detail()); }

}  // namespace nurax::resources
