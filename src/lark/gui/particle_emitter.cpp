/*
 * Simulates and draws a spray of particles described by a set of parameters, which can come from a
 * binary record. An update turns elapsed time into a step, which ages the emitter, moves the live
 * particles and then emits new ones. Live particles fill the front of a fixed array up to the live
 * count, and a dead one is replaced by the last, so their order is not stable. The emitter's age
 * doubles as its state through two negative values. The previous position, renewed at the end of a
 * step, gives new particles a path to be spread along.
 */
#include "lark/gui/particle_emitter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "foundation/log/log.h"
#include "framework/app/rand.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"
#include "framework/transform.h"
#include "pak/pak_functions.h"

namespace nurax::lark {

namespace {

constexpr float half_pi = 1.5707964f;
// Above this many whole steps the carried time is reduced by a division
// rather than step by step, which could run for ever on a huge elapsed time.
constexpr float max_subtracted_steps = 64;

struct Vector2 {
  float x;
  float y;
};

// A zero vector stays zero: inv_sqrt gives a huge but finite factor for 0, so a particle exactly
// on the emitter gets no acceleration instead of a value that is not a number.
Vector2 normalise(Vector2 v) {
  const float factor = inv_sqrt(v.x * v.x + v.y * v.y);
  return {v.x * factor, v.y * factor};
}

float angle_of(Vector2 v) { return std::atan2(v.y, v.x); }

// Offsets are not checked, so the caller must make sure of the record's size first. One bad float
// marks the whole reader, which lets the parser read every field and ask once at the end.
class RecordReader {
 public:
  explicit RecordReader(const std::uint8_t* bytes) : bytes_(bytes) {}

  std::uint32_t word(std::size_t offset) const {
    // Lowest byte first on any machine: the bytes 2C 01 00 00 give 44 + 256 = 300.
    return static_cast<std::uint32_t>(bytes_[offset]) | static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
  }
  std::int32_t int32(std::size_t offset) const { return std::bit_cast<std::int32_t>(word(offset)); }
  // Notes a value that is not finite.
  float real(std::size_t offset) {
    const float value = std::bit_cast<float>(word(offset));
    if (!std::isfinite(value)) finite_ = false;
    return value;
  }
  ParticleColor color(std::size_t offset) {
    const float r = real(offset);
    const float g = real(offset + 4);
    const float b = real(offset + 8);
    return {r, g, b, real(offset + 12)};
  }
  bool byte(std::size_t offset) const { return bytes_[offset] != 0; }
  bool finite() const { return finite_; }

 private:
  const std::uint8_t* bytes_;
  bool finite_ = true;
};

// The particle file of the path into the fields; false (all fields left as
// they were) when it does not open, without a report, or is refused.
bool read_particle_file(const std::string& path, ParticleParams& params) {
  Lark::PakFile* file = Lark::PakFOpen(path.c_str(), "rb");
  if (file == nullptr) return false;
  const bool loaded = ParticleEmitter::load(*file, params);
  // Closed before the result is looked at, so a refused file is closed too.
  Lark::PakFClose(file);
  if (!loaded) default_error_log.message() << "Particle file refused: " << path;
  return loaded;
}

// Colour components as bytes; values outside 0 to 1 (or not numbers) would
// not fit a byte.
int color_byte(float component) {
  // Written as a negation because a comparison with a value that is not a number is false, which
  // sends such a value to 0 here.
  if (!(component > 0)) return 0;
  if (component >= 1) return 255;
  return static_cast<int>(component * 255);
}

bool finite_particle(const Particle& p, float angle) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.size) && std::isfinite(angle);
}

}  // namespace

// The remainder is at most 32766, so the factor stays below 1. b may lie below a, which matters
// because only the particle life has its minimum and maximum checked on reading.
float random_float(float a, float b) { return a + (b - a) * (static_cast<float>(Lark::Rand() % 32767) / 32767.0f); }

int random_int(int a, int b) {
  if (b < a) return a;
  // Counted in 64 bits, since the width of the full int range, 2^32, does not fit an int.
  const std::int64_t range = static_cast<std::int64_t>(b) - a + 1;
  return static_cast<int>(a + Lark::Rand() % range);
}

float inv_sqrt(float value) {
  // Shifting the float's bits halves its exponent and the subtraction negates it, which is a first
  // guess; the next line refines it. For 4 the guess is about 0.483 and the result about 0.499.
  const float y = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<std::uint32_t>(value) >> 1));
  return y * (1.5f - value * 0.4999f * y * y);
}

