/*
 * Assembles the front end's widgets from the plain panels and texts of the shared widget code and
 * the pictures painted in Art. RoundPanel and IconImage are the base: buttons, balance boxes and
 * pop-up cards are a rounded panel with icons and texts laid out inside it. Sizes inside buttons
 * and balance boxes follow from the height of the given place, so they scale with it. Pop-ups and
 * covers are returned hidden, and the caller shows them.
 */
#include "content/frontend/Kit.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace content {

Object* Group(Scene& s, Object* parent, const std::string& name) {
  Object* o = s.CreateObject(name, parent);
  Stretch(o);
  return o;
}

Image* RoundPanel(Scene& s, Object* parent, const std::string& name, const Place& p, Color color) {
  Image* img = MakePanel(s, parent, name, p, color);
  img->sprite = RoundedPicture();
  img->type = Image::Type::Sliced;
  // The slice border must equal the radius painted into the texture, or the corners would stretch;
  // both come from RoundedBorder.
  float b = RoundedBorder();
  img->sliceBorder = {b, b, b, b};
  return img;
}

Image* IconImage(Scene& s, Object* parent, const std::string& name, const Place& p, Icon icon, Color color) {
  Image* img = MakePanel(s, parent, name, p, color);
  img->sprite = IconPicture(icon);
  img->preserveAspect = true;
  // Icons lie on top of buttons, so they must let taps through to the face.
  img->raycastTarget = false;
  return img;
}

Button* IconButton(Scene& s, Object* parent, const std::string& name, const Place& p, Icon icon,
                   const std::string& label, Color color, int fontSize) {
  Image* face = RoundPanel(s, parent, name, p, color);
  Button* b = face->gameObject->AddComponent<Button>();
  b->targetGraphic = face;
  float h = p.size.y;
  // Grows with the button up to 64: a height of 100 gives 62, and 120 is capped at 64.
  float iconSize = std::min(h * 0.62f, 64.0f);
  if (label.empty()) {
    IconImage(s, face->gameObject, "icon", {{0.5f, 0.5f}, {0, 0}, {iconSize, iconSize}}, icon);
  } else {
    IconImage(s, face->gameObject, "icon", {{0, 0.5f}, {h * 0.18f + iconSize / 2, 0}, {iconSize, iconSize}}, icon);
    // A fontSize of 0 or less derives the size from the height, kept within 20 to 40.
    int size = fontSize > 0 ? fontSize : static_cast<int>(std::clamp(h * 0.40f, 20.0f, 40.0f));
    Text* t = MakeText(s, face->gameObject, "label", {}, label, size, TextAnchor::MiddleCenter, palette::kText);
    RectTransform* rt = Stretch(t->gameObject);
    // The label is centred in the room right of the icon, not in the whole button. At height 100
    // it starts at 18 + 62 + 4 = 84.
    rt->SetOffsetMin({h * 0.18f + iconSize + 4, 0});
    rt->SetOffsetMax({-10, 0});
    t->bold = true;
  }
  return b;
}

Text* BalanceBox(Scene& s, Object* parent, const std::string& name, const std::string& textName,
                 const Place& p, Icon icon) {
  Image* box = RoundPanel(s, parent, name, p, menucolors::kDark);
  box->raycastTarget = false;
  float h = p.size.y;
  IconImage(s, box->gameObject, "icon", {{0, 0.5f}, {h / 2 + 2, 0}, {h * 0.9f, h * 0.9f}}, icon);
  Text* t = MakeText(s, box->gameObject, textName, {}, "0", static_cast<int>(h * 0.52f), TextAnchor::MiddleRight);
  RectTransform* rt = Stretch(t->gameObject);
  // Clears the icon, which ends at 0.95 * h + 2: for a height of 60 that is 59, and the text
  // begins at 66.
  rt->SetOffsetMin({h + 6, 0});
  rt->SetOffsetMax({-14, 0});
  t->bold = true;
  return t;
}

Image* PopupCard(Scene& s, Object* parent, const std::string& name, Icon icon, const std::string& title,
                 const std::string& body, Vec2 size, bool withCover) {
  Object* root = nullptr;
  if (withCover) {
    root = FadeCover(s, parent, name)->gameObject;
    // FadeCover returns its object hidden; it is active while the card is built and hidden again
    // at the end.
    root->SetActive(true);
  }
  Image* card = RoundPanel(s, root ? root : parent, root ? "card" : name, {{0.5f, 0.5f}, {0, 0}, size},
                           {0.11f, 0.13f, 0.19f, 0.97f});
  Object* c = card->gameObject;
  // The icon sits in a disc that rises over the card's top edge.
  Image* disc = RoundPanel(s, c, "badge", {{0.5f, 1}, {0, 0}, {120, 120}}, palette::kAccent);
  disc->raycastTarget = false;
  IconImage(s, disc->gameObject, "icon", {{0.5f, 0.5f}, {0, 0}, {78, 78}}, icon);
  Text* t = MakeText(s, c, "title", {{0.5f, 1}, {0, -96}, {size.x - 60, 56}}, title, 40,
                     TextAnchor::MiddleCenter, palette::kAccent);
  t->bold = true;
  // The text begins 124 below the top, where the title ends, and leaves 126 for buttons. At height
  // 380 it is 130 tall, so size.y has to exceed 250.
  MakeText(s, c, "msg", {{0.5f, 1}, {0, -96 - 28 - (size.y - 250) / 2}, {size.x - 80, size.y - 250}}, body, 27,
           TextAnchor::MiddleCenter, palette::kText);
  (root ? root : c)->SetActive(false);
  // The card is returned even with a cover; to show that pop-up, activate the card's parent.
  return card;
}

Image* FadeCover(Scene& s, Object* parent, const std::string& name) {
  Image* fade = MakePanel(s, parent, name, {}, menucolors::kFade);
  Stretch(fade->gameObject);
  fade->raycastTarget = true;
  fade->gameObject->SetActive(false);
  return fade;
}

}  // namespace content
