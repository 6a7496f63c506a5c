// Frame order, first-frame calls, creation batching, copies and weak references.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Points at the running fixture's trace and is null between tests, when calls are dropped.
std::vector<std::string>* gTrace = nullptr;
void Trace(const std::string& s) {
  if (gTrace) gTrace->push_back(s);
}

// Each engine call appends "id.Call" to the trace, so a test can compare a whole frame's order as
// one list. Awake also copies value into seenValue: -1 means it has not run, 0 that it ran before
// the field was filled in.
class Tracer : public Component {
  LR_COMPONENT(Tracer)
 public:
  std::string id = "t";
  int seenValue = -1;
  int value = 0;
  void Awake() override {
    seenValue = value;
    Trace(id + ".Awake");
  }
  void OnEnable() override { Trace(id + ".OnEnable"); }
  void Start() override { Trace(id + ".Start"); }
  void Update() override { Trace(id + ".Update"); }
  void FixedUpdate() override { Trace(id + ".Fixed"); }
  void LateUpdate() override { Trace(id + ".Late"); }
  void OnDisable() override { Trace(id + ".OnDisable"); }
  void OnDestroy() override { Trace(id + ".OnDestroy"); }
};

// Holds the three kinds of reference a copy must remap: to an object, to a component, and inside a
// list.
class Linker : public Component {
  LR_COMPONENT(Linker)
 public:
  Ref<Object> target;
  Ref<Linker> peer;
  std::vector<Ref<Object>> list;
};

// Wakes its target from inside the per-frame calls, once.
class Alarm : public Component {
  LR_COMPONENT(Alarm)
 public:
  Ref<Component> target;
  // Clearing the target after the wake makes it fire once; an empty reference yields null and does
  // nothing.
  void Update() override {
    if (Component* t = target.Get()) t->Wake();
    target = {};
  }
};

// The id is taken by value because the coroutine outlives the call that starts it; a reference to
// the caller's temporary string would dangle after the first suspension.
engine::Routine EveryFrame(std::string id) {
  for (;;) {
    Trace(id + ".Routine");
    co_await NextFrame();
  }
}

// TearDown clears the pointer before the members are destroyed, so calls made while the engine
// shuts down are not written to the trace.
struct FrameTest : ::testing::Test {
  std::vector<std::string> trace;
  Engine eng;
  void SetUp() override { gTrace = &trace; }
  void TearDown() override { gTrace = nullptr; }
};

TEST_F(FrameTest, FirstFrameCallPrecedesFirstPerFrameCallAndPhasesRunInOrder) {
  Tracer* t = eng.CreateObject("a")->AddComponent<Tracer>();
  (void)t;
  // 0.02 s frame = exactly one physics step.
  eng.Step(0.02);
  std::vector<std::string> expected{"t.Awake", "t.OnEnable", "t.Start", "t.Fixed", "t.Update", "t.Late"};
  EXPECT_EQ(trace, expected);
  trace.clear();
  // Physics runs in fixed 0.02 s steps, and time short of a full step is carried over to later
  // frames.
  eng.Step(0.01);  // half a step: no physics call this frame
  EXPECT_EQ(trace, (std::vector<std::string>{"t.Update", "t.Late"}));
}

TEST_F(FrameTest, BatchedCreationSeesFieldsFilledInAfterAddComponent) {
  eng.BeginBatch();
  Tracer* t = eng.CreateObject("a")->AddComponent<Tracer>();
  t->value = 42;
  EXPECT_TRUE(trace.empty());
  eng.EndBatch();
  EXPECT_EQ(t->seenValue, 42);
}

// The child is active itself but sits under an inactive parent, so it gets no calls at all, not
// even Awake. Activating the parent wakes it within SetActive, before any frame runs, while Start
// waits for the next frame.
TEST_F(FrameTest, InactiveObjectsWakeWhenActivatedAndDisableStopsCalls) {
  Object* parent = eng.CreateObject("p");
  parent->SetActive(false);
  Object* child = eng.CreateObject("c", parent);
  Tracer* t = child->AddComponent<Tracer>();
  eng.Step(0.01);
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  parent->SetActive(true);
  EXPECT_TRUE(t->IsAwake());
  eng.Step(0.01);
  // Two 0.01 s frames make up the first 0.02 s physics step.
  EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable", "t.Start", "t.Fixed", "t.Update", "t.Late"}));
  trace.clear();
  t->SetEnabled(false);
  eng.Step(0.01);
  EXPECT_EQ(trace, (std::vector<std::string>{"t.OnDisable"}));
}

