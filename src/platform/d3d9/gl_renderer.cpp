/*
 * Carries out Direct3D 9 drawing with OpenGL. A device state becomes a shader program, uniforms
 * and fixed OpenGL state, and vertices from memory travel through a ring of stream buffers.
 * Triangle draws from memory first wait in batches, where draws with equal inputs merge; flush()
 * draws them, and work that reads or changes pixels flushes first. bind_target decides whether
 * drawing lands in the window's framebuffer or in a texture, and leave_window moves the pixels
 * from one to the other. create() must succeed first, and state that gl_ tracks must be changed
 * through gl_ afterwards.
 */
#include "platform/d3d9/gl_renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/d3d9/formats.h"
#include "platform/d3d9/gl_check.h"
#include "platform/d3d9/opaque_source.h"
#include "platform/window/window.h"

namespace nurax::platform {
namespace {

// Direct3D passes float render states, such as the fog distances, as the bits of a DWORD:
// 0x3F800000 is 1.0. Copying the bytes reads them without a numeric conversion.
float float_of(DWORD bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Direct3D packs a colour as 0xAARRGGBB: 0x80FF0000 gives red 1, green 0, blue 0 and alpha
// 128/255, about 0.5.
void color_of(D3DCOLOR c, float out[4]) {
  out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(c & 0xFF) / 255.0f;
  out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

// Direct3D multiplies row vectors from the left, so the transformation in a is applied before the
// one in b.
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

// The source flag matters only for the two BOTH... values, where one setting stands for a pair of
// factors.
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
  // Indexed by the D3DCMP value, which runs from 1 (never) to 8 (always): D3DCMP_LESS is 2 and
  // picks GL_LESS. Slot 0 only fills the place below the first valid value.
  static constexpr GLenum functions[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return cmp < 9 ? functions[cmp] : GL_ALWAYS;
}

GLenum address_mode(DWORD mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR:
    // Mirroring once and mirroring repeatedly agree for coordinates from -1 to 1; beyond that this
    // one goes on repeating.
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

// Returns 0 after printing the compiler's log when the source does not compile. Otherwise the
// caller owns the shader and must delete it.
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
  // Rectangles that do not overlap would come out with a negative size: 0 to 10 and 20 to 30 give
  // left 20 and right 10. Pulling right up to 20 makes the width 0.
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

// Batches that wait at once: a draw looks back over them for one of its
// inputs.
constexpr std::size_t max_waiting_batches = 16;

// A batch this long is drawn and handed to the rasteriser at once: it shades
// it while the frame's later draws are set up, rather than after them. A
// frame of the game never makes one; thousands of sprites do.
constexpr UINT rasterise_at_vertices = 8192;

// The stream buffer's smallest storage: the vertices of a few frames of
// sprites. Fresh storage is zeroed and faulted in on the drawing thread, so
// it is no larger than it needs to be; buffers grow to hold a larger batch.
constexpr std::size_t stream_minimum = std::size_t{512} << 10;

// The order must be that of the Uniform enumeration, whose values index this table; program_for
// checks only that the counts match. The four texture matrices must stay next to each other, since
// apply_state adds the stage number to the first.
constexpr const char* uniform_names[] = {"u_target_size", "u_viewport",       "u_depth_range", "u_world_view",
                                         "u_projection",  "u_tc_matrix0",     "u_tc_matrix1",  "u_tc_matrix2",
                                         "u_tc_matrix3",  "u_texture_factor", "u_alpha_ref",   "u_fog_density",
                                         "u_fog_start",   "u_fog_end",        "u_fog_color"};

}  // namespace

GlRenderer::~GlRenderer() {
  if (context_ == nullptr) return;
  // Objects are deleted one by one only while the context can be made current. When the window is
  // gone, deleting the context has to be enough.
  if (make_current()) {
    for (auto& [key, program] : programs_) glDeleteProgram(program.id);
    glDeleteVertexArrays(1, &vertex_array_);
    for (StreamStorage& storage : stream_storage_) {
      if (storage.fence != nullptr) glDeleteSync(static_cast<GLsync>(storage.fence));
      glDeleteBuffers(1, &storage.buffer);
    }
    glDeleteSamplers(shader_stages, samplers_);
  }
  SDL_GL_DeleteContext(context_);
}

// Builds the context and the objects that live as long as the renderer. The steps depend on each
// other: the debug flag is set before the context is made, and the callback needs it current. A
// core context has no default vertex array, so one is bound here for all later draws. A false
// result before the context exists leaves context_ null, which the destructor and make_current
// check for.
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
  for (StreamStorage& storage : stream_storage_) glGenBuffers(1, &storage.buffer);
  stream_buffer_ = stream_storage_[0].buffer;
  glGenSamplers(shader_stages, samplers_);
  // Pixel rows are packed without padding. With OpenGL's default alignment of 4, a row of five
  // one-byte pixels would be read as 8 bytes and the following rows would shift.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Direct3D's clockwise (y down) is OpenGL's counter-clockwise here.
  glFrontFace(GL_CCW);
  window_usable_ = window_can_hold_back_buffer();
  // From here on every state goes through gl_.
  gl_.forget();
  check_gl_errors("context set-up");
  return true;
}

// Tests whether drawing straight into the window can replace a back buffer texture: the origin
// must be movable to the top left, each colour channel must have exactly 8 bits, and the pixels
// must survive a swap. It changes state with plain OpenGL calls, so it has to run before create()
// makes gl_ forget what it knows.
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
  // Three different values catch a chain that hands back an older image. With two exchanged
  // buffers, the read after the second swap finds 1 where 2 was drawn, even if the first read
  // matched by chance.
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
  // Asks for the size in pixels, which can differ from the window's size on high-density displays.
  // It is asked on each call, so a resize is noticed at the next bind or present.
  SDL_GL_GetDrawableSize(sdl_window_, &width, &height);
  // The window's pixels hold no alpha and exactly 8 bits a channel.
  return desc.Format == D3DFMT_X8R8G8B8 && static_cast<UINT>(width) == desc.Width &&
         static_cast<UINT>(height) == desc.Height;
}

void GlRenderer::set_back_buffer(IDirect3DSurface9* back_buffer) {
  // Waiting batches belong to the old back buffer and must land there before the fields change.
  flush();
  back_buffer_ = back_buffer;
  window_target_ = nullptr;
  back_buffer_needs_texture_ = false;
  // When the window cannot serve, window_target_ stays null and the back buffer is drawn in its
  // texture and copied at each present.
  if (back_buffer == nullptr || !window_usable_ || !make_current() || !window_fits(back_buffer)) return;
  window_target_ = back_buffer;
  // A new back buffer starts as its texture would: all zero.
  gl_.bind_framebuffer(0);
  gl_.enable(GlState::scissoring, false);
  gl_.color_mask(true, true, true, true);
  gl_.clear_values({0, 0, 0, 0}, 1.0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Makes bind_target see a change of target kind, so that it sets the clip origin for the window.
  target_is_window_ = false;
  bind_target(back_buffer, nullptr);
}

// Moves the back buffer from the window into its texture, for work the window's framebuffer cannot
// do. Drawing goes on in the texture afterwards; present() may bring it back to the window.
void GlRenderer::leave_window() {
  IDirect3DSurface9* target = window_target_;
  if (target == nullptr) return;
  flush();
  // Cleared before bind_target, which would otherwise take the window path for this surface again.
  window_target_ = nullptr;
  bind_target(target, nullptr);
  const auto width = static_cast<GLint>(target_width_);
  const auto height = static_cast<GLint>(target_height_);
  gl_.bind_read_framebuffer(0);
  gl_.enable(GlState::scissoring, false);
  // The window's rows run bottom to top.
  glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl_.bind_framebuffer(target->gl_framebuffer());
}

void GlRenderer::scissor_to(const RECT& r) {
  // A rectangle that holds the whole target clips nothing: the rasteriser
  // then goes without the test.
  if (r.left <= 0 && r.top <= 0 && r.right >= static_cast<LONG>(target_width_) &&
      r.bottom >= static_cast<LONG>(target_height_)) {
    gl_.enable(GlState::scissoring, false);
    return;
  }
  gl_.enable(GlState::scissoring, true);
  // glScissor counts rows from the bottom, and the clip origin does not change that. In a window
  // 480 high, a rectangle from row 10 to row 110 starts at 480 - 110 = 370 and is 100 high.
  const LONG bottom = target_is_window_ ? static_cast<LONG>(target_height_) - r.bottom : r.top;
  gl_.scissor(r.left, bottom, r.right - r.left, r.bottom - r.top);
}

// Returns false when there is no context, the window is gone or SDL refuses; callers then leave
// without touching OpenGL. The common case, where the context is already current on this window,
// is answered first without looking up the handle.
bool GlRenderer::make_current() {
  if (context_ == nullptr) return false;
  // SDL lets go of the context of a window it destroys: while ours is
  // current on our window, that window stands.
  if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == sdl_window_) return true;
  // The handle is looked up again because the stored SDL pointer may outlive its window. Passing
  // such a pointer to SDL_GL_MakeCurrent would use a destroyed window.
  if (sdl_window_of(window_) != sdl_window_) return false;  // the window is gone
  if (SDL_GL_GetCurrentContext() == context_) return true;
  return SDL_GL_MakeCurrent(sdl_window_, context_) == 0;
}

// Finds the program for a pipeline key or builds it on first use. The entry is made before
// compiling, so a build that fails is found later with id 0 and gives null at once, without
// compiling again and printing the same log each frame.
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
  // glUniform1i acts on the program in use, so the new one must be selected before its samplers
  // are set.
  gl_.use_program(id);
  for (int stage = 0; stage < key.stage_count; ++stage) {
    // Stage s always reads texture unit s, the unit apply_state binds its texture to, so this is
    // set once per program.
    glUniform1i(glGetUniformLocation(id, ("u_texture" + std::to_string(stage)).c_str()), stage);
  }
  static_assert(std::size(uniform_names) == uniform_count);
  for (int u = 0; u < uniform_count; ++u) {
    program.locations[static_cast<std::size_t>(u)] = glGetUniformLocation(id, uniform_names[u]);
  }
  return &program;
}

// Sends a uniform only when its value differs from the one this program already holds. OpenGL
// keeps uniforms per program, and so does the cache: switching programs back and forth needs no
// resending. The program must be in use. Counts 1, 2 and 4 are vectors; apply_state passes 16 for
// a matrix.
void GlRenderer::set_uniform(Uniform uniform, const float* values, int count) {
  const auto u = static_cast<std::size_t>(uniform);
  auto& held = program_->values[u];
  if (program_->known[u] && std::equal(values, values + count, held.begin())) return;
  program_->known[u] = true;
  std::copy(values, values + count, held.begin());
  const GLint location = program_->locations[u];
  if (location < 0) return;  // not used by this program
  switch (count) {
    case 1:
      glUniform1fv(location, 1, values);
      break;
    case 2:
      glUniform2fv(location, 1, values);
      break;
    case 4:
      glUniform4fv(location, 1, values);
      break;
    default:
      // No transpose is asked for: a row-major matrix for row vectors has the same 16 floats in
      // memory as OpenGL's column-major matrix for column vectors.
      glUniformMatrix4fv(location, 1, GL_FALSE, values);
      break;
  }
  ++counters_.state_calls;
}

GlRenderer::Counters GlRenderer::counters() const {
  Counters counters = counters_;
  counters.state_calls += gl_.calls();
  return counters;
}

// Makes the texture with all its levels but no pixels; upload() fills them. A format without a
// table entry, a depth format or a missing context gives 0. No flush is needed, since no waiting
// batch can refer to a texture that did not exist.
unsigned GlRenderer::create_texture(D3DFORMAT format, UINT width, UINT height, UINT levels) {
  const GlFormat f = gl_format_of(format);
  if (f.bytes_per_pixel == 0 || f.depth || !make_current()) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  gl_.bind_texture(0, texture);
  // Each level halves the one before, with 1 as the smallest side: 16 by 4 goes on as 8 by 2, 4 by
  // 1, 2 by 1 and 1 by 1.
  for (UINT level = 0; level < levels; ++level) {
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(f.internal_format),
                 static_cast<GLsizei>(std::max(width >> level, 1u)),
                 static_cast<GLsizei>(std::max(height >> level, 1u)), 0, f.format, f.type, nullptr);
  }
  // OpenGL would otherwise expect a chain down to 1 by 1 and treat a shorter one as incomplete
  // when a mipmap filter is used.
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
  gl_.bind_texture(0, texture);
  // The rows in memory must follow each other without gaps, since no row length is set for the
  // transfer.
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
  gl_.bind_array_buffer(buffer);
  glBufferData(GL_ARRAY_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
  return buffer;
}

void GlRenderer::upload_buffer(unsigned buffer, UINT offset, UINT size, const std::uint8_t* data, bool orphan,
                               UINT total) {
  if (buffer == 0 || !make_current()) return;
  gl_.bind_array_buffer(buffer);
  // A discarding lock gives the driver fresh storage, so earlier draws keep theirs.
  if (orphan) glBufferData(GL_ARRAY_BUFFER, total, nullptr, GL_DYNAMIC_DRAW);
  // data points to the start of the whole buffer's copy, so the offset applies on both sides:
  // offset 64 and size 32 send bytes 64 to 95 to the same place.
  glBufferSubData(GL_ARRAY_BUFFER, offset, size, data + offset);
}

void GlRenderer::delete_texture(unsigned texture) {
  flush();
  if (texture == 0 || !make_current()) return;
  glDeleteTextures(1, &texture);
  // OpenGL may give a deleted name to the next new texture. If gl_ still took it as bound, it
  // could skip the bind that the new texture needs.
  gl_.forget_texture(texture);
}

void GlRenderer::delete_renderbuffer(unsigned renderbuffer) {
  flush();
  if (renderbuffer != 0 && make_current()) glDeleteRenderbuffers(1, &renderbuffer);
}

void GlRenderer::delete_framebuffer(unsigned framebuffer) {
  flush();
  // The entry goes even without a context: a new framebuffer that gets the same name must start
  // with no depth surface remembered for it.
  attached_depth_.erase(framebuffer);
  if (framebuffer == 0 || !make_current()) return;
  glDeleteFramebuffers(1, &framebuffer);
  gl_.forget_framebuffer(framebuffer);
}

// No flush is needed here: batches hold copies of vertices from memory, and draws from a vertex
// buffer are never kept waiting.
void GlRenderer::delete_buffer(unsigned buffer) {
  if (buffer == 0 || !make_current()) return;
  glDeleteBuffers(1, &buffer);
  gl_.forget_buffer(buffer);
}

// Makes a surface the target of the work that follows and sets the target_ fields the other
// methods read: size, alpha, depth and whether it is the window. The window serves only without a
// depth surface. The first bind with one sets back_buffer_needs_texture_, which holds until the
// next set_back_buffer, so the pixels move out once and not in every frame.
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
    gl_.bind_framebuffer(0);
    target_width_ = target_desc.Width;
    target_height_ = target_desc.Height;
    target_has_alpha_ = false;
    target_has_depth_ = false;
    // The viewport spans the whole target for both kinds. The Direct3D viewport reaches the shader
    // as a uniform and limits drawing through the scissor rectangle.
    gl_.viewport(0, 0, static_cast<GLsizei>(target_desc.Width), static_cast<GLsizei>(target_desc.Height));
    return;
  }
  // A reference into the surface, so the framebuffer made on first use is found again on later
  // binds.
  unsigned& framebuffer = target->gl_framebuffer();
  if (framebuffer == 0) {
    glGenFramebuffers(1, &framebuffer);
    gl_.bind_framebuffer(framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->gl_texture(),
                           static_cast<GLint>(target->level()));
  } else {
    gl_.bind_framebuffer(framebuffer);
  }
  const D3DSURFACE_DESC& desc = target->storage().desc;
  // A depth surface smaller than the target cannot be used with it.
  unsigned wanted = 0;
  // A target of 640 by 480 with a depth surface of 512 by 512 fails on the width. It is then drawn
  // without depth, and target_has_depth_ keeps the depth test off.
  if (depth != nullptr && depth->storage().desc.Width >= desc.Width && depth->storage().desc.Height >= desc.Height) {
    wanted = depth->gl_renderbuffer();
  }
  unsigned& attached = attached_depth_[framebuffer];
  // The attachment belongs to the framebuffer and outlasts other binds, so it is changed only when
  // a different depth surface is wanted.
  if (attached != wanted) {
    const bool stencil = depth != nullptr && depth->storage().desc.Format != D3DFMT_D16 &&
                         depth->storage().desc.Format != D3DFMT_D16_LOCKABLE;
    // Both attachment points are emptied first. Going from D24S8 to D16 replaces only the depth
    // point and would leave the old stencil attached.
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
  gl_.viewport(0, 0, static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height));
}

