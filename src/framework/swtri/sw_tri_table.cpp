/*
 * Fills the 128-slot table through which draws find their filler. FillerFor turns a store and a
 * set of mode bits into a filler at compile time; FillGroup runs it over the 32 modes of a
 * destination group, and SWTriInitTable does that for the four groups. Until then the slots are
 * null and SWTriDrawStrip draws nothing. The named pointers at the end come from the same
 * FillerFor, so each equals the filled table's slot for its mode and group, but they don't need
 * the table to be filled.
 */
#include "framework/swtri/sw_tri_table.h"

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "framework/swtri/sw_tri_fill.h"

namespace Lark {

// Indexed by group offset plus mode bits: four groups of 32 slots, at 0x00, 0x20, 0x40 and 0x60.
std::array<SWTriFiller*, 128> SWTriRasteriserTable{};

// Takes the eight modes of each group that have neither texture nor vertex colours, so a filled
// table has no null slot.
void SWTriFillNone(const SWTriFixedVertex*, void*, std::uint32_t, const SWTriTexture*, const SWTriColor*) {}

namespace {

using swtri::BilinearSampler;
using swtri::Modulation;
using swtri::NoTexture;
using swtri::PointSampler;
using swtri::Store555;
using swtri::Store565;
using swtri::Store888;
using swtri::Store8888;

// The mode bits of a filler's letters.
consteval std::uint32_t ModeOf(std::string_view letters) {
  // Letters are ORed in, so order and repeats make no difference: "TVCL" gives 16 + 4 + 2 + 1 =
  // 23.
  std::uint32_t mode = 0;
  for (const char letter : letters) {
    switch (letter) {
      case 'T':
        mode |= SWTriMode::Textured;
        break;
      case 'A':
        mode |= SWTriMode::AlphaBlend;
        break;
      case 'V':
        mode |= SWTriMode::VertexColors;
        break;
      case 'C':
        mode |= SWTriMode::Colorize;
        break;
      case 'L':
        mode |= SWTriMode::LinearBlend;
        break;
      default:
        // A throw can't be part of a constant expression, and consteval calls must be one, so a
        // mistyped letter stops the build.
        throw "unknown mode letter";
    }
  }
  return mode;
}

// The filler of a group for a table index's mode bits. Untextured modes
// ignore LinearBlend and AlphaBlend.
template <class Store, std::uint32_t mode>
constexpr SWTriFiller* FillerFor() {
  constexpr bool colorize = (mode & SWTriMode::Colorize) != 0;
  constexpr bool vertexColors = (mode & SWTriMode::VertexColors) != 0;
  if constexpr ((mode & SWTriMode::Textured) == 0) {
    if constexpr (!vertexColors) {
      return &SWTriFillNone;
    } else {
      // Four modes share each of these fillers: 4, 5, 12 and 13 all give the one for plain vertex
      // colours.
      return &swtri::SWTriFill<NoTexture, swtri::VertexShade<colorize>, Store>;
    }
  } else if constexpr (std::is_same_v<Store, Store888> && (mode | SWTriMode::LinearBlend) == ModeOf("TL")) {
    // Only modes 16 and 17 get here, since either ORed with LinearBlend gives 17. They ask for no
    // blending or modulation, and both stores' Opaque writes the same word, so one filler serves
    // both groups. The recursion ends at once, as Store8888 fails the is_same test.
    return FillerFor<Store8888, mode>();
  } else {
    using Sampler = std::conditional_t<(mode & SWTriMode::LinearBlend) != 0, BilinearSampler, PointSampler>;
    // Mode 22 is Textured, VertexColors and Colorize, 16 + 4 + 2, and so gets Modulation::both.
    constexpr Modulation modulation = vertexColors ? (colorize ? Modulation::both : Modulation::vertex)
                                                   : (colorize ? Modulation::colour : Modulation::none);
    constexpr bool alphaBlend = (mode & SWTriMode::AlphaBlend) != 0;
    return &swtri::SWTriFill<Sampler, swtri::TexelShade<modulation, alphaBlend>, Store>;
  }
}

// The fold makes one assignment per mode, because FillerFor takes the mode as a template argument
// and can't be given it in a run-time loop. With base 0x40, mode 18 lands in slot 82.
template <class Store, std::uint32_t... modes>
void FillGroup(std::uint32_t base, std::integer_sequence<std::uint32_t, modes...>) {
  ((SWTriRasteriserTable[base + modes] = FillerFor<Store, modes>()), ...);
}

}  // namespace

// Must run before the first draw; a second call stores the same pointers again.
void SWTriInitTable() {
  constexpr auto modes = std::make_integer_sequence<std::uint32_t, 32>();
  FillGroup<Store8888>(sw_tri_group_8888, modes);
  FillGroup<Store888>(sw_tri_group_888, modes);
  FillGroup<Store565>(sw_tri_group_565, modes);
  FillGroup<Store555>(sw_tri_group_555, modes);
}

// The initialisers are constant expressions, so these are set before any dynamic initialisation.
// Untextured modes have just V and VC, because L and A change nothing there.
SWTriFiller* const SWTriFill8888_V = FillerFor<Store8888, ModeOf("V")>();
SWTriFiller* const SWTriFill8888_VC = FillerFor<Store8888, ModeOf("VC")>();
SWTriFiller* const SWTriFill8888_T = FillerFor<Store8888, ModeOf("T")>();
// SWTriDrawStrip sets AlphaBlend along with LinearBlend on textured strips, so it looks up TAL and
// not this one.
SWTriFiller* const SWTriFill8888_TL = FillerFor<Store8888, ModeOf("TL")>();
SWTriFiller* const SWTriFill8888_TC = FillerFor<Store8888, ModeOf("TC")>();
SWTriFiller* const SWTriFill8888_TCL = FillerFor<Store8888, ModeOf("TCL")>();
SWTriFiller* const SWTriFill8888_TV = FillerFor<Store8888, ModeOf("TV")>();
SWTriFiller* const SWTriFill8888_TVL = FillerFor<Store8888, ModeOf("TVL")>();
SWTriFiller* const SWTriFill8888_TVC = FillerFor<Store8888, ModeOf("TVC")>();
SWTriFiller* const SWTriFill8888_TVCL = FillerFor<Store8888, ModeOf("TVCL")>();
SWTriFiller* const SWTriFill8888_TA = FillerFor<Store8888, ModeOf("TA")>();
SWTriFiller* const SWTriFill8888_TAL = FillerFor<Store8888, ModeOf("TAL")>();
SWTriFiller* const SWTriFill8888_TAC = FillerFor<Store8888, ModeOf("TAC")>();
SWTriFiller* const SWTriFill8888_TACL = FillerFor<Store8888, ModeOf("TACL")>();
SWTriFiller* const SWTriFill8888_TAV = FillerFor<Store8888, ModeOf("TAV")>();
SWTriFiller* const SWTriFill8888_TAVL = FillerFor<Store8888, ModeOf("TAVL")>();
SWTriFiller* const SWTriFill8888_TAVC = FillerFor<Store8888, ModeOf("TAVC")>();
SWTriFiller* const SWTriFill8888_TAVCL = FillerFor<Store8888, ModeOf("TAVCL")>();

// No T or TL here: those two modes of the group use SWTriFill8888_T and SWTriFill8888_TL.
SWTriFiller* const SWTriFill888_V = FillerFor<Store888, ModeOf("V")>();
SWTriFiller* const SWTriFill888_VC = FillerFor<Store888, ModeOf("VC")>();
SWTriFiller* const SWTriFill888_TC = FillerFor<Store888, ModeOf("TC")>();
SWTriFiller* const SWTriFill888_TCL = FillerFor<Store888, ModeOf("TCL")>();
SWTriFiller* const SWTriFill888_TV = FillerFor<Store888, ModeOf("TV")>();
SWTriFiller* const SWTriFill888_TVL = FillerFor<Store888, ModeOf("TVL")>();
SWTriFiller* const SWTriFill888_TVC = FillerFor<Store888, ModeOf("TVC")>();
SWTriFiller* const SWTriFill888_TVCL = FillerFor<Store888, ModeOf("TVCL")>();
// Blending needs fillers of its own here: Store888 ignores the destination's alpha, while
// Store8888 weighs it in.
SWTriFiller* const SWTriFill888_TA = FillerFor<Store888, ModeOf("TA")>();
SWTriFiller* const SWTriFill888_TAL = FillerFor<Store888, ModeOf("TAL")>();
SWTriFiller* const SWTriFill888_TAC = FillerFor<Store888, ModeOf("TAC")>();
SWTriFiller* const SWTriFill888_TACL = FillerFor<Store888, ModeOf("TACL")>();
SWTriFiller* const SWTriFill888_TAV = FillerFor<Store888, ModeOf("TAV")>();
SWTriFiller* const SWTriFill888_TAVL = FillerFor<Store888, ModeOf("TAVL")>();
SWTriFiller* const SWTriFill888_TAVC = FillerFor<Store888, ModeOf("TAVC")>();
SWTriFiller* const SWTriFill888_TAVCL = FillerFor<Store888, ModeOf("TAVCL")>();

// This group has its own T and TL, as its pixels are 16 bits wide and colours are reduced on
// storing.
SWTriFiller* const SWTriFill565_V = FillerFor<Store565, ModeOf("V")>();
SWTriFiller* const SWTriFill565_VC = FillerFor<Store565, ModeOf("VC")>();
SWTriFiller* const SWTriFill565_T = FillerFor<Store565, ModeOf("T")>();
SWTriFiller* const SWTriFill565_TL = FillerFor<Store565, ModeOf("TL")>();
SWTriFiller* const SWTriFill565_TC = FillerFor<Store565, ModeOf("TC")>();
SWTriFiller* const SWTriFill565_TCL = FillerFor<Store565, ModeOf("TCL")>();
SWTriFiller* const SWTriFill565_TV = FillerFor<Store565, ModeOf("TV")>();
SWTriFiller* const SWTriFill565_TVL = FillerFor<Store565, ModeOf("TVL")>();
SWTriFiller* const SWTriFill565_TVC = FillerFor<Store565, ModeOf("TVC")>();
SWTriFiller* const SWTriFill565_TVCL = FillerFor<Store565, ModeOf("TVCL")>();
SWTriFiller* const SWTriFill565_TA = FillerFor<Store565, ModeOf("TA")>();
SWTriFiller* const SWTriFill565_TAL = FillerFor<Store565, ModeOf("TAL")>();
SWTriFiller* const SWTriFill565_TAC = FillerFor<Store565, ModeOf("TAC")>();
SWTriFiller* const SWTriFill565_TACL = FillerFor<Store565, ModeOf("TACL")>();
SWTriFiller* const SWTriFill565_TAV = FillerFor<Store565, ModeOf("TAV")>();
SWTriFiller* const SWTriFill565_TAVL = FillerFor<Store565, ModeOf("TAVL")>();
SWTriFiller* const SWTriFill565_TAVC = FillerFor<Store565, ModeOf("TAVC")>();
SWTriFiller* const SWTriFill565_TAVCL = FillerFor<Store565, ModeOf("TAVCL")>();

// Same pixel size as 565 but five bits of green instead of six: white is stored as 0x7FFF here and
// 0xFFFF there.
SWTriFiller* const SWTriFill555_V = FillerFor<Store555, ModeOf("V")>();
SWTriFiller* const SWTriFill555_VC = FillerFor<Store555, ModeOf("VC")>();
SWTriFiller* const SWTriFill555_T = FillerFor<Store555, ModeOf("T")>();
SWTriFiller* const SWTriFill555_TL = FillerFor<Store555, ModeOf("TL")>();
SWTriFiller* const SWTriFill555_TC = FillerFor<Store555, ModeOf("TC")>();
SWTriFiller* const SWTriFill555_TCL = FillerFor<Store555, ModeOf("TCL")>();
SWTriFiller* const SWTriFill555_TV = FillerFor<Store555, ModeOf("TV")>();
SWTriFiller* const SWTriFill555_TVL = FillerFor<Store555, ModeOf("TVL")>();
SWTriFiller* const SWTriFill555_TVC = FillerFor<Store555, ModeOf("TVC")>();
SWTriFiller* const SWTriFill555_TVCL = FillerFor<Store555, ModeOf("TVCL")>();
SWTriFiller* const SWTriFill555_TA = FillerFor<Store555, ModeOf("TA")>();
SWTriFiller* const SWTriFill555_TAL = FillerFor<Store555, ModeOf("TAL")>();
SWTriFiller* const SWTriFill555_TAC = FillerFor<Store555, ModeOf("TAC")>();
SWTriFiller* const SWTriFill555_TACL = FillerFor<Store555, ModeOf("TACL")>();
SWTriFiller* const SWTriFill555_TAV = FillerFor<Store555, ModeOf("TAV")>();
SWTriFiller* const SWTriFill555_TAVL = FillerFor<Store555, ModeOf("TAVL")>();
SWTriFiller* const SWTriFill555_TAVC = FillerFor<Store555, ModeOf("TAVC")>();
// Mode 31 in the group at 0x60: slot 127, the table's last.
SWTriFiller* const SWTriFill555_TAVCL = FillerFor<Store555, ModeOf("TAVCL")>();

}  // namespace Lark
