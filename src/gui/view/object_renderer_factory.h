// The object renderer factory: by an object's class and kind, the picture
// and shadow it carries and the renderers and trailing effects that draw
// it, appended to the desktop's render list; and the names it builds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <boost/weak_ptr.hpp>

namespace nurax::ob::logic {
class Ball;
class Obj;
}  // namespace nurax::ob::logic

namespace nurax::ob::gui {

class GameDesktop;

// "ball-red" ... "ball-wild", or the special kind's picture.
std::string ball_image_name(const logic::Ball& ball);
// "colorbomb-red" ... "colorbomb-white"; red for any other colour.
std::string colorbomb_image_name(std::int32_t colour);
// The place of the letter's first occurrence in the word (its picture is
// "letter_" and that place); none for a letter outside it.
std::optional<std::size_t> letter_index(const std::wstring& word, wchar_t letter);

// Makes the renderers of an object that entered the scene. An empty object
// gets none; so does an object of a class without a picture (logged).
void create_object_renderer(GameDesktop& desktop, const boost::weak_ptr<logic::Obj>& object);

}  // namespace nurax::ob::gui
