// What reaches the screen: meshes through the main camera with depth, interface panels and text
// on top, toasts, the help overlay, the screenshot file, and GPU copies that follow their
// meshes' versions and lifetimes.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/Font.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

struct SceneRenderTest : DrawFixture {
  MeshRenderer* MakeBox(const std::string& name, Vec3 position, Color color, Vec3 size = {1, 1, 1}) {
    Object* o = eng.CreateObject(name);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = MeshGen::Box(size);
    r->material.color = color;
    // Flat colour, so checks are about what is where, not about the light.
    r->material.unlit = true;
    r->material.fog = false;
    o->SetPosition(position);
    return r;
  }
  // Solid black behind everything, so what the test draws is all there is.
  Camera* MakeBlackCamera() {
    Camera* c = MakeCamera({0, 0, -5})->GetComponent<Camera>();
    c->clearFlags = CameraClear::SolidColor;
    c->backgroundColor = Color::Black();
    return c;
  }
};

TEST_F(SceneRenderTest, RedBoxAndTextPanelShowWhereTheyAre) {
  MakeCamera({0, 0, -5});
  MakeBox("box", {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1})->material.unlit = false;  // lit, in the sky
  Object* canvas = MakeCanvas();
  Object* panel = MakeRect("panel", canvas, {-400, 220}, {400, 160});
  panel->AddComponent<engine::Image>()->color = {0.08f, 0.08f, 0.1f, 1};
  Object* label = MakeRect("label", panel, {0, 0}, {380, 140});
  auto* text = label->AddComponent<Text>();
  text->text = "Don’t pass the signal";
  text->fontSize = 40;
  text->alignment = TextAnchor::MiddleCenter;
  DrawFrame();

  EXPECT_TRUE(IsRed(At(kWidth / 2, kHeight / 2))) << "the box sits in the middle of the view";
  EXPECT_FALSE(IsRed(At(10, 10))) << "and only there";
  Rect r = RectTransform::Of(panel)->ScreenRect();
  int panelPixels = static_cast<int>(r.width * r.height);
  int dark = Count(r, IsDark), bright = Count(r, IsBright);
  EXPECT_GT(dark, panelPixels / 2) << "the panel covers its rectangle";
  EXPECT_GT(bright, 120) << "white glyphs are drawn on the panel";
  EXPECT_LT(bright, panelPixels / 3) << "the text does not fill the panel";
  Rect outside{r.XMax() + 5, r.y, 60, r.height};
  EXPECT_EQ(Count(outside, IsDark), 0) << "nothing dark beside the panel";

  text->text.clear();
  DrawFrame();
  EXPECT_EQ(Count(r, IsBright), 0) << "an empty text draws nothing";
}

// The game's font atlases give their pixels up once the GPU holds them and build the same
// picture again when the CPU reads it or a new context uploads it.
TEST_F(SceneRenderTest, FontAtlasPixelsAreDroppedAfterUploadAndComeBackTheSame) {
  MakeBlackCamera();
  Object* label = MakeRect("label", MakeCanvas(), {0, 0}, {600, 200});
  auto* text = label->AddComponent<Text>();
  text->text = "Signal ahead";
  text->fontSize = 37;
  Rect r = RectTransform::Of(label)->ScreenRect();
  // The canvas scales the text with the screen.
  int px = static_cast<int>(std::lround(37 * r.width / 600));
  Font* font = Font::Get(false);
  ASSERT_TRUE(font && font->IsLoaded());
  std::shared_ptr<Texture2D> atlas = font->Atlas(px).texture;
  ASSERT_TRUE(atlas && atlas->EnsurePixels());
  std::vector<uint8_t> before = atlas->coverage;

  DrawFrame();
  int bright = Count(r, IsBright);
  EXPECT_GT(bright, 100) << "the text is drawn";
  EXPECT_FALSE(atlas->HasPixels()) << "the CPU copy went once the GPU held it";

  DrawFrame();
  EXPECT_FALSE(atlas->HasPixels()) << "drawing again needs no pixels";
  EXPECT_EQ(Count(r, IsBright), bright);

  ASSERT_TRUE(atlas->EnsurePixels());
  EXPECT_EQ(atlas->coverage, before) << "the rebuilt atlas is the same picture";

  // After painting text on the CPU the copies can be let go by hand, and still come back.
  font->ReleaseAtlasPixels();
  EXPECT_FALSE(atlas->HasPixels());
  ASSERT_TRUE(atlas->EnsurePixels());
  EXPECT_EQ(atlas->coverage, before);
}

