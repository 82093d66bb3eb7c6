#include "platform/d3d9/shaders.h"

#include <sstream>

namespace nurax::platform {
namespace {

std::string stage_name(const char* base, int stage) { return std::string(base) + std::to_string(stage); }

// The qualifier of every value passed from the vertex to the fragment stage.
const char* interpolation(const PipelineKey& key) { return key.screen_linear ? "noperspective " : ""; }

// A texture-stage argument as a GLSL expression.
std::string argument(DWORD a, int stage) {
  std::string v;
  switch (a & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      v = "v_diffuse";
      break;
    case D3DTA_CURRENT:
      v = "current";
      break;
    case D3DTA_TEXTURE:
      v = stage_name("texel", stage);
      break;
    case D3DTA_TFACTOR:
      v = "u_texture_factor";
      break;
    case D3DTA_SPECULAR:
      v = "v_specular";
      break;
    case D3DTA_TEMP:
      v = "temp";
      break;
    default:
      v = "vec4(1.0)";
      break;
  }
  if ((a & D3DTA_COMPLEMENT) != 0) v = "(vec4(1.0) - " + v + ")";
  if ((a & D3DTA_ALPHAREPLICATE) != 0) v = "vec4((" + v + ").a)";
  return v;
}

// A texture-stage operation on two arguments as a GLSL expression.
std::string operation(DWORD op, const std::string& a1, const std::string& a2, int stage) {
  const std::string texel = stage_name("texel", stage);
  switch (op) {
    case D3DTOP_SELECTARG1:
      return a1;
    case D3DTOP_SELECTARG2:
      return a2;
    case D3DTOP_MODULATE2X:
      return "(" + a1 + " * " + a2 + " * 2.0)";
    case D3DTOP_MODULATE4X:
      return "(" + a1 + " * " + a2 + " * 4.0)";
    case D3DTOP_ADD:
      return "(" + a1 + " + " + a2 + ")";
    case D3DTOP_ADDSIGNED:
      return "(" + a1 + " + " + a2 + " - 0.5)";
    case D3DTOP_ADDSIGNED2X:
      return "((" + a1 + " + " + a2 + " - 0.5) * 2.0)";
    case D3DTOP_SUBTRACT:
      return "(" + a1 + " - " + a2 + ")";
    case D3DTOP_ADDSMOOTH:
      return "(" + a1 + " + " + a2 + " - " + a1 + " * " + a2 + ")";
    case D3DTOP_BLENDDIFFUSEALPHA:
      return "mix(" + a2 + ", " + a1 + ", v_diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
      return "mix(" + a2 + ", " + a1 + ", " + texel + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
      return "mix(" + a2 + ", " + a1 + ", u_texture_factor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
      return "(" + a1 + " + " + a2 + " * (1.0 - " + texel + ".a))";
    case D3DTOP_BLENDCURRENTALPHA:
      return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
      return "vec4((" + a1 + ").rgb + (" + a1 + ").a * (" + a2 + ").rgb, (" + a1 + ").a)";
    case D3DTOP_MODULATECOLOR_ADDALPHA:
      return "vec4((" + a1 + ").rgb * (" + a2 + ").rgb + (" + a1 + ").a, (" + a1 + ").a)";
    default:  // MODULATE, and what is not carried out
      return "(" + a1 + " * " + a2 + ")";
  }
}

// The fragment stage reads the specular colour: added after the stages, or
// an argument of one. Each value passed on costs every vertex and pixel.
bool reads_specular(const PipelineKey& key) {
  if (key.specular) return true;
  for (int i = 0; i < key.stage_count; ++i) {
    const PipelineKey::Stage& st = key.stages[static_cast<std::size_t>(i)];
    for (const DWORD a : {st.color_arg1, st.color_arg2, st.alpha_arg1, st.alpha_arg2}) {
      if ((a & D3DTA_SELECTMASK) == D3DTA_SPECULAR) return true;
    }
  }
  return false;
}

}  // namespace

// Positions end in OpenGL coordinates in which row 0 is the render target's
// top row, with Direct3D's pixel centres. Matrices arrive in Direct3D's row
// order and are used as transposed (column) matrices, which is the same
// transformation: v * M in Direct3D is M' * v here.
std::string vertex_source(const PipelineKey& key) {
  std::ostringstream s;
  s << "#version 330 core\n"
       "layout(location = 0) in vec4 a_position;\n"
       "layout(location = 1) in vec4 a_diffuse;\n"
       "layout(location = 2) in vec4 a_specular;\n"
       "layout(location = 3) in vec4 a_tc0;\n"
       "layout(location = 4) in vec4 a_tc1;\n"
       "layout(location = 5) in vec4 a_tc2;\n"
       "layout(location = 6) in vec4 a_tc3;\n"
       "uniform vec2 u_target_size;\n"
       "uniform vec4 u_viewport;\n"
       "uniform vec2 u_depth_range;\n"
       "uniform mat4 u_world_view;\n"
       "uniform mat4 u_projection;\n";
  const char* out = interpolation(key);
  s << out << "out vec4 v_diffuse;\n";
  if (reads_specular(key)) s << out << "out vec4 v_specular;\n";
  // The fragment stage reads the fog distance only with fog, and of the
  // coordinates only x and y: each interpolated component costs every pixel.
  if (key.fog_mode != D3DFOG_NONE) s << out << "out float v_fog_distance;\n";
  for (int i = 0; i < key.stage_count; ++i) {
    s << out << "out vec2 v_tc" << i << ";\nuniform mat4 u_tc_matrix" << i << ";\n";
  }
  s << "void main() {\n  float fog_distance;\n";
  if (key.pretransformed) {
    s << "  float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
         "  vec2 ndc = (a_position.xy + 0.5) / u_target_size * 2.0 - 1.0;\n"
         "  gl_Position = vec4(ndc * w, (a_position.z * 2.0 - 1.0) * w, w);\n"
         "  fog_distance = w;\n";
  } else {
    s << "  vec4 eye = u_world_view * vec4(a_position.xyz, 1.0);\n"
         "  vec4 clip = u_projection * eye;\n"
         "  float cw = clip.w;\n"
         "  float x = ((u_viewport.x + 0.5) * cw + (clip.x + cw) * u_viewport.z * 0.5) / u_target_size.x * 2.0 - cw;\n"
         "  float y = ((u_viewport.y + 0.5) * cw + (cw - clip.y) * u_viewport.w * 0.5) / u_target_size.y * 2.0 - cw;\n"
         "  float z = 2.0 * (u_depth_range.x * cw + clip.z * (u_depth_range.y - u_depth_range.x)) - cw;\n"
         "  gl_Position = vec4(x, y, z, cw);\n"
      << (key.range_fog ? "  fog_distance = length(eye.xyz);\n" : "  fog_distance = abs(eye.z);\n");
  }
  s << "  v_diffuse = a_diffuse;\n";
  if (reads_specular(key)) s << "  v_specular = a_specular;\n";
  if (key.fog_mode != D3DFOG_NONE) s << "  v_fog_distance = fog_distance;\n";
  for (int i = 0; i < key.stage_count; ++i) {
    const PipelineKey::Stage& st = key.stages[static_cast<std::size_t>(i)];
    // Two-component coordinates become (u, v, 1, 0) before a transform.
    s << "  {\n    vec4 tc = vec4(a_tc" << (st.texcoord_index & 3) << ".xy, 1.0, 0.0);\n";
    const DWORD count = st.transform_flags & 0xFF;
    if (count != 0) {
      s << "    tc = u_tc_matrix" << i << " * tc;\n";
      if ((st.transform_flags & D3DTTFF_PROJECTED) != 0 && count <= 4) {
        s << "    if (tc[" << (count - 1) << "] != 0.0) tc.xy /= tc[" << (count - 1) << "];\n";
      }
    }
    s << "    v_tc" << i << " = tc.xy;\n  }\n";
  }
  s << "}\n";
  return s.str();
}

std::string fragment_source(const PipelineKey& key) {
  std::ostringstream s;
  const char* in = interpolation(key);
  s << "#version 330 core\n" << in << "in vec4 v_diffuse;\n";
  if (reads_specular(key)) s << in << "in vec4 v_specular;\n";
  if (key.fog_mode != D3DFOG_NONE) s << in << "in float v_fog_distance;\n";
  s << "uniform vec4 u_texture_factor;\n"
       "uniform float u_alpha_ref;\n"
       "uniform float u_fog_density;\n"
       "uniform float u_fog_start;\n"
       "uniform float u_fog_end;\n"
       "uniform vec4 u_fog_color;\n"
       "out vec4 o_color;\n";
  for (int i = 0; i < key.stage_count; ++i) {
    s << in << "in vec2 v_tc" << i << ";\nuniform sampler2D u_texture" << i << ";\n";
  }
  s << "void main() {\n  vec4 current = v_diffuse;\n  vec4 temp = vec4(0.0);\n";
  for (int i = 0; i < key.stage_count; ++i) {
    const PipelineKey::Stage& st = key.stages[static_cast<std::size_t>(i)];
    // A stage without a texture reads white.
    s << "  {\n    vec4 texel" << i << " = "
      << (st.bound ? "texture(" + stage_name("u_texture", i) + ", " + stage_name("v_tc", i) + ".xy)" : "vec4(1.0)")
      << ";\n";
    s << "    vec3 color = (" << operation(st.color_op, argument(st.color_arg1, i), argument(st.color_arg2, i), i)
      << ").rgb;\n";
    if (st.alpha_op == D3DTOP_DISABLE) {
      s << "    float alpha = current.a;\n";
    } else {
      s << "    float alpha = (" << operation(st.alpha_op, argument(st.alpha_arg1, i), argument(st.alpha_arg2, i), i)
        << ").a;\n";
    }
    // Every render-target format has fixed-point channels, to which OpenGL
    // clamps the colour it writes or blends: the last stage's result needs
    // no clamp of its own unless the steps after it read it.
    const bool read_after = key.specular || key.fog_mode != D3DFOG_NONE;
    if (i + 1 < key.stage_count || read_after) {
      s << "    current = clamp(vec4(color, alpha), 0.0, 1.0);\n  }\n";
    } else if (key.alpha_func != 0) {
      s << "    current = vec4(color, clamp(alpha, 0.0, 1.0));\n  }\n";
    } else {
      s << "    current = vec4(color, alpha);\n  }\n";
    }
  }
  if (key.specular) s << "  current.rgb = clamp(current.rgb + v_specular.rgb, 0.0, 1.0);\n";
  if (key.alpha_func != 0) {
    static const char* const test_names[] = {"false", "false",  "a < r",  "a == r", "a <= r",
                                             "a > r", "a != r", "a >= r", "true"};
    s << "  float a = floor(current.a * 255.0 + 0.5);\n  float r = u_alpha_ref;\n"
      << "  if (!(" << test_names[key.alpha_func < 9 ? key.alpha_func : 8] << ")) discard;\n";
  }
  if (key.fog_mode != D3DFOG_NONE) {
    s << "  float d = v_fog_distance;\n";
    if (key.fog_mode == D3DFOG_EXP) {
      s << "  float f = exp(-u_fog_density * d);\n";
    } else if (key.fog_mode == D3DFOG_EXP2) {
      s << "  float f = exp(-(u_fog_density * d) * (u_fog_density * d));\n";
    } else {
      s << "  float f = u_fog_end != u_fog_start ? (u_fog_end - d) / (u_fog_end - u_fog_start) : 1.0;\n";
    }
    s << "  current.rgb = mix(u_fog_color.rgb, current.rgb, clamp(f, 0.0, 1.0));\n";
  }
  s << "  o_color = current;\n}\n";
  return s.str();
}

}  // namespace nurax::platform
