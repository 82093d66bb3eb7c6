// The interface of every class stored in an object record, and the name a
// class is stored under.
#pragma once

namespace nurax::io {

class IStream;
class OStream;

class Object {
 public:
  // Writes the body; most classes begin it with a version field of their own.
  virtual void save(OStream& out) const = 0;
  // Reads the body into a default-constructed object.
  virtual void load(IStream& in) = 0;
  virtual ~Object() = default;
};

// The name a class is stored under: its `stream_name` constant, such as
//   static constexpr const char* stream_name = "class nurax::ob::logic::Way";
// Specialise this for a class that cannot carry the constant itself.
template <class T>
struct StreamName {
  static constexpr const char* value = T::stream_name;
};

template <class T>
inline constexpr const char* stream_name_v = StreamName<T>::value;

}  // namespace nurax::io
