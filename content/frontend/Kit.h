// The front end's widgets: rounded panels, icon buttons with labels, balance boxes with their
// icon. They build on content/ui/Widgets and keep object names stable for scripts and tests.
#pragma once
#include <string>

#include "content/frontend/Art.h"
#include "content/ui/Widgets.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace content {

namespace menucolors {
constexpr engine::Color kPlay{0.36f, 0.78f, 0.36f, 1};
constexpr engine::Color kBlue{0.26f, 0.52f, 0.86f, 1};
constexpr engine::Color kPurple{0.55f, 0.36f, 0.80f, 1};
constexpr engine::Color kDark{0.09f, 0.11f, 0.16f, 0.90f};
constexpr engine::Color kFade{0.02f, 0.03f, 0.05f, 0.62f};
}  // namespace menucolors

// A stretched, invisible container: what the page animations move.
engine::Object* Group(engine::Scene& s, engine::Object* parent, const std::string& name);
engine::Image* RoundPanel(engine::Scene& s, engine::Object* parent, const std::string& name,
                          const Place& p, engine::Color color = palette::kPanel);
engine::Image* IconImage(engine::Scene& s, engine::Object* parent, const std::string& name,
                         const Place& p, Icon icon, engine::Color color = engine::Color::White());
// A rounded button; with a label the icon sits at its left, without one it is centred.
engine::Button* IconButton(engine::Scene& s, engine::Object* parent, const std::string& name,
                           const Place& p, Icon icon, const std::string& label,
                           engine::Color color = palette::kAccent, int fontSize = 0);
// A dark pill with the icon at its left and the value (named textName) at its right.
engine::Text* BalanceBox(engine::Scene& s, engine::Object* parent, const std::string& name,
                         const std::string& textName, const Place& p, Icon icon);

// A pop-up card in the middle of the screen: an icon, a title and a body text (the body is the
// child "msg"). It starts hidden; callers add their buttons along its bottom edge. With a cover,
// the object named `name` is a dimmed full-screen cover that swallows taps, the card is its
// child "card", and showing or hiding the cover shows or hides both.
engine::Image* PopupCard(engine::Scene& s, engine::Object* parent, const std::string& name, Icon icon,
                         const std::string& title, const std::string& body,
                         engine::Vec2 size = {640, 380}, bool withCover = false);
// A dimmed full-screen cover that swallows taps meant for what lies behind it.
engine::Image* FadeCover(engine::Scene& s, engine::Object* parent, const std::string& name);

}  // namespace content