bool parse_particle_record(const std::uint8_t* bytes, std::size_t size, ParticleParams& params) {
  if (bytes == nullptr || size < ParticleParams::file_size) {
    default_error_log.message() << "Particle record of " << size << " bytes is shorter than "
                                << ParticleParams::file_size;
    return false;
  }
  RecordReader in(bytes);
  // Filled apart from the caller's parameters, so that a refusal further down leaves those
  // untouched.
  ParticleParams read;
  read.emission_rate = in.int32(4);
  read.life_time = in.real(8);
  read.particle_life_min = in.real(12);
  read.particle_life_max = in.real(16);
  read.direction = in.real(20);
  read.spread = in.real(24);
  // The flag takes one byte, but the next field starts four bytes on; the three between are not
  // read.
  read.relative = in.byte(28);
  read.speed_min = in.real(32);
  read.speed_max = in.real(36);
  read.gravity_min = in.real(40);
  read.gravity_max = in.real(44);
  read.radial_accel_min = in.real(48);
  read.radial_accel_max = in.real(52);
  read.tangential_accel_min = in.real(56);
  read.tangential_accel_max = in.real(60);
  read.size_start = in.real(64);
  read.size_end = in.real(68);
  read.size_var = in.real(72);
  read.spin_start = in.real(76);
  read.spin_end = in.real(80);
  read.spin_var = in.real(84);
  read.color_start = in.color(88);
  read.color_end = in.color(104);
  read.color_var = in.real(120);
  read.alpha_var = in.real(124);
  const char* fault = nullptr;
  // Must come first: a value that is not a number would pass the range comparisons below.
  if (!in.finite()) {
    fault = "a value that is not a finite number";
  } else if (read.emission_rate < 0) {
    fault = "a negative emission rate";
  } else if (read.life_time < 0 && read.life_time != ParticleEmitter::endless_age) {
    fault = "a negative emitter life";
  } else if (read.particle_life_min < 0 || read.particle_life_max < 0) {
    fault = "a negative particle life";
  } else if (read.particle_life_min > read.particle_life_max) {
    fault = "a particle life minimum above its maximum";
  }
  if (fault != nullptr) {
    default_error_log.message() << "Particle record refused: " << fault;
    return false;
  }
  // The image is not in the record. It is carried over because the next line replaces the whole
  // structure.
  read.image = std::move(params.image);
  params = std::move(read);
  return true;
}

ParticleParams::ParticleParams(const std::string& path) {
  // A failed read leaves the zeros of the member initialisers.
  if (!read_particle_file(path, *this)) return;
  for (float* value : {&speed_min, &speed_max, &gravity_min, &gravity_max, &radial_accel_min, &radial_accel_max,
                       &tangential_accel_min, &tangential_accel_max}) {
    *value /= 100;
  }
}

ParticleParams::ParticleParams(const std::string& path, boost::shared_ptr<Lark::Image> picture) : ParticleParams(path) {
  // The picture is set even when the file was refused, while the emitter's constructor from a path
  // takes it only after a successful read.
  image = std::move(picture);
}

void ParticleBounds::encapsulate(float x, float y) {
  if (empty) {
    left = right = x;
    top = bottom = y;
    empty = false;
    return;
  }
  left = std::min(left, x);
  right = std::max(right, x);
  top = std::min(top, y);
  bottom = std::max(bottom, y);
}

bool ParticleBounds::contains(float x, float y) const { return left <= x && x < right && top <= y && y < bottom; }

bool ParticleBounds::intersects(const ParticleBounds& other) const {
  // Boxes from 0 to 10 and from 8 to 20 have centres 9 apart, less than half their summed widths,
  // 11, so they overlap on this axis. Boxes that only touch do not.
  const float dx = std::fabs((left + right) - (other.left + other.right)) / 2;
  const float dy = std::fabs((top + bottom) - (other.top + other.bottom)) / 2;
  return dx < ((right - left) + (other.right - other.left)) / 2 &&
         dy < ((bottom - top) + (other.bottom - other.top)) / 2;
}

// A step length of 0 is the mark for one step per update, which update() tests for.
ParticleEmitter::ParticleEmitter(const ParticleParams& params, float update_rate)
    : params_(params), step_length_(update_rate > 0 && std::isfinite(update_rate) ? 1 / update_rate : 0) {}

ParticleEmitter::ParticleEmitter(const std::string& path, boost::shared_ptr<Lark::Image> image, float update_rate)
    : ParticleEmitter(ParticleParams(), update_rate) {
  if (read_particle_file(path, params_)) params_.image = std::move(image);
}

ParticleEmitter& ParticleEmitter::operator=(const ParticleParams& params) {
  params_ = params;
  return *this;
}

