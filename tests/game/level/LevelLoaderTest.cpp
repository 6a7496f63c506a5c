// The level files: every shipped line loads, geometry comes out where the numbers say, and a bad
// field is named by file and JSON path.
#include <gtest/gtest.h>

#include <cmath>

#include "content/levels/LevelLoader.h"

using namespace content;

namespace {

// One centimetre, in metres: room for float rounding, yet far below a gap that would matter at a
// joint.
constexpr float kTol = 0.01f;

// Checks each axis by itself so that a failure shows which one is off. Failures are reported from
// inside this helper, so callers in a loop rely on SCOPED_TRACE to tell which case it was.
void ExpectNear(engine::Vec3 a, engine::Vec3 b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The arguments are raw JSON arrays. With the start at the origin and heading 0, the first piece
// sets off along +z.
std::string Line(const std::string& pieces, const std::string& markers = "[]") {
  return R"({"format": 1, "level": 4, "start": {"position": [0, 0, 0], "heading": 0},
             "pieces": )" + pieces + R"(, "markers": )" + markers + "}";
}

// Runs over the real files, so an edit to a shipped level that breaks its line fails here without
// the game being started.
TEST(LevelLoaderTest, EveryShippedLevelLoadsAndItsPiecesJoinHeadToTail) {
  for (int level = 0; level <= 20; ++level) {
    SCOPED_TRACE(level);
    LevelLoadResult r = LoadLevelFile(LevelFilePath(level));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.line.level, level);
    EXPECT_EQ(r.line.format, kLevelFormat);
    // Guards the loop below and rules out a level that loads but has nothing to drive on.
    ASSERT_FALSE(r.line.pieces.empty());
    for (size_t i = 1; i < r.line.pieces.size(); ++i) {
      const PieceDef& a = r.line.pieces[i - 1];
      const PieceDef& b = r.line.pieces[i];
      ExpectNear(a.path.back(), b.path.front());
      // The headings are compared as plain numbers without wrapping, so 360 against 0 would count
      // as a mismatch even though both point the same way.
      EXPECT_NEAR(a.endHeading, b.startHeading, 1e-3f);
      // Distances along the line must carry on from piece to piece, since markers are ordered and
      // placed by them. The slack is wider than for headings because these sums grow over the
      // whole line.
      EXPECT_NEAR(a.startDistance + a.length, b.startDistance, 1e-2f);
    }
  }
}

TEST(LevelLoaderTest, FirstThreeLevelsHaveCurvesMarkersInLineOrderAndAStation) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    LevelLoadResult r = LoadLevelFile(LevelFilePath(level));
    ASSERT_TRUE(r.ok) << r.error;
    int curves = 0;
    // Adds a bool as 0 or 1, so arcs and splines both count as curves.
    for (const auto& p : r.line.pieces) curves += p.kind != PieceKind::Straight;
    EXPECT_GE(curves, 2);
    ASSERT_GE(r.line.markers.size(), 3u);
    // Equal distances are allowed: two markers may share a spot, but a later one may not lie
    // behind an earlier one.
    for (size_t i = 1; i < r.line.markers.size(); ++i)
      EXPECT_LE(r.line.markers[i - 1].distance, r.line.markers[i].distance);
    int destinations = 0, signs = 0;
    for (const auto& m : r.line.markers) {
      if (m.type == "speedLimit") {
        ++signs;
        EXPECT_GT(m.speedLimit, 0);
      }
      destinations += m.type == "destination";
      // The far end of the marker counts, not just where it begins: one at 350 with length 30
      // needs a line of at least 380.
      EXPECT_LE(m.distance + m.length, r.line.Length());
    }
    EXPECT_GE(signs, 2);
    EXPECT_EQ(destinations, 1);
  }
}

