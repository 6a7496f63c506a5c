// The track sandbox scene end to end: the train rides the whole line, the three volumes beside
// it log both carts passing in order, and the train stops at the buffer stop.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackSystem.h"

namespace {

using namespace engine;

TEST(TrackSandboxTest, HeadlessRunLogsEveryVolumeInOrderAndStopsAtTheEnd) {
  Engine eng;
  eng.AddSystem(std::make_unique<PhysicsWorld>());
  eng.AddSystem(std::make_unique<track::TrackSystem>());
  content::RegisterTrackSandbox();
  ClearLog();
  ASSERT_TRUE(eng.LoadSceneNow("TrackSandbox"));
  for (int i = 0; i < 60 * 30; ++i) eng.Step(1.0 / 60);
  std::vector<std::string> triggers;
  for (auto& l : LogLines())
    if (l.rfind("TRIGGER: ", 0) == 0) triggers.push_back(l);
  std::vector<std::string> expected;
  for (const char* v : {"Signal", "Bridge", "Station"})
    for (int cart = 0; cart < 2; ++cart) {
      expected.push_back(std::string("TRIGGER: enter ") + v);
      expected.push_back(std::string("TRIGGER: exit ") + v);
    }
  EXPECT_EQ(triggers, expected);
  auto* loco = eng.Find("Loco")->GetComponent<track::Cart>();
  ASSERT_NE(loco->CurrentTrack(), nullptr);
  EXPECT_EQ(loco->CurrentTrack()->gameObject->name, "BufferStop");
  EXPECT_FLOAT_EQ(loco->DistanceOnTrack(), loco->CurrentTrack()->Length());
  EXPECT_FLOAT_EQ(loco->Speed(), 0.0f);
  auto* wagon = eng.Find("Wagon")->GetComponent<track::Cart>();
  EXPECT_EQ(wagon->CurrentTrack(), loco->CurrentTrack());
  EXPECT_NEAR(loco->DistanceOnTrack() - wagon->DistanceOnTrack(), 10.0f, 1e-3f);
  // Rails and ties were generated on the first frame.
  for (const char* name : {"Line/Straight", "Line/Arc", "Line/Spline", "Line/BufferStop"}) {
    auto* piece = eng.Find(name)->GetComponent<track::TrackPiece>();
    EXPECT_GT(piece->generatedRails->VertexCount(), 0u) << name;
    EXPECT_GT(piece->generatedTies->VertexCount(), 0u) << name;
  }
}

}  // namespace
