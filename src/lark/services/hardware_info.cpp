/*
 * Asks the system for its memory, release number, processor count and screen size and returns them
 * in one value, keeping nothing between calls.
 */
#include "lark/services/hardware_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "platform/window/display.h"

namespace nurax::lark {

Hardware this_machine_hardware() {
  Hardware hardware;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0) {
    // Widened to 64 bits before multiplying; the shift by 20 then gives whole MiB: 4194304 pages
    // of 4096 bytes make 16384.
    hardware.memory_mib = (static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size)) >> 20;
  }
  // The kernel's release ("6.1.0-13-amd64") stands for the system's version.
  utsname name{};
  // A release with only one readable number clears both, so a half-read version is not reported.
  if (::uname(&name) == 0 && std::sscanf(name.release, "%u.%u", &hardware.os_major, &hardware.os_minor) != 2) {
    hardware.os_major = 0;
    hardware.os_minor = 0;
  }
  hardware.processors = std::thread::hardware_concurrency();
  hardware.screen_width = platform::GetSystemMetrics(platform::SM_CXSCREEN);
  hardware.screen_height = platform::GetSystemMetrics(platform::SM_CYSCREEN);
  return hardware;
}

}  // namespace nurax::lark
