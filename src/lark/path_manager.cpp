#include "lark/path_manager.h"

#include <mutex>
#include <optional>

#include "foundation/files/data_path.h"
#include "foundation/files/file_functions.h"
#include "lark/lark_log.h"
#include "lark/path_manager_testing.h"
#include "platform/folders.h"

namespace nurax::lark {

namespace {

struct Paths {
  std::mutex lock;  // the web statistics' worker asks for product paths too
  std::string process;
  std::string user;
  std::string product;
  std::string postfix;
  bool computed = false;
  // The product folder may be made: the application has judged its folders.
  bool may_make = false;
  std::optional<std::string> data_root_for_tests;
};

Paths& paths() {
  static Paths state;
  return state;
}

// The product folder below the user folder: separators made '/', leading
// ones dropped (the game names it "\Tavrisk\Ostrel\..."), and nothing that
// climbs out of the user folder; ends with '/'. Empty without a user folder
// (never a folder at the root of the file system) or without a postfix.
std::string product_folder_for(const std::string& user, const std::string& postfix) {
  const std::size_t start = postfix.find_first_not_of("/\\");
  if (user.empty() || start == std::string::npos) return {};
  std::optional<std::string> folder = resolve_data_path(user, std::string_view(postfix).substr(start));
  if (!folder) {
    path_manager_log.message() << "Postfix '" << postfix << "' leaves the user path; no product path";
    return {};
  }
  if (folder->back() != '/') *folder += '/';
  return *folder;
}

std::string current_process_path() {
  const std::string executable = platform::executable_path();
  const std::size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1);
}

std::string current_user_path(const Paths& state) {
  const std::string root = state.data_root_for_tests ? *state.data_root_for_tests : platform::user_data_root();
  return root.empty() ? std::string() : root + "/";
}

// A folder that cannot be made is reported by the first writer there.
void make_product_folder_locked(const Paths& state) {
  if (state.computed && state.may_make && !state.product.empty()) {
    static_cast<void>(create_directories_for(state.product));
  }
}

void compute_locked(Paths& state) {
  if (state.computed) return;
  state.computed = true;
  state.process = current_process_path();
  state.user = current_user_path(state);
  state.product = product_folder_for(state.user, state.postfix);
  make_product_folder_locked(state);
  path_manager_log.message() << "Postfix: " << state.postfix;
  path_manager_log.message() << "Process path: " << state.process;
  path_manager_log.message() << "System's user path: " << state.user;
  path_manager_log.message() << "System's product path: " << state.product;
}

}  // namespace

void PathManager::set_postfix(const std::string& postfix) {
  Paths& state = paths();
  const std::lock_guard<std::mutex> guard(state.lock);
  state.postfix = postfix;
  compute_locked(state);
}

void PathManager::make_product_folder() {
  Paths& state = paths();
  const std::lock_guard<std::mutex> guard(state.lock);
  // Asking does not fix the paths: a postfix set later still counts.
  state.may_make = true;
  make_product_folder_locked(state);
}

void PathManager::init() {
  Paths& state = paths();
  const std::lock_guard<std::mutex> guard(state.lock);
  compute_locked(state);
}

std::string PathManager::product_path(const std::string& relative) {
  Paths& state = paths();
  const std::lock_guard<std::mutex> guard(state.lock);
  compute_locked(state);
  if (!state.product.empty()) return state.product + relative;
  if (!state.process.empty()) return state.process + relative;
  return relative;
}

// Asking for these two does not fix the product folder.
std::string PathManager::process_path() {
  Paths& state = paths();
  const std::lock_guard<std::mutex> guard(state.lock);
  return state.computed ? state.process : current_process_path();
}

std::string PathManager::user_path() {
  Paths& state = paths();
  const std::lock_guard<std::mutex> guard(state.lock);
  return state.computed ? state.user : current_user_path(state);
}

std::string PathManager::product_folder() {
  Paths& state = paths();
  const std::lock_guard<std::mutex> guard(state.lock);
  compute_locked(state);
  return state.product;
}

std::string PathManager::postfix() {
  Paths& state = paths();
  const std::lock_guard<std::mutex> guard(state.lock);
  return state.postfix;
}

namespace testing {

void reset_path_manager(std::optional<std::string> user_data_root) {
  Paths& state = paths();
  const std::lock_guard<std::mutex> guard(state.lock);
  state.process.clear();
  state.user.clear();
  state.product.clear();
  state.postfix.clear();
  state.computed = false;
  state.may_make = false;
  state.data_root_for_tests = std::move(user_data_root);
}

}  // namespace testing

}  // namespace nurax::lark
