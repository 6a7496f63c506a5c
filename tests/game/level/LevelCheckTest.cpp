// The loader looks at a line as a whole: a file whose fields are each fine but whose line cannot
// be driven (a piece that folds or does not carry on, a junction with no room for its crash
// point, a station past the buffer) is refused with the file and the JSON path that break it.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Content.h"
#include "content/levels/LevelCheck.h"
#include "content/levels/LevelLoader.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/level/ConnecterHandler.h"
#include "game/state/GameData.h"
#include "packages/track/TrackSystem.h"

namespace content {
// Declared by hand, so the signature has to match the definition in namespace content or the test
// will not link. The scene test calls it before it asks the engine for "InGame".
void RegisterInGame();
}

using namespace content;

namespace {

// Both arguments are pasted in as raw JSON, so each must be a whole array. The start is at the
// origin with heading 0, which runs along +z, so expected positions can be read straight off the
// piece lengths.
std::string Line(const std::string& pieces, const std::string& markers = "[]") {
  return R"({"format": 1, "level": 7, "start": {"position": [0, 0, 0], "heading": 0},
             "pieces": )" + pieces + R"(, "markers": )" + markers + "}";
}

// Makes a 400 m line along +z with its joint at 200 m. A marker on "b" therefore stands at 200
// plus its "at": 165 on "b" is 365 m along the line.
const std::string kTwoStraights = R"([{"id": "a", "type": "straight", "length": 200},
                                      {"id": "b", "type": "straight", "length": 200}])";

// The direction is fixed at 1, so the dead end leaves on the same side in each case and the shape
// of the line ahead decides whether it clears. An empty spur leaves the key out altogether, which
// is how a case gets the loader's default dead end.
std::string Junction(const std::string& id, const std::string& piece, float at, float length,
                     const std::string& spur = "") {
  return R"({"id": ")" + id + R"(", "type": "junction", "piece": ")" + piece + R"(", "at": )" +
         std::to_string(at) + R"(, "length": )" + std::to_string(length) + R"(, "direction": 1)" +
         (spur.empty() ? "" : R"(, "spur": )" + spur) + "}";
}

// The cases go in as JSON text through ParseLevel rather than straight to CheckLevelLine, which
// also proves that the loader runs the check and passes its message on.
TEST(LevelCheckTest, BrokenLinesAreRefusedByFileAndJsonPath) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // The distances in the messages come from adding up the line. The overrunning station starts at
  // 200 + 180 = 380 and is 30 long, so it ends at 410, 10 m past 400. The station before the help
  // point ends at 200 + 100 + 60 = 360, and the help point at 365 is refused though it is only 5 m
  // beyond, so a bare overrun is not enough.
  const Case cases[] = {
      {"a spline that doubles back on itself",
       Line(R"([{"id": "a", "type": "straight", "length": 50},
                {"id": "s", "type": "spline", "points": [[0, 0, 20], [0, 0, 5]]}])"),
       "bad.json: /pieces/1: turns 180 degrees at once"},
      {"a spline that ends climbing steeply onto a level straight",
       Line(R"([{"id": "s", "type": "spline", "points": [[0, 0, 10], [0, 10, 20]]},
                {"id": "b", "type": "straight", "length": 50}])"),
       "bad.json: /pieces/1: does not carry on the way /pieces/0 arrives"},
      {"a junction at the line's end has nothing to switch to",
       Line(R"([{"id": "a", "type": "straight", "length": 100}])", "[" + Junction("j", "a", 60, 40) + "]"),
       "bad.json: /markers/0/piece: the junction stands at the line's end"},
      {"two junctions share one piece end and one crash point",
       Line(kTwoStraights, "[" + Junction("j1", "a", 150, 50) + "," + Junction("j2", "a", 160, 40) + "]"),
       "bad.json: /markers/1: a second junction at the end of piece \"a\""},
      {"a dead end so shallow its crash point stands on the line ahead",
       Line(kTwoStraights,
            "[" + Junction("j", "a", 150, 50, R"({"radius": 20, "angle": 1, "length": 15})") + "]"),
       "bad.json: /markers/0/spur: the dead end's crash point stands 0.2 m from the line"},
      {"the line ahead bends into the dead end's crash point",
       Line(R"([{"id": "a", "type": "straight", "length": 200},
                {"id": "b", "type": "arc", "radius": 120, "angle": -40}])",
            "[" + Junction("j", "a", 150, 50, R"({"radius": 120, "angle": 10, "length": 30})") + "]"),
       "bad.json: /markers/0/spur: the dead end's crash point stands"},
      {"a station that runs past the buffer stop",
       Line(kTwoStraights, R"([{"id": "d", "type": "destination", "piece": "b", "at": 180, "length": 30}])"),
       "bad.json: /markers/0/length: the station runs 10.0 m past the line's end at 400.0 m"},
      {"a station beyond the line's end",
       Line(kTwoStraights, R"([{"id": "d", "type": "destination", "piece": "b", "at": 230, "length": 30}])"),
       "bad.json: /markers/0/at: must be within the piece"},
      {"a station on a piece that is not on the line",
       Line(kTwoStraights, R"([{"id": "d", "type": "destination", "piece": "c", "at": 20, "length": 30}])"),
       "bad.json: /markers/0/piece: no piece \"c\""},
      {"a help point inside the station, where a train stopping late would crash",
       Line(kTwoStraights, R"([{"id": "d", "type": "destination", "piece": "b", "at": 100, "length": 60},
                               {"id": "h", "type": "helpPoint", "piece": "b", "at": 165}])"),
       "bad.json: /markers/1/at: the help point stands 365.0 m along the line, but the station \"d\" runs "
       "to 360.0 m"},
      {"a help point ahead of the station",
       Line(kTwoStraights, R"([{"id": "h", "type": "helpPoint", "piece": "a", "at": 50},
                               {"id": "d", "type": "destination", "piece": "b", "at": 100, "length": 60}])"),
       "bad.json: /markers/0/at: the help point stands 50.0 m along the line"},
      {"a crossing woken only after the train has passed it",
       Line(kTwoStraights, R"([{"id": "x", "type": "crossing", "piece": "a", "at": 50},
                               {"id": "g", "type": "trigger", "piece": "a", "at": 80, "kind": "Gate",
                                "target": "x"}])"),
       "bad.json: /markers/1/at: the trigger point comes after its crossing \"x\""},
      {"a crossing that nothing wakes",
       Line(kTwoStraights, R"([{"id": "x", "type": "crossing", "piece": "b", "at": 50}])"),
       "bad.json: /markers/0: no trigger point ahead of the crossing wakes it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelLoadResult r = ParseLevel(c.text, "bad.json");
    EXPECT_FALSE(r.ok);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. It
    // lets a case stop before a measured figure, as the one with the bending line ahead does,
    // while the file and JSON path must still match exactly.
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    // A refused level must come back with no pieces, so a caller never receives half a line along
    // with the error.
    EXPECT_TRUE(r.line.pieces.empty());
  }
}

