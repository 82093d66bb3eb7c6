/*
 * Supplies the numbers of the Direct3D 9 states and the value each one starts with. The lists are
 * written as plain numbers and cast to the platform's enum types, while three switch functions map
 * a state to its first value. The functions keep nothing between calls and answer 0 for a state
 * they do not name, so a list entry without a case still gets a value. Float-valued states travel
 * as the bits of the float in a 32-bit word.
 */
#include "d3d/state_lists.h"

#include <bit>

namespace nurax::g::d3d {

using namespace platform;

namespace {

// The numbers have gaps (9 is followed by 14), so a state number is not an index into the list.
// The size must be changed with the entries: too few would still compile and leave zeros at the
// end.
constexpr std::array<DWORD, 103> render_state_numbers = {
    7,   8,   9,   14,  15,  16,  19,  20,  22,  23,  24,  25,  26,  27,  28,  29,  34,  35,  36,  37,  38,
    48,  52,  53,  54,  55,  56,  57,  58,  59,  60,  128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 139,
    140, 141, 142, 143, 145, 146, 147, 148, 151, 152, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 165,
    166, 167, 168, 170, 171, 172, 173, 174, 175, 176, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188,
    189, 190, 191, 192, 193, 194, 195, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209};

template <class T, std::size_t n>
constexpr std::array<T, n> as_states(const std::array<DWORD, n>& numbers) {
  std::array<T, n> states{};
  for (std::size_t i = 0; i < n; ++i) states[i] = static_cast<T>(numbers[i]);
  return states;
}

constexpr DWORD bits(float value) { return std::bit_cast<DWORD>(value); }

// Render states whose documented default is not 0 (the others start at 0).
constexpr DWORD d3drs_ccw_stencilfail = 186;
constexpr DWORD d3drs_ccw_stencilzfail = 187;
constexpr DWORD d3drs_ccw_stencilpass = 188;
constexpr DWORD d3drs_ccw_stencilfunc = 189;
constexpr DWORD d3drs_minimum_tessellation = 178;
constexpr DWORD d3drs_maximum_tessellation = 179;
constexpr DWORD d3drs_adaptivetess_z = 182;
constexpr DWORD d3dstencilop_keep = 1;
constexpr DWORD d3dmcs_color1 = 1;
constexpr DWORD d3dmcs_color2 = 2;
constexpr DWORD d3ddegree_linear = 1;
constexpr DWORD d3ddegree_cubic = 3;

}  // namespace

const std::array<D3DRENDERSTATETYPE, 103> render_state_list = as_states<D3DRENDERSTATETYPE>(render_state_numbers);

const std::array<D3DTEXTURESTAGESTATETYPE, 18> texture_stage_state_list = as_states<D3DTEXTURESTAGESTATETYPE>(
    std::array<DWORD, 18>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 23, 24, 26, 27, 28, 32});

const std::array<D3DSAMPLERSTATETYPE, 13> sampler_state_list =
    as_states<D3DSAMPLERSTATETYPE>(std::array<DWORD, 13>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});

std::uint32_t initial_render_state(D3DRENDERSTATETYPE state) {
  // Switching on the number lets the platform's enumerators and the DWORD constants above stand
  // side by side as case labels.
  switch (static_cast<DWORD>(state)) {
    case D3DRS_ZENABLE:
      return D3DZB_TRUE;
    case D3DRS_FILLMODE:
      return D3DFILL_SOLID;
    case D3DRS_SHADEMODE:
      return D3DSHADE_GOURAUD;
    case D3DRS_ZWRITEENABLE:
    case D3DRS_LASTPIXEL:
    case D3DRS_CLIPPING:
    case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_MULTISAMPLEANTIALIAS:
      return TRUE;
    case D3DRS_SRCBLEND:
    case D3DRS_SRCBLENDALPHA:
      return D3DBLEND_ONE;
    case D3DRS_DESTBLEND:
    case D3DRS_DESTBLENDALPHA:
      return D3DBLEND_ZERO;
    case D3DRS_CULLMODE:
      return D3DCULL_CCW;
    case D3DRS_ZFUNC:
      return D3DCMP_LESSEQUAL;
    case D3DRS_ALPHAFUNC:
    case D3DRS_STENCILFUNC:
    case d3drs_ccw_stencilfunc:
      return D3DCMP_ALWAYS;
    // These are float states; those whose default is 0.0f, such as D3DRS_FOGSTART, need no case
    // because 0.0f has all bits 0.
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSCALE_A:
    case d3drs_minimum_tessellation:
    case d3drs_maximum_tessellation:
    case d3drs_adaptivetess_z:
      return bits(1.0f);
    case D3DRS_POINTSIZE_MAX:
      return bits(64.0f);
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case d3drs_ccw_stencilfail:
    case d3drs_ccw_stencilzfail:
    case d3drs_ccw_stencilpass:
      return d3dstencilop_keep;
    // All 32 bits are set: the masks let each bit through, and the two colours are opaque white.
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_MULTISAMPLEMASK:
    case D3DRS_BLENDFACTOR:
      return 0xFFFFFFFF;
    case D3DRS_DIFFUSEMATERIALSOURCE:
      return d3dmcs_color1;
    case D3DRS_SPECULARMATERIALSOURCE:
      return d3dmcs_color2;
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_COLORWRITEENABLE1:
    case D3DRS_COLORWRITEENABLE2:
    case D3DRS_COLORWRITEENABLE3:
      return 0x0000000F;
    case D3DRS_BLENDOP:
    case D3DRS_BLENDOPALPHA:
      return D3DBLENDOP_ADD;
    case D3DRS_POSITIONDEGREE:
      return d3ddegree_cubic;
    case D3DRS_NORMALDEGREE:
      return d3ddegree_linear;
    default:
      return 0;
  }
}

std::uint32_t initial_texture_stage_state(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type) {
  switch (type) {
    case D3DTSS_COLOROP:
      // At stage 0 the current colour means the diffuse colour, so with the arguments below the
      // first stage multiplies texture by diffuse; D3DTOP_DISABLE ends the blending at stage 1.
      return stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    case D3DTSS_ALPHAOP:
      // Stage 0 takes its alpha from argument 1, the texture, and leaves the diffuse alpha out.
      return stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1:
      return D3DTA_TEXTURE;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_COLORARG0:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_RESULTARG:
      return D3DTA_CURRENT;
    case D3DTSS_TEXTURETRANSFORMFLAGS:
      return D3DTTFF_DISABLE;
    default:
      // The bump-mapping matrix, scale and offset are 0.0 (all bits 0); every
      // stage reads texture coordinates 0.
      return 0;
  }
}

std::uint32_t initial_sampler_state(D3DSAMPLERSTATETYPE type) {
  switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_ADDRESSW:
      return D3DTADDRESS_WRAP;
    case D3DSAMP_BORDERCOLOR:
      return 15;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
      return D3DTEXF_POINT;
    // D3DTEXF_NONE turns mipmapping off, so a texture's smaller levels stay unused until this
    // state is changed.
    case D3DSAMP_MIPFILTER:
      return D3DTEXF_NONE;
    case D3DSAMP_MAXANISOTROPY:
      return 1;
    default:
      return 0;
  }
}

}  // namespace nurax::g::d3d
