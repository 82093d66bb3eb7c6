// The OpenGL side of a device: its context, the pipeline program, and the
// drawing, clearing, copying and presenting the device asks for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/d3d9/device_state.h"
#include "platform/d3d9/gl_state.h"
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

  // Totals since the renderer was made, read by benchmarks and tests.
  struct Counters {
    std::uint64_t draws = 0;           // OpenGL draw calls
    std::uint64_t state_calls = 0;     // OpenGL calls that set state for drawing
    std::uint64_t uploads = 0;         // vertices and indices sent from memory
    std::uint64_t stream_storage = 0;  // fresh storage taken by the stream buffers
    std::uint64_t unblended = 0;       // draws with blending on made without it: their pixels opaque
  };
  Counters counters() const;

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
  // one_rhw: every vertex of the draw is pre-transformed with the same 1/w;
  // opaque_diffuse: every vertex's diffuse alpha is 255.
  bool apply_state(const DrawInputs& state, const VertexLayout& layout, const unsigned (&textures)[shader_stages],
                   bool one_rhw = false, bool opaque_diffuse = false);
  void apply_samplers(const DrawInputs& state, int stages);
  // The uniforms of the pipeline programs.
  enum Uniform {
    u_target_size,
    u_viewport,
    u_depth_range,
    u_world_view,
    u_projection,
    u_tc_matrix0,
    u_texture_factor = u_tc_matrix0 + shader_stages,
    u_alpha_ref,
    u_fog_density,
    u_fog_start,
    u_fog_end,
    u_fog_color,
    uniform_count
  };
  struct Program {
    unsigned id = 0;
    std::array<int, uniform_count> locations{};
    // The values last set, each known once set: a program keeps its own.
    std::array<std::array<float, 16>, uniform_count> values{};
    std::array<bool, uniform_count> known{};
  };
  Program* program_for(const PipelineKey& key);
  // Sets a uniform of the program in use from 1, 2 or 4 floats or a 4 x 4
  // matrix (16), when it holds another value.
  void set_uniform(Uniform uniform, const float* values, int count);
  void set_attributes(const VertexLayout& layout, UINT stride, unsigned buffer, std::uintptr_t base);
  // Copies vertices, then indices, into the stream buffer, the vertices at a
  // multiple of the stride (a draw then starts at a base vertex with the
  // attributes set for offset 0), the indices after them. Returns the
  // vertices' offset and sets the indices' one.
  std::size_t stream(const void* vertices, std::size_t vertex_bytes, UINT stride, const void* indices,
                     std::size_t index_bytes, std::size_t& index_offset);

  // The part of the target that pre-transformed vertices span, or all of
  // it; empty for none.
  struct Area {
    float left, top, right, bottom;
    static Area none();
    static Area everywhere();
    // Of the vertices' positions, with a pixel to spare around them.
    static Area of(const std::uint8_t* vertices, UINT count, UINT stride);
    void add(const Area& other);
    bool meets(const Area& other) const;
  };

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
    bool opaque_diffuse = true;  // every vertex so far has a diffuse alpha of 255
    Area area = Area::none();
    // True when a draw of the state and stride has the batch's inputs.
    bool joins(const IDirect3DDevice9::State& state, UINT stride) const;
    // Keeps one_rhw true while the vertices added have the batch's rhw.
    void note_rhw(const std::uint8_t* vertices, UINT count, UINT stride);
    // Keeps opaque_diffuse true while the vertices added have opaque diffuse colours.
    void note_diffuse(const std::uint8_t* vertices, UINT count, UINT stride);
    // Adds the vertices and their triangles as indices into them.
    void add(D3DPRIMITIVETYPE type, UINT used, UINT triangles, const void* memory, UINT stride);
  };
  // Adds a draw of triangles from memory to a waiting batch of its inputs:
  // the last one, or an earlier one when the draw's area meets none of the
  // batches after it (the pixels are then those of drawing in order);
  // else to a new batch. False for other primitives and for draws beyond
  // 16-bit indices.
  bool batch_draw(const IDirect3DDevice9::State& state, const VertexLayout& layout,
                  const unsigned (&textures)[shader_stages], D3DPRIMITIVETYPE type, UINT vertices, const void* memory,
                  UINT stride);
  void draw_batch(Batch& batch);
  // Batches waiting, all on one render target, drawn in order by flush.
  std::vector<Batch> batches_;
  std::size_t pending_ = 0;
  Counters counters_;

  HWND window_ = nullptr;
  SDL_Window* sdl_window_ = nullptr;
  void* context_ = nullptr;
  std::map<PipelineKey, Program> programs_;
  Program* program_ = nullptr;  // in use
  unsigned vertex_array_ = 0;
  // Vertices and indices drawn from memory, written one after the other
  // into one of a few buffers; when it is full the next one follows. A
  // buffer whose draws the fence of a present says are done is written
  // again in place; else it takes fresh storage, and draws made keep the old.
  struct StreamStorage {
    unsigned buffer = 0;
    std::size_t capacity = 0;
    void* fence = nullptr;  // GLsync
    bool used = false;      // since the last present
  };
  static constexpr std::size_t stream_storages = 3;
  // The next buffer, with room for `bytes`.
  void next_stream_storage(std::size_t bytes);
  // After a present: fences for the buffers its frame wrote.
  void fence_stream_storages();
  std::array<StreamStorage, stream_storages> stream_storage_{};
  std::size_t stream_current_ = 0;
  unsigned stream_buffer_ = 0;  // the current one's
  std::size_t stream_capacity_ = 0;
  std::size_t stream_used_ = 0;
  GlState gl_;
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
};

}  // namespace nurax::platform
