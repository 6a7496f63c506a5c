// The look of the world that belongs to the scene rather than to any object: ambient light, the
// sky gradient, fog, and the sun used when a scene has no Light. Scene builders set it; the
// renderer reads it every frame. Reset() restores the defaults (a clear late-afternoon day).
#pragma once
#include "engine/math/Math.h"

namespace engine {

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

struct RenderSettingsData {
  // Ambient light is a hemisphere: skyAmbient from above, groundAmbient from below.
  Color ambientSky = {0.50f, 0.56f, 0.66f, 1};
  Color ambientGround = {0.36f, 0.32f, 0.27f, 1};
  float ambientIntensity = 1;

  Color skyTop = {0.30f, 0.52f, 0.82f, 1};
  Color skyHorizon = {0.86f, 0.89f, 0.90f, 1};
  Color skyGround = {0.62f, 0.63f, 0.58f, 1};  // below the horizon, where no ground is drawn
  bool sunDisc = true;                         // a soft glow around the sun in the sky

  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor = {0.80f, 0.85f, 0.88f, 1};
  float fogDensity = 0.006f;  // exponential modes
  float fogStart = 60;        // linear mode, metres from the camera
  float fogEnd = 400;

  // The sun when the scene has no Light: warm, from high up behind the left shoulder.
  Vec3 fallbackSunDirection = {0.35f, -0.80f, 0.48f};
  Color fallbackSunColor = {1.0f, 0.93f, 0.82f, 1};
  float fallbackSunIntensity = 1.05f;
};

class RenderSettings {
 public:
  static RenderSettingsData& Get();
  static void Reset();
};

}  // namespace engine
