// Whether a parsed level line can be driven from start to station. The loader reads each field
// on its own; this looks at the line as a whole, where a typo in one number breaks something
// metres away: a spline that doubles back or ends on a slope the next piece does not continue,
// a junction whose dead end has no room for its crash point or puts it on the line ahead, a
// station that runs past the buffer stop, a help point the train meets before it has passed the
// station, a road crossing that nothing wakes before the train gets there.
#pragma once
#include <string>

#include "content/levels/LevelLoader.h"

namespace content {

// The smallest gap between a junction's crash point and the line the lever switches to: the
// crash point's volume and a train's hull are each about 3 m wide, so a train passing closer
// would hit it on the right road.
constexpr float kCrashPointClearance = 4.0f;
// How far past the end of the station a help point must stand: the train's volume reaches a few
// metres ahead of the locomotive, which may come to rest at the zone's far end.
constexpr float kHelpPointPastStation = 10.0f;
// How sharply the line may change direction from one point of its path to the next (degrees).
// Arcs are followed every 3 degrees and splines finely, so anything sharper is a break.
constexpr float kMaxTurnBetweenPoints = 20.0f;

// Where the level scene puts a junction's crash point: on its dead end, an arc turning away from
// the lever's side from the end of the junction's piece and then a straight, a few metres before
// the buffer.
engine::Vec3 JunctionCrashPoint(const MarkerDef& junction, const PieceDef& piece);

// "" when the line is sound; otherwise "FILE: /json/path: what is wrong", the path naming the
// piece or marker as it stands in the file.
std::string CheckLevelLine(const LevelLine& line, const std::string& file);

}  // namespace content
