// Puts laid-out text (Font.h) into a UiBatch: the one path every text on screen or in the world
// takes, so widget text, the legacy overlay, toasts and text meshes wrap and align alike.
#pragma once
#include "engine/render/Font.h"
#include "engine/render/GpuResources.h"
#include "engine/render/UiBatch.h"

namespace engine {

// Lays `params` out in `box` (pixels, origin bottom-left; params' box size is taken from it)
// and adds its glyphs in `color`. Returns the size of the laid-out text.
Vec2 DrawText(UiBatch& batch, GpuResources& resources, TextLayoutParams params, const Rect& box,
              Color color);

// The same layout placed through a frame: box-local pixel (x, y down) goes to
// topLeft + xStep * x + yDown * y. For rotated or scaled widgets and text in the world.
void DrawTextInFrame(UiBatch& batch, GpuResources& resources, const TextLayoutParams& params,
                     Vec3 topLeft, Vec3 xStep, Vec3 yDown, Color color);

}  // namespace engine
