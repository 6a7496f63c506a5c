// The look of a level: sky, haze, sun, ground, trees, water and buildings. A level names its
// setting in its file ("setting": "snow"); the scenery kit builds everything in these colours
// and kinds, so one line of the level file is all it takes to make a level look different.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace content::scenery {

using engine::Color;

enum class TreeKind { Conifer, Broadleaf, SnowyConifer, Cactus, Bare };

struct Setting {
  std::string name;
  // Sky, haze and light.
  Color skyTop, skyHorizon, fogColor, ambientSky, ambientGround;
  float fogDensity = 0.0035f;
  Color sunColor;
  float sunIntensity = 1;
  engine::Vec3 sunEuler;  // degrees: height above the horizon, then the bearing
  // Ground: two grass (or sand, or snow) tones mixed by noise, what the hilltops and steep
  // slopes turn to, the worn strip beside the line, and the colours of fields.
  Color groundA, groundB, hillTop, rock, verge;
  std::vector<Color> fields;  // empty: no fields
  float hillHeight = 18;      // metres at the highest
  float terrace = 0;          // above 0: hills rise in flat steps this high (mesas)
  // The track bed: ballast on top, earth on the slopes.
  Color ballast, bedSlope;
  // Trees: the kinds mixed in, how many per hectare beside the line, and leaf tones.
  std::vector<TreeKind> trees;
  float treeDensity = 1;
  Color leafA, leafB, trunk;
  int rocks = 40;  // scattered about the level
  Color water;
  // Buildings: walls, roofs, and whether their windows are lit.
  std::vector<Color> walls, roofs;
  bool litWindows = false;
  Color lampGlow;
};

// Every setting a level may name, the first being the default.
const std::vector<Setting>& Settings();
// The setting of that name; an unknown or empty name gets the default ("meadow"). `known`
// says whether the name was found.
const Setting& SettingNamed(const std::string& name, bool* known = nullptr);

}  // namespace content::scenery