// Each case gives the end point that the headings and turns must add up to, so a flipped sign or a
// swapped axis shows up as a wrong coordinate.
TEST(LevelLoaderTest, GeometryFollowsHeadingsAndTurns) {
  struct Case {
    const char* pieces;
    engine::Vec3 end;
    float endHeading;
    float length;
  };
  // Arc length is radius times the angle in radians: 100 * 1.5708 = 157.08. In the fourth case the
  // arc ends at (50, 0, 50) heading 90, which is +x, and 10 m more gives (60, 0, 50) and 78.54 +
  // 10 = 88.54. In the last the arc ends at (10, 0, 10), so the spline's final point, 4 up and 40
  // ahead, lands on (50, 4, 10).
  const Case cases[] = {
      {R"([{"id": "a", "type": "straight", "length": 100}])", {0, 0, 100}, 0, 100},
      // Positive angles turn right (towards +x when heading along +z).
      {R"([{"id": "a", "type": "arc", "radius": 100, "angle": 90}])", {100, 0, 100}, 90, 157.08f},
      {R"([{"id": "a", "type": "arc", "radius": 100, "angle": -90}])", {-100, 0, 100}, -90, 157.08f},
      {R"([{"id": "a", "type": "arc", "radius": 50, "angle": 90},
           {"id": "b", "type": "straight", "length": 10}])", {60, 0, 50}, 90, 88.54f},
      // Spline points are in the piece's own frame and the piece ends on the last one.
      {R"([{"id": "a", "type": "arc", "radius": 10, "angle": 90},
           {"id": "b", "type": "spline", "points": [[0, 2, 20], [0, 4, 40]]}])",
       {50, 4, 10}, 90, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieces);
    LevelLoadResult r = ParseLevel(Line(c.pieces), "t.json");
    ASSERT_TRUE(r.ok) << r.error;
    ExpectNear(r.line.pieces.back().path.back(), c.end, 0.05f);
    EXPECT_NEAR(r.line.pieces.back().endHeading, c.endHeading, 0.01f);
    // A length of -1 marks a case whose length is not checked, as for the spline, whose curve has
    // no simple figure to compare with.
    if (c.length > 0) {
      EXPECT_NEAR(r.line.Length(), c.length, 0.05f);
    }
  }
}

// "at" is measured along the piece and not along a chord, which only the marker on the arc can
// show: 78.54 is half of the arc's 157.08 m.
TEST(LevelLoaderTest, MarkerIsPlacedAlongItsPiece) {
  LevelLoadResult r = ParseLevel(
      Line(R"([{"id": "a", "type": "straight", "length": 100},
               {"id": "b", "type": "arc", "radius": 100, "angle": 90}])",
           R"([{"id": "m1", "type": "speedLimit", "piece": "a", "at": 40, "speedLimit": 50},
               {"id": "m2", "type": "speedLimit", "piece": "b", "at": 78.54, "speedLimit": 70}])"),
      "t.json");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.line.markers.size(), 2u);
  ExpectNear(r.line.markers[0].position, {0, 0, 40});
  // Piece "a" starts the line, so the distance along the line equals "at" here.
  EXPECT_FLOAT_EQ(r.line.markers[0].distance, 40);
  EXPECT_EQ(r.line.markers[0].speedLimit, 50);
  // Half-way round a right-hand quarter circle of radius 100 that starts at (0, 0, 100).
  float h = 100 * std::sqrt(0.5f);
  // The circle's centre is (100, 0, 100) and h is about 70.71, so the marker belongs near (29.29,
  // 0, 170.71), facing 45 degrees, half of the full turn. Position and heading get more slack here
  // than on the straight.
  ExpectNear(r.line.markers[1].position, {100 - h, 0, 100 + h}, 0.1f);
  EXPECT_NEAR(r.line.markers[1].heading, 45, 2);
}

