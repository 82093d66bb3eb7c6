// The program's entry.
#include <cstdio>
#include <string>
#include <vector>

#include "gui/url_launcher.h"
#include "gui/win_main.h"
#include "lark/services/curl_transport.h"
#include "platform/termination_request.h"

int main(int argc, char** argv) {
  // First of all: a logout or Ctrl+C during start-up is noted too, and the
  // window system, started later, leaves these signals to the game.
  if (!nurax::platform::install_termination_handler()) {
    std::fputs("ostrel: cannot handle SIGTERM, SIGHUP and SIGINT; ending by them loses the running level\n", stderr);
  }
  // Before any thread; without it the statistics send nothing (logged).
  static_cast<void>(nurax::lark::init_curl_global());
  nurax::ob::BrowserUrlLauncher launcher;
  return nurax::ob::win_main(std::vector<std::string>(argv, argv + argc), launcher);
}