// Translates the sampler states of the stages in use. Sampler objects keep these settings apart
// from the textures, so one texture can be filtered differently in two stages.
void GlRenderer::apply_samplers(const DrawInputs& state, int stages) {
  for (int s = 0; s < stages; ++s) {
    const auto& sampler = state.sampler[static_cast<std::size_t>(s)];
    GlState::Sampler parameters;
    parameters.wrap_s = address_mode(sampler[D3DSAMP_ADDRESSU]);
    parameters.wrap_t = address_mode(sampler[D3DSAMP_ADDRESSV]);
    // Filters above linear, such as anisotropic, are treated as linear.
    const bool linear_mag = sampler[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool linear_min = sampler[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    parameters.mag_filter = linear_mag ? GL_LINEAR : GL_NEAREST;
    // With the mipmap filter off, this choice stands and only the top level is read. Otherwise the
    // two filters combine: linear within a level and point between levels is
    // GL_LINEAR_MIPMAP_NEAREST.
    GLenum min_filter = linear_min ? GL_LINEAR : GL_NEAREST;
    if (sampler[D3DSAMP_MIPFILTER] == D3DTEXF_POINT) {
      min_filter = linear_min ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    } else if (sampler[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR) {
      min_filter = linear_min ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    parameters.min_filter = min_filter;
    color_of(sampler[D3DSAMP_BORDERCOLOR], parameters.border.data());
    gl_.sampler_parameters(s, samplers_[s], parameters);
    gl_.bind_sampler(s, samplers_[s]);
  }
}

void GlRenderer::resolve_textures(const DrawInputs& state, unsigned (&textures)[shader_stages]) {
  std::fill(std::begin(textures), std::end(textures), 0u);
  for (int s = 0; s < shader_stages; ++s) {
    // The first disabled stage ends the chain, as in apply_state, so textures set on later stages
    // are not fetched. A stage without a texture keeps 0 and becomes unbound in the key.
    if (state.stage[static_cast<std::size_t>(s)][D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    if (state.textures[static_cast<std::size_t>(s)] != nullptr) {
      textures[s] = static_cast<IDirect3DTexture9*>(state.textures[static_cast<std::size_t>(s)])->gl_texture();
    }
  }
}

// Turns the inputs of one draw into OpenGL state. What changes the shader code goes into the key,
// what only changes numbers becomes uniforms, and the rest is set through gl_. bind_target must
// have run for the same target, since size, alpha and depth come from its fields. False means
// there is no program, and the caller drops the draw.
bool GlRenderer::apply_state(const DrawInputs& state, const VertexLayout& layout,
                             const unsigned (&textures)[shader_stages], bool one_rhw, bool opaque_diffuse) {
  const auto& rs = state.render;
  PipelineKey key;
  key.pretransformed = layout.pretransformed;
  // When all vertices share one rhw, perspective-correct interpolation and plain interpolation on
  // the screen give the same values.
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
  // A test that always passes is left out of the key, so such draws share the program of draws
  // without a test.
  if (rs[D3DRS_ALPHATESTENABLE] != 0 && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS) key.alpha_func = rs[D3DRS_ALPHAFUNC];
  if (rs[D3DRS_FOGENABLE] != 0) {
    // Table fog wins when both kinds are set, and vertex fog is used only without it. An unknown
    // mode counts as no fog.
    key.fog_mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    if (key.fog_mode > D3DFOG_LINEAR) key.fog_mode = D3DFOG_NONE;
    key.range_fog = rs[D3DRS_RANGEFOGENABLE] != 0;
  }
  program_ = program_for(key);
  if (program_ == nullptr) return false;
  gl_.use_program(program_->id);
  const float target_size[] = {static_cast<float>(target_width_), static_cast<float>(target_height_)};
  set_uniform(u_target_size, target_size, 2);
  // Pretransformed vertices are already in target pixels, so the target's size is enough for them
  // and the matrices and viewport are skipped.
  if (!layout.pretransformed) {
    const D3DVIEWPORT9& v = state.viewport;
    const float viewport[] = {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
                              static_cast<float>(v.Height)};
    set_uniform(u_viewport, viewport, 4);
    const float depth_range[] = {v.MinZ, v.MaxZ};
    set_uniform(u_depth_range, depth_range, 2);
    const D3DMATRIX world_view = multiply(state.world, state.view);
    set_uniform(u_world_view, &world_view.m[0][0], 16);
    set_uniform(u_projection, &state.projection.m[0][0], 16);
  }
  for (int s = 0; s < key.stage_count; ++s) {
    gl_.bind_texture(s, textures[s]);
    // The low byte holds the number of transformed coordinates. Zero means the coordinates pass
    // unchanged, and the matrix is not sent.
    if ((key.stages[static_cast<std::size_t>(s)].transform_flags & 0xFF) != 0) {
      set_uniform(static_cast<Uniform>(u_tc_matrix0 + s), &state.texture_matrix[static_cast<std::size_t>(s)].m[0][0],
                  16);
    }
  }
  apply_samplers(state, key.stage_count);

  float color[4];
  color_of(rs[D3DRS_TEXTUREFACTOR], color);
  set_uniform(u_texture_factor, color, 4);
  if (key.alpha_func != 0) {
    // The reference stays on the 0 to 255 scale: a state of 128 is sent as 128.0, not as 0.5.
    const float alpha_ref = static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF);
    set_uniform(u_alpha_ref, &alpha_ref, 1);
  }
  if (key.fog_mode != D3DFOG_NONE) {
    const float density = float_of(rs[D3DRS_FOGDENSITY]);
    const float start = float_of(rs[D3DRS_FOGSTART]);
    const float end = float_of(rs[D3DRS_FOGEND]);
    set_uniform(u_fog_density, &density, 1);
    set_uniform(u_fog_start, &start, 1);
    set_uniform(u_fog_end, &end, 1);
    color_of(rs[D3DRS_FOGCOLOR], color);
    set_uniform(u_fog_color, color, 4);
  }

  // A target without alpha, the window included, never has its alpha channel written by a draw,
  // whatever the write mask says.
  const bool alpha_written = target_has_alpha_ && (rs[D3DRS_COLORWRITEENABLE] & 8) != 0;
  bool blending = rs[D3DRS_ALPHABLENDENABLE] != 0;
  if (blending) {
    const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
    const DWORD source = rs[D3DRS_SRCBLEND];
    const DWORD destination = rs[D3DRS_DESTBLEND];
    // BOTH... factors set the destination factor too.
    const DWORD destination_used =
        (source == D3DBLEND_BOTHSRCALPHA || source == D3DBLEND_BOTHINVSRCALPHA) ? source : destination;
    const DWORD source_alpha = separate ? rs[D3DRS_SRCBLENDALPHA] : source;
    const DWORD destination_alpha = separate ? rs[D3DRS_DESTBLENDALPHA] : destination_used;
    GlState::Blend blend;
    blend.source = blend_factor(source, true);
    // With D3DBLEND_BOTHSRCALPHA as the source, destination_used has that value too, and this
    // gives GL_ONE_MINUS_SRC_ALPHA whatever D3DRS_DESTBLEND holds.
    blend.destination = blend_factor(destination_used, false);
    blend.source_alpha = blend_factor(source_alpha, true);
    blend.destination_alpha = blend_factor(destination_alpha, false);
    blend.equation = blend_equation(rs[D3DRS_BLENDOP]);
    blend.equation_alpha = blend_equation(separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP]);
    color_of(rs[D3DRS_BLENDFACTOR], blend.color.data());
    // An opaque source that the factors take whole gives the pixels of
    // drawing without blending, which spares reading the target.
    const bool keeps_source = blend_keeps_opaque_source(blend.source, blend.destination, blend.equation) &&
                              (!alpha_written || blend_keeps_opaque_source(blend.source_alpha, blend.destination_alpha,
                                                                           blend.equation_alpha)) &&
                              shades_opaque(key, state, opaque_diffuse || layout.diffuse < 0);
    // With source alpha and its inverse as factors, an alpha of 1 gives source * 1 + target * 0,
    // the source itself. The alpha factors matter only while alpha is written. Vertices without a
    // diffuse colour count as opaque because set_attributes makes them white.
    if (keeps_source) {
      blending = false;
      ++counters_.unblended;
    } else {
      gl_.blend_function(blend);
    }
  }
  gl_.enable(GlState::blending, blending);
  // Direct3D's clockwise (y down) is OpenGL's counter-clockwise here.
  const bool culling = rs[D3DRS_CULLMODE] != D3DCULL_NONE;
  gl_.enable(GlState::culling, culling);
  // Front faces are Direct3D's clockwise ones, so culling the counter-clockwise ones drops
  // OpenGL's back faces.
  if (culling) gl_.cull_face(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
  const bool depth_test = target_has_depth_ && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
  gl_.enable(GlState::depth_testing, depth_test);
  if (depth_test) gl_.depth_function(compare_function(rs[D3DRS_ZFUNC]));
  gl_.depth_mask(target_has_depth_ && rs[D3DRS_ZWRITEENABLE] != 0);
  const DWORD fill = rs[D3DRS_FILLMODE];
  gl_.polygon_mode(fill == D3DFILL_WIREFRAME ? GL_LINE : (fill == D3DFILL_POINT ? GL_POINT : GL_FILL));
  const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
  gl_.color_mask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, alpha_written);
  // The OpenGL viewport covers the whole target, so the scissor rectangle is what keeps pixels
  // inside the Direct3D viewport.
  scissor_to(drawable_area(state, target_width_, target_height_));
  return true;
}

// Describes one vertex to OpenGL at fixed attribute numbers: 0 is the position, 1 diffuse, 2
// specular and 3 to 6 the texture coordinates. An attribute the layout lacks gets a constant.
// Draws from a vertex buffer pass their byte offset as base; streamed draws pass 0 and choose
// their first vertex in the draw call.
void GlRenderer::set_attributes(const VertexLayout& layout, UINT stride, unsigned buffer, std::uintptr_t base) {
  const auto array = [&](int size, GLenum type, bool normalized, int offset) {
    return GlState::AttributeArray{
        buffer, size, type, normalized, static_cast<int>(stride), base + static_cast<std::uintptr_t>(offset)};
  };
  gl_.attribute_array(0, array(layout.pretransformed ? 4 : 3, GL_FLOAT, false, 0));
  if (layout.diffuse >= 0) {
    // GL_BGRA in place of a size makes OpenGL take the bytes blue, green, red, alpha, which is how
    // 0xAARRGGBB lies in little-endian memory.
    gl_.attribute_array(1, array(GL_BGRA, GL_UNSIGNED_BYTE, true, layout.diffuse));
  } else {
    gl_.attribute_value(1, {1, 1, 1, 1});  // white without a colour
  }
  if (layout.specular >= 0) {
    gl_.attribute_array(2, array(GL_BGRA, GL_UNSIGNED_BYTE, true, layout.specular));
  } else {
    gl_.attribute_value(2, {0, 0, 0, 0});
  }
  for (int i = 0; i < 4; ++i) {
    if (static_cast<UINT>(i) < layout.texcoord_count) {
      gl_.attribute_array(3 + i, array(layout.texcoord_size[i], GL_FLOAT, false, layout.texcoords[i]));
    } else {
      gl_.attribute_value(3 + i, {0, 0, 0, 1});
    }
  }
}

// Appends vertices and optional indices to the stream buffer and returns the byte offset of the
// vertices; index_offset receives that of the indices. Both share one buffer, so one mapping
// covers them. When they do not fit behind what is there, they go to the start of the next
// storage.
std::size_t GlRenderer::stream(const void* vertices, std::size_t vertex_bytes, UINT stride, const void* indices,
                               std::size_t index_bytes, std::size_t& index_offset) {
  const auto place = [&](std::size_t from) {
    // Vertices start on a multiple of the stride, so that a draw can name them by number, and
    // indices on a multiple of 4. With 100 bytes used, a stride of 24 and 96 bytes of vertices,
    // the vertices go to 120 and the indices to 216.
    const std::size_t vertex_offset = (from + stride - 1) / stride * stride;
    index_offset = (vertex_offset + vertex_bytes + 3) & ~std::size_t{3};
    return vertex_offset;
  };
  std::size_t vertex_offset = place(stream_used_);
  if (index_offset + index_bytes > stream_capacity_) {
    // Placed again from 0 first, because the size asked of the next storage depends on the new
    // index offset.
    vertex_offset = place(0);
    next_stream_storage(index_offset + index_bytes);
  } else {
    gl_.bind_array_buffer(stream_buffer_);
  }
  // Marks the storage for the fence of the next present and keeps next_stream_storage from writing
  // over it before then.
  stream_storage_[stream_current_].used = true;
  const std::size_t end = index_offset + index_bytes;
  // Nothing drawn reads the range: no wait for the draws before.
  auto* at = static_cast<std::uint8_t*>(glMapBufferRange(
      GL_ARRAY_BUFFER, static_cast<GLintptr>(vertex_offset), static_cast<GLsizeiptr>(end - vertex_offset),
      GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT));
  if (at != nullptr) {
    if (vertex_bytes != 0) std::memcpy(at, vertices, vertex_bytes);
    if (index_bytes != 0) std::memcpy(at + (index_offset - vertex_offset), indices, index_bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  } else {
    // Without a mapping the same bytes go to the same offsets through the driver, so the draw
    // still works.
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertex_offset), static_cast<GLsizeiptr>(vertex_bytes),
                    vertices);
    if (index_bytes != 0) {
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(index_offset), static_cast<GLsizeiptr>(index_bytes),
                      indices);
    }
  }
  stream_used_ = end;
  ++counters_.uploads;
  return vertex_offset;
}

// Moves to the next storage of the ring and makes sure it holds the given number of bytes. The old
// contents are either finished with or replaced, so writing starts at 0.
void GlRenderer::next_stream_storage(std::size_t bytes) {
  stream_current_ = (stream_current_ + 1) % stream_storages;
  StreamStorage& storage = stream_storage_[stream_current_];
  stream_buffer_ = storage.buffer;
  stream_used_ = 0;
  gl_.bind_array_buffer(stream_buffer_);
  // Written in place only when no draw can still read it: its frame has
  // been presented and the fence of that present has passed.
  bool done = false;
  if (storage.fence != nullptr && !storage.used && storage.capacity >= bytes) {
    // The timeout of 0 only asks whether the fence has passed. A storage still in use gets fresh
    // memory instead of making the drawing thread wait.
    const GLenum status = glClientWaitSync(static_cast<GLsync>(storage.fence), 0, 0);
    done = status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED;
  }
  // The fence has served in either case: it has passed, or the storage it guarded is about to be
  // replaced.
  if (storage.fence != nullptr) glDeleteSync(static_cast<GLsync>(storage.fence));
  storage.fence = nullptr;
  if (!done) {
    // Fresh storage; the draws made keep the old one until they are done.
    // A storage the frame itself still uses is too small for the frame's
    // vertices: it grows until the storages hold a frame between them.
    const std::size_t grown = storage.used ? 2 * storage.capacity : storage.capacity;
    // A need of 600000 bytes rounds up to 1048576; a small one gets the minimum of 524288. A
    // storage of 524288 that the current frame already used doubles to 1048576.
    storage.capacity = std::max({grown, stream_minimum, std::bit_ceil(bytes)});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(storage.capacity), nullptr, GL_STREAM_DRAW);
    ++counters_.stream_storage;
  }
  stream_capacity_ = storage.capacity;
}

// Called right after a swap. The fence passes once the GPU has finished the commands issued so
// far, which include the draws that read these storages. A storage not used since the last present
// keeps its older fence, which still holds for it.
void GlRenderer::fence_stream_storages() {
  for (StreamStorage& storage : stream_storage_) {
    if (!storage.used) continue;
    if (storage.fence != nullptr) glDeleteSync(static_cast<GLsync>(storage.fence));
    storage.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    storage.used = false;
  }
}

// Draws vertices from an OpenGL buffer or from memory. Triangles from memory may only be queued
// here; their bytes are copied, so the caller can reuse the memory at once. What cannot wait
// flushes the queue first, which keeps the order of drawing.
void GlRenderer::draw(const IDirect3DDevice9::State& state, const VertexLayout& layout, D3DPRIMITIVETYPE type,
                      UINT vertices, unsigned gl_buffer, UINT offset, const void* memory, UINT stride) {
  if (state.render_target == nullptr || !make_current()) return;
  // Textures changed since they were last drawn are sent now, after the
  // batches that drew their earlier pixels.
  unsigned textures[shader_stages];
  resolve_textures(state, textures);
  if (gl_buffer == 0 && batch_draw(state, layout, textures, type, vertices, memory, stride)) return;
  flush();
  bind_target(state.render_target, state.depth);
  if (!apply_state(state, layout, textures)) return;
  GLint first = 0;
  if (gl_buffer != 0) {
    set_attributes(layout, stride, gl_buffer, offset);
  } else {
    std::size_t no_indices = 0;
    // The offset is a multiple of the stride, so the division gives a whole vertex number.
    first = static_cast<GLint>(stream(memory, std::size_t{vertices} * stride, stride, nullptr, 0, no_indices) / stride);
    set_attributes(layout, stride, stream_buffer_, 0);
  }
  glDrawArrays(primitive_mode(type), first, static_cast<GLsizei>(vertices));
  ++counters_.draws;
}

GlRenderer::Area GlRenderer::Area::none() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Reversed infinite bounds make this the neutral start for add(): the first real area replaces
  // each side. Until then it meets nothing.
  return {inf, inf, -inf, -inf};
}