// The counterpart of the refusals above: it fails if the check grows too strict.
TEST(LevelCheckTest, SoundLinesPass) {
  struct Case {
    const char* what;
    std::string text;
  };
  // In the first case the markers stand at 210 (trigger), 260 (crossing), 350 to 380 (station) and
  // 390 (help point), all inside the 400 m line. The second differs from its refused twin only in
  // the sign of the arc's angle, 40 here and -40 there. The circle returns to the origin after two
  // half turns, so a line may run over its own start.
  const Case cases[] = {
      {"a junction with the default dead end, a crossing woken ahead of it, a station and a help point past it",
       Line(kTwoStraights, "[" + Junction("j", "a", 150, 50) + R"(,
            {"id": "g", "type": "trigger", "piece": "b", "at": 10, "kind": "Gate", "target": "x"},
            {"id": "x", "type": "crossing", "piece": "b", "at": 60},
            {"id": "d", "type": "destination", "piece": "b", "at": 150, "length": 30},
            {"id": "h", "type": "helpPoint", "piece": "b", "at": 190, "text": "Overran the station"}])")},
      // The crash point of a dead end turning right stands clear when the line ahead bends left.
      {"a junction whose line ahead bends away from the dead end",
       Line(R"([{"id": "a", "type": "straight", "length": 200},
                {"id": "b", "type": "arc", "radius": 120, "angle": 40}])",
            "[" + Junction("j", "a", 150, 50, R"({"radius": 120, "angle": 10, "length": 30})") + "]")},
      {"a spline that climbs gently onto a level straight",
       Line(R"([{"id": "s", "type": "spline", "points": [[4, 0, 50], [6, 1, 100]]},
                {"id": "b", "type": "straight", "length": 50}])")},
      {"a full circle of arcs back past the start",
       Line(R"([{"id": "a", "type": "arc", "radius": 100, "angle": 180},
                {"id": "b", "type": "arc", "radius": 100, "angle": 180},
                {"id": "c", "type": "straight", "length": 50}])")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelLoadResult r = ParseLevel(c.text, "good.json");
    EXPECT_TRUE(r.ok) << r.error;
  }
}

