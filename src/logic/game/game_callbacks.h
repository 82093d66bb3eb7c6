// The callback types that connect a Game to its view.
#pragma once

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "foundation/point2.h"

namespace nurax::ob::logic {

class GameAction;
class Obj;

// The five callbacks through which a Game reports to its view. Each is
// called synchronously, inside the posting call, on the thread that steps
// the Game; calling an empty one raises boost::bad_function_call.

// An object entered the scene: the view makes a renderer for it.
using ObjectAddedCallback = boost::function<void(boost::weak_ptr<Obj>)>;
// An object changed its kind or look: the view renews its renderers.
using ObjectChangedCallback = boost::function<void(Obj*)>;
// An object left the scene: the view lets its renderers end.
using ObjectRemovedCallback = boost::function<void(boost::weak_ptr<Obj>)>;
// Every game action, handled at once by its type.
using GameActionCallback = boost::function<void(boost::shared_ptr<GameAction>)>;
// The pointer position in scene coordinates.
using CursorPositionSource = boost::function<math::Point2<float>()>;

}  // namespace nurax::ob::logic