TEST_F(SceneRenderTest, NearerMeshHidesFartherOneWhateverTheCreationOrder) {
  MakeBlackCamera();
  MakeBox("near", {0, 0, 0}, {0.1f, 0.1f, 0.9f, 1});
  MakeBox("far", {0, 0, 3}, {0.9f, 0.1f, 0.1f, 1}, {3, 3, 1});
  DrawFrame();
  const uint8_t* mid = At(kWidth / 2, kHeight / 2);
  EXPECT_GT(mid[2], 120);
  EXPECT_LT(mid[0], 70);
  // The bigger far box shows around the near one (near: 35 px either side, far: 62 px).
  EXPECT_TRUE(IsRed(At(kWidth / 2 + 48, kHeight / 2)));
  EXPECT_FALSE(IsRed(At(kWidth / 2 + 80, kHeight / 2)));
  EXPECT_EQ(renderer->LastStats().meshesDrawn, 2);
}

// A lit face of one flat-shaded box has one normal, so it shows one colour, the same as the same
// box lit through its own normals.
TEST_F(SceneRenderTest, FlatShadedFaceIsEvenAndMatchesItsOwnNormals) {
  MakeBlackCamera();
  MeshRenderer* box = MakeBox("box", {0, 0, 0}, {0.8f, 0.6f, 0.3f, 1}, {2, 2, 2});
  box->material.unlit = false;
  auto sample = [&] {
    DrawFrame();
    std::vector<std::array<int, 3>> px;
    for (int dy = -12; dy <= 12; dy += 6)
      for (int dx = -12; dx <= 12; dx += 6) {
        const uint8_t* p = At(kWidth / 2 + dx, kHeight / 2 + dy);
        px.push_back({p[0], p[1], p[2]});
      }
    return px;
  };
  std::vector<std::array<int, 3>> smooth = sample();
  box->material.flatShading = true;
  std::vector<std::array<int, 3>> flat = sample();
  for (size_t i = 0; i < flat.size(); ++i)
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(flat[i][c], flat[0][c], 3) << "pixel " << i << " channel " << c;
      EXPECT_NEAR(flat[i][c], smooth[i][c], 6) << "pixel " << i << " channel " << c;
    }
}

TEST_F(SceneRenderTest, TransparentMeshBlendsOverWhatIsBehindIt) {
  MakeBlackCamera();
  MakeBox("glass", {0, 0, 0}, {1, 1, 1, 0.5f})->material.transparent = true;
  MakeBox("wall", {0, 0, 2}, {1, 0, 0, 1}, {4, 4, 1});
  DrawFrame();
  const uint8_t* p = At(kWidth / 2, kHeight / 2);
  // Half white over red.
  EXPECT_NEAR(p[0], 255, 6);
  EXPECT_NEAR(p[1], 128, 10);
  EXPECT_NEAR(p[2], 128, 10);
}