// A resting component leaves every per-frame call and stays enabled with its routines running;
// woken, it takes its old place among the others, even after newer components joined.
TEST_F(FrameTest, ARestingComponentLeavesTheCallsAndComesBackInItsPlace) {
  // The id is set only after AddComponent, so creation calls may be traced under the default "t";
  // the trace is cleared before anything is compared.
  auto tracer = [&](const std::string& id) {
    Tracer* t = eng.CreateObject(id)->AddComponent<Tracer>();
    t->id = id;
    return t;
  };
  Tracer* a = tracer("a");
  Tracer* b = tracer("b");
  Tracer* c = tracer("c");
  eng.Step(0.02);
  b->StartCoroutine(EveryFrame("b"));
  trace.clear();
  // A 0.02 s frame holds exactly one physics step, so each awake tracer shows up once in Fixed,
  // Update and Late.
  auto frame = [&] {
    trace.clear();
    eng.Step(0.02);
    return trace;
  };
  using Trace = std::vector<std::string>;
  b->Rest();
  EXPECT_TRUE(b->IsResting());
  // Routines run between Update and Late, and b's keeps running although b itself gets no calls.
  EXPECT_EQ(frame(), (Trace{"a.Fixed", "c.Fixed", "a.Update", "c.Update", "b.Routine", "a.Late", "c.Late"}));
  EXPECT_TRUE(b->Enabled());

  tracer("d");  // joins while b rests, and so after it
  frame();
  b->Wake();
  // Back between a and c, not after d: the order follows when components joined, not when they
  // woke.
  EXPECT_EQ(frame(), (Trace{"a.Fixed", "b.Fixed", "c.Fixed", "d.Fixed", "a.Update", "b.Update", "c.Update",
                            "d.Update", "b.Routine", "a.Late", "b.Late", "c.Late", "d.Late"}));

  // Woken from inside the per-frame calls, after its place has gone by: from the next frame on.
  Alarm* alarm = eng.CreateObject("alarm")->AddComponent<Alarm>();
  // The alarm joined last, so its Update comes after a's place in that phase. The wake is
  // therefore too late for a.Update in that frame, but LateUpdate is still ahead and does include
  // a.
  a->Rest();
  frame();
  alarm->target = a;
  Trace woken = frame();
  EXPECT_EQ(std::count(woken.begin(), woken.end(), "a.Update"), 0);
  EXPECT_EQ(std::count(woken.begin(), woken.end(), "a.Late"), 1);
  EXPECT_EQ(frame(), (Trace{"a.Fixed", "b.Fixed", "c.Fixed", "d.Fixed", "a.Update", "b.Update", "c.Update",
                            "d.Update", "b.Routine", "a.Late", "b.Late", "c.Late", "d.Late"}));

  // Switched off and on while resting, it stays at rest until woken.
  c->Rest();
  // Rest and enabled are separate states: switching the component off and on does not count as a
  // wake.
  c->SetEnabled(false);
  c->SetEnabled(true);
  Trace back = frame();
  EXPECT_EQ(std::count(back.begin(), back.end(), "c.Update"), 0);
  c->Wake();
  back = frame();
  EXPECT_EQ(std::count(back.begin(), back.end(), "c.Update"), 1);
}

// A destroyed object still gets its full last frame, then OnDisable and OnDestroy once the frame's
// calls are done. Fixed appears because the two 0.01 s frames add up to one physics step.
TEST_F(FrameTest, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
  Object* o = eng.CreateObject("a");
  Tracer* t = o->AddComponent<Tracer>();
  Ref<Object> ro(o);
  Ref<Tracer> rt(t);
  eng.Step(0.01);
  trace.clear();
  Destroy(o);
  EXPECT_TRUE(ro);  // still there until the frame ends
  eng.Step(0.01);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rt);
  EXPECT_EQ(trace, (std::vector<std::string>{"t.Fixed", "t.Update", "t.Late", "t.OnDisable", "t.OnDestroy"}));
}

TEST_F(FrameTest, DestroyAfterDelayUsesScaledTime) {
  Ref<Object> ro(eng.CreateObject("a"));
  Destroy(ro.Get(), 0.5);
  // Four steps reach 0.4 s, short of the 0.5 s delay; the fifth reaches it, and the object is gone
  // by the end of that frame.
  for (int i = 0; i < 4; ++i) eng.Step(0.1);
  EXPECT_TRUE(ro);
  eng.Step(0.1);
  EXPECT_FALSE(ro);
}

