#include "content/levels/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace content {

using engine::Vec3;

namespace {

// Where two pieces meet, the path points of both stand on the same spot to well within a rail's
// width, and they head the same way.
constexpr float kJoinGap = 0.05f;
constexpr float kJoinHeading = 0.5f;
// The crash point stands this far before the dead end's buffer (as the level scene places it).
constexpr float kCrashPointBeforeEnd = 6.0f;

Vec3 Ahead(float headingDeg) {
  float h = headingDeg * engine::kDeg2Rad;
  return {std::sin(h), 0, std::cos(h)};
}
Vec3 RightOf(float headingDeg) {
  float h = headingDeg * engine::kDeg2Rad;
  return {std::cos(h), 0, -std::sin(h)};
}

// The difference of two headings, folded into -180..180.
float HeadingGap(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

float AngleBetween(Vec3 a, Vec3 b) {
  float c = engine::Dot(a, b) / (a.Length() * b.Length());
  return std::acos(std::clamp(c, -1.0f, 1.0f)) * engine::kRad2Deg;
}

// Ground distance (x and z) from a point to a segment: a crash point's volume stands over the
// rails whatever their height.
float GroundDistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
  p.y = a.y = b.y = 0;
  Vec3 ab = b - a;
  float len2 = engine::Dot(ab, ab);
  float t = len2 > 0 ? std::clamp(engine::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return engine::Distance(p, a + ab * t);
}

struct Checker {
  const LevelLine& line;
  const std::string& file;
  std::string error;

  bool Fail(const std::string& path, const std::string& what) {
    if (error.empty()) error = fmt::format("{}: {}: {}", file, path, what);
    return false;
  }

  bool PiecesMeet() {
    Vec3 end = line.startPosition;
    float heading = line.startHeading;
    for (size_t i = 0; i < line.pieces.size(); ++i) {
      const PieceDef& p = line.pieces[i];
      std::string path = fmt::format("/pieces/{}", i);
      std::string before = i == 0 ? "the line's start" : fmt::format("the end of /pieces/{}", i - 1);
      if (p.path.size() < 2) return Fail(path, "has no length to lay");
      float gap = engine::Distance(p.path.front(), end);
      if (gap > kJoinGap) return Fail(path, fmt::format("starts {:.2f} m away from {}", gap, before));
      float turn = HeadingGap(p.startHeading, heading);
      if (std::fabs(turn) > kJoinHeading)
        return Fail(path, fmt::format("starts {:.1f} degrees off the heading at {}", turn, before));
      end = p.path.back();
      heading = p.endHeading;
    }
    return true;
  }

  // Walks the path points of the whole line and finds the first place where it changes direction
  // at once: inside a piece (a spline that doubles back or folds) or where two pieces meet (a
  // spline that ends climbing onto a level piece, which carries on as if it did not).
  bool NoKinks() {
    std::optional<Vec3> lastDir;
    for (size_t i = 0; i < line.pieces.size(); ++i) {
      const PieceDef& p = line.pieces[i];
      float along = 0;
      bool first = true;
      for (size_t k = 1; k < p.path.size(); ++k) {
        Vec3 d = p.path[k] - p.path[k - 1];
        float len = d.Length();
        if (len < 1e-3f) continue;
        if (lastDir) {
          float turn = AngleBetween(*lastDir, d);
          if (turn > kMaxTurnBetweenPoints) {
            if (first && i > 0)
              return Fail(fmt::format("/pieces/{}", i),
                          fmt::format("does not carry on the way /pieces/{} arrives: the line turns {:.0f} "
                                      "degrees at once where they meet",
                                      i - 1, turn));
            return Fail(fmt::format("/pieces/{}", i),
                        fmt::format("turns {:.0f} degrees at once {:.1f} m along it; the line doubles back "
                                    "or folds there",
                                    turn, along));
          }
        }
        lastDir = d;
        first = false;
        along += len;
      }
    }
    return true;
  }

  std::optional<size_t> PieceIndex(const std::string& id) const {
    for (size_t i = 0; i < line.pieces.size(); ++i)
      if (line.pieces[i].id == id) return i;
    return std::nullopt;
  }

  bool JunctionsHaveCrashPoints() {
    std::vector<size_t> taken;  // pieces whose end already carries a junction
    for (size_t j = 0; j < line.markers.size(); ++j) {
      const MarkerDef& m = line.markers[j];
      if (m.type != "junction") continue;
      std::string path = fmt::format("/markers/{}", j);
      auto k = PieceIndex(m.piece);
      if (!k) return Fail(path + "/piece", "no piece \"" + m.piece + "\"");
      if (*k + 1 == line.pieces.size())
        return Fail(path + "/piece",
                    "the junction stands at the line's end: there is no line beyond it for the lever to "
                    "switch to");
      if (std::find(taken.begin(), taken.end(), *k) != taken.end())
        return Fail(path, "a second junction at the end of piece \"" + m.piece +
                              "\": one piece end has room for one dead end and its crash point");
      taken.push_back(*k);
      Vec3 crash = JunctionCrashPoint(m, line.pieces[*k]);
      float nearest = 1e30f;
      for (const PieceDef& p : line.pieces)
        for (size_t s = 1; s < p.path.size(); ++s)
          nearest = std::min(nearest, GroundDistanceToSegment(crash, p.path[s - 1], p.path[s]));
      if (nearest < kCrashPointClearance)
        return Fail(path + "/spur",
                    fmt::format("the dead end's crash point stands {:.1f} m from the line, so a train on "
                                "the right road would hit it; it must be at least {:g} m clear (turn the "
                                "dead end more or make it longer)",
                                nearest, kCrashPointClearance));
    }
    return true;
  }

  bool MarkersOnTheLine() {
    const float end = line.Length();
    for (size_t j = 0; j < line.markers.size(); ++j) {
      const MarkerDef& m = line.markers[j];
      std::string path = fmt::format("/markers/{}", j);
      if (m.distance > end + 0.01f)
        return Fail(path + "/at", fmt::format("stands {:.1f} m beyond the line's end", m.distance - end));
      if (m.type == "destination" && m.distance + m.length > end + 0.01f)
        return Fail(path + "/length",
                    fmt::format("the station runs {:.1f} m past the line's end at {:.1f} m; a train "
                                "cannot stop in the part beyond the buffer",
                                m.distance + m.length - end, end));
    }
    // A help point calls the level off as a crash, so one that the train meets before it has
    // passed the whole station leaves no way to finish: the train stopping late in the zone
    // would already have run into it.
    for (size_t j = 0; j < line.markers.size(); ++j) {
      const MarkerDef& h = line.markers[j];
      if (h.type != "helpPoint") continue;
      for (const MarkerDef& d : line.markers)
        if (d.type == "destination" && h.distance < d.distance + d.length + kHelpPointPastStation)
          return Fail(fmt::format("/markers/{}/at", j),
                      fmt::format("the help point stands {:.1f} m along the line, but the station \"{}\" "
                                  "runs to {:.1f} m; it must stand at least {:g} m past the station, or "
                                  "the train crashes before it can stop there",
                                  h.distance, d.id, d.distance + d.length, kHelpPointPastStation));
    }
    return true;
  }

  // A road crossing stands closed across the rails until a trigger point wakes it: one that the
  // train meets only at or after the crossing leaves the line blocked for good.
  bool CrossingsCanOpen() {
    for (size_t j = 0; j < line.markers.size(); ++j) {
      const MarkerDef& x = line.markers[j];
      if (x.type != "crossing") continue;
      bool woken = false;
      std::optional<size_t> late;
      for (size_t t = 0; t < line.markers.size(); ++t) {
        const MarkerDef& m = line.markers[t];
        if (m.type != "trigger" || m.target != x.id) continue;
        if (m.distance < x.distance) woken = true;
        else if (!late) late = t;
      }
      if (woken) continue;
      if (late)
        return Fail(fmt::format("/markers/{}/at", *late),
                    "the trigger point comes after its crossing \"" + x.id +
                        "\", which would stay closed to the train");
      return Fail(fmt::format("/markers/{}", j),
                  "no trigger point ahead of the crossing wakes it, so it would stay closed to the train");
    }
    return true;
  }
};

}  // namespace

Vec3 JunctionCrashPoint(const MarkerDef& junction, const PieceDef& piece) {
  Vec3 start = piece.path.back();
  float heading = piece.endHeading;
  float angle = -static_cast<float>(junction.direction) * junction.spurAngle;
  float side = angle > 0 ? 1.0f : -1.0f;
  Vec3 centre = start + RightOf(heading) * (junction.spurRadius * side);
  Vec3 bendEnd = centre - RightOf(heading + angle) * (junction.spurRadius * side);
  float along = std::max(0.0f, junction.spurLength - kCrashPointBeforeEnd);
  return bendEnd + Ahead(heading + angle) * along;
}

std::string CheckLevelLine(const LevelLine& line, const std::string& file) {
  Checker c{line, file, {}};
  if (line.pieces.empty()) {
    c.Fail("/pieces", "the line has no pieces");
    return c.error;
  }
  c.PiecesMeet() && c.NoKinks() && c.JunctionsHaveCrashPoints() && c.MarkersOnTheLine() && c.CrossingsCanOpen();
  return c.error;
}

}  // namespace content