bool ParticleEmitter::load(Lark::PakFile& file, ParticleParams& params) {
  std::uint8_t bytes[ParticleParams::file_size] = {};
  // Asks for one element of the full size, so a short file counts as none read.
  if (Lark::PakFRead(bytes, sizeof bytes, 1, &file) != 1) {
    default_error_log.message() << "Particle file shorter than " << ParticleParams::file_size << " bytes";
    return false;
  }
  return parse_particle_record(bytes, sizeof bytes, params);
}

void ParticleEmitter::move_to(float x, float y, bool move_particles) {
  if (move_particles) {
    const float dx = x - x_;
    const float dy = y - y_;
    for (int i = 0; i < live_count_; ++i) {
      Particle& p = particles_[static_cast<std::size_t>(i)];
      p.x += dx;
      p.y += dy;
    }
    // The start of the path shifts by the same amount, so the stretch still to be filled keeps its
    // length and direction.
    previous_x_ += dx;
    previous_y_ += dy;
  } else if (age_ == stopped_age) {
    // While stopped, the path collapses to the new point, so a later fire() leaves no trail from
    // the old one.
    previous_x_ = x;
    previous_y_ = y;
  } else {
    // Only the last move before a step counts: going from 0 to 10 and then to 30 spreads the next
    // particles between 10 and 30.
    previous_x_ = x_;
    previous_y_ = y_;
  }
  x_ = x;
  y_ = y;
}

void ParticleEmitter::fire() {
  // The endless age is negative, so step() does not advance it and it cannot run out.
  age_ = params_.life_time == endless_age ? endless_age : 0;
  step_accumulator_ = 0;
}

void ParticleEmitter::fire_at(float x, float y) {
  // Has to come before the move: a running emitter would spread its first particles along the jump
  // from the old place.
  stop(false);
  move_to(x, y, false);
  fire();
}

void ParticleEmitter::stop(bool kill_particles) {
  // This ends the emission only; particles left alive go on moving in later steps until their life
  // is over.
  age_ = stopped_age;
  if (!kill_particles) return;
  // The slots keep their old contents, and emit() overwrites a slot's fields before counting it as
  // live.
  live_count_ = 0;
  bounds_.empty = true;
}

bool ParticleEmitter::is_running() const { return params_.life_time == endless_age || age_ != stopped_age; }

void ParticleEmitter::update(float elapsed) {
  if (!std::isfinite(elapsed)) return;
  if (step_length_ == 0) {
    step(elapsed);
    return;
  }
  step_accumulator_ += elapsed;
  if (step_accumulator_ < step_length_) return;
  // With steps of 0.1 s and 0.35 s gathered, one step of 0.1 s is made and 0.05 s is carried over.
  // The catch-up is dropped, not simulated.
  step(step_length_);
  if (step_accumulator_ >= step_length_ * max_subtracted_steps) {
    step_accumulator_ = std::fmod(step_accumulator_, step_length_);
  }
  while (step_accumulator_ >= step_length_) step_accumulator_ -= step_length_;
}

void ParticleEmitter::step(float dt) {
  if (age_ >= 0) {
    age_ += dt;
    // The emission below sees the new state, so the step in which the life runs out emits nothing.
    if (age_ >= params_.life_time) age_ = stopped_age;
  }
  if (track_bounds_) bounds_.empty = true;

  for (int i = 0; i < live_count_;) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.age += dt;
    if (p.age >= p.life_time) {
      // The last live particle takes the slot and is stepped next.
      --live_count_;
      p = particles_[static_cast<std::size_t>(live_count_)];
      continue;
    }
    // The unit vector from the emitter to the particle. Radial acceleration acts along it, and
    // tangential acceleration along it turned by a quarter, (-y, x).
    const Vector2 d = normalise({p.x - x_, p.y - y_});
    p.velocity_x += (p.radial_accel * d.x - p.tangential_accel * d.y) * dt;
    p.velocity_y += (p.radial_accel * d.y + p.tangential_accel * d.x) * dt;
    p.velocity_y += p.gravity * dt;
    // The velocity is a distance per step and is not scaled by dt: a speed of 2 moves the particle
    // 2 units in a step of any length.
    p.x += p.velocity_x;
    p.y += p.velocity_y;
    p.spin += p.spin_delta * dt;
    p.size += p.size_delta * dt;
    p.color.r += p.color_delta.r * dt;
    p.color.g += p.color_delta.g * dt;
    p.color.b += p.color_delta.b * dt;
    p.color.a += p.color_delta.a * dt;
    if (track_bounds_) bounds_.encapsulate(p.x, p.y);
    ++i;
  }

  if (age_ != stopped_age) {
    // The fraction is carried so that low rates still emit: 25 per second at 0.1 s needs 2.5,
    // makes 2 and keeps 0.5, and the next step makes 3.
    const float needed = static_cast<float>(params_.emission_rate) * dt + emission_remainder_;
    const float whole = std::trunc(needed);
    emission_remainder_ = needed - whole;
    // Saturated: no more than the store holds could be made anyway.
    if (whole > 0) emit(whole >= max_particles ? max_particles : static_cast<int>(whole));
  }
  // After emit(), which still needs the old point as the start of the path.
  previous_x_ = x_;
  previous_y_ = y_;
}