TEST_F(FrameTest, CopiesRemapReferencesInsideTheSubtreeOnly) {
  Object* outside = eng.CreateObject("outside");
  Object* tmpl = eng.ActiveScene().CreateTemplate("T");
  Object* inner = eng.ActiveScene().CreateObject("inner", tmpl);
  Linker* a = tmpl->AddComponent<Linker>();
  Linker* b = inner->AddComponent<Linker>();
  a->target = inner;
  a->peer = b;
  // One entry points inside the copied subtree and one outside. The first must follow to the new
  // inner object; the second has no copy to follow to, so it must keep pointing at the original.
  a->list = {Ref<Object>(inner), Ref<Object>(outside)};
  EXPECT_FALSE(tmpl->ActiveInHierarchy());

  Object* copy = Instantiate(tmpl);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->ActiveInHierarchy());
  Linker* ca = copy->GetComponent<Linker>();
  Object* cinner = copy->Find("inner");
  ASSERT_NE(cinner, nullptr);
  EXPECT_EQ(ca->target.Get(), cinner);
  EXPECT_EQ(ca->peer.Get(), cinner->GetComponent<Linker>());
  EXPECT_EQ(ca->list[0].Get(), cinner);
  EXPECT_EQ(ca->list[1].Get(), outside);
  // The template itself is untouched.
  EXPECT_EQ(a->target.Get(), inner);
}

TEST_F(FrameTest, RefsEmptyAfterSceneLoadButSurvivorsStay) {
  // A scene is registered as a builder function, which fills the new scene when it is loaded.
  Engine::RegisterScene("A", [](Scene& s) { s.CreateObject("inA"); });
  Engine::RegisterScene("B", [](Scene& s) { s.CreateObject("inB"); });
  ASSERT_TRUE(eng.LoadSceneNow("A"));
  Ref<Object> inA(eng.Find("inA"));
  Object* keeper = eng.CreateObject("keeper");
  eng.DontDestroyOnLoad(keeper);
  Ref<Object> rk(keeper);
  // Unlike LoadSceneNow, this only asks for the load, so references into the old scene stay valid
  // for the rest of the current frame.
  eng.LoadScene("B");
  EXPECT_TRUE(inA);  // loads happen at the start of the next frame
  eng.Step(0.01);
  EXPECT_FALSE(inA);
  EXPECT_TRUE(rk);
  EXPECT_EQ(eng.ActiveScene().Name(), "B");
  EXPECT_NE(eng.Find("inB"), nullptr);
  EXPECT_EQ(eng.Find("keeper"), keeper);
}

TEST_F(FrameTest, FindByNamePathTagAndType) {
  Object* root = eng.CreateObject("Canvas");
  Object* hud = eng.CreateObject("HUD", root);
  Object* txt = eng.CreateObject("speedText", hud);
  txt->tag = "Player";
  txt->AddComponent<Tracer>();
  EXPECT_EQ(eng.Find("Canvas/HUD/speedText"), txt);
  EXPECT_EQ(eng.Find("speedText"), txt);
  EXPECT_EQ(eng.FindWithTag("Player"), txt);
  // Hiding the parent hides the text from Find and from the plain type search. Passing true to the
  // type search, or asking the scene by path, still reaches inactive objects.
  hud->SetActive(false);
  EXPECT_EQ(eng.Find("speedText"), nullptr);
  EXPECT_EQ(FindObjectOfType<Tracer>(), nullptr);
  EXPECT_NE(FindObjectOfType<Tracer>(true), nullptr);
  EXPECT_EQ(eng.ActiveScene().FindByPath("Canvas/HUD/speedText"), txt);
}

// A yaw of 90 degrees turns the parent's forward axis from +Z to +X, so the child's local (0, 0,
// 1) becomes (1, 0, 0) and, with the parent at x = 10, lands at x = 11.
TEST_F(FrameTest, TransformsComposeThroughParents) {
  Object* p = eng.CreateObject("p");
  Object* c = eng.CreateObject("c", p);
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalEulerAngles({0, 90, 0});
  c->SetLocalPosition({0, 0, 1});
  Vec3 w = c->Position();
  EXPECT_NEAR(w.x, 11, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  // With true the child keeps its world position and rotation when it leaves the parent, so its
  // local values have to be recomputed.
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->Position().x, 11, 1e-4);
  EXPECT_NEAR(c->Forward().x, 1, 1e-4);
  Vec3 e = Quat::Euler(10, 20, 30).EulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
  Object* l = eng.CreateObject("l");
  l->LookAt({0, 0, -5});
  EXPECT_NEAR(l->Forward().z, -1, 1e-4);
}

TEST(RandomTest, DrawsStayInRangeAndRepeatForASeed) {
  Random a(7), b(7);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    int v = a.Range(0, 3);
    EXPECT_EQ(v, b.Range(0, 3));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    float f = a.Range(-1.0f, 1.0f);
    // The result is not needed, but b must draw as often as a, or the two sequences drift apart
    // and the next integer comparison fails.
    b.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    // The integer range leaves out its upper bound, so 0, 1 and 2 are possible; this checks that
    // the lower bound really comes up.
    sawLow |= v == 0;
  }
  EXPECT_TRUE(sawLow);
  // An empty integer range gives its lower bound instead of failing on a width of zero.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
