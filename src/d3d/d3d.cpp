/*
 * Owns the one Direct3D object and the capability records of the adapters. init creates the
 * object, examines each adapter and stores the results; exit drops the records, releases the
 * object and resets the pointer so that init can run again. find_adapter searches the records in
 * between.
 */
#include "d3d/d3d.h"

#include "d3d/d3d_log.h"
#include "foundation/exception.h"

namespace nurax::g::d3d {

using namespace platform;

IDirect3D9* d3d_p = nullptr;
std::vector<std::unique_ptr<AdapterCaps>> adapters;

void init() {
  if (d3d_p != nullptr) exit();
  log("--- begin d3d::init() ---\n");
  log("calling Direct3DCreate9()...\n");
  d3d_p = Direct3DCreate9(D3D_SDK_VERSION);
  // Without a display there is no Direct3D object: the caller reports
  // missing 3-D acceleration.
  if (d3d_p == nullptr) NURAX_THROW(Exception, "d3d::init. Direct3DCreate9() failed.");
  log("calling d3d_p->GetAdapterCount()...\n");
  const UINT count = d3d_p->GetAdapterCount();
  log("found %d adapters\n", static_cast<int>(count));
  // d3d_p is still set when this throws; exit, or the next init by way of exit, releases the
  // object.
  if (count == 0) NURAX_THROW(Exception, "d3d::init. No one adapters can be found.");
  log("geting adapters capabilities...\n");
  for (UINT i = 0; i < count; ++i) {
    log("\n- examining adapter %d...\n", static_cast<int>(i));
    auto record = std::make_unique<AdapterCaps>();
    record->examine(*d3d_p, i);
    // Inserting at the front reverses the order: ordinals 0, 1, 2 are stored as 2, 1, 0, so a
    // position is not an ordinal.
    adapters.insert(adapters.begin(), std::move(record));
  }
  log("\n--- end d3d::init() ---\n\n");
}

void exit() {
  log("--- begin d3d::exit() ---\n");
  log("deleting adapter capabilities structures...\n");
  adapters.clear();
  log("calling d3d_p->Release()...\n");
  if (d3d_p != nullptr) d3d_p->Release();
  d3d_p = nullptr;
  log("--- end d3d::exit() ---\n");
}

AdapterCaps* find_adapter(std::uint32_t ordinal) {
  for (const auto& record : adapters) {
    if (record->ordinal == ordinal) return record.get();
  }
  return nullptr;
}

}  // namespace nurax::g::d3d
