/*
 * Turns a level's JSON text into a LevelLine with world geometry, or into one error message.
 * ParseLevel reads the header fields, the ghost tuning and the start, then builds the pieces head
 * to tail, and only then the markers, because a marker takes its distance and position from a
 * piece already built. The Read helpers share one Reader: each failure is recorded there and
 * passed up as false until ParseLevel returns through its done lambda. CheckLevelLine gets the
 * finished line last, and LoadLevelFile only adds the file reading in front. The level folder is a
 * single static string that LevelFilePath consults on each call.
 */
#include "content/levels/LevelLoader.h"
#include "content/levels/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace content {
namespace {

using nlohmann::json;
using engine::Vec3;

// Collects the first error with its JSON path; every check after it is skipped.
struct Reader {
  std::string file;
  std::string error;
  // Returns false in every case, so a check can report and leave in one statement. With file
  // "a.json", path "/pieces/3/id" and "missing", the error reads "a.json: /pieces/3/id: missing";
  // an empty path stands for the document root and prints as "/".
  bool Fail(const std::string& path, const std::string& what) {
    if (error.empty()) error = fmt::format("{}: {}: {}", file, path.empty() ? "/" : path, what);
    return false;
  }
};

// Sane bounds for a level: no line leaves a 100 km box, no marker posts more than 1000 km/h, and
// a file cannot ask for millions of pieces or points. Beyond them a value is a typo or an attack
// (a length of 1e300 would become an infinite float and infinite geometry).
constexpr double kMaxMetres = 100000;
// Degrees: ten full turns either way. Only the start heading is held to it; the turns of the
// pieces are added on top, since headings are not wrapped to one circle.
constexpr double kMaxHeading = 3600;
constexpr int kMaxSpeedLimit = 1000;
constexpr int kMaxLevelNumber = 999;
constexpr size_t kMaxPieces = 10000;
constexpr size_t kMaxSplinePoints = 10000;
constexpr size_t kMaxMarkers = 10000;

// Whole numbers pass as well as decimals, so 12 and 12.0 are both fine for a length; a quoted "12"
// is not.
bool IsFiniteNumber(const json& j) {
  return j.is_number() && std::isfinite(j.get<double>());
}

// Compares the double before it is narrowed to float, so a value too large for a float is caught
// here. The limit itself passes: 100000 is accepted for a length, 100001 is not.
bool WithinBounds(Reader& r, const std::string& path, double v, double limit) {
  if (std::fabs(v) <= limit) return true;
  return r.Fail(path, fmt::format("{:g} is beyond the sane range of -{:g} to {:g}", v, limit, limit));
}

// Treats the key as required, so callers test contains() first for an optional one. `out` is
// written only on success, which leaves a default in place when the key is absent. The default
// limit is used for degrees, seconds and speeds too; tighter ranges are up to the caller.
bool ReadNumber(Reader& r, const json& obj, const std::string& path, const char* key, float& out,
                double limit = kMaxMetres) {
  auto it = obj.find(key);
  std::string p = path + "/" + key;
  if (it == obj.end()) return r.Fail(p, "missing");
  if (!IsFiniteNumber(*it)) return r.Fail(p, "must be a number");
  double v = it->get<double>();
  if (!WithinBounds(r, p, v, limit)) return false;
  out = static_cast<float>(v);
  return true;
}

// Needs a number written without a fraction: 40 is accepted, while 40.0 is a decimal to the parser
// and fails. Like ReadNumber, it leaves `out` alone on failure.
bool ReadInt(Reader& r, const json& obj, const std::string& path, const char* key, int& out) {
  auto it = obj.find(key);
  std::string p = path + "/" + key;
  if (it == obj.end()) return r.Fail(p, "missing");
  if (!it->is_number_integer()) return r.Fail(p, "must be a whole number");
  auto v = it->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return r.Fail(p, "out of range");
  out = static_cast<int>(v);
  return true;
}

// An empty string is accepted here; ReadPiece and ReadMarker reject it themselves for ids.
bool ReadString(Reader& r, const json& obj, const std::string& path, const char* key,
                std::string& out) {
  auto it = obj.find(key);
  std::string p = path + "/" + key;
  if (it == obj.end()) return r.Fail(p, "missing");
  if (!it->is_string()) return r.Fail(p, "must be a string");
  out = it->get<std::string>();
  return true;
}

// Checks the type of all three values before the range of any, so [200000, "a", 0] is reported at
// index 1, not 0. `out` is assigned only once everything has passed, so a failed read cannot leave
// a half-changed vector.
bool ReadVec3(Reader& r, const json& j, const std::string& path, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return r.Fail(path, "must be [x, y, z]");
  for (size_t i = 0; i < 3; ++i)
    if (!IsFiniteNumber(j[i])) return r.Fail(fmt::format("{}/{}", path, i), "must be a number");
  for (size_t i = 0; i < 3; ++i)
    if (!WithinBounds(r, fmt::format("{}/{}", path, i), j[i].get<double>(), kMaxMetres)) return false;
  out = {static_cast<float>(j[0].get<double>()), static_cast<float>(j[1].get<double>()),
         static_cast<float>(j[2].get<double>())};
  return true;
}

// Unit vector on the ground plane. Sine goes to x and cosine to z because heading 0 looks along
// +z: 90 degrees gives (1, 0, 0).
Vec3 Ahead(float headingDeg) {
  float h = headingDeg * engine::kDeg2Rad;
  return {std::sin(h), 0, std::cos(h)};
}
// Ahead turned a quarter to the right: heading 0 gives (1, 0, 0), heading 90 gives (0, 0, -1).
Vec3 RightOf(float headingDeg) {
  float h = headingDeg * engine::kDeg2Rad;
  return {std::cos(h), 0, -std::sin(h)};
}
// The inverse of Ahead, with x as the first argument to match. Height is ignored, and the result
// lies between -180 and 180: (1, 0, 1) gives 45, (-1, 0, 0) gives -90.
float HeadingOf(Vec3 d) { return std::atan2(d.x, d.z) * engine::kRad2Deg; }

// Sums the straight distances between neighbours, climbs included. Starting at index 1 makes an
// empty or one-point path 0 long.
float PathLength(const std::vector<Vec3>& path) {
  float l = 0;
  for (size_t i = 1; i < path.size(); ++i) l += engine::Distance(path[i - 1], path[i]);
  return l;
}

// Relies on ReadPiece having set the length. Ahead has no y, so a straight keeps the height of its
// start; only a spline can climb.
void BuildStraight(PieceDef& p, Vec3 start, float heading) {
  p.path = {start, start + Ahead(heading) * p.length};
  p.startHeading = p.endHeading = heading;
}

// Swings a point round a centre that lies one radius to the side of the turn, right for a positive
// angle and left for a negative one. From the origin at heading 0 with radius 100 and angle 90,
// the centre is (100, 0, 0) and the last point is (100, 0, 100).
void BuildArc(PieceDef& p, Vec3 start, float heading) {
  float side = p.angle > 0 ? 1.0f : -1.0f;
  Vec3 centre = start + RightOf(heading) * (p.radius * side);
  // A point every 3 degrees: the chords stray about 3 cm from the true curve on a 100 m radius,
  // far less than a rail's width.
  int n = std::max(2, static_cast<int>(std::ceil(std::fabs(p.angle) / 3.0f)));
  p.path.clear();
  // Runs to n inclusive, giving n + 1 points: a 90 degree turn has 30 chords and 31 points, and a
  // 1 degree turn still has 2 chords.
  for (int i = 0; i <= n; ++i) {
    float h = heading + p.angle * static_cast<float>(i) / static_cast<float>(n);
    Vec3 q = centre - RightOf(h) * (p.radius * side);
    q.y = start.y;
    p.path.push_back(q);
  }
  // Puts the exact start back in place of the computed one, so rounding in the centre cannot open
  // a gap to the piece before.
  p.path.front() = start;
  p.startHeading = heading;
  // Left unwrapped, so 350 plus a turn of 20 is 370. Sine and cosine don't mind, but code
  // comparing headings must allow for it.
  p.endHeading = heading + p.angle;
  // The length of the true curve, 157.08 m for radius 100 and angle 90, which is slightly more
  // than its chords add up to. PointAlong's clamp on the last chord absorbs the difference for a
  // marker at the very end.
  p.length = p.radius * std::fabs(p.angle) * engine::kDeg2Rad;
}

// The four weights add up to 1, so t = 0 gives p0 and t = 1 gives p3, with p1 and p2 only pulling
// on the curve.
Vec3 Bezier(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  float m = 1 - t;
  return p0 * (m * m * m) + p1 * (3 * m * m * t) + p2 * (3 * m * t * t) + p3 * (t * t * t);
}

// Through every point, leaving along the incoming heading (so pieces join without a kink) and
// arriving along the last chord; written as cubic Bezier segments, the form the track package
// lays exactly, so the line drawn and the line measured here are the same curve.
void BuildSpline(PieceDef& p, const std::vector<Vec3>& local, Vec3 start, float heading) {
  // The piece's own origin goes in front, as the file doesn't list it. ReadPiece guarantees at
  // least one listed point, so there are two or more here and the index n - 2 below is valid.
  std::vector<Vec3> pts{Vec3{}};
  pts.insert(pts.end(), local.begin(), local.end());
  size_t n = pts.size();
  std::vector<Vec3> tangents(n);
  // In the local frame +z is the incoming heading, whatever that is in the world. Scaling by the
  // first chord keeps the pull in proportion to the span.
  tangents[0] = Vec3::Forward() * engine::Distance(pts[0], pts[1]);
  // Inner points take half the vector between their two neighbours, so the spans on both sides
  // share a tangent and meet smoothly. With one listed point this loop doesn't run.
  for (size_t i = 1; i + 1 < n; ++i) tangents[i] = (pts[i + 1] - pts[i - 1]) * 0.5f;
  tangents[n - 1] = pts[n - 1] - pts[n - 2];
  p.controlPoints.clear();
  // A third of the tangent is the handle length that gives a cubic Bezier that tangent at its end.
  // Joints are shared, so only the first span adds its start: two listed points give two spans and
  // 7 control points. A single point at (0, 0, 30) gets handles at z 10 and 20, a plain straight.
  for (size_t i = 0; i + 1 < n; ++i) {
    if (i == 0) p.controlPoints.push_back(pts[0]);
    p.controlPoints.push_back(pts[i] + tangents[i] / 3.0f);
    p.controlPoints.push_back(pts[i + 1] - tangents[i + 1] / 3.0f);
    p.controlPoints.push_back(pts[i + 1]);
  }
  // Turns the local frame about y and moves it to the start. It is not tilted, so a local y is
  // always plain height above the piece's start, even after a climbing piece.
  auto toWorld = [&](Vec3 l) {
    return start + RightOf(heading) * l.x + Vec3::Up() * l.y + Ahead(heading) * l.z;
  };
  p.path.clear();
  // Samples per span. The inner loop stops short of t = 1 because that point is the first sample
  // of the next span; the last span's end is added after the loop, so two spans give 33 points.
  const int perSpan = 16;
  for (size_t i = 0; i + 3 < p.controlPoints.size(); i += 3)
    for (int s = 0; s < perSpan; ++s)
      p.path.push_back(toWorld(Bezier(p.controlPoints[i], p.controlPoints[i + 1], p.controlPoints[i + 2],
                                      p.controlPoints[i + 3], static_cast<float>(s) / perSpan)));
  p.path.push_back(toWorld(pts.back()));
  p.startHeading = heading;
  // The tangent is local, so its heading is the turn relative to the start: a last chord of (10,
  // 0, 10) adds 45 degrees. The next piece sets off along this heading.
  p.endHeading = heading + HeadingOf(tangents[n - 1]);
  p.length = PathLength(p.path);
}

// Fills only what the file states. The geometry comes later from the Build functions, which need
// the end of the piece before; `splineLocal` stays empty unless the piece is a spline.
bool ReadPiece(Reader& r, const json& j, const std::string& path, PieceDef& p,
               std::vector<Vec3>& splineLocal) {
  if (!j.is_object()) return r.Fail(path, "must be an object");
  if (!ReadString(r, j, path, "id", p.id)) return false;
  if (p.id.empty()) return r.Fail(path + "/id", "must not be empty");
  std::string type;
  if (!ReadString(r, j, path, "type", type)) return false;
  if (type == "straight") {
    p.kind = PieceKind::Straight;
    if (!ReadNumber(r, j, path, "length", p.length)) return false;
    if (p.length <= 0) return r.Fail(path + "/length", "must be above 0");
  } else if (type == "arc") {
    p.kind = PieceKind::Arc;
    if (!ReadNumber(r, j, path, "radius", p.radius) || !ReadNumber(r, j, path, "angle", p.angle))
      return false;
    if (p.radius <= 0) return r.Fail(path + "/radius", "must be above 0");
    // The sign is the direction of the turn, positive to the right. Zero is refused because an
    // arc's length is in proportion to its angle, so it would have none.
    if (p.angle == 0 || std::fabs(p.angle) > 360)
      return r.Fail(path + "/angle", "must be a turn of up to 360 degrees either way, not 0");
  } else if (type == "spline") {
    p.kind = PieceKind::Spline;
    auto it = j.find("points");
    if (it == j.end()) return r.Fail(path + "/points", "missing");
    if (!it->is_array() || it->empty()) return r.Fail(path + "/points", "must be a list of points");
    if (it->size() > kMaxSplinePoints)
      return r.Fail(path + "/points", fmt::format("has more than {} points", kMaxSplinePoints));
    // Starts at the piece's origin, so the first listed point must lie off the start as well.
    Vec3 prev{};
    for (size_t i = 0; i < it->size(); ++i) {
      std::string pp = fmt::format("{}/points/{}", path, i);
      Vec3 v;
      if (!ReadVec3(r, (*it)[i], pp, v)) return false;
      // BuildSpline takes its first and last tangents from the chords there. Points less than 1 cm
      // apart would leave practically no direction to take, nor a usable end heading.
      if (engine::Distance(v, prev) < 0.01f) return r.Fail(pp, "repeats the point before it");
      splineLocal.push_back(v);
      prev = v;
    }
  } else {
    return r.Fail(path + "/type", "must be \"straight\", \"arc\" or \"spline\"");
  }
  return true;
}

// The type decides which further keys are read; others are ignored. Some MarkerDef fields serve
// several types: `length` is a zone for a junction but the train's own length for an "aiTrain".
bool ReadMarker(Reader& r, const json& j, const std::string& path, MarkerDef& m) {
  if (!j.is_object()) return r.Fail(path, "must be an object");
  if (!ReadString(r, j, path, "id", m.id)) return false;
  if (m.id.empty()) return r.Fail(path + "/id", "must not be empty");
  if (!ReadString(r, j, path, "type", m.type)) return false;
  static const char* kTypes[] = {"speedLimit", "message", "destination", "junction", "crossing",
                                 "trainCrossing", "trigger", "aiTrain", "helpPoint"};
  // A new type has to be added to the list, to the message and to the chain below. Without a
  // branch of its own it would fall into the last else and be read as a destination.
  if (std::find(std::begin(kTypes), std::end(kTypes), m.type) == std::end(kTypes))
    return r.Fail(path + "/type",
                  "must be \"speedLimit\", \"message\", \"destination\", \"junction\", \"crossing\", "
                  "\"trainCrossing\", \"trigger\", \"aiTrain\" or \"helpPoint\"");
  // The range of "at" is not tested here, because the piece's length is known only to ParseLevel.
  if (!ReadString(r, j, path, "piece", m.piece) || !ReadNumber(r, j, path, "at", m.at)) return false;
  if (m.type == "speedLimit") {
    if (!ReadInt(r, j, path, "speedLimit", m.speedLimit)) return false;
    if (m.speedLimit <= 0) return r.Fail(path + "/speedLimit", "must be above 0");
    if (m.speedLimit > kMaxSpeedLimit)
      return r.Fail(path + "/speedLimit", fmt::format("must be at most {} km/h", kMaxSpeedLimit));
  } else if (m.type == "message") {
    // The text may be empty (a camera view shows its own); kind and value are optional.
    if (j.contains("text") && !ReadString(r, j, path, "text", m.text)) return false;
    if (j.contains("kind") && !ReadString(r, j, path, "kind", m.kind)) return false;
    if (j.contains("value") && !ReadInt(r, j, path, "value", m.value)) return false;
  } else if (m.type == "helpPoint") {
    if (j.contains("text") && !ReadString(r, j, path, "text", m.text)) return false;
  } else if (m.type == "crossing" || m.type == "trainCrossing") {
    m.delay = 8;
    if (j.contains("delay") && !ReadNumber(r, j, path, "delay", m.delay)) return false;
    if (m.delay <= 0) return r.Fail(path + "/delay", "must be above 0");
  } else if (m.type == "trigger") {
    if (!ReadString(r, j, path, "kind", m.kind) || !ReadString(r, j, path, "target", m.target)) return false;
  } else if (m.type == "aiTrain") {
    // The file's "side" is stored in `direction`, and the train's length needs a default here
    // since the field itself starts at 0. The checks below run on defaults too, so an absent key
    // must have one that passes.
    m.direction = 1;
    m.length = 300;
    if (j.contains("side") && !ReadInt(r, j, path, "side", m.direction)) return false;
    if (m.direction != 1 && m.direction != -1) return r.Fail(path + "/side", "must be 1 or -1");
    if (j.contains("offset") && !ReadNumber(r, j, path, "offset", m.offset)) return false;
    if (j.contains("length") && !ReadNumber(r, j, path, "length", m.length)) return false;
    if (j.contains("speed") && !ReadNumber(r, j, path, "speed", m.speed)) return false;
    if (m.offset < 6) return r.Fail(path + "/offset", "must be at least 6");
    if (m.length < 40) return r.Fail(path + "/length", "must be at least 40");
    if (m.speed <= 0) return r.Fail(path + "/speed", "must be above 0");
  } else if (m.type == "junction") {
    // Required, unlike the other junction keys: the field's default of 1 is not used to fill in a
    // missing one.
    if (!ReadInt(r, j, path, "direction", m.direction)) return false;
    if (m.direction != 1 && m.direction != -1) return r.Fail(path + "/direction", "must be 1 or -1");
    m.length = 40;
    if (j.contains("length") && !ReadNumber(r, j, path, "length", m.length)) return false;
    if (m.length < 5) return r.Fail(path + "/length", "must be at least 5");
    // The spur and each key in it are optional. The limits after this block test whatever values
    // result, the defaults of 120, 10 and 40 included.
    if (j.contains("spur")) {
      const json& sp = j["spur"];
      std::string spath = path + "/spur";
      if (!sp.is_object()) return r.Fail(spath, "must be an object");
      if (sp.contains("radius") && !ReadNumber(r, sp, spath, "radius", m.spurRadius)) return false;
      if (sp.contains("angle") && !ReadNumber(r, sp, spath, "angle", m.spurAngle)) return false;
      if (sp.contains("length") && !ReadNumber(r, sp, spath, "length", m.spurLength)) return false;
    }
    if (m.spurRadius < 20) return r.Fail(path + "/spur/radius", "must be at least 20");
    if (m.spurAngle <= 0 || m.spurAngle > 45) return r.Fail(path + "/spur/angle", "must be above 0 and at most 45");
    if (m.spurLength < 15) return r.Fail(path + "/spur/length", "must be at least 15");
  } else {
    // What remains is the destination, whose zone is 30 m unless the file says otherwise.
    // ParseLevel's test against the piece's end applies to junction zones alone.
    m.length = 30;
    if (j.contains("length") && !ReadNumber(r, j, path, "length", m.length)) return false;
    if (m.length < 5) return r.Fail(path + "/length", "must be at least 5");
  }
  return true;
}

// The level's ghost spawner. Absent keys keep the defaults; what is given must leave a spawner
// that works: ghosts placed in a real box ahead, charging only once they have risen.
bool ReadGhosts(Reader& r, const json& j, SpawnTuning& g) {
  const std::string path = "/ghosts";
  if (!j.is_object()) return r.Fail(path, "must be an object");
  if (j.contains("period")) {
    if (!ReadNumber(r, j, path, "period", g.period)) return false;
    if (g.period < 1 || g.period > 600) return r.Fail(path + "/period", "must be from 1 to 600 seconds");
  }
  if (j.contains("min") && !ReadVec3(r, j["min"], path + "/min", g.min)) return false;
  if (j.contains("max") && !ReadVec3(r, j["max"], path + "/max", g.max)) return false;
  // Compared after both corners are read, so a file that gives just one is checked against the
  // default of the other. Height (y) is not compared.
  if (g.min.x > g.max.x || g.min.z > g.max.z)
    return r.Fail(path + "/max", "must not lie below \"min\" across (x) or ahead (z)");
  if (g.max.z <= 0) return r.Fail(path + "/max/2", "must be ahead of the train (above 0)");
  if (j.contains("smellDistance")) {
    if (!ReadNumber(r, j, path, "smellDistance", g.smellDistance)) return false;
    if (g.smellDistance <= 0) return r.Fail(path + "/smellDistance", "must be above 0");
  }
  if (j.contains("exciteDistance")) {
    if (!ReadNumber(r, j, path, "exciteDistance", g.exciteDistance)) return false;
    if (g.exciteDistance <= 0) return r.Fail(path + "/exciteDistance", "must be above 0");
  }
  // Tested outside both blocks for the same reason: lowering only "smellDistance" below the
  // default "exciteDistance" is an error, reported under the latter.
  if (g.exciteDistance > g.smellDistance)
    return r.Fail(path + "/exciteDistance", "must not be beyond \"smellDistance\"");
  if (j.contains("reduceHealthBy")) {
    if (!ReadNumber(r, j, path, "reduceHealthBy", g.reduceHealthBy)) return false;
    if (g.reduceHealthBy <= 0 || g.reduceHealthBy > 100)
      return r.Fail(path + "/reduceHealthBy", "must be above 0 and at most 100");
  }
  return true;
}

}  // namespace

