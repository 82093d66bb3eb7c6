// nurax::lark::ParticleEmitter, a point spraying up to 500 copies of one
// image that fly, turn, grow and change colour over their lives, with the
// 128-byte particle file (ParticleParams) that describes it.
#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Lark {
class Graphics;
class Image;
class PakFile;
}  // namespace Lark

namespace nurax::lark {

struct ParticleColor {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
};

// The fields after the image follow the particle file's order and types.
struct ParticleParams {
  // The size of a particle file; the record's first word is not read.
  static constexpr std::size_t file_size = 128;

  // All zero, no image.
  ParticleParams() = default;
  // The file's values with the speed and the three accelerations divided by
  // 100; all zero when the file does not open or is refused.
  explicit ParticleParams(const std::string& path);
  ParticleParams(const std::string& path, boost::shared_ptr<Lark::Image> image);

  boost::shared_ptr<Lark::Image> image;
  std::int32_t emission_rate = 0;  // particles per second
  float life_time = 0;             // of the emitter; -1 = endless
  float particle_life_min = 0;
  float particle_life_max = 0;
  float direction = 0;    // radians
  float spread = 0;       // width of the cone around the direction
  bool relative = false;  // directions follow the emitter's movement
  float speed_min = 0;
  float speed_max = 0;
  float gravity_min = 0;
  float gravity_max = 0;
  float radial_accel_min = 0;
  float radial_accel_max = 0;
  float tangential_accel_min = 0;
  float tangential_accel_max = 0;
  float size_start = 0;
  float size_end = 0;
  float size_var = 0;
  float spin_start = 0;
  float spin_end = 0;
  float spin_var = 0;
  ParticleColor color_start;
  ParticleColor color_end;
  float color_var = 0;
  float alpha_var = 0;
};

// Reads the parameter fields (not the image) from a particle file's bytes.
// Bytes past the first 128 are ignored. A record shorter than 128 bytes, with
// a float that is not finite, a negative rate or particle life, a negative
// emitter life other than -1 (endless), or a life minimum above its maximum
// is refused (logged) and leaves params unchanged.
[[nodiscard]] bool parse_particle_record(const std::uint8_t* bytes, std::size_t size, ParticleParams& params);

struct Particle {
  float x = 0;
  float y = 0;
  float velocity_x = 0;
  float velocity_y = 0;
  float gravity = 0;
  float radial_accel = 0;
  float tangential_accel = 0;
  float spin = 0;  // radians per second of age
  float spin_delta = 0;
  float size = 0;  // scale of the image
  float size_delta = 0;
  ParticleColor color;  // 0 to 1
  ParticleColor color_delta;
  float age = 0;
  float life_time = 0;
};

struct ParticleBounds {
  // Grows the box to hold the point; the first point of an empty box sets it.
  void encapsulate(float x, float y);
  // Left and top edges inside, right and bottom outside.
  bool contains(float x, float y) const;
  // The centres are nearer than half the summed sizes on both axes.
  bool intersects(const ParticleBounds& other) const;

  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  bool empty = true;
};

class ParticleEmitter {
 public:
  static constexpr int max_particles = 500;
  // Emitter ages with a meaning of their own.
  static constexpr float stopped_age = -2;
  static constexpr float endless_age = -1;

  // Stopped, no particles; steps of 1 / update_rate seconds, or one step per
  // update when the rate is 0 (or not a positive number).
  explicit ParticleEmitter(const ParticleParams& params, float update_rate = 0);
  // The file's values as stored (no division by 100) and the image; all
  // zero and no image when the file does not open or is refused.
  ParticleEmitter(const std::string& path, boost::shared_ptr<Lark::Image> image, float update_rate = 0);
  ParticleEmitter(const ParticleEmitter&) = default;
  ParticleEmitter& operator=(const ParticleEmitter&) = default;

  // Takes the image reference and every parameter; the running state stays.
  ParticleEmitter& operator=(const ParticleParams& params);

  // Reads one 128-byte record from the open file into the parameter fields.
  [[nodiscard]] static bool load(Lark::PakFile& file, ParticleParams& params);

  // With move_particles the live particles travel with the emitter; without,
  // a running emitter spreads its next particles along the path it moved.
  void move_to(float x, float y, bool move_particles);
  void fire();
  // Stops without killing the particles, moves there, then fires.
  void fire_at(float x, float y);
  void stop(bool kill_particles);
  // An endless emitter reports running even after stop.
  bool is_running() const;
  // One step of the elapsed time, or at most one fixed step per call (time
  // beyond it is dropped). Time that is not a finite number is ignored.
  void update(float elapsed);
  void draw(Lark::Graphics* g);

  const ParticleParams& params() const { return params_; }
  bool additive() const { return additive_; }
  float step_length() const { return step_length_; }
  float step_accumulator() const { return step_accumulator_; }
  float age() const { return age_; }
  float emission_remainder() const { return emission_remainder_; }
  float x() const { return x_; }
  float y() const { return y_; }
  float previous_x() const { return previous_x_; }
  float previous_y() const { return previous_y_; }
  int live_count() const { return live_count_; }
  const Particle& particle(int index) const { return particles_[static_cast<std::size_t>(index)]; }
  const ParticleBounds& bounds() const { return bounds_; }

 private:
  void step(float dt);
  void emit(int count);

  ParticleParams params_;
  bool additive_ = false;
  float step_length_ = 0;
  float step_accumulator_ = 0;
  float age_ = stopped_age;
  float emission_remainder_ = 0;
  float previous_x_ = 0;
  float previous_y_ = 0;
  float x_ = 0;
  float y_ = 0;
  float offset_x_ = 0;
  float offset_y_ = 0;
  int live_count_ = 0;
  ParticleBounds bounds_;
  bool track_bounds_ = false;
  std::array<Particle, max_particles> particles_{};
};

// a + (b - a) x (Rand() mod 32767) / 32767, in single precision.
float random_float(float a, float b);
// a + Rand() mod (b - a + 1); a when b is below a.
int random_int(int a, int b);
// The classic approximate 1 / square root, refined once with 0.4999.
float inv_sqrt(float value);

}  // namespace nurax::lark
