#include "platform/d3d9/gl_renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/d3d9/formats.h"
#include "platform/d3d9/gl_check.h"
#include "platform/window/window.h"

namespace nurax::platform {
namespace {

float float_of(DWORD bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void color_of(D3DCOLOR c, float out[4]) {
  out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(c & 0xFF) / 255.0f;
  out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

GLenum blend_factor(DWORD blend, bool source) {
  switch (blend) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_ONE:
      return GL_ONE;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BOTHSRCALPHA:  // source alpha, and its inverse for the destination
      return source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_BOTHINVSRCALPHA:
      return source ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    case D3DBLEND_BLENDFACTOR:
      return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
      return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
      return GL_ONE;
  }
}

GLenum blend_equation(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT:
      return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
      return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
      return GL_MIN;
    case D3DBLENDOP_MAX:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

GLenum compare_function(DWORD cmp) {
  static constexpr GLenum functions[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return cmp < 9 ? functions[cmp] : GL_ALWAYS;
}

GLenum address_mode(DWORD mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR:
    case D3DTADDRESS_MIRRORONCE:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    default:
      return GL_REPEAT;
  }
}

GLenum primitive_mode(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPT_LINELIST:
      return GL_LINES;
    case D3DPT_LINESTRIP:
      return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
    default:
      return GL_TRIANGLES;
  }
}

GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "d3d9: shader does not compile: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The intersection of two rectangles (empty ones stay empty).
RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The area drawing and clearing may touch: the viewport, and the scissor
// rectangle while the scissor test is on, within the target.
RECT drawable_area(const DrawInputs& state, UINT width, UINT height) {
  const D3DVIEWPORT9& v = state.viewport;
  RECT area = intersect(RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)},
                        RECT{static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
                             static_cast<LONG>(v.Y + v.Height)});
  if (state.render[D3DRS_SCISSORTESTENABLE] != 0) area = intersect(area, state.scissor);
  return area;
}

// The vertices one batch can index with 16 bits.
constexpr UINT index_limit = 65536;

}  // namespace

GlRenderer::~GlRenderer() {
  if (context_ == nullptr) return;
  if (make_current()) {
    for (auto& [key, program] : programs_) glDeleteProgram(program.id);
    glDeleteVertexArrays(1, &vertex_array_);
    glDeleteBuffers(1, &stream_buffer_);
    glDeleteBuffers(1, &index_buffer_);
    glDeleteSamplers(shader_stages, samplers_);
  }
  SDL_GL_DeleteContext(context_);
}

