// The program's entry.
#include <string>
#include <vector>

#include "gui/url_launcher.h"
#include "gui/win_main.h"
#include "lark/services/curl_transport.h"

int main(int argc, char** argv) {
  // Before any thread; without it the statistics send nothing (logged).
  static_cast<void>(nurax::lark::init_curl_global());
  nurax::ob::BrowserUrlLauncher launcher;
  return nurax::ob::win_main(std::vector<std::string>(argv, argv + argc), launcher);
}