TEST_F(SceneRenderTest, DisabledRendererAndInactiveObjectAreNotDrawn) {
  MakeBlackCamera();
  MeshRenderer* a = MakeBox("a", {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  DrawFrame();
  ASSERT_TRUE(IsRed(At(kWidth / 2, kHeight / 2)));
  a->SetEnabled(false);
  DrawFrame();
  EXPECT_FALSE(IsRed(At(kWidth / 2, kHeight / 2)));
  a->SetEnabled(true);
  a->gameObject->SetActive(false);
  DrawFrame();
  EXPECT_FALSE(IsRed(At(kWidth / 2, kHeight / 2)));
  EXPECT_EQ(renderer->LastStats().meshesDrawn, 0);
}

TEST_F(SceneRenderTest, HighestDepthFullScreenCameraDecidesTheView) {
  Camera* low = MakeBlackCamera();
  Camera* high = MakeCamera({0, 0, 5}, {0, 180, 0})->GetComponent<Camera>();  // behind the box
  high->depth = 1;
  high->clearFlags = CameraClear::SolidColor;
  high->backgroundColor = {0, 0, 1, 1};
  MakeBox("box", {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  MakeBox("ahead", {0, 0, -2}, {0.1f, 0.9f, 0.1f, 1}, {0.5f, 0.5f, 0.5f});
  DrawFrame();
  EXPECT_EQ(Camera::Main(), high);
  EXPECT_EQ(renderer->LastStats().cameras, 1) << "the hidden camera is not drawn at all";
  EXPECT_TRUE(IsRed(At(kWidth / 2, kHeight / 2))) << "the box is nearer than the small green one";
  high->SetEnabled(false);
  DrawFrame();
  EXPECT_EQ(Camera::Main(), low);
  const uint8_t* p = At(kWidth / 2, kHeight / 2);
  EXPECT_GT(p[1], 120) << "from the front the green box hides the red one";
}

TEST_F(SceneRenderTest, LegacyOverlayAndTextInTheWorldAreDrawn) {
  MakeBlackCamera();
  // An overlay picture over the left quarter, centred vertically (viewport units).
  Object* pic = eng.CreateObject("splash");
  pic->SetPosition({0.125f, 0.5f, 0});
  pic->SetLocalScale({0.25f, 0.5f, 1});
  pic->AddComponent<GUITexture>()->color = {1, 1, 1, 1};
  // Overlay text at the top right, anchored by its upper-right corner.
  Object* label = eng.CreateObject("label");
  label->SetPosition({1, 1, 1});
  auto* gt = label->AddComponent<GUIText>();
  gt->text = "Loading";
  gt->fontSize = 30;
  gt->anchor = TextAnchor::UpperRight;
  gt->pixelOffset = {-10, -10};
  // A board in the world straight ahead: text centred on its transform.
  Object* board = eng.CreateObject("board");
  auto* tm = board->AddComponent<TextMesh>();
  tm->text = "88";
  tm->characterSize = 0.5f;
  tm->fontSize = 32;
  tm->anchor = TextAnchor::MiddleCenter;
  DrawFrame();
  Rect picRect{0, kHeight * 0.25f, kWidth * 0.25f, kHeight * 0.5f};
  EXPECT_GT(Count(picRect, IsBright), static_cast<int>(picRect.width * picRect.height * 0.95f));
  EXPECT_EQ(Count({0, 0, kWidth * 0.25f, kHeight * 0.2f}, IsBright), 0);
  EXPECT_GT(Count({kWidth - 160.0f, kHeight - 50.0f, 150, 40}, IsBright), 40) << "overlay text";
  EXPECT_GT(Count({kWidth / 2 - 60.0f, kHeight / 2 - 40.0f, 120, 80}, IsBright), 60) << "world text";
  // Behind the camera it is gone.
  board->SetPosition({0, 0, -10});
  DrawFrame();
  EXPECT_EQ(Count({kWidth / 2 - 60.0f, kHeight / 2 - 40.0f, 120, 80}, IsBright), 0);
}

// World text is found through the list kept as text meshes are enabled, not by a walk of the
// scene: it shows exactly while the component is enabled on an active object, and goes with it.
TEST_F(SceneRenderTest, TextInTheWorldShowsWhileEnabledAndActiveAndGoesWhenDestroyed) {
  MakeBlackCamera();
  Rect middle{kWidth / 2 - 60.0f, kHeight / 2 - 40.0f, 120, 80};
  auto board = [&](const std::string& name) {
    auto* tm = eng.CreateObject(name)->AddComponent<TextMesh>();
    tm->text = "88";
    tm->characterSize = 0.5f;
    tm->fontSize = 32;
    tm->anchor = TextAnchor::MiddleCenter;
    return tm;
  };
  TextMesh* a = board("a");
  TextMesh* b = nullptr;
  struct Step {
    const char* what;
    std::function<void()> act;
    bool shown;
  };
  const Step steps[] = {
      {"enabled", [] {}, true},
      {"component disabled", [&] { a->SetEnabled(false); }, false},
      {"enabled again", [&] { a->SetEnabled(true); }, true},
      {"object inactive", [&] { a->gameObject->SetActive(false); }, false},
      {"object active again", [&] { a->gameObject->SetActive(true); }, true},
      {"destroyed", [&] { eng.Destroy(a->gameObject); }, false},
      {"a new one", [&] { b = board("b"); }, true},
      {"its text emptied", [&] { b->text.clear(); }, false},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    st.act();
    DrawFrame();  // a destroyed object goes at the end of this frame
    DrawFrame();
    if (st.shown) EXPECT_GT(Count(middle, IsBright), 60);
    else EXPECT_EQ(Count(middle, IsBright), 0);
  }
}

TEST_F(SceneRenderTest, ToastsDrawAsDarkPillsWithTextNearTheBottom) {
  MakeCamera({0, 0, -5});
  auto dim = [](const uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; };
  DrawFrame();
  Rect bottom{kWidth * 0.25f, 0, kWidth * 0.5f, kHeight * 0.3f};
  EXPECT_EQ(Count(bottom, dim), 0) << "the sky alone";
  renderer->SetOverlayTexts([] { return std::vector<std::string>{"Level unlocked"}; });
  DrawFrame();
  EXPECT_GT(Count(bottom, dim), 1000);
  EXPECT_GT(Count(bottom, IsBright), 30);
}

// A toast that was measured to fit on one line stays on one line inside its pill: the pill's
// width is rounded to whole pixels, and the text must not be wrapped again in that narrower box.
TEST_F(SceneRenderTest, OneLineToastsKeepTheirTextInsideThePill) {
  MakeCamera({0, 0, -5});
  auto dim = [](const uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; };
  for (const char* text : {"Successfully Unlock all Levels, Thanks you!", "Level unlocked",
                           "You got 250 coins", "Thanks for sharing!", "Not enough gems",
                           "All locomotives unlocked", "Saved", "Daily reward collected"}) {
    SCOPED_TRACE(text);
    renderer->SetOverlayTexts([t = std::string(text)] { return std::vector<std::string>{t}; });
    DrawFrame();
    // Rows of the lower third that the pill covers (many dark pixels across the middle).
    int pillLow = kHeight, pillHigh = -1;
    for (int y = 0; y < kHeight / 3; ++y)
      if (Count({kWidth * 0.3f, static_cast<float>(y), kWidth * 0.4f, 1}, dim) > 30) {
        pillLow = std::min(pillLow, y);
        pillHigh = std::max(pillHigh, y);
      }
    ASSERT_LE(pillLow, pillHigh) << "no pill drawn";
    int inside = Count({0, static_cast<float>(pillLow), static_cast<float>(kWidth),
                        static_cast<float>(pillHigh - pillLow + 1)}, IsBright);
    int all = Count({0, 0, static_cast<float>(kWidth), kHeight / 3.0f}, IsBright);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(all, inside) << "text drawn outside the pill";
  }
}

TEST_F(SceneRenderTest, HelpOverlayListsTheControlsWhenShown) {
  MakeBlackCamera();
  Rect centre{kWidth * 0.3f, kHeight * 0.3f, kWidth * 0.4f, kHeight * 0.4f};
  DrawFrame();
  EXPECT_EQ(Count(centre, IsBright), 0);
  renderer->ToggleHelp();
  DrawFrame();
  EXPECT_GT(Count(centre, IsBright), 200);
  EXPECT_NE(renderer->HelpText().find("Brake"), std::string::npos);
  renderer->ToggleHelp();
  DrawFrame();
  EXPECT_EQ(Count(centre, IsBright), 0);
}

TEST_F(SceneRenderTest, ScreenshotWritesThePngOfTheFrame) {
  MakeBlackCamera();
  MakeBox("box", {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  Step();
  auto path = std::filesystem::temp_directory_path() / "lr_render_screenshot.png";
  std::filesystem::remove(path);
  ASSERT_TRUE(platform->Screenshot(path.string()));
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  DecodeResult d = DecodeImage(bytes);
  ASSERT_TRUE(d.ok) << d.error;
  ASSERT_EQ(d.texture->width, kWidth);
  ASSERT_EQ(d.texture->height, kHeight);
  // PNG rows run top to bottom: the centre is red, the top-left corner black.
  EXPECT_TRUE(IsRed(d.texture->Pixel(kWidth / 2, kHeight / 2)));
  EXPECT_TRUE(IsDark(d.texture->Pixel(2, 2)));
  std::filesystem::remove(path);
}

TEST_F(SceneRenderTest, GpuCopiesFollowVersionsAndAreFreedWithTheirMesh) {
  MakeBlackCamera();
  MeshRenderer* r = MakeBox("box", {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  DrawFrame();
  GpuResources& res = renderer->Resources();
  uint64_t uploads = res.Uploads();
  size_t meshes = res.MeshCount();
  DrawFrame();
  EXPECT_EQ(res.Uploads(), uploads) << "an unchanged mesh is not uploaded again";
  EXPECT_TRUE(IsRed(At(kWidth / 2, kHeight / 2 + 20)));

  // Squash the box to a sliver by editing its vertices: the next frame must show the edit.
  for (Vec3& p : r->mesh->positions) p.y *= 0.05f;
  r->mesh->version++;
  DrawFrame();
  EXPECT_EQ(res.Uploads(), uploads + 1);
  EXPECT_FALSE(IsRed(At(kWidth / 2, kHeight / 2 + 20)));
  EXPECT_TRUE(IsRed(At(kWidth / 2, kHeight / 2)));

  r->mesh = MeshGen::Box();  // the old mesh has no owner left
  DrawFrame();
  res.Collect();
  EXPECT_EQ(res.MeshCount(), meshes) << "the old copy went, the new one came";
}

TEST_F(SceneRenderTest, BrokenMeshIsSkippedWithALogLine) {
  MakeBlackCamera();
  MeshRenderer* r = MakeBox("box", {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  auto bad = std::make_shared<Mesh>(*r->mesh);
  bad->name = "broken";
  bad->indices.push_back(9999);
  bad->indices.push_back(0);
  bad->indices.push_back(1);
  r->mesh = bad;
  ClearLog();
  DrawFrame();
  EXPECT_FALSE(IsRed(At(kWidth / 2, kHeight / 2)));
  EXPECT_TRUE(LogContains("RENDER: [broken]"));
}

}  // namespace
