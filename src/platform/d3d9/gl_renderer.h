// The OpenGL side of a device: its context, the pipeline program, and the
// drawing, clearing, copying and presenting the device asks for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d9/device_state.h"
#include "platform/d3d9/shaders.h"
#include "platform/d3d9/vertex_layout.h"

struct SDL_Window;

namespace nurax::platform {

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Makes the context and the program; false (with a message on stderr)
  // when OpenGL 3.3 core is not available.
  bool create(HWND window, bool vertical_sync);
  // Makes the context current on this thread; false once the window is gone.
  bool make_current();

  // OpenGL objects of textures, surfaces and buffers.
  unsigned create_texture(D3DFORMAT format, UINT width, UINT height, UINT levels);
  void upload(unsigned texture, D3DFORMAT format, UINT level, UINT width, UINT height, const std::uint8_t* pixels);
  unsigned create_renderbuffer(D3DFORMAT format, UINT width, UINT height);
  unsigned create_buffer(UINT size);
  void upload_buffer(unsigned buffer, UINT offset, UINT size, const std::uint8_t* data, bool orphan, UINT total);
  void delete_texture(unsigned texture);
  void delete_renderbuffer(unsigned renderbuffer);
  void delete_framebuffer(unsigned framebuffer);
  void delete_buffer(unsigned buffer);

  // Draws with the state; the vertices come from a buffer (gl_buffer, from
  // the byte offset of the first vertex) or from memory (gl_buffer 0).
  // Triangles from memory wait in a batch while the draws that follow have
  // the same state; every other call draws the batch first, so the order of
  // drawing and the pixels stay those of one draw at a time.
  void draw(const IDirect3DDevice9::State& state, const VertexLayout& layout, D3DPRIMITIVETYPE type, UINT vertices,
            unsigned gl_buffer, UINT offset, const void* memory, UINT stride);
  void clear(const IDirect3DDevice9::State& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
             float z, DWORD stencil);
  // Copies between render-target surfaces.
  void blit(IDirect3DSurface9* source, const RECT& source_rect, IDirect3DSurface9* destination,
            const RECT& destination_rect, bool linear);
  // Reads a render target's pixels, top row first.
  void read(IDirect3DSurface9* source, std::uint8_t* out, UINT pitch);
  // Shows the back buffer in the window, scaled to the window's drawable size.
  void present(IDirect3DSurface9* back_buffer, const RECT* source, const RECT* destination);
  // Draws the waiting batch.
  void flush();
  // The swap chain's back buffer (nullptr when it goes). While the window
  // can hold it exactly, it is drawn straight into the window, which spares
  // a full copy at every present.
  void set_back_buffer(IDirect3DSurface9* back_buffer);
  // True while the back buffer is drawn straight into the window.
  bool draws_into_window() const { return window_target_ != nullptr; }

 private:
  void bind_target(IDirect3DSurface9* target, IDirect3DSurface9* depth);
  // True when the window keeps its pixels across a swap, has 8-bit colour
  // channels and OpenGL can put the origin at the top left.
  bool window_can_hold_back_buffer();
  // True when the back buffer can be drawn into the window as it is sized now.
  bool window_fits(IDirect3DSurface9* back_buffer);
  // Moves the back buffer's pixels from the window into its own texture and
  // draws there from then on.
  void leave_window();
  void scissor_to(const RECT& r);
  // The OpenGL textures of the enabled stages, sending pixels changed since
  // their last upload.
  void resolve_textures(const DrawInputs& state, unsigned (&textures)[shader_stages]);
  // False when the state's program cannot be built.
  // one_rhw: every vertex of the draw is pre-transformed with the same 1/w.
  bool apply_state(const DrawInputs& state, const VertexLayout& layout, const unsigned (&textures)[shader_stages],
                   bool one_rhw = false);
  void apply_samplers(const DrawInputs& state, int stages);
  // Keeps one_rhw of the batch true while the vertices added have its rhw.
  void note_rhw(const std::uint8_t* vertices, UINT count, UINT stride);
  // Adds the draw's vertices to the batch and its triangles as indices into
  // them; false for other primitives.
  bool batch_triangles(D3DPRIMITIVETYPE type, UINT vertices, const void* memory, UINT stride);
  struct Program {
    unsigned id = 0;
    std::map<std::string, int> uniforms;
  };
  Program* program_for(const PipelineKey& key);
  int uniform(const char* name);
  void set_attributes(const VertexLayout& layout, UINT stride, std::uintptr_t base);

  // Triangles drawn from memory with the same inputs, vertex format and
  // stride: each draw's vertices once, and its triangles as a list of
  // indices, so a quad's shared corners are sent and transformed once.
  struct Batch {
    DrawInputs inputs;
    // The state the inputs were taken from, at its version then: a draw
    // from it at the same version has the same inputs.
    const void* source = nullptr;
    std::uint64_t version = 0;
    DWORD fvf = 0;
    VertexLayout layout;
    unsigned textures[shader_stages] = {};
    UINT stride = 0;
    UINT vertices = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint16_t> indices;
    bool one_rhw = true;  // every vertex so far has the 1/w in rhw
    float rhw = 0;
  };
  Batch batch_;

  HWND window_ = nullptr;
  SDL_Window* sdl_window_ = nullptr;
  void* context_ = nullptr;
  std::map<PipelineKey, Program> programs_;
  Program* program_ = nullptr;  // in use
  unsigned vertex_array_ = 0;
  unsigned stream_buffer_ = 0;
  unsigned index_buffer_ = 0;
  unsigned samplers_[shader_stages] = {};
  std::map<unsigned, unsigned> attached_depth_;  // framebuffer -> renderbuffer
  UINT target_width_ = 0;
  UINT target_height_ = 0;
  bool target_has_alpha_ = true;
  bool target_has_depth_ = false;
  bool window_usable_ = false;  // see window_can_hold_back_buffer
  IDirect3DSurface9* back_buffer_ = nullptr;
  // The back buffer while it is drawn straight into the window, whose rows
  // run bottom to top: drawing there uses a top-left origin, and scissor
  // rectangles and reads are turned over.
  IDirect3DSurface9* window_target_ = nullptr;
  bool target_is_window_ = false;
  // A depth buffer was drawn with the back buffer: the window has none, so
  // the back buffer stays in its texture until the swap chain is made again.
  bool back_buffer_needs_texture_ = false;
  bool back_buffer_copied_ = false;  // since the last present
};

}  // namespace nurax::platform
