#include "lark/lark_visual_holders_manager.h"

#include <algorithm>

namespace nurax::lark {

namespace {
LarkVisualHoldersManager* registered = nullptr;
}  // namespace

LarkVisualHoldersManager* LarkVisualHoldersManager::instance() { return registered; }

void LarkVisualHoldersManager::set_instance(LarkVisualHoldersManager* manager) { registered = manager; }

void LarkVisualHoldersManager::add_holder(RectanglePropertyHolderBase* holder) {
  remove_holder(holder);
  holders_.push_back(holder);
}

void LarkVisualHoldersManager::remove_holder(RectanglePropertyHolderBase* holder) { std::erase(holders_, holder); }

}  // namespace nurax::lark
