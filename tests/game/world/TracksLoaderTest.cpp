// The track loader: pieces start bare, get their meshes back strictly in order one per wait and
// are rebuilt as they do; disabling strips them again for good.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/TracksLoader.h"
#include "tests/game/level/LevelFixture.h"

namespace {

using namespace leveltest;
using game::TracksLoader;

struct TracksLoaderTest : ::testing::Test {
  std::unique_ptr<Store> store = Store::OpenInMemory();
  std::unique_ptr<Engine> eng;
  std::vector<track::TrackPiece*> pieces;
  Object* root = nullptr;
  TracksLoader* loader = nullptr;

  void SetUp() override {
    Prefs::SetCurrent(store.get());
    eng = std::make_unique<Engine>();
    eng->AddSystem(std::make_unique<track::TrackSystem>());
  }
  void TearDown() override {
    eng.reset();
    Prefs::SetCurrent(nullptr);
  }

  // A line of n pieces under a root; `bare` pieces have no tie mesh at preparation.
  void BuildLine(int n, std::vector<int> bare = {}) {
    ClearLog();
    eng->BeginBatch();
    root = eng->CreateObject("LevelRoot");
    track::TrackPiece* prev = nullptr;
    for (int i = 0; i < n; ++i) {
      auto* p = eng->CreateObject("piece" + std::to_string(i), root)->AddComponent<track::TrackPiece>();
      p->length = 20;
      p->railMesh = track::TrackPiece::DefaultRailMesh();
      p->tieMesh = track::TrackPiece::DefaultTieMesh();
      for (int b : bare)
        if (b == i) p->tieMesh = nullptr;
      if (prev) p->AttachAfter(prev);
      prev = p;
      pieces.push_back(p);
    }
    loader = root->AddComponent<TracksLoader>();
    loader->GetTracksMesh(root);
    eng->EndBatch();
  }
  bool Dressed(const track::TrackPiece* p) const {
    return p->railMesh && p->tieMesh && !p->generatedRails->positions.empty() && !p->generatedTies->positions.empty();
  }
  int DressedCount() const {
    int k = 0;
    for (auto* p : pieces) k += Dressed(p) ? 1 : 0;
    return k;
  }
};

TEST_F(TracksLoaderTest, PreparationListsEveryPieceAndTheMeshesOfThoseWithBoth) {
  BuildLine(4, {2});
  EXPECT_EQ(loader->allTracks.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(loader->allTracks[i].Get(), pieces[i]);
  // The piece without a tie mesh has no entry, so later entries shift up.
  EXPECT_EQ(loader->currentCointainer.size(), 3u);
}

TEST_F(TracksLoaderTest, PiecesStartBareAndAreRebuiltInOrderOnePerWait) {
  BuildLine(5);
  // Enabling stripped them before anything was drawn.
  for (auto* p : pieces) {
    EXPECT_EQ(p->railMesh, nullptr);
    EXPECT_EQ(p->tieMesh, nullptr);
  }
  std::vector<int> frameDressed(pieces.size(), -1);
  for (int frame = 0; frame < 12; ++frame) {
    eng->Step(0.02);
    for (size_t i = 0; i < pieces.size(); ++i)
      if (frameDressed[i] < 0 && Dressed(pieces[i])) frameDressed[i] = frame;
    // Never more than one piece ahead of the frames that have run.
    EXPECT_LE(DressedCount(), frame + 1);
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    ASSERT_GE(frameDressed[i], 0) << "piece " << i << " never rebuilt";
    EXPECT_FALSE(pieces[i]->needsRebuild);
    if (i > 0) {
      EXPECT_EQ(frameDressed[i], frameDressed[i - 1] + 1) << "piece " << i;
    }
  }
  EXPECT_EQ(loader->Loaded(), pieces.size());
}

TEST_F(TracksLoaderTest, DisablingStripsEveryPieceAndNothingGivesTheMeshesBack) {
  BuildLine(6);
  for (int i = 0; i < 3; ++i) eng->Step(0.02);
  ASSERT_GT(DressedCount(), 0);
  ASSERT_LT(DressedCount(), 6);
  root->SetActive(false);
  for (auto* p : pieces) {
    EXPECT_EQ(p->railMesh, nullptr);
    EXPECT_EQ(p->tieMesh, nullptr);
  }
  for (int i = 0; i < 20; ++i) eng->Step(0.02);
  for (auto* p : pieces) {
    EXPECT_EQ(p->railMesh, nullptr);
    EXPECT_EQ(p->tieMesh, nullptr);
  }
}

// A line prepared with a piece lacking a mesh has a shorter list than pieces: the loader must not
// read past it; the pieces without an entry stay bare and the rest load.
TEST_F(TracksLoaderTest, AShortMeshListLeavesTheLastPiecesBareInsteadOfReadingPastIt) {
  BuildLine(4, {1});
  for (int i = 0; i < 10; ++i) eng->Step(0.02);
  EXPECT_TRUE(Dressed(pieces[0]));
  EXPECT_TRUE(Dressed(pieces[1]));  // got what was prepared for piece 2
  EXPECT_TRUE(Dressed(pieces[2]));
  EXPECT_EQ(pieces[3]->railMesh, nullptr);
  EXPECT_EQ(loader->Loaded(), 3u);
  EXPECT_TRUE(LogContains("TRACKS: [LevelRoot] 4 pieces but meshes for 3"));
}

// A line that nothing draws carries no meshes at all: there is nothing to give back and
// nothing to report.
TEST_F(TracksLoaderTest, ALineWithoutAnyMeshesStaysBareAndSaysNothing) {
  BuildLine(3, {0, 1, 2});
  for (int i = 0; i < 10; ++i) eng->Step(0.02);
  EXPECT_EQ(DressedCount(), 0);
  EXPECT_EQ(loader->Loaded(), 0u);
  EXPECT_FALSE(LogContains("TRACKS:"));
}

}  // namespace
