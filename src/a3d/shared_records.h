// Objects held by boost shared pointers but stored as plain object records
// (controller lists): a record met again later in the stream gives the same
// shared object.
#pragma once

#include <boost/shared_ptr.hpp>

#include "foundation/stream/io_object.h"
#include "foundation/stream/stream.h"

namespace nurax::g {

// The object of the next record as a shared pointer: null for a null or
// skipped record and on failure. A record of an object that is not a T, or
// that the stream already handed out otherwise, fails the stream.
boost::shared_ptr<io::Object> read_shared_record(io::IStream& in);

template <class T>
boost::shared_ptr<T> read_shared_record_as(io::IStream& in) {
  boost::shared_ptr<io::Object> object = read_shared_record(in);
  if (!object) return {};
  T* typed = dynamic_cast<T*>(object.get());
  if (typed == nullptr) {
    in.setstate(io::fail_bit);
    return {};
  }
  return boost::shared_ptr<T>(object, typed);
}

// Writes the record of a shared object named by its dynamic class (the null
// record for null); a second record of it in the same stream refers back.
void write_shared_record(io::OStream& out, const io::Object* object);

}  // namespace nurax::g
