// The autopilot: drives the level as a careful player would, from what a player sees (the
// posted limit on the display, the limit signs along the line ahead, the message line, the
// junction boards, the crossing lamps and barriers, the station, the guide's hints and awake
// ghosts on screen) and only through the controls a player has: the throttle slider, the brake
// and horn buttons, the junction lever, the carriage panel's close button and a tap on the
// screen. It never writes the level's state itself.
//
// Modes: Drive does everything; NoJunction never touches the lever (the train runs onto the dead
// end); NoGhosts never taps a ghost. The command line sets the mode each level scene starts in;
// F2 switches it on and off while playing.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
class Text;
class TextMesh;
}  // namespace engine

namespace track {
class TrackPiece;
}

namespace game {

class RailWayGate;
class RailWayGateTrain;
class zombie;

class Autopilot : public engine::Component {
  LR_COMPONENT(Autopilot)
 public:
  enum class Mode { Off, Drive, NoJunction, NoGhosts };

  // The mode every level scene starts in from now on (the command line's --autopilot).
  static void SetStartMode(Mode m);
  static Mode StartMode();
  // "" or "on" is Drive; "no-junction", "no-ghosts"; "off". False for anything else.
  static bool ParseMode(const std::string& text, Mode& out);
  static const char* ModeName(Mode m);

  // Kilometres per hour kept under every limit.
  float marginKmh = 1;
  // How far along the line ahead a player reads signs, boards, lamps and the station.
  float sightDistance = 250;
  // The deceleration the autopilot plans its stops with (m/s^2): gentle, as a careful driver.
  float stopDeceleration = 2.5f;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  Mode CurrentMode() const { return mode_; }
  void SwitchTo(Mode m);
  // Metres the train has come along the line it is meant to take (the junctions thrown).
  float Along() const;

  // The ghosts a walk of the scene would find, in the same order (on shown objects of the
  // level's scene, then of the objects that survive scene loads, each in hierarchy order), taken
  // from the list of awakened ghosts instead of walking every object of the level.
  static std::vector<zombie*> GhostsInSceneOrder();

 private:
  struct RoutePiece {
    track::TrackPiece* piece;
    float start;
  };
  struct Sign {
    float at;
    engine::Ref<engine::Object> obj;
    int fallbackLimit;
    // The sign's face as last looked up, and the hierarchy version it was looked up at.
    engine::Ref<engine::TextMesh> face{};
    uint64_t faceVersion = 0;
  };
  struct Zone {
    float from, to;
    int side;
  };
  struct Crossing {
    float at;
    engine::Ref<RailWayGate> gate;
    engine::Ref<RailWayGateTrain> gateTrain;
  };
  enum class Lesson { None, WaitFirstHint, WaitBrakeHint, Braking, WaitSecondHint, Driving };

  void Survey();
  float RouteDistanceOf(engine::Vec3 p, float* lateral = nullptr) const;
  void Drive();
  int ThrottleFor(int limitKmh) const;
  int KmhPerStep() const;
  int PostedLimit() const;
  void ReadMessages();
  void Tutorial();
  void HandleLever(float d);
  void TapGhosts();
  void SetThrottle(int v);
  void HoldBrake(bool on);
  void HoldHorn(bool on);
  void HoldLever(int side);
  void ReleaseAll();
  void ReportEnd();

  Mode mode_ = Mode::Off;
  Mode onMode_ = Mode::Drive;  // what F2 switches back on
  bool surveyed_ = false;
  int level_ = 0;  // the level being driven (the stored one moves on at its completion)
  std::vector<RoutePiece> route_;
  std::vector<std::pair<engine::Vec3, float>> samples_;  // points along the route, with distance
  float routeLength_ = 0;
  std::vector<Sign> signs_;
  std::vector<Zone> junctions_;
  std::vector<Crossing> crossings_;
  float destFrom_ = -1, destTo_ = -1;
  float lastAlong_ = 0;
  engine::Ref<engine::Slider> throttle_;
  engine::Ref<engine::Slider> lever_;
  engine::Ref<engine::Object> brakeButton_, hornButton_, carriagePanel_, pausePage_;

  bool braking_ = false;
  bool horning_ = false;
  double hornSince_ = 0;
  int leverSide_ = 0;
  std::string lastMessage_;
  bool sectionOpen_ = false;
  int sectionLimit_ = 0;
  int lastHudLimit_ = -1;
  double sectionSince_ = 0;
  double panelSeenAt_ = -1;
  double nextGhostLook_ = 0;
  double nextGhostSurvey_ = 0;
  std::vector<engine::Ref<zombie>> ghosts_;
  double nextTap_ = 0;
  Lesson lesson_ = Lesson::None;
  double lessonSince_ = 0;
  bool reported_ = false;
  bool holdAtZero_ = false;
};

}  // namespace game
