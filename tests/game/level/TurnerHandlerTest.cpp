// The train's trigger and the markers it meets: junctions and the lever, the destination rule,
// markers sharing a volume, crash points and trigger points. Contacts are fed to the trigger
// directly, so each case sees exactly the enter, stay and exit calls it names.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "game/level/ConnecterHandler.h"
#include "game/level/CrashPoint.h"
#include "game/level/DestinationHandler.h"
#include "game/level/MessageSender.h"
#include "game/level/SpeedLimitZoneArea.h"
#include "game/level/TriggerController.h"
#include "game/level/TurnerHandler.h"

namespace leveltest {
namespace {

using game::ConnecterHandler;
using game::CrashPoint;
using game::TurnerHandler;

// Stands in for the object a trigger point messages. Each handler only counts its calls, so a test
// can tell which of the two messages arrived and how often.
class MessageCounter : public Component {
  LR_COMPONENT(MessageCounter)
 public:
  int states = 0, releases = 0;
  void OnStateOn() { ++states; }
  void ActivateAITrain() { ++releases; }
  LR_METHODS(LR_METHOD(OnStateOn), LR_METHOD(ActivateAITrain))
};

// Puts a trigger with its lever on the level fixture's cart, plus two spare pieces of track to
// join. The pointers stay null until BuildTrain runs, so each test calls it before anything else.
struct TurnerFixture : LevelFixture {
  TurnerHandler* turner = nullptr;
  Slider* lever = nullptr;
  track::TrackPiece *spur = nullptr, *third = nullptr;

  void BuildTrain(int level = 2) {
    // Clearing the log first limits LogCount to lines written since this build, which matters to
    // tests that build several times in one body.
    ClearLog();
    Build({.level = level});
    eng->BeginBatch();
    Object* t = eng->CreateObject("TurnerHandler", cart->gameObject);
    t->AddComponent<BoxCollider>()->isTrigger = true;
    turner = t->AddComponent<TurnerHandler>();
    lever = eng->CreateObject("turnnerSlider")->AddComponent<Slider>();
    // The range runs from -1 to 1 so that the lever's two ends equal the two junction directions;
    // 0 is the middle and belongs to neither.
    lever->SetMinValue(-1);
    lever->SetMaxValue(1);
    lever->SetValue(0);
    turner->turnnerSlider = lever;
    turner->speedSlider = throttle;
    spur = eng->CreateObject("spur")->AddComponent<track::TrackPiece>();
    spur->length = 30;
    third = eng->CreateObject("p3")->AddComponent<track::TrackPiece>();
    third->length = 50;
    eng->EndBatch();
    Frames(1);
  }

  // Makes a trigger volume on an object of its own. The tests hand the returned collider straight
  // to the trigger's handlers, so its position plays no part.
  Collider* Volume(const std::string& name) {
    Object* o = eng->CreateObject(name);
    auto* c = o->AddComponent<BoxCollider>();
    c->isTrigger = true;
    return c;
  }

  // A junction after `second`: the spur by default, `third` once switched.
  ConnecterHandler* Junction(int direction, Object*& crash) {
    Collider* zone = Volume("junction");
    auto* j = zone->gameObject->AddComponent<ConnecterHandler>();
    j->direction = direction;
    j->currentTrack = second;
    j->NextconnectingTrack = third;
    j->alreadyConnectedTrack = spur;
    // Handed back through the reference parameter, because the caller checks whether this object
    // is still active after a switch.
    crash = eng->CreateObject("crashPoint");
    crash->AddComponent<CrashPoint>();
    j->crashObj = crash;
    // The line really leads to the spur beforehand, so a switch shows as nextTrack changing from
    // spur to third, and a refusal as no change.
    second->nextTrack = spur;
    return j;
  }

  // Counts lines equal to the whole text, not lines that contain it. The comparison binds tighter
  // than +=, so each match adds 1.
  int LogCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : LogLines()) n += l == line;
    return n;
  }
};

// The lever has to reach the end whose sign equals the junction's direction. With direction 1, a
// lever at 1 switches, while 0.99, 0 and -1 leave the line on the spur.
TEST_F(TurnerFixture, TheLeverSwitchesOnlyWhenFullyOnTheJunctionsSide) {
  struct Case {
    float lever;
    int direction;
    bool switched;
  };
  const Case cases[] = {{0.99f, 1, false}, {1, 1, true},   {-1, -1, true}, {-0.99f, -1, false},
                        {-1, 1, false},    {1, -1, false}, {0, 1, false}};
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << "lever " << c.lever << ", direction " << c.direction);
    // The framework has already run SetUp once before the body and runs TearDown once after it, so
    // this order keeps the calls paired while giving each case a fresh level.
    TearDown();
    SetUp();
    BuildTrain();
    throttle->SetValue(10);
    Frames(1);
    Object* crash = nullptr;
    ConnecterHandler* j = Junction(c.direction, crash);
    lever->SetValue(c.lever);
    // Five contacts, yet the throttle may drop by 0.01 only once: 10 becomes 9.99. A nudge on each
    // contact would end at 9.95 and fail the check below.
    for (int i = 0; i < 5; ++i) turner->OnTriggerStay(j->gameObject->GetComponent<Collider>());
    EXPECT_EQ(turner->isconnected, c.switched);
    EXPECT_EQ(second->nextTrack.Get(), c.switched ? third : spur);
    EXPECT_EQ(crash->ActiveSelf(), !c.switched);
    // A switch nudges the throttle so the next frame applies it to the joined line.
    EXPECT_FLOAT_EQ(throttle->Value(), c.switched ? 9.99f : 10.0f);
    if (c.switched) {
      Frames(1);
      EXPECT_FLOAT_EQ(third->acceleration.targetSpeed, 9.99f);
    }
  }
}