bool GlRenderer::create(HWND window, bool vertical_sync) {
  window_ = window;
  sdl_window_ = sdl_window_of(window);
  if (sdl_window_ == nullptr) return false;
  request_gl_debug_context();
  context_ = SDL_GL_CreateContext(sdl_window_);
  if (context_ == nullptr) {
    std::fprintf(stderr, "d3d9: no OpenGL 3.3 core context: %s\n", SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(sdl_window_, context_);
  install_gl_error_callback();
  SDL_GL_SetSwapInterval(vertical_sync ? 1 : 0);
  glGenVertexArrays(1, &vertex_array_);
  glBindVertexArray(vertex_array_);
  glGenBuffers(1, &stream_buffer_);
  glGenBuffers(1, &index_buffer_);
  glGenSamplers(shader_stages, samplers_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glEnable(GL_SCISSOR_TEST);
  window_usable_ = window_can_hold_back_buffer();
  check_gl_errors("context set-up");
  return true;
}

bool GlRenderer::window_can_hold_back_buffer() {
  if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control")) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  static constexpr GLenum channels[] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                                        GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE};
  for (const GLenum channel : channels) {
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, channel, &bits);
    if (bits != 8) return false;
  }
  // Swaps may exchange buffers rather than copy one: the back buffer must
  // still hold what was drawn after each of a few swaps, since the device
  // reads it after a present. Nearly black, so nothing shows.
  glDisable(GL_SCISSOR_TEST);
  glReadBuffer(GL_BACK);
  bool kept = true;
  for (int value = 1; value <= 3 && kept; ++value) {
    glClearColor(static_cast<float>(value) / 255.0f, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(sdl_window_);
    std::uint8_t pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    kept = pixel[0] == value;
  }
  glEnable(GL_SCISSOR_TEST);
  return kept;
}

bool GlRenderer::window_fits(IDirect3DSurface9* back_buffer) {
  const D3DSURFACE_DESC& desc = back_buffer->storage().desc;
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(sdl_window_, &width, &height);
  // The window's pixels hold no alpha and exactly 8 bits a channel.
  return desc.Format == D3DFMT_X8R8G8B8 && static_cast<UINT>(width) == desc.Width &&
         static_cast<UINT>(height) == desc.Height;
}

void GlRenderer::set_back_buffer(IDirect3DSurface9* back_buffer) {
  flush();
  back_buffer_ = back_buffer;
  window_target_ = nullptr;
  back_buffer_needs_texture_ = false;
  if (back_buffer == nullptr || !window_usable_ || !make_current() || !window_fits(back_buffer)) return;
  window_target_ = back_buffer;
  // A new back buffer starts as its texture would: all zero.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  target_is_window_ = false;
  bind_target(back_buffer, nullptr);
}

void GlRenderer::leave_window() {
  IDirect3DSurface9* target = window_target_;
  if (target == nullptr) return;
  flush();
  window_target_ = nullptr;
  bind_target(target, nullptr);
  const auto width = static_cast<GLint>(target_width_);
  const auto height = static_cast<GLint>(target_height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  // The window's rows run bottom to top.
  glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, target->gl_framebuffer());
}

void GlRenderer::scissor_to(const RECT& r) {
  // A rectangle that holds the whole target clips nothing: the rasteriser
  // then goes without the test.
  if (r.left <= 0 && r.top <= 0 && r.right >= static_cast<LONG>(target_width_) &&
      r.bottom >= static_cast<LONG>(target_height_)) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  const LONG bottom = target_is_window_ ? static_cast<LONG>(target_height_) - r.bottom : r.top;
  glScissor(r.left, bottom, r.right - r.left, r.bottom - r.top);
}

bool GlRenderer::make_current() {
  if (context_ == nullptr) return false;
  // SDL lets go of the context of a window it destroys: while ours is
  // current on our window, that window stands.
  if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == sdl_window_) return true;
  if (sdl_window_of(window_) != sdl_window_) return false;  // the window is gone
  if (SDL_GL_GetCurrentContext() == context_) return true;
  return SDL_GL_MakeCurrent(sdl_window_, context_) == 0;
}

GlRenderer::Program* GlRenderer::program_for(const PipelineKey& key) {
  const auto found = programs_.find(key);
  if (found != programs_.end()) return found->second.id != 0 ? &found->second : nullptr;
  Program& program = programs_[key];  // a failed build is remembered as 0
  const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source(key).c_str());
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_source(key).c_str());
  if (vertex == 0 || fragment == 0) return nullptr;
  const GLuint id = glCreateProgram();
  glAttachShader(id, vertex);
  glAttachShader(id, fragment);
  glLinkProgram(id);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    std::fprintf(stderr, "d3d9: a pipeline program does not link\n");
    glDeleteProgram(id);
    return nullptr;
  }
  program.id = id;
  glUseProgram(id);
  for (int stage = 0; stage < key.stage_count; ++stage) {
    glUniform1i(glGetUniformLocation(id, ("u_texture" + std::to_string(stage)).c_str()), stage);
  }
  return &program;
}

int GlRenderer::uniform(const char* name) {
  auto& uniforms = program_->uniforms;
  auto it = uniforms.find(name);
  if (it == uniforms.end()) it = uniforms.emplace(name, glGetUniformLocation(program_->id, name)).first;
  return it->second;
}