// The loader builds pieces head to tail, so a gap can only come from geometry worked out wrong;
// the check still measures the joints rather than trusting that.
TEST(LevelCheckTest, PiecesThatDoNotMeetAreNamed) {
  // No JSON text can describe a gap between pieces, so the test parses a sound line, damages the
  // result by hand and calls CheckLevelLine directly.
  LevelLoadResult r = ParseLevel(Line(kTwoStraights), "t.json");
  ASSERT_TRUE(r.ok) << r.error;
  // An empty string means the line is sound. Asserting that first ties each later message to the
  // one change made before it.
  ASSERT_EQ(CheckLevelLine(r.line, "t.json"), "");
  // Each fault gets its own copy of the sound line, so the faults cannot mask one another.
  LevelLine moved = r.line;
  // The whole path shifts, not just its first point, so the piece keeps its shape and heading and
  // only the joint opens, by 0.50 m.
  for (auto& p : moved.pieces[1].path) p.x += 0.5f;
  EXPECT_EQ(CheckLevelLine(moved, "t.json"), "t.json: /pieces/1: starts 0.50 m away from the end of /pieces/0");
  LevelLine turned = r.line;
  // Only the stored heading changes; the points still run along +z. Piece "a" arrives at heading
  // 0, so the joint is 12.0 degrees off although the ends touch.
  turned.pieces[1].startHeading = 12;
  EXPECT_EQ(CheckLevelLine(turned, "t.json").rfind("t.json: /pieces/1: starts 12.0 degrees off", 0), 0u);
  LevelLine offStart = r.line;
  // The pieces stay put and the declared start moves 3 m behind the first point, which shows that
  // the first piece is measured against startPosition.
  offStart.startPosition = {0, 0, -3};
  EXPECT_EQ(CheckLevelLine(offStart, "t.json"), "t.json: /pieces/0: starts 3.00 m away from the line's start");
}

// The check measures the crash point where the level scene really puts it, so a clearance it
// passes is the clearance the player's train gets.
TEST(LevelCheckTest, CrashPointsStandWhereTheSceneLaysThem) {
  // Prefs is handed a raw pointer, so the store is created first, outlives each level's engine and
  // is unhooked at the end before it is destroyed.
  std::unique_ptr<engine::Store> store = engine::Store::OpenInMemory();
  engine::Prefs::SetCurrent(store.get());
  int junctions = 0;
  for (int level = 0; level <= 20; ++level) {
    LevelLoadResult r = LoadLevelFile(LevelFilePath(level));
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<const MarkerDef*> here;
    // These pointers reach into r.line.markers, so r must stay unchanged until the comparisons for
    // this level are done.
    for (const MarkerDef& m : r.line.markers)
      if (m.type == "junction") here.push_back(&m);
    if (here.empty()) continue;
    SCOPED_TRACE(level);
    // The level is chosen before the scene is registered and loaded, because the lookup below
    // expects that level's objects in it.
    game::GameData::SetLevel(level);
    RegisterInGame();
    auto eng = std::make_unique<engine::Engine>();
    InstallSystems(*eng, true);
    // The two systems are added only if InstallSystems has not already done so, which avoids a
    // second copy of either.
    if (!eng->GetSystem<engine::PhysicsWorld>()) eng->AddSystem(std::make_unique<engine::PhysicsWorld>());
    if (!eng->GetSystem<track::TrackSystem>()) eng->AddSystem(std::make_unique<track::TrackSystem>());
    ASSERT_TRUE(eng->LoadSceneNow("InGame"));
    for (const MarkerDef* m : here) {
      SCOPED_TRACE(m->id);
      const PieceDef* piece = nullptr;
      for (const PieceDef& p : r.line.pieces)
        if (p.id == m->piece) piece = &p;
      ASSERT_NE(piece, nullptr);
      // The level number is padded to two digits, so level 3 is looked up under
      // "Levels/Level03/Markers/" followed by the marker's id. Renaming these objects in the scene
      // breaks the test.
      engine::Object* zone = eng->ActiveScene().FindByPath(fmt::format("Levels/Level{:02d}/Markers/{}", level, m->id));
      ASSERT_NE(zone, nullptr);
      auto* j = zone->GetComponent<game::ConnecterHandler>();
      ASSERT_NE(j, nullptr);
      ASSERT_NE(j->crashObj.Get(), nullptr);
      // Compares two independent results: where the scene put the crash object, and where
      // JunctionCrashPoint works it out from the marker and its piece. The distance is taken in
      // three dimensions, so a wrong height counts as well.
      EXPECT_LT(engine::Distance(j->crashObj->Position(), JunctionCrashPoint(*m, *piece)), 0.5f);
      ++junctions;
    }
  }
  // Without this the test would pass without comparing anything if no shipped level had a
  // junction.
  EXPECT_GT(junctions, 0);
  engine::Prefs::SetCurrent(nullptr);
}

}  // namespace