// The first fault found is the one reported. The short cases depend on that order: an object with
// only a level complains about the missing format and not about the missing start or pieces, so
// reordering the loader's checks can change these messages.
TEST(LevelLoaderTest, BadFieldsAreNamedByFileAndJsonPath) {
  struct Case {
    std::string text;
    const char* error;
  };
  // This piece is 10 m long with the id "a", and several cases lean on that. A marker at 11 falls
  // off its end, and a marker also called "a" is refused because pieces and markers share one set
  // of ids.
  const std::string straight = R"({"id": "a", "type": "straight", "length": 10})";
  // The last case shows that markers out of order are an error and are not sorted: 8 followed by 2
  // on the same piece is refused, and the path names the later entry.
  const Case cases[] = {
      {"{ nope", "bad.json: not valid JSON"},
      {"[]", "bad.json: /: must be an object"},
      {R"({"level": 1})", "bad.json: /format: missing"},
      {R"({"format": 2, "level": 1})", "bad.json: /format: format 2 is not known"},
      {R"({"format": 1, "level": "one"})", "bad.json: /level: must be a whole number"},
      {R"({"format": 1, "level": 1, "start": {"position": [0, 0], "heading": 0}})",
       "bad.json: /start/position: must be [x, y, z]"},
      {R"({"format": 1, "level": 1, "start": {"position": [0, 0, 0]}})",
       "bad.json: /start/heading: missing"},
      {Line("[]"), "bad.json: /pieces: must be a list of at least one piece"},
      {Line("[" + straight + R"(, {"id": "b", "type": "arc", "radius": -5, "angle": 10}])"),
       "bad.json: /pieces/1/radius: must be above 0"},
      {Line("[" + straight + R"(, {"id": "b", "type": "arc", "radius": 5, "angle": 0}])"),
       "bad.json: /pieces/1/angle:"},
      {Line(R"([{"id": "a", "type": "ramp", "length": 1}])"), "bad.json: /pieces/0/type:"},
      {Line(R"([{"id": "a", "type": "straight", "length": "long"}])"),
       "bad.json: /pieces/0/length: must be a number"},
      {Line("[" + straight + "," + straight + "]"), "bad.json: /pieces/1/id: \"a\" is used twice"},
      {Line(R"([{"id": "s", "type": "spline", "points": [[0, 0, 5], [0, 0, 5]]}])"),
       "bad.json: /pieces/0/points/1: repeats the point before it"},
      {Line(R"([{"id": "s", "type": "spline", "points": [[0, 0, 5], [0, "x", 9]]}])"),
       "bad.json: /pieces/0/points/1/1: must be a number"},
      {Line("[" + straight + "]", R"([{"id": "m", "type": "speedLimit", "piece": "z", "at": 1,
                                       "speedLimit": 40}])"),
       "bad.json: /markers/0/piece: no piece \"z\""},
      {Line("[" + straight + "]", R"([{"id": "m", "type": "speedLimit", "piece": "a", "at": 11,
                                       "speedLimit": 40}])"),
       "bad.json: /markers/0/at: must be within the piece"},
      {Line("[" + straight + "]", R"([{"id": "m", "type": "speedLimit", "piece": "a", "at": 1,
                                       "speedLimit": 0}])"),
       "bad.json: /markers/0/speedLimit: must be above 0"},
      {Line("[" + straight + "]", R"([{"id": "m", "type": "signal", "piece": "a", "at": 1}])"),
       "bad.json: /markers/0/type:"},
      {Line("[" + straight + "]", R"([{"id": "a", "type": "speedLimit", "piece": "a", "at": 1,
                                       "speedLimit": 40}])"),
       "bad.json: /markers/0/id: \"a\" is used twice"},
      {Line("[" + straight + "]",
            R"([{"id": "m1", "type": "speedLimit", "piece": "a", "at": 8, "speedLimit": 40},
                {"id": "m2", "type": "speedLimit", "piece": "a", "at": 2, "speedLimit": 60}])"),
       "bad.json: /markers/1: comes before the marker listed ahead of it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LevelLoadResult r = ParseLevel(c.text, "bad.json");
    EXPECT_FALSE(r.ok);
    // Matches only at the start of the message, so a case may end at the JSON path and leave the
    // wording after it free.
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    EXPECT_TRUE(r.line.pieces.empty());
  }
}

