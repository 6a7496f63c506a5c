// The program's own scenes under test: a private in-memory store, an engine with the systems a
// run installs, one scene loaded, and frames stepped at a fixed time.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"

namespace scenetest {

struct SceneFixture : ::testing::Test {
  std::unique_ptr<engine::Store> store = engine::Store::OpenInMemory();
  std::unique_ptr<engine::Engine> eng;

  void SetUp() override { engine::Prefs::SetCurrent(store.get()); }
  void TearDown() override {
    eng.reset();
    engine::Prefs::SetCurrent(nullptr);
  }

  // A fresh headless engine on `scene`, after `registerScenes` has made it known; the store
  // keeps what the test wrote into it beforehand.
  bool LoadScene(const std::string& scene, void (*registerScenes)() = content::RegisterAll) {
    registerScenes();
    eng = std::make_unique<engine::Engine>();
    content::InstallSystems(*eng, true);
    return eng->LoadSceneNow(scene);
  }
  void Run(double seconds, double dt = 1.0 / 60) {
    int n = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < n; ++i) eng->Step(dt);
  }
  engine::Object* At(const std::string& path) { return eng->ActiveScene().FindByPath(path); }
};

}  // namespace scenetest
