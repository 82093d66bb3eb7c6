// How the statistics worker hands one request body to the service: libcurl
// in the program, a stand-in in tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace nurax::lark {

class StatisticsTransport {
 public:
  virtual ~StatisticsTransport() = default;
  // Posts body as form fields; true when the transfer succeeded (the
  // reply's status and body are not looked at). A failure is logged.
  [[nodiscard]] virtual bool post(const std::string& body) = 0;
};

// Makes the transport of one worker run; null when none can be made
// (logged): the run then sends nothing.
using StatisticsTransportFactory = std::function<std::unique_ptr<StatisticsTransport>()>;

}  // namespace nurax::lark