unsigned GlRenderer::create_texture(D3DFORMAT format, UINT width, UINT height, UINT levels) {
  const GlFormat f = gl_format_of(format);
  if (f.bytes_per_pixel == 0 || f.depth || !make_current()) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (UINT level = 0; level < levels; ++level) {
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(f.internal_format),
                 static_cast<GLsizei>(std::max(width >> level, 1u)),
                 static_cast<GLsizei>(std::max(height >> level, 1u)), 0, f.format, f.type, nullptr);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
  static constexpr GLenum swizzles[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                                         GL_TEXTURE_SWIZZLE_A};
  for (int i = 0; i < 4; ++i) {
    if (f.swizzle[i] != 0) glTexParameteri(GL_TEXTURE_2D, swizzles[i], f.swizzle[i]);
  }
  return texture;
}

void GlRenderer::upload(unsigned texture, D3DFORMAT format, UINT level, UINT width, UINT height,
                        const std::uint8_t* pixels) {
  flush();
  const GlFormat f = gl_format_of(format);
  if (texture == 0 || !make_current()) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(width),
                  static_cast<GLsizei>(height), f.format, f.type, pixels);
}

unsigned GlRenderer::create_renderbuffer(D3DFORMAT format, UINT width, UINT height) {
  const GlFormat f = gl_format_of(format);
  if (!f.depth || !make_current()) return 0;
  GLuint renderbuffer = 0;
  glGenRenderbuffers(1, &renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, f.internal_format, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  return renderbuffer;
}

unsigned GlRenderer::create_buffer(UINT size) {
  if (!make_current()) return 0;
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
  return buffer;
}

void GlRenderer::upload_buffer(unsigned buffer, UINT offset, UINT size, const std::uint8_t* data, bool orphan,
                               UINT total) {
  if (buffer == 0 || !make_current()) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // A discarding lock gives the driver fresh storage, so earlier draws keep theirs.
  if (orphan) glBufferData(GL_ARRAY_BUFFER, total, nullptr, GL_DYNAMIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, offset, size, data + offset);
}

void GlRenderer::delete_texture(unsigned texture) {
  flush();
  if (texture != 0 && make_current()) glDeleteTextures(1, &texture);
}

void GlRenderer::delete_renderbuffer(unsigned renderbuffer) {
  flush();
  if (renderbuffer != 0 && make_current()) glDeleteRenderbuffers(1, &renderbuffer);
}

void GlRenderer::delete_framebuffer(unsigned framebuffer) {
  flush();
  attached_depth_.erase(framebuffer);
  if (framebuffer != 0 && make_current()) glDeleteFramebuffers(1, &framebuffer);
}

void GlRenderer::delete_buffer(unsigned buffer) {
  if (buffer != 0 && make_current()) glDeleteBuffers(1, &buffer);
}

void GlRenderer::bind_target(IDirect3DSurface9* target, IDirect3DSurface9* depth) {
  if (target == window_target_) {
    if (depth != nullptr) back_buffer_needs_texture_ = true;
    if (back_buffer_needs_texture_ || !window_fits(target)) leave_window();
  }
  const bool window = target == window_target_;
  if (window != target_is_window_) {
    // The window's rows run bottom to top: a top-left origin keeps the
    // rows, the winding and the rasterising rules of a texture target.
    glClipControl(window ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    target_is_window_ = window;
  }
  const D3DSURFACE_DESC& target_desc = target->storage().desc;
  if (window) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target_width_ = target_desc.Width;
    target_height_ = target_desc.Height;
    target_has_alpha_ = false;
    target_has_depth_ = false;
    glViewport(0, 0, static_cast<GLsizei>(target_desc.Width), static_cast<GLsizei>(target_desc.Height));
    return;
  }
  unsigned& framebuffer = target->gl_framebuffer();
  if (framebuffer == 0) {
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->gl_texture(),
                           static_cast<GLint>(target->level()));
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  }
  const D3DSURFACE_DESC& desc = target->storage().desc;
  // A depth surface smaller than the target cannot be used with it.
  unsigned wanted = 0;
  if (depth != nullptr && depth->storage().desc.Width >= desc.Width && depth->storage().desc.Height >= desc.Height) {
    wanted = depth->gl_renderbuffer();
  }
  unsigned& attached = attached_depth_[framebuffer];
  if (attached != wanted) {
    const bool stencil = depth != nullptr && depth->storage().desc.Format != D3DFMT_D16 &&
                         depth->storage().desc.Format != D3DFMT_D16_LOCKABLE;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (wanted != 0) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                GL_RENDERBUFFER, wanted);
    }
    attached = wanted;
  }
  target_width_ = desc.Width;
  target_height_ = desc.Height;
  target_has_alpha_ = gl_format_of(desc.Format).has_alpha;
  target_has_depth_ = wanted != 0;
  glViewport(0, 0, static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height));
}