// Covers values that are valid JSON and of the right type but far too large, and pins the limits
// by going just past them or far beyond.
TEST(LevelLoaderTest, AbsurdNumbersAreRefusedByFileAndJsonPath) {
  struct Case {
    std::string text;
    const char* error;
  };
  const std::string straight = R"({"id": "a", "type": "straight", "length": 10})";
  std::string manyPoints = "[";
  // Builds 10001 points, one more than allowed. They lie 1 m apart, so none repeats the one before
  // it and the total stays well under the limit on the line's length, leaving the count as the
  // only fault.
  for (int i = 1; i <= 10001; ++i) manyPoints += (i > 1 ? ",[0,0," : "[0,0,") + std::to_string(i) + "]";
  manyPoints += "]";
  std::string farAway = "[";
  // Eleven straights of 10000 m each. The first ten reach exactly 100000 m, which is still
  // allowed, so the error must name index 10, the eleventh.
  for (int i = 0; i < 11; ++i)
    farAway += (i ? "," : "") + std::string(R"({"id": "p)") + std::to_string(i) +
               R"(", "type": "straight", "length": 10000})";
  farAway += "]";
  // The whole number 2000000000 still fits a 32-bit int, whose largest value is 2147483647, so
  // those two cases test the range check itself and not a failed conversion.
  const Case cases[] = {
      // 1e300 is a finite double but no float: it used to load as an infinite length.
      {Line(R"([{"id": "a", "type": "straight", "length": 1e300}])"),
       "bad.json: /pieces/0/length: 1e+300 is beyond the sane range"},
      // A literal beyond double range is refused by the JSON reader itself.
      {Line(R"([{"id": "a", "type": "straight", "length": 1e999}])"), "bad.json: not valid JSON"},
      {Line(R"([{"id": "a", "type": "arc", "radius": 1e7, "angle": 10}])"),
       "bad.json: /pieces/0/radius: 1e+07 is beyond the sane range"},
      {Line(R"([{"id": "s", "type": "spline", "points": [[0, 0, 5], [0, -3e38, 9]]}])"),
       "bad.json: /pieces/0/points/1/1: -3e+38 is beyond the sane range"},
      {Line(R"([{"id": "s", "type": "spline", "points": )" + manyPoints + "}]"),
       "bad.json: /pieces/0/points: has more than 10000 points"},
      {Line(farAway), "bad.json: /pieces/10: takes the line beyond 100000 m"},
      {R"({"format": 1, "level": 4, "start": {"position": [1e6, 0, 0], "heading": 0}})",
       "bad.json: /start/position/0: 1e+06 is beyond the sane range"},
      {R"({"format": 1, "level": 4, "start": {"position": [0, 0, 0], "heading": 1e30}})",
       "bad.json: /start/heading: 1e+30 is beyond the sane range"},
      {R"({"format": 1, "level": 2000000000})", "bad.json: /level: must be from 0 to 999"},
      {Line("[" + straight + "]", R"([{"id": "m", "type": "speedLimit", "piece": "a", "at": 1,
                                       "speedLimit": 2000000000}])"),
       "bad.json: /markers/0/speedLimit: must be at most 1000 km/h"},
  };
  for (const Case& c : cases) {
    // The text with 10001 points runs to over 100,000 characters, so the trace is cut to keep a
    // failure readable.
    SCOPED_TRACE(c.text.substr(0, 200));
    LevelLoadResult r = ParseLevel(c.text, "bad.json");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    EXPECT_TRUE(r.line.pieces.empty());
  }
  // The largest sane values still load.
  LevelLoadResult big =
      ParseLevel(Line(R"([{"id": "a", "type": "straight", "length": 99999}])"), "big.json");
  // One straight of 99999 m sits just under the 100000 m limit, which proves that the limits do
  // not refuse a line that is merely long.
  EXPECT_TRUE(big.ok) << big.error;
}

// Takes the value of "ghosts" as raw JSON of any type, which lets a case pass a list where an
// object is needed. The rest of the level is sound, so an error can only come from the ghosts.
std::string WithGhosts(const std::string& ghosts) {
  return R"({"format": 1, "level": 4, "start": {"position": [0, 0, 0], "heading": 0},
             "pieces": [{"id": "a", "type": "straight", "length": 10}], "ghosts": )" + ghosts + "}";
}

