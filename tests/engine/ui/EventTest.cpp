// Widget events: listener order, removal, re-entrancy, and listeners bound to components.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Event.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;

namespace {

// Counts calls and keeps the last value, with one method for events that carry a float and one for
// events without arguments.
class Handler : public Component {
  LR_COMPONENT(Handler)
 public:
  int calls = 0;
  float last = 0;
  void OnValue(float v) {
    ++calls;
    last = v;
  }
  void OnAny() { ++calls; }
};

struct EventTest : UiFixture {};

TEST_F(EventTest, ListenersRunInOrderAndCanBeRemoved) {
  Event<int> e;
  std::vector<std::string> calls;
  ListenerId a = e.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_TRUE(e.RemoveListener(a));
  // The second removal of the same id finds nothing and says so.
  EXPECT_FALSE(e.RemoveListener(a));
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
  e.RemoveAllListeners();
  EXPECT_EQ(e.ListenerCount(), 0u);
  e.Invoke(3);
  EXPECT_EQ(calls.size(), 3u);
  // An empty function is refused with kNoListener, since invoking it would throw.
  EXPECT_EQ(e.AddListener(std::function<void(int)>{}), kNoListener);
}

TEST_F(EventTest, ChangesDuringAnInvokeTakeEffectSafely) {
  Event<> e;
  int added = 0, removed = 0;
  // Captured by reference, because the id is known only after the first listener, which removes
  // it, has been added. That order also makes the removal happen before the removed listener's
  // turn.
  ListenerId later = kNoListener;
  e.AddListener([&] {
    // Adding many listeners moves the list while it is being walked.
    for (int i = 0; i < 50; ++i) e.AddListener([&] { ++added; });
    e.RemoveListener(later);
  });
  later = e.AddListener([&] { ++removed; });
  e.Invoke();
  EXPECT_EQ(added, 0) << "new listeners wait for the next invoke";
  EXPECT_EQ(removed, 0) << "a listener removed earlier in the same invoke is not called";
  // Drops the first listener and the 50 it added, which would otherwise run again in the nested
  // part.
  e.RemoveAllListeners();
  int nested = 0;
  e.AddListener([&] {
    // Calls one and two invoke the event again and the third does not, so the count stops at 3.
    if (++nested < 3) e.Invoke();
  });
  e.Invoke();
  EXPECT_EQ(nested, 3);
}

TEST_F(EventTest, BoundListenersAreSkippedOnceTheirComponentIsDestroyed) {
  Event<float> e;
  Object* page = eng.CreateObject("page");
  Handler* h = page->AddComponent<Handler>();
  e.AddListener(h, &Handler::OnValue);
  int loose = 0;
  // This lambda is tied to h but touches only a local, so a wrong late call would show in the
  // count.
  e.AddListener(h, std::function<void(float)>([&](float) { ++loose; }));
  e.Invoke(2);
  EXPECT_EQ(h->calls, 1);
  EXPECT_EQ(h->last, 2);
  EXPECT_EQ(loose, 1);
  eng.Destroy(page);
  // From here h may dangle, so the checks below read only the event and the local counter.
  Step();
  EXPECT_EQ(e.ListenerCount(), 0u);
  e.Invoke(3);  // would touch freed memory if the listener were still called
  EXPECT_EQ(loose, 1);
}

TEST_F(EventTest, CopiesOfATemplateCallTheirOwnHandlers) {
  Object* canvas = MakeCanvas();
  Object* tmpl = eng.CreateObject("row", canvas);
  RectTransform::Of(tmpl)->sizeDelta = {100, 40};
  tmpl->AddComponent<Image>();
  Handler* h = tmpl->AddComponent<Handler>();
  Button* b = tmpl->AddComponent<Button>();
  // The listener names the template's own Handler; the copy has to call the Handler beside it
  // instead.
  b->onClick.AddListener(h, &Handler::OnAny);
  Object* copy = eng.Instantiate(tmpl, canvas);
  // With the template hidden, the tap can reach only the copy.
  tmpl->SetActive(false);
  copy->GetComponent<RectTransform>()->anchoredPosition = {0, 100};
  es->TapObject(copy);
  Step(2);
  EXPECT_EQ(copy->GetComponent<Handler>()->calls, 1);
  EXPECT_EQ(h->calls, 0);
}

TEST_F(EventTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
  Object* canvas = MakeCanvas();
  Toggle* t = MakeImageWidget<Toggle>("music", canvas, {0, 0}, {60, 60});
  Image* check = MakeWidget<Image>("check", t->gameObject, {0, 0}, {40, 40});
  t->graphic = check;
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  es->TapObject(t->gameObject);
  Step(2);
  EXPECT_FALSE(t->IsOn());
  EXPECT_FALSE(check->Enabled());
  t->SetIsOn(true);
  // Setting the value it already has notifies nobody. The silent change after it still hides the
  // check mark, so seen holds only the tap's false and one true.
  t->SetIsOn(true);
  t->SetIsOnWithoutNotify(false);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_FALSE(check->Enabled());
}

}  // namespace
