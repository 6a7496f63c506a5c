#include "content/scenery/Setting.h"

namespace content::scenery {

// One row per setting, the first being the default. Each row holds, line by line:
//   name,
//   sky overhead, sky at the horizon, haze,
//   ambient light from the sky, from the ground, haze density,
//   sun colour, sun intensity, sun angles (height above the horizon, bearing, roll; degrees),
//   ground tones A and B, hilltops,
//   rock, the worn verge beside the line,
//   field colours (none: no fields),
//   highest hills (m), terrace step (0: smooth hills), ballast, the bed's slopes,
//   tree kinds mixed in, trees per hectare,
//   leaf tones A and B, trunks, rocks scattered about,
//   water,
//   building walls,
//   roofs,
//   lit windows, lamp glow.
const std::vector<Setting>& Settings() {
  static const std::vector<Setting> all = {
      // Late summer afternoon: green rolling country, fields, broadleaf trees and a few pines.
      {"meadow",
       {0.22f, 0.42f, 0.74f, 1}, {0.93f, 0.84f, 0.66f, 1}, {0.86f, 0.82f, 0.70f, 1},
       {0.56f, 0.58f, 0.66f, 1}, {0.38f, 0.36f, 0.26f, 1}, 0.0032f,
       {1.00f, 0.90f, 0.74f, 1}, 1.05f, {38, -35, 0},
       {0.38f, 0.56f, 0.26f, 1}, {0.46f, 0.60f, 0.28f, 1}, {0.52f, 0.62f, 0.32f, 1},
       {0.52f, 0.50f, 0.46f, 1}, {0.50f, 0.52f, 0.32f, 1},
       {{0.86f, 0.74f, 0.34f, 1}, {0.55f, 0.42f, 0.26f, 1}, {0.56f, 0.70f, 0.30f, 1}, {0.80f, 0.66f, 0.30f, 1}},
       16, 0, {0.52f, 0.49f, 0.45f, 1}, {0.44f, 0.40f, 0.32f, 1},
       {TreeKind::Broadleaf, TreeKind::Broadleaf, TreeKind::Conifer}, 0.55f,
       {0.22f, 0.45f, 0.18f, 1}, {0.36f, 0.55f, 0.20f, 1}, {0.38f, 0.27f, 0.17f, 1}, 30,
       {0.22f, 0.46f, 0.62f, 1},
       {{0.93f, 0.88f, 0.78f, 1}, {0.86f, 0.72f, 0.56f, 1}, {0.80f, 0.80f, 0.76f, 1}},
       {{0.66f, 0.24f, 0.18f, 1}, {0.46f, 0.28f, 0.20f, 1}, {0.34f, 0.34f, 0.38f, 1}},
       false, {0.95f, 0.72f, 0.38f, 1}},
      // Deep pine woods under a cool, misty sky; steeper hills and no fields.
      {"forest",
       {0.30f, 0.44f, 0.60f, 1}, {0.74f, 0.80f, 0.80f, 1}, {0.66f, 0.74f, 0.72f, 1},
       {0.50f, 0.58f, 0.62f, 1}, {0.26f, 0.32f, 0.24f, 1}, 0.0045f,
       {0.96f, 0.94f, 0.84f, 1}, 0.95f, {46, 20, 0},
       {0.22f, 0.38f, 0.20f, 1}, {0.28f, 0.42f, 0.22f, 1}, {0.34f, 0.44f, 0.26f, 1},
       {0.44f, 0.46f, 0.44f, 1}, {0.36f, 0.38f, 0.26f, 1},
       {},
       26, 0, {0.52f, 0.49f, 0.45f, 1}, {0.44f, 0.40f, 0.32f, 1},
       {TreeKind::Conifer, TreeKind::Conifer, TreeKind::Conifer, TreeKind::Broadleaf}, 1.35f,
       {0.10f, 0.28f, 0.14f, 1}, {0.18f, 0.38f, 0.18f, 1}, {0.38f, 0.27f, 0.17f, 1}, 50,
       {0.16f, 0.36f, 0.42f, 1},
       {{0.50f, 0.34f, 0.22f, 1}, {0.60f, 0.42f, 0.28f, 1}, {0.84f, 0.80f, 0.70f, 1}},
       {{0.24f, 0.26f, 0.28f, 1}, {0.40f, 0.20f, 0.16f, 1}},
       false, {0.95f, 0.72f, 0.38f, 1}},
      // Winter: white hills, snowy pines, a frozen river (the water is ice), a low pale sun.
      {"snow",
       {0.40f, 0.55f, 0.78f, 1}, {0.88f, 0.90f, 0.94f, 1}, {0.86f, 0.89f, 0.93f, 1},
       {0.66f, 0.70f, 0.80f, 1}, {0.56f, 0.58f, 0.62f, 1}, 0.004f,
       {1.00f, 0.95f, 0.88f, 1}, 0.85f, {24, -60, 0},
       {0.90f, 0.92f, 0.96f, 1}, {0.82f, 0.86f, 0.92f, 1}, {0.97f, 0.97f, 1.00f, 1},
       {0.42f, 0.43f, 0.47f, 1}, {0.70f, 0.72f, 0.74f, 1},
       {},
       24, 0, {0.46f, 0.45f, 0.46f, 1}, {0.78f, 0.80f, 0.84f, 1},
       {TreeKind::SnowyConifer, TreeKind::SnowyConifer, TreeKind::Bare}, 0.9f,
       {0.10f, 0.26f, 0.18f, 1}, {0.14f, 0.32f, 0.22f, 1}, {0.30f, 0.22f, 0.16f, 1}, 40,
       {0.66f, 0.80f, 0.88f, 1},
       {{0.62f, 0.26f, 0.20f, 1}, {0.86f, 0.82f, 0.72f, 1}, {0.46f, 0.34f, 0.24f, 1}},
       {{0.94f, 0.95f, 0.98f, 1}},
       true, {0.95f, 0.72f, 0.38f, 1}},
      // Red-rock desert: sand, mesas, cacti and boulders under a hot hazy sky.
      {"desert",
       {0.26f, 0.50f, 0.80f, 1}, {0.98f, 0.86f, 0.66f, 1}, {0.90f, 0.80f, 0.68f, 1},
       {0.64f, 0.60f, 0.58f, 1}, {0.52f, 0.40f, 0.28f, 1}, 0.0026f,
       {1.00f, 0.92f, 0.78f, 1}, 1, {34, 50, 0},
       {0.80f, 0.60f, 0.40f, 1}, {0.74f, 0.52f, 0.34f, 1}, {0.72f, 0.40f, 0.26f, 1},
       {0.60f, 0.30f, 0.20f, 1}, {0.70f, 0.56f, 0.40f, 1},
       {},
       40, 8, {0.60f, 0.52f, 0.44f, 1}, {0.74f, 0.58f, 0.40f, 1},
       {TreeKind::Cactus, TreeKind::Cactus, TreeKind::Bare}, 0.22f,
       {0.28f, 0.50f, 0.26f, 1}, {0.36f, 0.56f, 0.30f, 1}, {0.46f, 0.34f, 0.24f, 1}, 110,
       {0.20f, 0.52f, 0.58f, 1},
       {{0.90f, 0.78f, 0.60f, 1}, {0.84f, 0.66f, 0.48f, 1}},
       {{0.74f, 0.50f, 0.34f, 1}, {0.62f, 0.42f, 0.30f, 1}},
       false, {0.95f, 0.72f, 0.38f, 1}},
      // Evening: the sun just gone, a violet sky, lit windows and lanterns.
      {"dusk",
       {0.12f, 0.14f, 0.34f, 1}, {0.92f, 0.50f, 0.36f, 1}, {0.46f, 0.34f, 0.42f, 1},
       {0.36f, 0.34f, 0.52f, 1}, {0.22f, 0.18f, 0.20f, 1}, 0.004f,
       {1.00f, 0.56f, 0.36f, 1}, 0.7f, {9, 40, 0},
       {0.26f, 0.38f, 0.22f, 1}, {0.30f, 0.42f, 0.24f, 1}, {0.34f, 0.40f, 0.26f, 1},
       {0.52f, 0.50f, 0.46f, 1}, {0.36f, 0.36f, 0.26f, 1},
       {{0.66f, 0.56f, 0.30f, 1}, {0.40f, 0.32f, 0.22f, 1}, {0.38f, 0.50f, 0.24f, 1}},
       16, 0, {0.52f, 0.49f, 0.45f, 1}, {0.44f, 0.40f, 0.32f, 1},
       {TreeKind::Broadleaf, TreeKind::Broadleaf, TreeKind::Conifer}, 0.7f,
       {0.14f, 0.30f, 0.16f, 1}, {0.22f, 0.36f, 0.18f, 1}, {0.38f, 0.27f, 0.17f, 1}, 30,
       {0.26f, 0.26f, 0.42f, 1},
       {{0.93f, 0.88f, 0.78f, 1}, {0.86f, 0.72f, 0.56f, 1}, {0.80f, 0.80f, 0.76f, 1}},
       {{0.66f, 0.24f, 0.18f, 1}, {0.46f, 0.28f, 0.20f, 1}, {0.34f, 0.34f, 0.38f, 1}},
       true, {1.00f, 0.78f, 0.42f, 1}},
  };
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