// Appends behind the live particles; whatever does not fit in the store is dropped. New particles
// are placed after the movement loop, so they first move in the next step.
void ParticleEmitter::emit(int count) {
  const ParticleParams& q = params_;
  // A value and its change per second so that it reaches the death value at
  // the end of the life; a particle without life dies on its next step and
  // gets no change.
  const auto ramp = [](float start, float end, float variation, float life, float& value, float& delta) {
    // From 1 to 3 with a variation of 0.5 the value starts between 1 and 2. Starting at 1.5 with a
    // life of 3 s, it changes by 0.5 per second.
    value = random_float(start, start + (end - start) * variation);
    delta = life > 0 ? (end - value) / life : 0;
  };
  for (int n = 0; n < count && live_count_ < max_particles; ++n) {
    Particle& p = particles_[static_cast<std::size_t>(live_count_)];
    p.age = 0;
    p.life_time = random_float(q.particle_life_min, q.particle_life_max);
    // One factor for both axes keeps the point on the straight line between the two positions.
    const float along = random_float(0, 1);
    p.x = previous_x_ + along * (x_ - previous_x_);
    p.y = previous_y_ + along * (y_ - previous_y_);
    p.x += random_float(-2, 2);
    p.y += random_float(-2, 2);
    // Direction 0 points up, towards negative y. The cone is centred on the direction: a spread of
    // 1 turns it by up to 0.5 either way.
    float angle = q.direction - half_pi + random_float(0, q.spread) - q.spread * 0.5f;
    // The angle points back to where the emitter came from, and the added quarter turn cancels the
    // one subtracted above, so direction 0 sprays straight backwards. At rest the angle is 0,
    // along positive x.
    if (q.relative) angle += angle_of({previous_x_ - x_, previous_y_ - y_}) + half_pi;
    const float speed = random_float(q.speed_min, q.speed_max);
    p.velocity_x = std::cos(angle) * speed;
    p.velocity_y = std::sin(angle) * speed;
    p.gravity = random_float(q.gravity_min, q.gravity_max);
    p.radial_accel = random_float(q.radial_accel_min, q.radial_accel_max);
    p.tangential_accel = random_float(q.tangential_accel_min, q.tangential_accel_max);
    ramp(q.size_start, q.size_end, q.size_var, p.life_time, p.size, p.size_delta);
    ramp(q.spin_start, q.spin_end, q.spin_var, p.life_time, p.spin, p.spin_delta);
    ramp(q.color_start.r, q.color_end.r, q.color_var, p.life_time, p.color.r, p.color_delta.r);
    ramp(q.color_start.g, q.color_end.g, q.color_var, p.life_time, p.color.g, p.color_delta.g);
    ramp(q.color_start.b, q.color_end.b, q.color_var, p.life_time, p.color.b, p.color_delta.b);
    ramp(q.color_start.a, q.color_end.a, q.alpha_var, p.life_time, p.color.a, p.color_delta.a);
    if (track_bounds_) bounds_.encapsulate(p.x, p.y);
    ++live_count_;
  }
}

void ParticleEmitter::draw(Lark::Graphics* g) {
  // Modes other than 0 and 1 are left in force. The mode and the colour are put back at the end,
  // while colourising ends up off.
  const int mode = g->GetDrawMode();
  if (additive_ && mode == 0) g->SetDrawMode(1);
  if (!additive_ && mode == 1) g->SetDrawMode(0);
  g->SetColorizeImages(true);
  const Lark::Color color = g->GetColor();
  for (int i = 0; i < live_count_ && params_.image; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    // The spin is a rate, so the angle is the present rate times the whole age, not a sum over the
    // steps.
    const float angle = p.spin * p.age;
    // A particle gone wild (values overflowed) has no place to be drawn.
    if (!finite_particle(p, angle)) continue;
    g->SetColor(
        Lark::Color(color_byte(p.color.r), color_byte(p.color.g), color_byte(p.color.b), color_byte(p.color.a)));
    Lark::Transform transform;
    transform.Rotate(angle);
    transform.Scale(p.size, p.size);
    g->DrawImageTransform(params_.image.get(), transform, p.x + offset_x_, p.y + offset_y_);
  }
  g->SetColor(color);
  g->SetColorizeImages(false);
  g->SetDrawMode(mode);
}

}  // namespace nurax::lark
