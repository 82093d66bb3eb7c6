// A renderer for tests of the desktop's drawing: it records its calls in a
// shared log and finishes, changes layer or hides on request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/view/basic_renderer.h"

namespace nurax::ob::gui::test {

using CallLog = std::vector<std::string>;

class FakeRenderer : public BasicRenderer {
 public:
  FakeRenderer(std::string name, std::int32_t layer, CallLog* log)
      : BasicRenderer(nullptr, layer), name_(std::move(name)), log_(log) {}

  bool is_finished() const override { return finished; }
  void draw(Lark::Graphics&) override { record("draw"); }
  void draw_shadow(Lark::Graphics&) override { record("shadow"); }
  void update(float dt) override {
    updates.push_back(dt);
    if (finish_on_update) finished = true;
    if (layer_after_update) layer_ = *layer_after_update;
  }
  bool visible_while_paused() const override { return visible_paused; }

  bool finished = false;
  bool finish_on_update = false;
  bool visible_paused = false;
  std::unique_ptr<std::int32_t> layer_after_update;
  std::vector<float> updates;

 private:
  void record(const char* what) {
    if (log_) log_->push_back(std::string(what) + " " + name_);
  }

  std::string name_;
  CallLog* log_;
};

}  // namespace nurax::ob::gui::test