// The lever stays at 1 and the second junction also has direction 1 and all its pieces, so the
// only thing holding it back is that this trigger has already connected once.
TEST_F(TurnerFixture, ASecondJunctionCannotBeSwitchedBySameTrigger) {
  BuildTrain();
  Object* crash1 = nullptr;
  ConnecterHandler* first = Junction(1, crash1);
  lever->SetValue(1);
  turner->OnTriggerStay(first->gameObject->GetComponent<Collider>());
  ASSERT_TRUE(turner->isconnected);
  track::TrackPiece* spur2 = eng->CreateObject("spur2")->AddComponent<track::TrackPiece>();
  track::TrackPiece* fourth = eng->CreateObject("p4")->AddComponent<track::TrackPiece>();
  Collider* zone = Volume("junction2");
  auto* j2 = zone->gameObject->AddComponent<ConnecterHandler>();
  j2->direction = 1;
  j2->currentTrack = third;
  j2->NextconnectingTrack = fourth;
  j2->alreadyConnectedTrack = spur2;
  // A plain object without a CrashPoint is enough here, since only its active state is checked.
  Object* crash2 = eng->CreateObject("crash2");
  j2->crashObj = crash2;
  third->nextTrack = spur2;
  turner->OnTriggerStay(zone);
  EXPECT_EQ(third->nextTrack.Get(), spur2);
  EXPECT_TRUE(crash2->ActiveSelf());
}

// The direction and the lever agree, so only the missing pieces can stop the switch. Three
// contacts must still leave a single log line, which carries the object's name.
TEST_F(TurnerFixture, AJunctionWithoutItsPiecesIsNamedOnceAndSkipped) {
  BuildTrain();
  Collider* zone = Volume("brokenJunction");
  auto* j = zone->gameObject->AddComponent<ConnecterHandler>();
  j->direction = 1;
  lever->SetValue(1);
  for (int i = 0; i < 3; ++i) turner->OnTriggerStay(zone);
  EXPECT_FALSE(turner->isconnected);
  EXPECT_EQ(LogCount("LEVEL: [brokenJunction] junction without its track pieces; skipped"), 1);
}

TEST_F(TurnerFixture, TheDestinationNeedsAStandstillThreeSecondsAfterEntering) {
  struct Case {
    float throttleInZone;
    double stopAfter;   // seconds after entering when the throttle reaches it
    double completeAt;  // seconds after entering; negative: never within 8 s
  };
  // Completion needs both a throttle of 0 and 3 s since entering, so it comes at the later of the
  // two: stopping at 0 s gives 3, stopping at 5 s gives 5. A throttle of 0.1 is not a standstill
  // and never completes.
  for (Case c : {Case{0.1f, 0, -1}, Case{0, 0, 3}, Case{0, 5, 5}}) {
    SCOPED_TRACE(testing::Message() << c.throttleInZone << " after " << c.stopAfter);
    TearDown();
    SetUp();
    BuildTrain();
    Collider* zone = Volume("destination");
    zone->gameObject->AddComponent<game::DestinationHandler>();
    throttle->SetValue(6);
    turner->OnTriggerEnter(zone);
    double entered = Time::Now();
    double completed = -1;
    for (int step = 0; step < 8 * 50; ++step) {
      // The small allowance keeps a summed time that lands a hair under the mark, such as
      // 4.9999999999 for 5, from delaying the stop by a frame.
      if (Time::Now() - entered >= c.stopAfter - 1e-9) throttle->SetValue(c.throttleInZone);
      turner->OnTriggerStay(zone);
      // Only the first sighting is kept; the page stays up on later passes and would otherwise
      // overwrite the time.
      if (completed < 0 && gm->isPageThere) completed = Time::Now() - entered;
      Frames(1);
    }
    if (c.completeAt < 0) {
      EXPECT_FALSE(gm->isPageThere);
    } else {
      // The page is looked for once per frame, so the time can be off by one step of 0.02 s; the
      // tolerance is just above that.
      EXPECT_NEAR(completed, c.completeAt, 0.021);
      EXPECT_TRUE(turner->isStayMOre);
    }
  }
}

TEST_F(TurnerFixture, AMessageAndALimitOnOneVolumeBothActMessageFirst) {
  BuildTrain();
  Run(2.5);
  Collider* v = Volume("both");
  auto* msg = v->gameObject->AddComponent<game::MessageSender>();
  msg->message = "Mind the bridge";
  v->gameObject->AddComponent<game::SpeedLimitZoneArea>()->speedLimit = 35;
  turner->OnTriggerEnter(v);
  Frames(2);
  EXPECT_EQ(gm->speedLimit, 35);
  EXPECT_EQ(limitText->text, "35");
  // The limit's own message came second and took the line.
  EXPECT_EQ(messageTxt->text, "Speed Limit Change");
}