GlRenderer::Area GlRenderer::Area::everywhere() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return {-inf, -inf, inf, inf};
}

// Bounds pretransformed vertices, whose x and y are the first two floats. Each point is widened by
// a pixel on every side, so (10, 20) covers 9 to 11 and 19 to 21, which leaves room for how edges
// are rasterised.
GlRenderer::Area GlRenderer::Area::of(const std::uint8_t* vertices, UINT count, UINT stride) {
  Area area = none();
  for (UINT i = 0; i < count; ++i) {
    float xy[2];
    std::memcpy(xy, vertices + std::size_t{i} * stride, sizeof xy);
    // NaN and infinity cannot be bounded by comparing. Such a draw counts as covering everything,
    // so it is never moved ahead of a batch with an area.
    if (!std::isfinite(xy[0]) || !std::isfinite(xy[1])) return everywhere();
    area.add({xy[0] - 1, xy[1] - 1, xy[0] + 1, xy[1] + 1});
  }
  return area;
}

void GlRenderer::Area::add(const Area& other) {
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

bool GlRenderer::Area::meets(const Area& other) const {
  return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

// Tells whether a draw can share this batch's state. The same state object at the same version
// needs no comparison, which relies on the version changing with every change of the inputs; the
// assertion checks that in debug builds. Otherwise the inputs are compared as bytes, so two states
// with equal contents also match.
bool GlRenderer::Batch::joins(const IDirect3DDevice9::State& state, UINT draw_stride) const {
  if (fvf != state.fvf || stride != draw_stride) return false;
  const DrawInputs& draw_inputs = state;
  if (source == &state && version == state.version) {
    assert(std::memcmp(&inputs, &draw_inputs, sizeof inputs) == 0);
    return true;
  }
  // Comparing the first texture alone ends the test early for draws that switch textures.
  return inputs.textures[0] == draw_inputs.textures[0] && std::memcmp(&inputs, &draw_inputs, sizeof inputs) == 0;
}

// Queues a draw and returns true, or returns false for points, lines and draws too long for 16-bit
// indices, which draw() then sends alone. The vertices are copied and triangles of all three kinds
// become lists, so a strip and a fan can share one batch.
bool GlRenderer::batch_draw(const IDirect3DDevice9::State& state, const VertexLayout& layout,
                            const unsigned (&textures)[shader_stages], D3DPRIMITIVETYPE type, UINT vertices,
                            const void* memory, UINT stride) {
  if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN) return false;
  // Leftover vertices are dropped: a list of 8 makes 2 triangles from 6 vertices, while a strip of
  // 8 makes 6 from all 8. Two vertices make none, and a batch left empty is skipped by flush().
  const UINT triangles = type == D3DPT_TRIANGLELIST ? vertices / 3 : (vertices >= 3 ? vertices - 2 : 0);
  const UINT used = type == D3DPT_TRIANGLELIST ? 3 * triangles : (triangles != 0 ? triangles + 2 : 0);
  // Indices are 16 bits: a draw beyond them goes alone.
  if (used > index_limit) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(memory);
  const Area area = layout.pretransformed ? Area::of(bytes, used, stride) : Area::everywhere();
  // Waiting batches all have the same render target, so looking at the first is enough.
  if (pending_ != 0 && batches_[0].inputs.render_target != state.render_target) flush();
  Batch* batch = nullptr;
  // Looks from the newest batch to the oldest. Joining an older batch draws ahead of the newer
  // ones, which shows no difference only where the areas do not meet. With text in batch 0 and an
  // icon in batch 1, more text joins batch 0 unless it overlaps the icon; then it starts a new
  // batch.
  for (std::size_t k = pending_; k-- > 0;) {
    Batch& waiting = batches_[k];
    if (waiting.vertices + used <= index_limit && waiting.joins(state, stride)) {
      batch = &waiting;
      break;
    }
    if (waiting.area.meets(area)) break;
  }
  if (batch == nullptr) {
    if (pending_ == max_waiting_batches) flush();
    if (batches_.size() == pending_) batches_.emplace_back();
    batch = &batches_[pending_++];
    batch->inputs = state;
    batch->fvf = state.fvf;
    batch->layout = layout;
    batch->stride = stride;
    std::copy(std::begin(textures), std::end(textures), std::begin(batch->textures));
  }
  // Updated on a join too: after a match by bytes, the next draw from this state takes the quick
  // path.
  batch->source = &state;
  batch->version = state.version;
  batch->area.add(area);
  batch->add(type, used, triangles, memory, stride);
  if (batch->vertices >= rasterise_at_vertices) {
    flush();
    if (make_current()) glFlush();
  }
  return true;
}

void GlRenderer::Batch::add(D3DPRIMITIVETYPE type, UINT used, UINT triangles, const void* memory, UINT draw_stride) {
  const std::size_t size = std::size_t{used} * draw_stride;
  const std::size_t end = bytes.size();
  const auto* from = static_cast<const std::uint8_t*>(memory);
  bytes.insert(bytes.end(), from, from + size);
  // Only the new vertices are looked at, and only while the property still holds; once lost, it
  // stays lost until flush() resets the batch. This must come before the vertex count grows,
  // because note_rhw knows the first vertex by a count of 0.
  if (layout.pretransformed && one_rhw) note_rhw(bytes.data() + end, used, draw_stride);
  if (opaque_diffuse && layout.diffuse >= 0) note_diffuse(bytes.data() + end, used, draw_stride);
  const std::size_t first_index = indices.size();
  indices.resize(first_index + std::size_t{3} * triangles);
  std::uint16_t* index = indices.data() + first_index;
  // The base is the vertex count before this draw. batch_draw admits at most 65536 vertices, so
  // the sum never exceeds 65535.
  const auto put = [&, base = vertices](UINT i) { *index++ = static_cast<std::uint16_t>(base + i); };
  // The corners of each triangle in the order OpenGL takes them from a
  // strip or a fan (the winding kept), so that each is set up as before.
  for (UINT t = 0; t < triangles; ++t) {
    if (type == D3DPT_TRIANGLELIST) {
      put(3 * t);
      put(3 * t + 1);
      put(3 * t + 2);
    } else if (type == D3DPT_TRIANGLESTRIP) {
      // Odd triangles of a strip swap their first two corners to keep the winding: triangle 0 is
      // 0, 1, 2 and triangle 1 is 2, 1, 3.
      put(t + (t & 1));
      put(t + 1 - (t & 1));
      put(t + 2);
    } else {
      put(0);
      put(t + 1);
      put(t + 2);
    }
  }
  vertices += used;
}

// Draws the waiting batches in order and empties them. Without a usable context they are emptied
// all the same and their draws are lost.
void GlRenderer::flush() {
  if (pending_ == 0) return;
  // Drawing a batch may come back here (leaving the window flushes).
  const std::size_t count = pending_;
  pending_ = 0;
  const bool current = make_current();
  for (std::size_t k = 0; k < count; ++k) {
    Batch& batch = batches_[k];
    if (current && batch.vertices != 0) draw_batch(batch);
    batch.vertices = 0;
    // Clearing keeps the memory of the vectors, so later batches in the same slot can fill it
    // again without allocating.
    batch.bytes.clear();
    batch.indices.clear();
    batch.one_rhw = true;
    batch.opaque_diffuse = true;
    batch.area = Area::none();
    batch.source = nullptr;
  }
}

void GlRenderer::draw_batch(Batch& batch) {
  bind_target(batch.inputs.render_target, batch.inputs.depth);
  if (!apply_state(batch.inputs, batch.layout, batch.textures, batch.one_rhw, batch.opaque_diffuse)) return;
  std::size_t index_offset = 0;
  const std::size_t vertex_offset = stream(batch.bytes.data(), batch.bytes.size(), batch.stride, batch.indices.data(),
                                           batch.indices.size() * sizeof(std::uint16_t), index_offset);
  set_attributes(batch.layout, batch.stride, stream_buffer_, 0);
  // The indices lie in the same stream buffer as the vertices, so it is bound for both uses.
  gl_.bind_element_buffer(stream_buffer_);
  // The indices count from the batch's own first vertex, and the base vertex adds its place in the
  // stream buffer. That is why 16 bits are enough wherever the batch lies.
  glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(index_offset),
                           static_cast<GLint>(vertex_offset / batch.stride));
  ++counters_.draws;
}

