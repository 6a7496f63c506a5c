// A small engine with input and pointer routing, and builders for canvases and widgets placed in
// canvas units (at the default 1280x720 screen one canvas unit is one pixel).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

using namespace engine;

// Records the pointer calls it gets, in order.
class Recorder : public Component {
  LR_COMPONENT(Recorder)
 public:
  std::vector<std::string>* log = nullptr;
  std::string id;
  void Note(const char* what) {
    if (log) log->push_back(id + "." + what);
  }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
};

// Takes drags only.
class Dragger : public Component {
  LR_COMPONENT(Dragger)
 public:
  std::vector<std::string>* log = nullptr;
  int drags = 0;
  Vec2 last;
  void OnBeginDrag(PointerEventData&) override {
    if (log) log->push_back("drag.begin");
  }
  void OnDrag(PointerEventData& e) override {
    ++drags;
    last = e.position;
  }
  void OnEndDrag(PointerEventData&) override {
    if (log) log->push_back("drag.end");
  }
};

struct UiFixture : ::testing::Test {
  Engine eng;
  EventSystem* es = nullptr;

  UiFixture() {
    eng.AddSystem(std::make_unique<InputSystem>());
    es = eng.AddSystem(std::make_unique<EventSystem>());
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng.Step(1.0 / 60);
  }

  Object* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    Object* o = eng.CreateObject(name);
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
  }

  // A rectangle whose centre sits at `center` (canvas units from the parent's centre).
  Object* MakeRect(const std::string& name, Object* parent, Vec2 center, Vec2 size) {
    Object* o = eng.CreateObject(name, parent);
    RectTransform* rt = RectTransform::Of(o);
    rt->anchoredPosition = center;
    rt->sizeDelta = size;
    return o;
  }

  template <typename T>
  T* MakeWidget(const std::string& name, Object* parent, Vec2 center, Vec2 size) {
    Object* o = MakeRect(name, parent, center, size);
    return o->AddComponent<T>();
  }

  // An image with a widget of type T on it (the image is what the pointer hits).
  template <typename T>
  T* MakeImageWidget(const std::string& name, Object* parent, Vec2 center, Vec2 size) {
    Object* o = MakeRect(name, parent, center, size);
    o->AddComponent<Image>();
    return o->AddComponent<T>();
  }
};

}  // namespace uitest