// The last piece alone is enough, as its startDistance already holds the sum of all lengths before
// it.
float LevelLine::Length() const {
  return pieces.empty() ? 0 : pieces.back().startDistance + pieces.back().length;
}

// Walks the chords, using up the distance, and interpolates in the one where it runs out: with
// chords of 5 m and 5 m, distance 7 lies 0.4 along the second. The heading is that chord's
// direction, from -180 to 180, except at 0 or less, where it is the unwrapped startHeading. An
// empty path leaves `heading` untouched.
Vec3 PointAlong(const PieceDef& piece, float distance, float* heading) {
  const auto& path = piece.path;
  if (path.empty()) return {};
  if (heading) *heading = piece.startHeading;
  if (path.size() == 1 || distance <= 0) return path.front();
  float left = distance;
  for (size_t i = 1; i < path.size(); ++i) {
    float seg = engine::Distance(path[i - 1], path[i]);
    if (heading) *heading = HeadingOf(path[i] - path[i - 1]);
    // A distance exactly on a joint belongs to the chord before it. The last chord takes whatever
    // is left, and the min below then holds the point at the path's end.
    if (left <= seg || i + 1 == path.size()) {
      float t = seg > 0 ? std::min(1.0f, left / seg) : 1.0f;
      return engine::Lerp(path[i - 1], path[i], t);
    }
    left -= seg;
  }
  return path.back();
}