// Compares new vertices with the rhw of the batch's first vertex, which may come from an earlier
// draw. A NaN differs even from itself, so it ends the property too.
void GlRenderer::Batch::note_rhw(const std::uint8_t* added, UINT count, UINT draw_stride) {
  constexpr std::size_t rhw_offset = 3 * sizeof(float);  // after x, y, z
  for (UINT i = 0; i < count; ++i) {
    float value = 0;
    std::memcpy(&value, added + std::size_t{i} * draw_stride + rhw_offset, sizeof value);
    if (vertices == 0 && i == 0) rhw = value;
    if (value != rhw) {
      one_rhw = false;
      return;
    }
  }
}

void GlRenderer::Batch::note_diffuse(const std::uint8_t* added, UINT count, UINT draw_stride) {
  const auto alpha_offset = static_cast<std::size_t>(layout.diffuse) + 3;  // the top byte of 0xAARRGGBB
  for (UINT i = 0; i < count; ++i) {
    // Values below 255 anywhere rule out the shortcut in apply_state, since interpolation would
    // spread them over a triangle.
    if (added[std::size_t{i} * draw_stride + alpha_offset] != 0xFF) {
      opaque_diffuse = false;
      return;
    }
  }
}

// Clears after the draws before it, limited to the viewport, the scissor rectangle and any
// rectangles given. Depth and stencil are left out when the target has no depth surface, and
// nothing happens if no buffer remains.
void GlRenderer::clear(const IDirect3DDevice9::State& state, DWORD count, const D3DRECT* rects, DWORD flags,
                       D3DCOLOR color, float z, DWORD stencil) {
  flush();
  if (state.render_target == nullptr || !make_current()) return;
  bind_target(state.render_target, state.depth);
  const RECT area = drawable_area(state, target_width_, target_height_);
  float c[4];
  color_of(color, c);
  if (!target_has_alpha_) c[3] = 1.0f;  // targets without alpha read as opaque
  gl_.clear_values({c[0], c[1], c[2], c[3]}, z, static_cast<GLint>(stencil));
  // glClear obeys the write masks, so a mask left by the last draw would keep channels from being
  // cleared. The next draw sets its own masks again through apply_state.
  gl_.color_mask(true, true, true, true);
  gl_.depth_mask(true);
  gl_.stencil_mask(0xFF);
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
    // A rectangle outside the drawable area is empty after clipping and leaves the target alone.
    if (r.right <= r.left || r.bottom <= r.top) continue;
    scissor_to(r);
    glClear(mask);
  }
}

