// The timed keys of animation tracks: a value followed by its time in
// seconds, for blended and for stepped tracks.
#pragma once

namespace nurax::g {

template <class T>
struct LinearKey {
  T value{};
  float time = 0;
};

template <class T>
struct DiscreteKey {
  T value{};
  float time = 0;
};

// The plain float keys of the visibility tracks.
struct LinearFloatKey {
  float value = 0;
  float time = 0;
};

struct DiscreteFloatKey {
  float value = 0;
  float time = 0;
};

}  // namespace nurax::g