LevelLoadResult ParseLevel(const std::string& text, const std::string& file) {
  LevelLoadResult res;
  Reader r{file, {}};
  // With exceptions off, bad text comes back as a discarded value, which has to be tested before
  // anything else is done with root.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    res.error = file + ": not valid JSON";
    return res;
  }
  if (!root.is_object()) {
    r.Fail("", "must be an object");
    res.error = r.error;
    return res;
  }
  LevelLine& line = res.line;
  // The way out once the root is known to be an object. Success is simply the absence of an error,
  // and a failed line is reset so that no partly filled one reaches the caller.
  auto done = [&]() {
    res.error = r.error;
    res.ok = r.error.empty();
    if (!res.ok) res.line = {};
    return res;
  };
  // Read before all other fields, so a file of another format is reported as such and not by the
  // first field that happens to differ.
  if (!ReadInt(r, root, "", "format", line.format)) return done();
  if (line.format != kLevelFormat) {
    r.Fail("/format", fmt::format("format {} is not known (this build reads {})", line.format,
                                  kLevelFormat));
    return done();
  }
  if (!ReadInt(r, root, "", "level", line.level)) return done();
  if (line.level < 0 || line.level > kMaxLevelNumber) {
    r.Fail("/level", fmt::format("must be from 0 to {}", kMaxLevelNumber));
    return done();
  }
  if (root.contains("name") && !ReadString(r, root, "", "name", line.name)) return done();
  if (root.contains("setting") && !ReadString(r, root, "", "setting", line.setting)) return done();
  if (root.contains("ghosts") && !ReadGhosts(r, root["ghosts"], line.ghosts)) return done();

  auto st = root.find("start");
  if (st == root.end() || !st->is_object()) {
    r.Fail("/start", st == root.end() ? "missing" : "must be an object");
    return done();
  }
  auto pos = st->find("position");
  if (pos == st->end()) {
    r.Fail("/start/position", "missing");
    return done();
  }
  if (!ReadVec3(r, *pos, "/start/position", line.startPosition) ||
      !ReadNumber(r, *st, "/start", "heading", line.startHeading, kMaxHeading))
    return done();

  // One set for pieces and markers together, so a marker may not reuse a piece's id either.
  std::set<std::string> ids;
  auto pieces = root.find("pieces");
  if (pieces == root.end() || !pieces->is_array() || pieces->empty()) {
    r.Fail("/pieces", pieces == root.end() ? "missing" : "must be a list of at least one piece");
    return done();
  }
  if (pieces->size() > kMaxPieces) {
    r.Fail("/pieces", fmt::format("has more than {} pieces", kMaxPieces));
    return done();
  }
  // These three are the running end of the line, and each piece starts from them. From the origin
  // at heading 0, a 100 m straight followed by a right arc of radius 100 and 90 degrees leaves
  // them at (100, 0, 200), 90 and about 257.1.
  Vec3 at = line.startPosition;
  float heading = line.startHeading;
  float distance = 0;
  for (size_t i = 0; i < pieces->size(); ++i) {
    std::string path = fmt::format("/pieces/{}", i);
    PieceDef p;
    std::vector<Vec3> local;
    if (!ReadPiece(r, (*pieces)[i], path, p, local)) return done();
    if (!ids.insert(p.id).second) {
      r.Fail(path + "/id", "\"" + p.id + "\" is used twice");
      return done();
    }
    switch (p.kind) {
      case PieceKind::Straight: BuildStraight(p, at, heading); break;
      case PieceKind::Arc: BuildArc(p, at, heading); break;
      case PieceKind::Spline: BuildSpline(p, local, at, heading); break;
    }
    // Stored before the piece's own length is added, so the first piece starts at 0.
    p.startDistance = distance;
    distance += p.length;
    // Every Build function leaves at least two points in the path, so back() is valid. The end
    // must be copied out before the piece is moved into the line below.
    at = p.path.back();
    heading = p.endHeading;
    // Each piece is bounded, but many of them could still carry the line far out, where floats
    // no longer resolve a rail's width.
    if (distance > kMaxMetres * 10 ||
        std::max({std::fabs(at.x), std::fabs(at.y), std::fabs(at.z)}) > kMaxMetres) {
      r.Fail(path, fmt::format("takes the line beyond {:g} m from the origin", kMaxMetres));
      return done();
    }
    line.pieces.push_back(std::move(p));
  }

  auto markers = root.find("markers");
  if (markers != root.end()) {
    if (!markers->is_array()) {
      r.Fail("/markers", "must be a list");
      return done();
    }
    if (markers->size() > kMaxMarkers) {
      r.Fail("/markers", fmt::format("has more than {} markers", kMaxMarkers));
      return done();
    }
    // Below any distance a marker can have, so a first marker at 0 is accepted.
    float last = -1;
    for (size_t i = 0; i < markers->size(); ++i) {
      std::string path = fmt::format("/markers/{}", i);
      MarkerDef m;
      if (!ReadMarker(r, (*markers)[i], path, m)) return done();
      if (!ids.insert(m.id).second) {
        r.Fail(path + "/id", "\"" + m.id + "\" is used twice");
        return done();
      }
      // Ids are unique, so at most one piece matches. The pointer stays good because no pieces are
      // added once the markers are being read.
      const PieceDef* piece = nullptr;
      for (const auto& p : line.pieces)
        if (p.id == m.piece) piece = &p;
      if (!piece) {
        r.Fail(path + "/piece", "no piece \"" + m.piece + "\"");
        return done();
      }
      if (m.at < 0 || m.at > piece->length) {
        r.Fail(path + "/at", fmt::format("must be within the piece (0 to {:.1f} m)", piece->length));
        return done();
      }
      // Catches a zone running past its piece: on a 100 m piece, "at" 60 with length 40 fits and
      // 61 does not. The extra centimetre allows for float rounding in computed lengths.
      if (m.type == "junction" && m.at + m.length > piece->length + 0.01f) {
        r.Fail(path + "/length", "the zone must end where its piece ends, at the junction");
        return done();
      }
      m.distance = piece->startDistance + m.at;
      // Equal distances are allowed, as for one marker at the end of a piece and another at 0 on
      // the next.
      if (m.distance < last) {
        r.Fail(path, "comes before the marker listed ahead of it; list markers in line order");
        return done();
      }
      last = m.distance;
      m.position = PointAlong(*piece, m.at, &m.heading);
      line.markers.push_back(std::move(m));
    }
    // A trigger point must name a marker of the line to send its message to.
    for (size_t i = 0; i < line.markers.size(); ++i) {
      // Done in a second pass because a trigger usually stands before the crossing or train it
      // wakes, which is then not yet in the list when the trigger is read.
      const MarkerDef& t = line.markers[i];
      if (t.type != "trigger") continue;
      bool found = false;
      for (const auto& o : line.markers) found |= o.id == t.target && (o.type == "crossing" || o.type == "trainCrossing" || o.type == "aiTrain");
      if (!found) {
        r.Fail(fmt::format("/markers/{}/target", i), "no crossing or computer train \"" + t.target + "\"");
        return done();
      }
    }
  }
  // Runs on a complete line only, since its markers and distances are filled in by now. Any text
  // it returns makes the load fail like a parse error.
  if (r.error.empty()) r.error = CheckLevelLine(line, file);
  return done();
}

// The path also serves as the source name in errors. A file that cannot be opened gives a message
// without a JSON path.
LevelLoadResult LoadLevelFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    LevelLoadResult res;
    res.error = path + ": cannot be read";
    return res;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  return ParseLevel(ss.str(), path);
}

namespace {
// A static inside a function is created on first use, so it is ready even if called while other
// statics are being initialised.
std::string& LevelDirectory() {
  static std::string dir;
  return dir;
}
}  // namespace

void SetLevelDirectory(const std::string& dir) { LevelDirectory() = dir; }

// Pads to at least two digits: level 7 gives level07.json and level 123 gives level123.json. The
// folder set by SetLevelDirectory is used as it stands, without the "levels" subfolder.
std::string LevelFilePath(int level) {
  if (!LevelDirectory().empty()) return fmt::format("{}/level{:02d}.json", LevelDirectory(), level);
  return fmt::format("{}/levels/level{:02d}.json", LR_CONTENT_DIR, level);
}

}  // namespace content