void GlRenderer::apply_samplers(const DrawInputs& state, int stages) {
  for (DWORD s = 0; s < static_cast<DWORD>(stages); ++s) {
    const auto& sampler = state.sampler[s];
    const GLuint id = samplers_[s];
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, static_cast<GLint>(address_mode(sampler[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, static_cast<GLint>(address_mode(sampler[D3DSAMP_ADDRESSV])));
    const bool linear_mag = sampler[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool linear_min = sampler[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, linear_mag ? GL_LINEAR : GL_NEAREST);
    GLint min_filter = linear_min ? GL_LINEAR : GL_NEAREST;
    if (sampler[D3DSAMP_MIPFILTER] == D3DTEXF_POINT) {
      min_filter = linear_min ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    } else if (sampler[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR) {
      min_filter = linear_min ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, min_filter);
    float border[4];
    color_of(sampler[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(id, GL_TEXTURE_BORDER_COLOR, border);
    glBindSampler(s, id);
  }
}

void GlRenderer::resolve_textures(const DrawInputs& state, unsigned (&textures)[shader_stages]) {
  std::fill(std::begin(textures), std::end(textures), 0u);
  for (int s = 0; s < shader_stages; ++s) {
    if (state.stage[static_cast<std::size_t>(s)][D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    if (state.textures[static_cast<std::size_t>(s)] != nullptr) {
      textures[s] = static_cast<IDirect3DTexture9*>(state.textures[static_cast<std::size_t>(s)])->gl_texture();
    }
  }
}

bool GlRenderer::apply_state(const DrawInputs& state, const VertexLayout& layout,
                             const unsigned (&textures)[shader_stages], bool one_rhw) {
  const auto& rs = state.render;
  PipelineKey key;
  key.pretransformed = layout.pretransformed;
  key.screen_linear = layout.pretransformed && one_rhw;
  for (int s = 0; s < shader_stages; ++s) {
    const auto& st = state.stage[static_cast<std::size_t>(s)];
    if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    auto& stage = key.stages[static_cast<std::size_t>(s)];
    stage.color_op = st[D3DTSS_COLOROP];
    stage.color_arg1 = st[D3DTSS_COLORARG1];
    stage.color_arg2 = st[D3DTSS_COLORARG2];
    stage.alpha_op = st[D3DTSS_ALPHAOP];
    stage.alpha_arg1 = st[D3DTSS_ALPHAARG1];
    stage.alpha_arg2 = st[D3DTSS_ALPHAARG2];
    stage.texcoord_index = st[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    stage.transform_flags = st[D3DTSS_TEXTURETRANSFORMFLAGS] & 0x1FF;
    stage.bound = textures[s] != 0;
    key.stage_count = s + 1;
  }
  key.specular = rs[D3DRS_SPECULARENABLE] != 0;
  if (rs[D3DRS_ALPHATESTENABLE] != 0 && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS) key.alpha_func = rs[D3DRS_ALPHAFUNC];
  if (rs[D3DRS_FOGENABLE] != 0) {
    key.fog_mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    if (key.fog_mode > D3DFOG_LINEAR) key.fog_mode = D3DFOG_NONE;
    key.range_fog = rs[D3DRS_RANGEFOGENABLE] != 0;
  }
  program_ = program_for(key);
  if (program_ == nullptr) return false;
  glUseProgram(program_->id);
  glUniform2f(uniform("u_target_size"), static_cast<float>(target_width_), static_cast<float>(target_height_));
  if (!layout.pretransformed) {
    const D3DVIEWPORT9& v = state.viewport;
    glUniform4f(uniform("u_viewport"), static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
                static_cast<float>(v.Height));
    glUniform2f(uniform("u_depth_range"), v.MinZ, v.MaxZ);
    const D3DMATRIX world_view = multiply(state.world, state.view);
    glUniformMatrix4fv(uniform("u_world_view"), 1, GL_FALSE, &world_view.m[0][0]);
    glUniformMatrix4fv(uniform("u_projection"), 1, GL_FALSE, &state.projection.m[0][0]);
  }
  for (int s = 0; s < key.stage_count; ++s) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(s));
    glBindTexture(GL_TEXTURE_2D, textures[s]);
    if ((key.stages[static_cast<std::size_t>(s)].transform_flags & 0xFF) != 0) {
      const std::string name = "u_tc_matrix" + std::to_string(s);
      glUniformMatrix4fv(uniform(name.c_str()), 1, GL_FALSE,
                         &state.texture_matrix[static_cast<std::size_t>(s)].m[0][0]);
    }
  }
  glActiveTexture(GL_TEXTURE0);
  apply_samplers(state, key.stage_count);

  float color[4];
  color_of(rs[D3DRS_TEXTUREFACTOR], color);
  glUniform4fv(uniform("u_texture_factor"), 1, color);
  if (key.alpha_func != 0) glUniform1f(uniform("u_alpha_ref"), static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF));
  if (key.fog_mode != D3DFOG_NONE) {
    glUniform1f(uniform("u_fog_density"), float_of(rs[D3DRS_FOGDENSITY]));
    glUniform1f(uniform("u_fog_start"), float_of(rs[D3DRS_FOGSTART]));
    glUniform1f(uniform("u_fog_end"), float_of(rs[D3DRS_FOGEND]));
    color_of(rs[D3DRS_FOGCOLOR], color);
    glUniform4fv(uniform("u_fog_color"), 1, color);
  }

  if (rs[D3DRS_ALPHABLENDENABLE] != 0) {
    glEnable(GL_BLEND);
    const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
    const DWORD source = rs[D3DRS_SRCBLEND];
    const DWORD destination = rs[D3DRS_DESTBLEND];
    // BOTH... factors set the destination factor too.
    const DWORD destination_used =
        (source == D3DBLEND_BOTHSRCALPHA || source == D3DBLEND_BOTHINVSRCALPHA) ? source : destination;
    const DWORD source_alpha = separate ? rs[D3DRS_SRCBLENDALPHA] : source;
    const DWORD destination_alpha = separate ? rs[D3DRS_DESTBLENDALPHA] : destination_used;
    glBlendFuncSeparate(blend_factor(source, true), blend_factor(destination_used, false),
                        blend_factor(source_alpha, true), blend_factor(destination_alpha, false));
    glBlendEquationSeparate(blend_equation(rs[D3DRS_BLENDOP]),
                            blend_equation(separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP]));
    color_of(rs[D3DRS_BLENDFACTOR], color);
    glBlendColor(color[0], color[1], color[2], color[3]);
  } else {
    glDisable(GL_BLEND);
  }
  // Direct3D's clockwise (y down) is OpenGL's counter-clockwise here.
  if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
  }
  if (target_has_depth_ && rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(compare_function(rs[D3DRS_ZFUNC]));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(target_has_depth_ && rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
  const DWORD fill = rs[D3DRS_FILLMODE];
  glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_WIREFRAME ? GL_LINE : (fill == D3DFILL_POINT ? GL_POINT : GL_FILL));
  const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
  glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, target_has_alpha_ && (mask & 8) != 0);
  scissor_to(drawable_area(state, target_width_, target_height_));
  return true;
}

void GlRenderer::set_attributes(const VertexLayout& layout, UINT stride, std::uintptr_t base) {
  // Offsets into the bound buffer, passed as OpenGL takes them.
  const auto at = [base](int offset) {
    return reinterpret_cast<const void*>(base + static_cast<std::uintptr_t>(offset));
  };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, layout.pretransformed ? 4 : 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), at(0));
  if (layout.diffuse >= 0) {
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), at(layout.diffuse));
  } else {
    glDisableVertexAttribArray(1);
    glVertexAttrib4f(1, 1, 1, 1, 1);  // white without a colour
  }
  if (layout.specular >= 0) {
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), at(layout.specular));
  } else {
    glDisableVertexAttribArray(2);
    glVertexAttrib4f(2, 0, 0, 0, 0);
  }
  for (GLuint i = 0; i < 4; ++i) {
    if (i < layout.texcoord_count) {
      glEnableVertexAttribArray(3 + i);
      glVertexAttribPointer(3 + i, layout.texcoord_size[i], GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                            at(layout.texcoords[i]));
    } else {
      glDisableVertexAttribArray(3 + i);
      glVertexAttrib4f(3 + i, 0, 0, 0, 1);
    }
  }
}