TEST_F(TurnerFixture, ACrashPointMetByTheTrainStopsEveryCartAndFailsOnce) {
  BuildTrain();
  throttle->SetValue(8);
  Run(1);
  // The tagged camera hangs under a rig on the cart. The crash has to detach the rig, which shows
  // below as a null parent.
  Object* rig = eng->CreateObject("CamRig", cart->gameObject);
  eng->CreateObject("TrainCam", rig)->tag = "TrainCam";
  Collider* v = Volume("buffer");
  v->gameObject->AddComponent<CrashPoint>();
  turner->OnTriggerEnter(v);
  EXPECT_FALSE(cart->IsActiveAndEnabled());
  EXPECT_EQ(LogCount("At this point buffer"), 1);
  EXPECT_EQ(LogCount("Sending message to help"), 1);
  EXPECT_EQ(rig->Parent(), nullptr);
  float where = cart->DistanceOnTrack();
  Run(1);
  // Exact equality is intended: a stopped cart must not creep at all during the second that
  // passes.
  EXPECT_EQ(cart->DistanceOnTrack(), where);
  // Calls the crash directly, past the trigger, to show that the crash point itself refuses to
  // report twice.
  v->gameObject->GetComponent<CrashPoint>()->DoCrash();
  EXPECT_EQ(LogCount("Sending message to help"), 1);
  Run(1.2);
  EXPECT_TRUE(gm->isPageThere);
}

TEST_F(TurnerFixture, ACrashPointThatIgnoresThisTriggerDoesNothing) {
  BuildTrain();
  Collider* v = Volume("buffer");
  auto* cp = v->gameObject->AddComponent<CrashPoint>();
  // The list names this very trigger, so the same contact that would crash the train leaves the
  // cart running and the point unspent.
  cp->listOfTurnerHandlerToIgnore.emplace_back(turner);
  turner->OnTriggerEnter(v);
  EXPECT_TRUE(cart->IsActiveAndEnabled());
  EXPECT_FALSE(cp->isMessaged);
  // Both texts are matched character for character, including the spelling and the trailing space
  // of the second.
  EXPECT_EQ(LogCount("Ignore is poosible"), 1);
  EXPECT_EQ(LogCount("Not possible "), 1);
}

TEST_F(TurnerFixture, OnlyThePlayersCartFiresACrashVolumeButAnyBodyFiresItsObstacle) {
  struct Case {
    bool ai;
    bool solid;
    bool fires;
  };
  // An AI cart passing through the volume does nothing, a cart that is not AI fires it, and a
  // solid hit fires even for an AI cart.
  for (Case c : {Case{true, false, false}, Case{false, false, true}, Case{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << "ai " << c.ai << ", solid " << c.solid);
    TearDown();
    SetUp();
    BuildTrain();
    Object* other = eng->CreateObject("OtherTrain");
    auto* otherCart = other->AddComponent<track::Cart>();
    otherCart->isAI = c.ai;
    auto* hull = other->AddComponent<BoxCollider>();
    auto* cp = eng->CreateObject("crossing")->AddComponent<CrashPoint>();
    if (c.solid) {
      Collision hit;
      hit.collider = hull;
      hit.gameObject = other;
      cp->OnCollisionEnter(hit);
    } else {
      cp->OnTriggerEnter(hull);
    }
    EXPECT_EQ(cp->isMessaged, c.fires);
    // The two paths log different texts, and the extra t belongs to the volume's path, so the
    // count also proves which path ran.
    EXPECT_EQ(LogCount(c.solid ? "At this point OtherTrain" : "At this pointt OtherTrain"), c.fires ? 1 : 0);
  }
}

TEST_F(TurnerFixture, ATriggerPointSendsItsMessageOnceHoweverLongTheTrainStays) {
  struct Case {
    const char* type;
    int states, releases;
  };
  // The type picks the message: ActivateAITrain calls the method of that name, Gate calls
  // OnStateOn, and Other reaches neither counter yet still marks the point as messaged.
  for (Case c : {Case{"Gate", 1, 0}, Case{"ActivateAITrain", 0, 1}, Case{"Other", 0, 0}}) {
    SCOPED_TRACE(c.type);
    TearDown();
    SetUp();
    BuildTrain();
    Collider* v = Volume("trigger");
    auto* tc = v->gameObject->AddComponent<game::TriggerController>();
    tc->typeOfTrigger = c.type;
    auto* rx = eng->CreateObject("crossing")->AddComponent<MessageCounter>();
    tc->messageTo = rx->gameObject;
    for (int i = 0; i < 50; ++i) turner->OnTriggerStay(v);
    EXPECT_EQ(rx->states, c.states);
    EXPECT_EQ(rx->releases, c.releases);
    EXPECT_TRUE(tc->isMessaged);
  }
}

}  // namespace
}  // namespace leveltest
