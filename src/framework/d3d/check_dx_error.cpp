/*
 * Turns a failed Direct3D result into a log line and a registry entry, and tells the caller
 * whether it failed.
 */
#include "foundation/log/log.h"
#include "framework/app/hresult_text.h"
#include "framework/app/lark_app_base.h"
#include "framework/d3d/d3d_interface.h"

namespace Lark {

namespace {
const nurax::LogChannel check_dx_error_log("CheckDXError", nurax::log_error_flag, 0);
}  // namespace

bool CheckDXError(nurax::platform::HRESULT result, const char* context) {
  // Failure codes of an HRESULT are negative; other success codes than 0 pass too.
  if (result >= 0) return false;
  const std::string text = std::string(context) + ": " + HResultToString(result);
  // Without a LarkAppBase as current application, the error is only logged.
  if (auto* app = dynamic_cast<LarkAppBase*>(AppHooks::Current())) {
    (void)app->WriteRegistryString("Test3D\\RuntimeError", text);
  }
  check_dx_error_log.message() << text;
  return true;
}

}  // namespace Lark