void GlRenderer::draw(const IDirect3DDevice9::State& state, const VertexLayout& layout, D3DPRIMITIVETYPE type,
                      UINT vertices, unsigned gl_buffer, UINT offset, const void* memory, UINT stride) {
  if (state.render_target == nullptr || !make_current()) return;
  // Textures changed since they were last drawn are sent now, after the
  // batch that drew their earlier pixels.
  unsigned textures[shader_stages];
  resolve_textures(state, textures);
  if (gl_buffer == 0) {
    const DrawInputs& inputs = state;
    const bool same_version = batch_.source == &state && batch_.version == state.version;
    assert(!same_version || std::memcmp(&batch_.inputs, &inputs, sizeof inputs) == 0);
    const bool joins = batch_.vertices != 0 && batch_.fvf == state.fvf && batch_.stride == stride &&
                       (same_version || std::memcmp(&batch_.inputs, &inputs, sizeof inputs) == 0);
    if (!joins) flush();
    batch_.source = &state;
    batch_.version = state.version;
    if (batch_.vertices == 0) {
      batch_.inputs = inputs;
      batch_.fvf = state.fvf;
      batch_.layout = layout;
      batch_.stride = stride;
      std::copy(std::begin(textures), std::end(textures), std::begin(batch_.textures));
    }
    if (batch_triangles(type, vertices, memory, stride)) return;
  }
  flush();
  bind_target(state.render_target, state.depth);
  if (!apply_state(state, layout, textures)) return;
  glBindVertexArray(vertex_array_);
  if (gl_buffer != 0) {
    glBindBuffer(GL_ARRAY_BUFFER, gl_buffer);
    set_attributes(layout, stride, offset);
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, stream_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices) * stride, memory, GL_STREAM_DRAW);
    set_attributes(layout, stride, 0);
  }
  glDrawArrays(primitive_mode(type), 0, static_cast<GLsizei>(vertices));
}