// Copies a rectangle between surfaces, scaling when the sizes differ. Each surface is bound in
// turn to make its framebuffer and to learn whether it is the window. The rows are worked out
// right after each bind, because target_height_ and target_is_window_ describe only the last one.
void GlRenderer::blit(IDirect3DSurface9* source, const RECT& source_rect, IDirect3DSurface9* destination,
                      const RECT& destination_rect, bool linear) {
  flush();
  if (!make_current()) return;
  // The back buffer in the window stays there: the copy reads or writes the
  // window's framebuffer, whose rows run bottom to top.
  struct Rows {
    GLint top, bottom;
  };
  const auto rows_of = [this](const RECT& r) {
    const auto height = static_cast<GLint>(target_height_);
    // In a window 480 high, rows 10 to 110 become 470 to 370. The reversed order tells
    // glBlitFramebuffer to turn the image over.
    return target_is_window_ ? Rows{height - r.top, height - r.bottom} : Rows{r.top, r.bottom};
  };
  bind_target(source, nullptr);
  const unsigned read = target_is_window_ ? 0 : source->gl_framebuffer();
  const Rows from = rows_of(source_rect);
  bind_target(destination, nullptr);
  const Rows to = rows_of(destination_rect);
  // Binding the destination changed the reading side as well, so the source is put back there.
  gl_.bind_read_framebuffer(read);
  gl_.enable(GlState::scissoring, false);
  glBlitFramebuffer(source_rect.left, from.top, source_rect.right, from.bottom, destination_rect.left, to.top,
                    destination_rect.right, to.bottom, GL_COLOR_BUFFER_BIT, linear ? GL_LINEAR : GL_NEAREST);
}

