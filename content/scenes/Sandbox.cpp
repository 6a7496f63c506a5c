// The "Sandbox" scene: a small stage that shows the engine's moving parts on one screen. A
// routine ticks a clock once a second, a delayed call by name greets after two seconds, and a
// slider's value is mirrored in a text on every change (also changes made by code, like the
// reset button's).
#include <string>

#include "content/Content.h"
#include "content/ui/Widgets.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace content {
namespace {

class SandboxController : public Component {
  LR_COMPONENT(SandboxController)
 public:
  LR_METHODS(LR_METHOD(Greet))

  Ref<Slider> valueSlider;
  Ref<Text> valueText;
  Ref<Text> clockText;
  Ref<Text> greetingText;
  Ref<Button> resetButton;
  int seconds = 0;

  void Awake() override {
    if (valueSlider) valueSlider->onValueChanged.AddListener(this, &SandboxController::ShowValue);
    if (resetButton) resetButton->onClick.AddListener(this, &SandboxController::ResetValue);
    ShowValue();
  }

  void Start() override {
    StartCoroutine(Clock());
    Invoke("Greet", 2);
  }

  void ShowValue() {
    if (valueText && valueSlider)
      valueText->text = std::to_string(static_cast<int>(valueSlider->Value()));
  }

  void ResetValue() {
    if (valueSlider) valueSlider->SetValue(0);
    Log("Sandbox: value reset");
  }

  void Greet() {
    if (greetingText) greetingText->text = "Hello from a delayed call";
    Log("Sandbox: greeting shown");
  }

  Routine Clock() {
    for (;;) {
      if (clockText) clockText->text = "Clock " + std::to_string(seconds) + " s";
      co_await WaitForSeconds(1);
      ++seconds;
    }
  }
};

void BuildSandbox(Scene& s) {
  Object* canvas = MakeCanvas(s, "Canvas");
  Image* panel = MakePanel(s, canvas, "Panel", {{0.5f, 0.5f}, {0, 0}, {640, 400}});
  Object* p = panel->gameObject;
  MakeText(s, p, "titleText", {{0.5f, 1}, {0, -50}, {600, 60}}, "Lantern Rail sandbox", 40,
           TextAnchor::MiddleCenter, palette::kAccent);
  Text* clock = MakeText(s, p, "clockText", {{0.5f, 1}, {0, -110}, {600, 40}}, "", 28);
  Text* greet = MakeText(s, p, "greetingText", {{0.5f, 1}, {0, -160}, {600, 40}}, "Waiting…", 26,
                         TextAnchor::MiddleCenter, palette::kMuted);
  Slider* slider = MakeSlider(s, p, "valueSlider", {{0.5f, 0.5f}, {-40, -40}, {420, 28}}, 0, 10, true);
  Text* value = MakeText(s, p, "valueText", {{0.5f, 0.5f}, {230, -40}, {80, 40}}, "0", 34);
  Button* reset = MakeButton(s, p, "resetButton", {{0.5f, 0}, {0, 60}, {220, 56}}, "Reset");

  Object* ctrl = s.CreateObject("SandboxController");
  auto* c = ctrl->AddComponent<SandboxController>();
  c->valueSlider = slider;
  c->valueText = value;
  c->clockText = clock;
  c->greetingText = greet;
  c->resetButton = reset;
}

}  // namespace

void RegisterSandbox() { Engine::RegisterScene("Sandbox", BuildSandbox); }

}  // namespace content