bool GlRenderer::batch_triangles(D3DPRIMITIVETYPE type, UINT vertices, const void* memory, UINT stride) {
  if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN) return false;
  const UINT triangles = type == D3DPT_TRIANGLELIST ? vertices / 3 : (vertices >= 3 ? vertices - 2 : 0);
  const UINT used = type == D3DPT_TRIANGLELIST ? 3 * triangles : (triangles != 0 ? triangles + 2 : 0);
  // Indices are 16 bits: a draw beyond them goes alone, a full batch is drawn first.
  if (used > index_limit) return false;
  if (batch_.vertices + used > index_limit) flush();
  const std::size_t bytes = std::size_t{used} * stride;
  const std::size_t end = batch_.bytes.size();
  batch_.bytes.resize(end + bytes);
  if (bytes != 0) std::memcpy(batch_.bytes.data() + end, memory, bytes);
  if (batch_.layout.pretransformed && batch_.one_rhw) note_rhw(batch_.bytes.data() + end, used, stride);
  const std::size_t first_index = batch_.indices.size();
  batch_.indices.resize(first_index + std::size_t{3} * triangles);
  std::uint16_t* index = batch_.indices.data() + first_index;
  const auto add = [&, base = batch_.vertices](UINT i) { *index++ = static_cast<std::uint16_t>(base + i); };
  // The corners of each triangle in the order OpenGL takes them from a
  // strip or a fan (the winding kept), so that each is set up as before.
  for (UINT t = 0; t < triangles; ++t) {
    if (type == D3DPT_TRIANGLELIST) {
      add(3 * t);
      add(3 * t + 1);
      add(3 * t + 2);
    } else if (type == D3DPT_TRIANGLESTRIP) {
      add(t + (t & 1));
      add(t + 1 - (t & 1));
      add(t + 2);
    } else {
      add(0);
      add(t + 1);
      add(t + 2);
    }
  }
  batch_.vertices += used;
  return true;
}