TEST(LevelLoaderTest, GhostTuningKeepsTheDefaultsForWhatItLeavesOut) {
  LevelLoadResult plain = ParseLevel(Line(R"([{"id": "a", "type": "straight", "length": 10}])"), "t.json");
  ASSERT_TRUE(plain.ok) << plain.error;
  // The expected values are read from a fresh SpawnTuning and not written out, so changing the
  // defaults does not break this comparison.
  SpawnTuning defaults;
  EXPECT_EQ(plain.line.ghosts.period, defaults.period);
  EXPECT_EQ(plain.line.ghosts.reduceHealthBy, defaults.reduceHealthBy);

  LevelLoadResult r = ParseLevel(
      WithGhosts(R"({"period": 3.5, "min": [-9, 0, 60], "max": [9, 0, 95], "exciteDistance": 15,
                     "reduceHealthBy": 7})"),
      "t.json");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FLOAT_EQ(r.line.ghosts.period, 3.5f);
  ExpectNear(r.line.ghosts.min, {-9, 0, 60});
  ExpectNear(r.line.ghosts.max, {9, 0, 95});
  // smellDistance is the one field left out of the JSON above, so it must keep its default while
  // its neighbours change.
  EXPECT_FLOAT_EQ(r.line.ghosts.smellDistance, defaults.smellDistance);
  EXPECT_FLOAT_EQ(r.line.ghosts.exciteDistance, 15);
  EXPECT_FLOAT_EQ(r.line.ghosts.reduceHealthBy, 7);
}

// The limits are checked after the given fields are merged with the defaults, so an error can name
// a field the file never mentions.
TEST(LevelLoaderTest, GhostTuningThatBreaksTheSpawnerIsNamed) {
  struct Case {
    std::string ghosts;
    const char* error;
  };
  // Two cases rest on the defaults in SpawnTuning. Giving only "min" is refused at "max" because
  // the default max lies below it on some axis, and a smellDistance of 8 is refused because the
  // default exciteDistance is larger. Changing those defaults may mean changing these cases.
  const Case cases[] = {
      {R"([3])", "bad.json: /ghosts: must be an object"},
      {R"({"period": 0})", "bad.json: /ghosts/period: must be from 1 to 600 seconds"},
      {R"({"period": "often"})", "bad.json: /ghosts/period: must be a number"},
      {R"({"min": [0, 0]})", "bad.json: /ghosts/min: must be [x, y, z]"},
      {R"({"min": [-7, 0, 120]})", "bad.json: /ghosts/max: must not lie below \"min\""},
      {R"({"min": [-7, 0, -40], "max": [7, 0, -10]})", "bad.json: /ghosts/max/2: must be ahead of the train"},
      {R"({"smellDistance": 8})", "bad.json: /ghosts/exciteDistance: must not be beyond \"smellDistance\""},
      {R"({"exciteDistance": -1})", "bad.json: /ghosts/exciteDistance: must be above 0"},
      {R"({"reduceHealthBy": 0})", "bad.json: /ghosts/reduceHealthBy: must be above 0 and at most 100"},
      {R"({"reduceHealthBy": 101})", "bad.json: /ghosts/reduceHealthBy: must be above 0 and at most 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ghosts);
    LevelLoadResult r = ParseLevel(WithGhosts(c.ghosts), "bad.json");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
  }
}

// The station ends at 20 + 40 = 60, so the help point at 90 lies beyond it, as the line check
// requires.
TEST(LevelLoaderTest, HelpPointKeepsItsNote) {
  LevelLoadResult r = ParseLevel(
      Line(R"([{"id": "a", "type": "straight", "length": 100}])",
           R"([{"id": "d", "type": "destination", "piece": "a", "at": 20, "length": 40},
               {"id": "h", "type": "helpPoint", "piece": "a", "at": 90, "text": "Overran the station"}])"),
      "t.json");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.line.markers.size(), 2u);
  EXPECT_EQ(r.line.markers[1].type, "helpPoint");
  EXPECT_EQ(r.line.markers[1].text, "Overran the station");
  ExpectNear(r.line.markers[1].position, {0, 0, 90});
  LevelLoadResult bad = ParseLevel(
      Line(R"([{"id": "a", "type": "straight", "length": 100}])",
           R"([{"id": "h", "type": "helpPoint", "piece": "a", "at": 90, "text": 5}])"),
      "bad.json");
  // The whole message is compared here: a note of the wrong type is an error and is not turned
  // into text or dropped.
  EXPECT_EQ(bad.error, "bad.json: /markers/0/text: must be a string");
}

// The path is repeated in the error just as it was passed in, and a file that cannot be opened is
// an ordinary failed result with ok false, like a bad field.
TEST(LevelLoaderTest, MissingFileIsNamed) {
  LevelLoadResult r = LoadLevelFile("/nonexistent/level99.json");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "/nonexistent/level99.json: cannot be read");
}

}  // namespace
