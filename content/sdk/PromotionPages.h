// The promotion pages of the services layer, built on the persistent "AdController" object: the
// overlay canvas and every page and picture slot its views and catalogue show things in.
#pragma once

namespace engine {
class Object;
}

namespace content {

// Builds the pages under `adController` and hands them to its components. The overlay starts off.
void BuildPromotionPages(engine::Object* adController);

}  // namespace content