void GlRenderer::flush() {
  if (batch_.vertices == 0) return;
  batch_.vertices = 0;
  if (make_current()) {
    bind_target(batch_.inputs.render_target, batch_.inputs.depth);
    if (apply_state(batch_.inputs, batch_.layout, batch_.textures, batch_.one_rhw)) {
      glBindVertexArray(vertex_array_);
      glBindBuffer(GL_ARRAY_BUFFER, stream_buffer_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.bytes.size()), batch_.bytes.data(), GL_STREAM_DRAW);
      set_attributes(batch_.layout, batch_.stride, 0);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.indices.size() * sizeof(std::uint16_t)),
                   batch_.indices.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    }
  }
  batch_.bytes.clear();
  batch_.indices.clear();
  batch_.one_rhw = true;
}

void GlRenderer::note_rhw(const std::uint8_t* vertices, UINT count, UINT stride) {
  constexpr std::size_t rhw_offset = 3 * sizeof(float);  // after x, y, z
  for (UINT i = 0; i < count; ++i) {
    float rhw = 0;
    std::memcpy(&rhw, vertices + std::size_t{i} * stride + rhw_offset, sizeof rhw);
    if (batch_.vertices == 0 && i == 0) batch_.rhw = rhw;
    if (rhw != batch_.rhw) {
      batch_.one_rhw = false;
      return;
    }
  }
}

void GlRenderer::clear(const IDirect3DDevice9::State& state, DWORD count, const D3DRECT* rects, DWORD flags,
                       D3DCOLOR color, float z, DWORD stencil) {
  flush();
  if (state.render_target == nullptr || !make_current()) return;
  bind_target(state.render_target, state.depth);
  const RECT area = drawable_area(state, target_width_, target_height_);
  float c[4];
  color_of(color, c);
  if (!target_has_alpha_) c[3] = 1.0f;  // targets without alpha read as opaque
  glClearColor(c[0], c[1], c[2], c[3]);
  glClearDepth(z);
  glClearStencil(static_cast<GLint>(stencil));
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  GLbitfield mask = 0;
  if ((flags & D3DCLEAR_TARGET) != 0) mask |= GL_COLOR_BUFFER_BIT;
  if ((flags & D3DCLEAR_ZBUFFER) != 0 && target_has_depth_) mask |= GL_DEPTH_BUFFER_BIT;
  if ((flags & D3DCLEAR_STENCIL) != 0 && target_has_depth_) mask |= GL_STENCIL_BUFFER_BIT;
  if (mask == 0) return;
  if (count == 0 || rects == nullptr) {
    scissor_to(area);
    glClear(mask);
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    const RECT r = intersect(area, RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2});
    if (r.right <= r.left || r.bottom <= r.top) continue;
    scissor_to(r);
    glClear(mask);
  }
}

