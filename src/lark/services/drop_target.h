// nurax::lark::DropTarget: the main window's drop target, which reads the
// names of dragged files and hands drags and drops to the drop manager's
// receivers. Not reference counted: the manager owns it.
#pragma once

#include <string>
#include <vector>

#include "lark/services/drop_receiver.h"
#include "platform/window/drop_target.h"

namespace nurax::lark {

struct DropManager_Impl_;

class DropTarget final : public platform::IDropTarget {
 public:
  explicit DropTarget(DropManager_Impl_* manager) : manager_(manager) {}
  ~DropTarget() = default;
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

  platform::HRESULT QueryInterface(const platform::InterfaceId& id, void** object) override;
  platform::ULONG AddRef() override { return 1; }
  platform::ULONG Release() override { return 0; }
  platform::HRESULT DragEnter(platform::IDataObject* data, platform::DWORD key_state, platform::POINTL point,
                              platform::DWORD* effect) override;
  platform::HRESULT DragOver(platform::DWORD key_state, platform::POINTL point, platform::DWORD* effect) override;
  platform::HRESULT DragLeave() override;
  platform::HRESULT Drop(platform::IDataObject* data, platform::DWORD key_state, platform::POINTL point,
                         platform::DWORD* effect) override;

 private:
  DropManager_Impl_* manager_;
};

// The names of the files the data object carries (CF_HDROP), whole; false
// when it carries none.
bool read_dropped_files(platform::IDataObject* data, std::vector<std::string>& names);

}  // namespace nurax::lark
