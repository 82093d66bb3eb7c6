// The software rasteriser's filler table, indexed by mode bits plus group,
// and the fillers it holds, named by group and mode letters (T textured,
// A alpha blend, V vertex colours, C colorize, L linear blend).
#pragma once

#include <array>

#include "framework/swtri/sw_tri_records.h"

namespace Lark {

// Process-wide, filled once at start-up; null entries draw nothing.
extern std::array<SWTriFiller*, 128> SWTriRasteriserTable;

// Fills the table; running it again writes the same entries.
void SWTriInitTable();

// An untextured triangle without vertex colours: nothing to draw.
SWTriFiller SWTriFillNone;

extern SWTriFiller* const SWTriFill8888_V;
extern SWTriFiller* const SWTriFill8888_VC;
extern SWTriFiller* const SWTriFill8888_T;
extern SWTriFiller* const SWTriFill8888_TL;
extern SWTriFiller* const SWTriFill8888_TC;
extern SWTriFiller* const SWTriFill8888_TCL;
extern SWTriFiller* const SWTriFill8888_TV;
extern SWTriFiller* const SWTriFill8888_TVL;
extern SWTriFiller* const SWTriFill8888_TVC;
extern SWTriFiller* const SWTriFill8888_TVCL;
extern SWTriFiller* const SWTriFill8888_TA;
extern SWTriFiller* const SWTriFill8888_TAL;
extern SWTriFiller* const SWTriFill8888_TAC;
extern SWTriFiller* const SWTriFill8888_TACL;
extern SWTriFiller* const SWTriFill8888_TAV;
extern SWTriFiller* const SWTriFill8888_TAVL;
extern SWTriFiller* const SWTriFill8888_TAVC;
extern SWTriFiller* const SWTriFill8888_TAVCL;

// The 0x888 group stores through the 0x8888 group's T and TL, which never
// blend and already write alpha 0xFF.
extern SWTriFiller* const SWTriFill888_V;
extern SWTriFiller* const SWTriFill888_VC;
extern SWTriFiller* const SWTriFill888_TC;
extern SWTriFiller* const SWTriFill888_TCL;
extern SWTriFiller* const SWTriFill888_TV;
extern SWTriFiller* const SWTriFill888_TVL;
extern SWTriFiller* const SWTriFill888_TVC;
extern SWTriFiller* const SWTriFill888_TVCL;
extern SWTriFiller* const SWTriFill888_TA;
extern SWTriFiller* const SWTriFill888_TAL;
extern SWTriFiller* const SWTriFill888_TAC;
extern SWTriFiller* const SWTriFill888_TACL;
extern SWTriFiller* const SWTriFill888_TAV;
extern SWTriFiller* const SWTriFill888_TAVL;
extern SWTriFiller* const SWTriFill888_TAVC;
extern SWTriFiller* const SWTriFill888_TAVCL;

extern SWTriFiller* const SWTriFill565_V;
extern SWTriFiller* const SWTriFill565_VC;
extern SWTriFiller* const SWTriFill565_T;
extern SWTriFiller* const SWTriFill565_TL;
extern SWTriFiller* const SWTriFill565_TC;
extern SWTriFiller* const SWTriFill565_TCL;
extern SWTriFiller* const SWTriFill565_TV;
extern SWTriFiller* const SWTriFill565_TVL;
extern SWTriFiller* const SWTriFill565_TVC;
extern SWTriFiller* const SWTriFill565_TVCL;
extern SWTriFiller* const SWTriFill565_TA;
extern SWTriFiller* const SWTriFill565_TAL;
extern SWTriFiller* const SWTriFill565_TAC;
extern SWTriFiller* const SWTriFill565_TACL;
extern SWTriFiller* const SWTriFill565_TAV;
extern SWTriFiller* const SWTriFill565_TAVL;
extern SWTriFiller* const SWTriFill565_TAVC;
extern SWTriFiller* const SWTriFill565_TAVCL;

extern SWTriFiller* const SWTriFill555_V;
extern SWTriFiller* const SWTriFill555_VC;
extern SWTriFiller* const SWTriFill555_T;
extern SWTriFiller* const SWTriFill555_TL;
extern SWTriFiller* const SWTriFill555_TC;
extern SWTriFiller* const SWTriFill555_TCL;
extern SWTriFiller* const SWTriFill555_TV;
extern SWTriFiller* const SWTriFill555_TVL;
extern SWTriFiller* const SWTriFill555_TVC;
extern SWTriFiller* const SWTriFill555_TVCL;
extern SWTriFiller* const SWTriFill555_TA;
extern SWTriFiller* const SWTriFill555_TAL;
extern SWTriFiller* const SWTriFill555_TAC;
extern SWTriFiller* const SWTriFill555_TACL;
extern SWTriFiller* const SWTriFill555_TAV;
extern SWTriFiller* const SWTriFill555_TAVL;
extern SWTriFiller* const SWTriFill555_TAVC;
extern SWTriFiller* const SWTriFill555_TAVCL;

}  // namespace Lark
