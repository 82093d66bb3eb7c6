/*
 * Gathers what identifies the running process on this host and boot, and lays it out one field a
 * line. A field that cannot be read stays empty but keeps its line, so later ones do not move up;
 * an empty namespace alone gets no line.
 */
#include "testkit/holder_file.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace nurax::test {

std::string start_time_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields are counted after the name's last ')': the name may hold blanks.
  const std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return {};
  std::istringstream fields(text.substr(name_end + 1));
  std::string field;
  // The first word after the name is field 3, so twenty reads leave field 22 in `field`.
  for (int number = 3; number <= 22; ++number) fields >> field;
  return field;
}

HolderFields this_holder() {
  HolderFields fields;
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) fields.host = host;
  std::ifstream boot("/proc/sys/kernel/random/boot_id");
  std::getline(boot, fields.boot);
  fields.pid = ::getpid();
  fields.started = start_time_of(::getpid());
  char target[64] = {};
  // readlink writes no ending zero, so the length comes from its result.
  const ssize_t n = ::readlink("/proc/self/ns/pid", target, sizeof target - 1);
  if (n > 0) fields.pid_namespace.assign(target, static_cast<std::size_t>(n));
  return fields;
}

std::string holder_file_text(const HolderFields& fields) {
  std::string text =
      fields.host + "\n" + fields.boot + "\n" + std::to_string(fields.pid) + "\n" + fields.started + "\n";
  if (!fields.pid_namespace.empty()) text += fields.pid_namespace + "\n";
  return text;
}

}  // namespace nurax::test
