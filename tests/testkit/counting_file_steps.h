// File steps that count the files flushed to the device: one per whole-file
// replacement, so a test can tell how often a store was written.
#pragma once

#include "platform/file_steps.h"

namespace nurax::test {

class CountingFileSteps : public platform::FileSteps {
 public:
  bool flush(platform::FileHandle handle) override {
    ++flushes;
    return FileSteps::flush(handle);
  }

  int flushes = 0;
};

}  // namespace nurax::test
