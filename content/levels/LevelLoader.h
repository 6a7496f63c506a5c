// Level lines as data: reads content/levels/levelNN.json into the pieces and markers of one line,
// with their world geometry worked out, so the level scene only has to turn them into track
// pieces and trigger volumes. A bad file never half-loads: the result names the file and the
// JSON path of the first bad field, and the caller keeps whatever it had.
//
// The format (version 1), metres, y up, headings in degrees about y (0 looks along +z, positive
// turns right, as the engine's yaw does):
//   { "format": 1, "level": 2, "name": "...", "setting": "snow",
//     "start": { "position": [x, y, z], "heading": deg },
//     "pieces": [ { "id": "l02-p01", "type": "straight", "length": m },
//                 { "id": "l02-p02", "type": "arc", "radius": m, "angle": deg },
//                 { "id": "l02-p03", "type": "spline", "points": [[x, y, z], ...] } ],
//     "markers": [ { "id": "l02-m01", "type": "speedLimit", "piece": "l02-p02", "at": m,
//                    "speedLimit": kmh },
//                  { "id": "l02-m02", "type": "message", "piece": "l02-p03", "at": m,
//                    "text": "Sound the horn!", "kind": "Horn", "value": 0 },
//                  { "id": "l02-j01", "type": "junction", "piece": "l02-p04", "at": m,
//                    "length": m, "direction": 1,
//                    "spur": { "radius": m, "angle": deg, "length": m } },
//                  { "id": "l02-g01", "type": "trigger", "piece": "l02-p05", "at": m,
//                    "kind": "Gate", "target": "l02-x01" },
//                  { "id": "l02-x01", "type": "crossing", "piece": "l02-p05", "at": m, "delay": s },
//                  { "id": "l01-x01", "type": "trainCrossing", "piece": "l01-p03", "at": m,
//                    "delay": s },
//                  { "id": "l03-a01", "type": "aiTrain", "piece": "l03-p05", "at": m,
//                    "side": 1, "offset": m, "length": m, "speed": m/s },
//                  { "id": "l04-h01", "type": "helpPoint", "piece": "l04-p09", "at": m,
//                    "text": "..." },
//                  { "id": "l02-m09", "type": "destination", "piece": "l02-p08", "at": m,
//                    "length": m } ],
//     "ghosts": { "period": s, "min": [x, y, z], "max": [x, y, z], "smellDistance": m,
//                 "exciteDistance": m, "reduceHealthBy": n } }
// A help point is a volume that calls the level off as a crash when the player's train enters
// it (computer trains run through): put one past the station, before the buffer stop, so an
// overrun ends at once instead of leaving the train stranded until the countdown runs out. Its
// "text" is what it stands for (kept with the point, not shown).
// "ghosts" tunes the level's ghost spawner; every key is optional and the rest keep the
// spawner's defaults: a ghost every "period" seconds (1 to 600), placed between "min" and "max"
// (metres: x across, z ahead of the train; min below max), rising when the train comes within
// "smellDistance" and charging from "exciteDistance" (at most the smell distance), each hit
// costing "reduceHealthBy" of the train's 100 health (above 0, at most 100).
// The destination's station (platform and building) stands along its zone, wherever the zone
// lies on the line.
// A crossing stands closed to the train (red lamps) until a trigger point of kind "Gate" wakes
// it; its road traffic crosses, and "delay" seconds later it opens (green). A computer train
// waits on its own straight track beside the line until a trigger point of kind
// "ActivateAITrain" releases it. A train crossing has barriers across the rails that are down
// for its first "delay" seconds of the level (and again when a "Gate" trigger wakes it).
// A junction stands at the end of its piece: the zone covers "length" metres from "at" to the
// piece's end, and the line runs on by default onto a dead-end spur (an arc turning away from
// "direction", then a straight) that ends in a crash point. Pushing the junction lever fully to
// "direction" (1 right, -1 left) while the train is in the zone connects the next piece.
// Pieces follow each other head to tail. Spline points are relative to the piece's start, in
// its own frame (x right, y up, z ahead); the piece ends at its last point. A marker sits "at"
// metres along its piece, and markers are listed in the order the train meets them.
#pragma once
#include <string>
#include <vector>

#include "content/world/Ghosts.h"
#include "engine/math/Math.h"

namespace content {

enum class PieceKind { Straight, Arc, Spline };

struct PieceDef {
  std::string id;
  PieceKind kind = PieceKind::Straight;
  float length = 0;  // straight: as written; arc and spline: measured along the path
  float radius = 0;  // arc
  float angle = 0;   // arc, degrees
  // Spline: cubic Bezier points (point, handle, handle, point, ...) in the piece's own frame,
  // starting at its origin along +z.
  std::vector<engine::Vec3> controlPoints;
  // World geometry, worked out from the start and the pieces before this one.
  std::vector<engine::Vec3> path;  // from start to end; enough points to follow the curve
  float startHeading = 0;
  float endHeading = 0;
  float startDistance = 0;  // metres from the start of the line
};

struct MarkerDef {
  std::string id;
  // "speedLimit", "message", "destination", "junction", "crossing", "trainCrossing", "trigger",
  // "aiTrain", "helpPoint"
  std::string type;
  std::string piece;
  float at = 0;
  int speedLimit = 0;
  std::string text, kind;  // message: what the line shows and the task it sets; helpPoint: its note
  int value = 0;           // message: the task's value (a limit, a camera view)
  float length = 0;        // destination, junction: metres of line the zone covers, from "at" on
  int direction = 1;       // junction: the lever's side that connects the line
  float spurRadius = 120, spurAngle = 10, spurLength = 40;  // junction: the dead end
  float delay = 8;          // crossing, trainCrossing: seconds it stays closed once woken
  std::string target;       // trigger: the id of the crossing or computer train it wakes
  float offset = 12;        // aiTrain: metres beside the line ("side" in direction: 1 right)
  float speed = 9;          // aiTrain: the speed it runs at once released, m/s
  // World placement on the line.
  engine::Vec3 position;
  float heading = 0;
  float distance = 0;  // metres from the start of the line
};

struct LevelLine {
  int format = 0;
  int level = 0;
  std::string name;
  std::string setting;  // the scenery's look ("meadow", "snow", ...); empty: the default
  engine::Vec3 startPosition;
  float startHeading = 0;
  std::vector<PieceDef> pieces;
  std::vector<MarkerDef> markers;
  SpawnTuning ghosts;  // the level's ghost spawner: the defaults unless the file tunes them
  float Length() const;
};

struct LevelLoadResult {
  bool ok = false;
  LevelLine line;
  std::string error;  // "FILE: /json/path: what is wrong" when not ok
};

constexpr int kLevelFormat = 1;

// Parses a level text; `file` only names the source in the error.
LevelLoadResult ParseLevel(const std::string& text, const std::string& file);
// Reads and parses a file.
LevelLoadResult LoadLevelFile(const std::string& path);
// The file of level n under the content folder: levels/level02.json.
std::string LevelFilePath(int level);
// Reads the level files from another folder (its level02.json, ...); "" goes back to the
// content folder. Lines already read from another file are read again when next asked for.
void SetLevelDirectory(const std::string& dir);

// A point and heading at `distance` metres along a piece's path (clamped to the piece).
engine::Vec3 PointAlong(const PieceDef& piece, float distance, float* heading = nullptr);

}  // namespace content