// Copies a surface into memory with its top row first. The flush lets waiting draws reach the
// surface, and the pitch must be a whole number of pixels.
void GlRenderer::read(IDirect3DSurface9* source, std::uint8_t* out, UINT pitch) {
  flush();
  if (!make_current()) return;
  bind_target(source, nullptr);
  const D3DSURFACE_DESC& desc = source->storage().desc;
  const GlFormat f = gl_format_of(desc.Format);
  // OpenGL counts the row length in pixels: a pitch of 2560 bytes at 4 bytes a pixel is 640. It is
  // set back to 0 below so that later reads are not affected.
  glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / f.bytes_per_pixel));
  glReadPixels(0, 0, static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height), f.format, f.type, out);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  if (target_is_window_) {  // the window's rows run bottom to top
    const std::size_t row_bytes = static_cast<std::size_t>(desc.Width) * f.bytes_per_pixel;
    // Rows are exchanged from the outside inwards, and the middle row of an odd height stays where
    // it is.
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

// Shows the back buffer. If it already lives in the window and is shown whole, a swap is enough;
// otherwise its texture is copied to the window first. Null rectangles stand for the whole buffer
// and the whole window. Both paths fence the stream storages after the swap, so that they can be
// reused.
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
  // The window can hold the back buffer only if the copy neither cuts nor stretches, the sizes and
  // format agree, and no depth surface has been used with it.
  const bool whole_window = same(from, whole) && same(to, whole) && back_buffer == back_buffer_ &&
                            !back_buffer_needs_texture_ && window_fits(back_buffer);
  if (back_buffer == window_target_) {
    if (whole_window) {
      check_gl_errors("present");
      SDL_GL_SwapWindow(sdl_window_);
      fence_stream_storages();
      return;
    }
    // Part of the buffer or a stretched copy cannot be shown by a swap, so the pixels first move
    // to the texture and take the copying path.
    leave_window();
  }
  bind_target(back_buffer, nullptr);
  gl_.bind_read_framebuffer(back_buffer->gl_framebuffer());
  gl_.bind_draw_framebuffer(0);
  gl_.enable(GlState::scissoring, false);
  // A copy of equal size takes pixels one to one, and only a scaled one is smoothed.
  const bool same_size =
      (from.right - from.left) == (to.right - to.left) && (from.bottom - from.top) == (to.bottom - to.top);
  // The window's rows run bottom to top.
  glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, height - to.top, to.right,
                    height - to.bottom, GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
  check_gl_errors("present");
  SDL_GL_SwapWindow(sdl_window_);
  fence_stream_storages();
  // The window now holds the whole back buffer and keeps it: drawing goes on there.
  if (whole_window && window_usable_) window_target_ = back_buffer;
}

}  // namespace nurax::platform
