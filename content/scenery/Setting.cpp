#include "content/scenery/Setting.h"

namespace content::scenery {
namespace {

std::vector<Setting> MakeSettings() {
  std::vector<Setting> all;

  // Late summer afternoon: green rolling country, fields, broadleaf trees and a few pines.
  Setting meadow;
  meadow.name = "meadow";
  meadow.skyTop = {0.22f, 0.42f, 0.74f, 1};
  meadow.skyHorizon = {0.93f, 0.84f, 0.66f, 1};
  meadow.fogColor = {0.86f, 0.82f, 0.70f, 1};
  meadow.ambientSky = {0.56f, 0.58f, 0.66f, 1};
  meadow.ambientGround = {0.38f, 0.36f, 0.26f, 1};
  meadow.fogDensity = 0.0032f;
  meadow.sunColor = {1.0f, 0.90f, 0.74f, 1};
  meadow.sunIntensity = 1.05f;
  meadow.sunEuler = {38, -35, 0};
  meadow.groundA = {0.38f, 0.56f, 0.26f, 1};
  meadow.groundB = {0.46f, 0.60f, 0.28f, 1};
  meadow.hillTop = {0.52f, 0.62f, 0.32f, 1};
  meadow.rock = {0.52f, 0.50f, 0.46f, 1};
  meadow.verge = {0.50f, 0.52f, 0.32f, 1};
  meadow.fields = {{0.86f, 0.74f, 0.34f, 1}, {0.55f, 0.42f, 0.26f, 1}, {0.56f, 0.70f, 0.30f, 1},
                   {0.80f, 0.66f, 0.30f, 1}};
  meadow.hillHeight = 16;
  meadow.ballast = {0.52f, 0.49f, 0.45f, 1};
  meadow.bedSlope = {0.44f, 0.40f, 0.32f, 1};
  meadow.trees = {TreeKind::Broadleaf, TreeKind::Broadleaf, TreeKind::Conifer};
  meadow.treeDensity = 0.55f;
  meadow.leafA = {0.22f, 0.45f, 0.18f, 1};
  meadow.leafB = {0.36f, 0.55f, 0.20f, 1};
  meadow.trunk = {0.38f, 0.27f, 0.17f, 1};
  meadow.rocks = 30;
  meadow.water = {0.22f, 0.46f, 0.62f, 1};
  meadow.walls = {{0.93f, 0.88f, 0.78f, 1}, {0.86f, 0.72f, 0.56f, 1}, {0.80f, 0.80f, 0.76f, 1}};
  meadow.roofs = {{0.66f, 0.24f, 0.18f, 1}, {0.46f, 0.28f, 0.20f, 1}, {0.34f, 0.34f, 0.38f, 1}};
  meadow.lampGlow = {0.95f, 0.72f, 0.38f, 1};
  all.push_back(meadow);

  // Deep pine woods under a cool, misty sky; steeper hills and no fields.
  Setting forest = meadow;
  forest.name = "forest";
  forest.skyTop = {0.30f, 0.44f, 0.60f, 1};
  forest.skyHorizon = {0.74f, 0.80f, 0.80f, 1};
  forest.fogColor = {0.66f, 0.74f, 0.72f, 1};
  forest.fogDensity = 0.0045f;
  forest.ambientSky = {0.50f, 0.58f, 0.62f, 1};
  forest.ambientGround = {0.26f, 0.32f, 0.24f, 1};
  forest.sunColor = {0.96f, 0.94f, 0.84f, 1};
  forest.sunIntensity = 0.95f;
  forest.sunEuler = {46, 20, 0};
  forest.groundA = {0.22f, 0.38f, 0.20f, 1};
  forest.groundB = {0.28f, 0.42f, 0.22f, 1};
  forest.hillTop = {0.34f, 0.44f, 0.26f, 1};
  forest.rock = {0.44f, 0.46f, 0.44f, 1};
  forest.verge = {0.36f, 0.38f, 0.26f, 1};
  forest.fields = {};
  forest.hillHeight = 26;
  forest.trees = {TreeKind::Conifer, TreeKind::Conifer, TreeKind::Conifer, TreeKind::Broadleaf};
  forest.treeDensity = 1.35f;
  forest.leafA = {0.10f, 0.28f, 0.14f, 1};
  forest.leafB = {0.18f, 0.38f, 0.18f, 1};
  forest.rocks = 50;
  forest.water = {0.16f, 0.36f, 0.42f, 1};
  forest.walls = {{0.50f, 0.34f, 0.22f, 1}, {0.60f, 0.42f, 0.28f, 1}, {0.84f, 0.80f, 0.70f, 1}};
  forest.roofs = {{0.24f, 0.26f, 0.28f, 1}, {0.40f, 0.20f, 0.16f, 1}};
  all.push_back(forest);

  // Winter: white hills, snowy pines, a frozen river, a low pale sun.
  Setting snow = meadow;
  snow.name = "snow";
  snow.skyTop = {0.40f, 0.55f, 0.78f, 1};
  snow.skyHorizon = {0.88f, 0.90f, 0.94f, 1};
  snow.fogColor = {0.86f, 0.89f, 0.93f, 1};
  snow.fogDensity = 0.0040f;
  snow.ambientSky = {0.66f, 0.70f, 0.80f, 1};
  snow.ambientGround = {0.56f, 0.58f, 0.62f, 1};
  snow.sunColor = {1.0f, 0.95f, 0.88f, 1};
  snow.sunIntensity = 0.85f;
  snow.sunEuler = {24, -60, 0};
  snow.groundA = {0.90f, 0.92f, 0.96f, 1};
  snow.groundB = {0.82f, 0.86f, 0.92f, 1};
  snow.hillTop = {0.97f, 0.97f, 1.0f, 1};
  snow.rock = {0.42f, 0.43f, 0.47f, 1};
  snow.verge = {0.70f, 0.72f, 0.74f, 1};
  snow.fields = {};
  snow.hillHeight = 24;
  snow.ballast = {0.46f, 0.45f, 0.46f, 1};
  snow.bedSlope = {0.78f, 0.80f, 0.84f, 1};
  snow.trees = {TreeKind::SnowyConifer, TreeKind::SnowyConifer, TreeKind::Bare};
  snow.treeDensity = 0.9f;
  snow.leafA = {0.10f, 0.26f, 0.18f, 1};
  snow.leafB = {0.14f, 0.32f, 0.22f, 1};
  snow.trunk = {0.30f, 0.22f, 0.16f, 1};
  snow.rocks = 40;
  snow.water = {0.66f, 0.80f, 0.88f, 1};  // ice
  snow.walls = {{0.62f, 0.26f, 0.20f, 1}, {0.86f, 0.82f, 0.72f, 1}, {0.46f, 0.34f, 0.24f, 1}};
  snow.roofs = {{0.94f, 0.95f, 0.98f, 1}};
  snow.litWindows = true;
  all.push_back(snow);

  // Red-rock desert: sand, mesas, cacti and boulders under a hot hazy sky.
  Setting desert = meadow;
  desert.name = "desert";
  desert.skyTop = {0.26f, 0.50f, 0.80f, 1};
  desert.skyHorizon = {0.98f, 0.86f, 0.66f, 1};
  desert.fogColor = {0.90f, 0.80f, 0.68f, 1};
  desert.fogDensity = 0.0026f;
  desert.ambientSky = {0.64f, 0.60f, 0.58f, 1};
  desert.ambientGround = {0.52f, 0.40f, 0.28f, 1};
  desert.sunColor = {1.0f, 0.92f, 0.78f, 1};
  desert.sunIntensity = 1.0f;
  desert.sunEuler = {34, 50, 0};
  desert.groundA = {0.80f, 0.60f, 0.40f, 1};
  desert.groundB = {0.74f, 0.52f, 0.34f, 1};
  desert.hillTop = {0.72f, 0.40f, 0.26f, 1};
  desert.rock = {0.60f, 0.30f, 0.20f, 1};
  desert.verge = {0.70f, 0.56f, 0.40f, 1};
  desert.fields = {};
  desert.hillHeight = 40;
  desert.terrace = 8;
  desert.ballast = {0.60f, 0.52f, 0.44f, 1};
  desert.bedSlope = {0.74f, 0.58f, 0.40f, 1};
  desert.trees = {TreeKind::Cactus, TreeKind::Cactus, TreeKind::Bare};
  desert.treeDensity = 0.22f;
  desert.leafA = {0.28f, 0.50f, 0.26f, 1};
  desert.leafB = {0.36f, 0.56f, 0.30f, 1};
  desert.trunk = {0.46f, 0.34f, 0.24f, 1};
  desert.rocks = 110;
  desert.water = {0.20f, 0.52f, 0.58f, 1};
  desert.walls = {{0.90f, 0.78f, 0.60f, 1}, {0.84f, 0.66f, 0.48f, 1}};
  desert.roofs = {{0.74f, 0.50f, 0.34f, 1}, {0.62f, 0.42f, 0.30f, 1}};
  all.push_back(desert);

  // Evening: the sun just gone, a violet sky, lit windows and lanterns.
  Setting dusk = meadow;
  dusk.name = "dusk";
  dusk.skyTop = {0.12f, 0.14f, 0.34f, 1};
  dusk.skyHorizon = {0.92f, 0.50f, 0.36f, 1};
  dusk.fogColor = {0.46f, 0.34f, 0.42f, 1};
  dusk.fogDensity = 0.0040f;
  dusk.ambientSky = {0.36f, 0.34f, 0.52f, 1};
  dusk.ambientGround = {0.22f, 0.18f, 0.20f, 1};
  dusk.sunColor = {1.0f, 0.56f, 0.36f, 1};
  dusk.sunIntensity = 0.70f;
  dusk.sunEuler = {9, 40, 0};
  dusk.groundA = {0.26f, 0.38f, 0.22f, 1};
  dusk.groundB = {0.30f, 0.42f, 0.24f, 1};
  dusk.hillTop = {0.34f, 0.40f, 0.26f, 1};
  dusk.verge = {0.36f, 0.36f, 0.26f, 1};
  dusk.fields = {{0.66f, 0.56f, 0.30f, 1}, {0.40f, 0.32f, 0.22f, 1}, {0.38f, 0.50f, 0.24f, 1}};
  dusk.leafA = {0.14f, 0.30f, 0.16f, 1};
  dusk.leafB = {0.22f, 0.36f, 0.18f, 1};
  dusk.treeDensity = 0.7f;
  dusk.water = {0.26f, 0.26f, 0.42f, 1};
  dusk.litWindows = true;
  dusk.lampGlow = {1.0f, 0.78f, 0.42f, 1};
  all.push_back(dusk);
  return all;
}

}  // namespace

const std::vector<Setting>& Settings() {
  static const std::vector<Setting> all = MakeSettings();
  return all;
}

const Setting& SettingNamed(const std::string& name, bool* known) {
  for (const Setting& s : Settings())
    if (s.name == name) {
      if (known) *known = true;
      return s;
    }
  if (known) *known = false;
  return Settings().front();
}

}  // namespace content::scenery
