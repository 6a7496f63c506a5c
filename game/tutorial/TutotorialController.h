// The guide's conversation engine and lessons. The guide's lines are typed letter by letter into
// the dialogue panel with a clicking sound; hints are switched on and off; the level is told when
// to start its timer, when ghosts should come and when the lessons are over. One controller sits
// in the ghost scene (the opening, final and closing ghost talks) and one in the level scene (the
// six level-1 driving lessons, the turn warnings and the crash talk).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Slider;
class Text;
}  // namespace engine

namespace game {

class TutotorialController : public engine::Component {
  LR_COMPONENT(TutotorialController)
 public:
  static engine::Ref<TutotorialController> instance;

  TutotorialController();

  engine::Ref<engine::Text> conversationText;
  engine::Ref<engine::Object> handObj;
  engine::Ref<engine::Object> skeletonObj;
  engine::Ref<engine::Animator> currentAnim;
  bool isInTutorailMode = false;
  engine::RoutineHandle conversationRoutine;
  engine::Ref<engine::Object> typeClip;
  engine::Ref<engine::Object> hornPref;
  engine::Ref<engine::Object> crashPref;
  engine::Ref<engine::Object> HeyPref;
  bool isTyping = false;
  engine::Ref<engine::Object> rightIndicationAnim;
  engine::Ref<engine::Object> leftIndicationAnim;
  std::vector<std::string> theConversation;
  std::vector<std::string> theConversationFinal;
  std::vector<std::string> theConversationAfterFinish;
  engine::Ref<engine::Object> character;
  engine::Ref<engine::Object> panel;
  std::vector<std::string> mode2L1Conversation;
  std::vector<std::string> mode2L1Conversation2;
  std::vector<std::string> mode2L1Conversation3;
  std::vector<std::string> mode2L1Conversation4;
  std::vector<std::string> mode2L1Conversation5;
  std::vector<std::string> mode2L1Conversation6;
  bool isWaitingforCallBackAccel = false;
  engine::Ref<engine::Slider> speedSlider;
  engine::Ref<engine::Object> accelHelpAnim;
  engine::Ref<engine::Object> breakHelpAnim;
  bool isWaitingForBreak = false;
  bool isWaitingForStop = false;
  std::vector<std::string> readyForRightConversation;
  std::vector<std::string> readyForLeftConversation;
  std::vector<std::string> crashConversation;

  void Start() override;

  void HelpFor(const std::string& msg);
  void FinalConversationCallBack();
  void CallBackFinsh();
  void CallbackMode1StartCFinish();
  void CallbackMode1C2Finish();
  void CallbackMode1C3Finish();
  void CallbackMode1C34inish();
  void CallbackWaitForStopFinish();
  void DisableWithin4Sec();
  void CrashSound();
  void HornPlease();
  void OnCrash();
  engine::Routine FinalConversation();
  engine::Routine ConversationAfterFinish();

  // The talks of the lessons; each is started by the entry table, a callback or a help message.
  engine::Routine StartConversation();
  engine::Routine StartMode1Conversation();
  engine::Routine StartMode1Conversation2();
  engine::Routine StartMode1Conversation3();
  engine::Routine StartMode1Conversation4();
  engine::Routine StartMode1Conversation5();
  engine::Routine StartMode1Conversation6();
  engine::Routine StartReadyForRight();
  engine::Routine StartReadyForLeft();
  engine::Routine StartCrashFirst();

  // One step of a talk: an action, a typed array of lines (0.05 s per step in 16-bit text units,
  // the full length included, then 1 s before the next line), or a wait.
  struct Step {
    std::function<void()> action;
    const std::vector<std::string>* lines = nullptr;
    double wait = 0;
  };
  // A whole talk runs in one routine, so stopping its handle stops its typing too.
  engine::Routine Talk(std::vector<Step> steps);
  void TypeC();
  engine::Routine TypePlease();
  void SayHey();

  // Text helpers: the length of `s` in 16-bit text units and its first `units` of them.
  static size_t Utf16Length(std::string_view s);
  static std::string Utf16Prefix(std::string_view s, size_t units);

  LR_METHODS(LR_METHOD(FinalConversationCallBack), LR_METHOD(CallBackFinsh), LR_METHOD(CallbackMode1StartCFinish),
             LR_METHOD(CallbackMode1C2Finish), LR_METHOD(CallbackMode1C3Finish), LR_METHOD(CallbackMode1C34inish),
             LR_METHOD(CallbackWaitForStopFinish), LR_METHOD(DisableWithin4Sec), LR_METHOD(CrashSound),
             LR_METHOD(HornPlease), LR_METHOD_ARG(HelpFor, std::string))

 private:
  void ReadyForRight();
  void CallBackReadyForRight();
  void ReadyForLeft();
  void CallBackReadyForLeft();
  void CallbackCrashOnFirstLevel();
  void FirstTimeBreakHelp();
  void BreakHelp();
  void RightIndication();
  void LeftIndication();
  void ShowGuide(bool on);
  void SetConversation(const std::string& text);
  void Begin(engine::Routine r);
  engine::Object* SoundAtCamera(engine::Object* tpl);
};

}  // namespace game
