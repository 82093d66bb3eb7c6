// The ".a3d" animation resource of a path in the pointer the players hold
// (boost's); the resource manager holds it through std::shared_ptr.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

namespace nurax::lark {

namespace a3d {
class Animation;
}

// The animation of the process's resource manager for the path (the
// pointer keeps the manager's alive); empty when there is none.
boost::shared_ptr<a3d::Animation> player_animation(const std::string& path);

}  // namespace nurax::lark
