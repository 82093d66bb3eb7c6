// The dictionary from shader descriptions to compiled shader pairs, and its
// stream form; the fixed-function renderer leaves it empty.
#pragma once

#include <boost/shared_ptr.hpp>
#include <map>

#include "d3d/shader_pair.h"
#include "d3d/shader_type.h"

namespace nurax::g::d3d {

class ShadersDictionary : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::g::d3d::ShadersDictionary";

  // Version byte 0, the entry count, then each key followed by its pair as a
  // shared reference (a pair met again is stored as a reference to it).
  void save(io::OStream& out) const override;
  // Empties the dictionary first; a later equal key replaces the pair.
  void load(io::IStream& in) override;

  std::map<ShaderType, boost::shared_ptr<ShaderPair>> pairs;
};

}  // namespace nurax::g::d3d