void GlRenderer::blit(IDirect3DSurface9* source, const RECT& source_rect, IDirect3DSurface9* destination,
                      const RECT& destination_rect, bool linear) {
  flush();
  if (!make_current()) return;
  if (source == back_buffer_ || destination == back_buffer_) back_buffer_copied_ = true;
  if (source == window_target_ || destination == window_target_) leave_window();
  bind_target(source, nullptr);
  const unsigned read = source->gl_framebuffer();
  bind_target(destination, nullptr);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(source_rect.left, source_rect.top, source_rect.right, source_rect.bottom, destination_rect.left,
                    destination_rect.top, destination_rect.right, destination_rect.bottom, GL_COLOR_BUFFER_BIT,
                    linear ? GL_LINEAR : GL_NEAREST);
  glEnable(GL_SCISSOR_TEST);
}

void GlRenderer::read(IDirect3DSurface9* source, std::uint8_t* out, UINT pitch) {
  flush();
  if (!make_current()) return;
  bind_target(source, nullptr);
  const D3DSURFACE_DESC& desc = source->storage().desc;
  const GlFormat f = gl_format_of(desc.Format);
  glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / f.bytes_per_pixel));
  glReadPixels(0, 0, static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height), f.format, f.type, out);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  if (target_is_window_) {  // the window's rows run bottom to top
    const std::size_t row_bytes = static_cast<std::size_t>(desc.Width) * f.bytes_per_pixel;
    for (UINT top = 0, bottom = desc.Height - 1; top < bottom; ++top, --bottom) {
      std::swap_ranges(out + top * pitch, out + top * pitch + row_bytes, out + bottom * pitch);
    }
  }
  if (!f.has_alpha && f.bytes_per_pixel == 4) {  // X8R8G8B8 reads with its unused byte set
    for (UINT y = 0; y < desc.Height; ++y) {
      for (UINT x = 0; x < desc.Width; ++x) out[y * pitch + x * 4 + 3] = 0xFF;
    }
  }
}

void GlRenderer::present(IDirect3DSurface9* back_buffer, const RECT* source, const RECT* destination) {
  flush();
  if (!make_current()) return;
  const D3DSURFACE_DESC& desc = back_buffer->storage().desc;
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(sdl_window_, &width, &height);
  const RECT from =
      source != nullptr ? *source : RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
  const RECT to = destination != nullptr ? *destination : RECT{0, 0, width, height};
  const RECT whole{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
  const auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  const bool whole_window = same(from, whole) && same(to, whole) && back_buffer == back_buffer_ &&
                            !back_buffer_needs_texture_ && window_fits(back_buffer);
  if (back_buffer == window_target_) {
    if (whole_window) {
      check_gl_errors("present");
      SDL_GL_SwapWindow(sdl_window_);
      back_buffer_copied_ = false;
      return;
    }
    leave_window();
  }
  bind_target(back_buffer, nullptr);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, back_buffer->gl_framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  const bool same_size =
      (from.right - from.left) == (to.right - to.left) && (from.bottom - from.top) == (to.bottom - to.top);
  // The window's rows run bottom to top.
  glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, height - to.top, to.right,
                    height - to.bottom, GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
  glEnable(GL_SCISSOR_TEST);
  check_gl_errors("present");
  SDL_GL_SwapWindow(sdl_window_);
  // The window now holds the whole back buffer and keeps it: drawing goes on
  // there, unless frames copy into or out of the back buffer (each would
  // move it into its texture again).
  if (whole_window && window_usable_ && !back_buffer_copied_) window_target_ = back_buffer;
  back_buffer_copied_ = false;
}

}  // namespace nurax::platform
