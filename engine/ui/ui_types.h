// Cheap value types shared by the UI model, the legacy overlay and 3D text: screen rectangles and
// text anchors. Kept apart from the widget headers so drawing code can include them alone.
#pragma once
#include "engine/math/Math.h"

namespace engine {

// An axis-aligned rectangle; x, y is the bottom-left corner (y up, like screen coordinates).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr float XMin() const { return x; }
  constexpr float YMin() const { return y; }
  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + width, y + height}; }
  constexpr Vec2 Size() const { return {width, height}; }
  constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside; a rectangle of zero or negative size holds nothing.
  constexpr bool Contains(Vec2 p) const {
    return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// Where a block of text sits in its box (and, for 3D text, which point of the block the
// transform's position is).
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// 0 = left, 1 = centre, 2 = right.
constexpr int AnchorColumn(TextAnchor a) { return static_cast<int>(a) % 3; }
// 0 = upper, 1 = middle, 2 = lower.
constexpr int AnchorRow(TextAnchor a) { return static_cast<int>(a) / 3; }

// How the lines of a multi-line block line up with each other (3D text and overlay text).
enum class TextAlignment { Left, Center, Right };

}  // namespace engine
