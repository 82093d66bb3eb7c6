// The module's process-wide Direct3D object and adapter records, and the
// format-equivalence tables of a back-buffer format.
#pragma once

#include <memory>
#include <vector>

#include "d3d/adapter_caps.h"

namespace nurax::g::d3d {

// Made by init, released by exit; null otherwise.
extern platform::IDirect3D9* d3d_p;
// One record per adapter, the last adapter first; read only between init
// and exit (devices keep pointers into them).
extern std::vector<std::unique_ptr<AdapterCaps>> adapters;

// Makes the Direct3D object and enumerates every adapter into "d3d.log"
// (running exit first when it exists). Raises Exception when there is no
// Direct3D object or no adapter.
void init();
// Frees the adapter records and releases the Direct3D object; runs after
// every Device has been freed.
void exit();

// The record of an adapter ordinal; null when there is none.
AdapterCaps* find_adapter(std::uint32_t ordinal);

// Fills the seven equivalence tables of a back-buffer record.
void update_pel_equs(BackBufferCaps& caps);

}  // namespace nurax::g::d3d
