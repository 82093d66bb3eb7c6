// Lark::FlashListener: what a Flash widget tells its owner: the end of a
// movie and the commands the movie sends.
#pragma once

#include <string>

namespace Lark {

class FlashListener {
 public:
  FlashListener() = default;
  FlashListener(const FlashListener&) = default;
  FlashListener& operator=(const FlashListener&) = default;
  virtual ~FlashListener() = default;

  virtual void FlashAnimEnded(int id) = 0;
  virtual void FlashCommand(int id, const std::string& command, const std::string& parameter) = 0;
};

}  // namespace Lark
