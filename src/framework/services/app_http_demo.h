// The application's demo as HTTP transfers reach it: their results are
// recorded as records of their own kind and replayed from them.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/http/http_transfer.h"

namespace Lark {

class DemoRecorder;
class LarkAppBase;

class AppHttpDemo : public HttpTransferDemo {
 public:
  explicit AppHttpDemo(LarkAppBase& app) : mApp(app) {}

  bool Recording() const override;
  bool Playing() const override;
  void RecordTransfer(const HttpDemoResult& result) override;
  std::optional<HttpDemoResult> TakeTransfer(std::int32_t transferId) override;

 private:
  // Null when the application runs without the demo recorder.
  DemoRecorder* Recorder() const;

  LarkAppBase& mApp;
};

}  // namespace Lark
