/*
 * These tests cover when and where application hints appear, driven through a headless form on a
 * manual clock so every pause is stepped exactly with Advance rather than waited for. The fixture
 * builds a form with two hinted probes and one unhinted probe. TearDown puts the shared
 * ApplicationHints settings back to the values the tests assume, because that object outlives each
 * test. THintProbe counts each hint request and lets a test replace the answer, while TSquareHint
 * stands in for the hint window class. Showing and Shown read the hint state that each test
 * checks.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Clock.h"
#include "platform/ui/ApplicationHints.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// A probe whose answer to the hint request a test decides.
class THintProbe : public TProbe {
 public:
  using TProbe::TProbe;
  // When set, this replaces the base answer, and its return value decides whether the hint shows;
  // a test returns false to cancel it.
  std::function<bool(THintInfo&)> OnRequest;
  // Raised on every request, cancelled ones included, so a test can prove a hint was not asked for
  // again.
  int Requests = 0;

 protected:
  bool DoHintShow(THintInfo& Info) override {
    ++Requests;
    // Without a hook the probe answers as TProbe does, so the fixture's probes act as plain hinted
    // controls.
    return OnRequest ? OnRequest(Info) : TProbe::DoHintShow(Info);
  }
};

// A hint window of its own look and size, as the toolkit makes.
class TSquareHint : public THintWindow {
 public:
  using THintWindow::THintWindow;
  // A fixed 50 x 20 whatever the text or width; the class test checks the window's bounds against
  // exactly this size.
  TRect CalcHintRect(int MaxWidth, const std::string& Hint) override { return {0, 0, 50, 20}; }

 protected:
  // The fuchsia fill lets a test tell from a single pixel that this class, not the default framed
  // window, did the painting.
  void Paint() override {
    Canvas().Brush().SetColor(clFuchsia);
    Canvas().FillRect({0, 0, Width(), Height()});
  }
};

// A shown form of 200 x 100 at (100, 100) on the manual clock, with
// A (10,10)-(60,40) hinted "Alpha", B (70,10)-(120,40) hinted "Beta" and
// C (130,10)-(180,40) without a hint; the hint settings at their defaults.
class HintTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // The clock goes in before the form is built, so every hint timer reads the manual time that
    // Advance moves.
    Application().SetClock(&Clock);
    Form = MakeForm(200, 100);
    A = Probe("A", {10, 10, 60, 40}, "Alpha");
    B = Probe("B", {70, 10, 120, 40}, "Beta");
    // C keeps ShowHint on but has an empty hint, which makes it the "no hint" control until a test
    // gives it "Gamma".
    C = Probe("C", {130, 10, 180, 40}, "");
    Form->Show();
    Window = &WindowOf(*Form);
  }

  // The values restored here (500, 50, 2500) are the pause, short pause and hide pause the tests
  // count against, and OnShowHint and the window class are cleared so no test's hook reaches the
  // next test.
  void TearDown() override {
    TApplicationHints& hints = ApplicationHints();
    hints.SetShowHint(true);
    hints.SetHintPause(500);
    hints.SetHintShortPause(50);
    hints.SetHintHidePause(2500);
    hints.OnShowHint = nullptr;
    hints.SetHintWindowClass(nullptr);
    UITest::TearDown();
    Application().SetClock(nullptr);
  }

  // No journal is passed, so these probes log nothing; the form as owner frees them.
  THintProbe* Probe(const char* Name, TRect Bounds, const char* Hint) {
    auto* p = new THintProbe(Form, nullptr, Name, Bounds);
    p->SetHint(Hint);
    // ShowHint is switched on for each probe because the form's own ShowHint is off, as the
    // WhichControlsShowAHint cases show.
    p->SetShowHint(true);
    return p;
  }

  static bool Showing() { return ApplicationHints().HintShowing(); }
  static std::string Shown() {
    THintWindow* w = ApplicationHints().HintWindow();
    // An empty string stands for "no hint visible", so a case can expect "" whether the hint is
    // off or its window is hidden.
    return Showing() && w && w->Visible() ? w->Caption() : std::string();
  }
  void Advance(int Ms) { Application().AdvanceTime(Ms); }
  // Rests the mouse on a control until its hint shows.
  void ShowHintOf(TControl* Control) {
    // These are form client coordinates; for A at (10,10) the mouse goes to (15,15).
    Window->MoveMouse(Control->Left() + 5, Control->Top() + 5);
    Advance(500);
    // ASSERT inside a void helper only leaves the helper, and the calling test goes on.
    ASSERT_EQ(Shown(), Control->Hint());
  }

  TManualClock Clock{1000};
  TForm* Form = nullptr;
  THintProbe *A, *B, *C;
  THeadlessWindow* Window = nullptr;
};

}  // namespace

TEST_F(HintTest, AHintShowsAfterTheMouseHasRestedForThePauseAndHidesAfterTheHidePause) {
  Window->MoveMouse(20, 20);
  Advance(300);
  // The pause runs from entering A, so 300 + 199 = 499 ms shows nothing and the 500th ms shows the
  // hint.
  Window->MoveMouse(30, 25);  // moving within the control does not start the pause again
  Advance(199);
  EXPECT_FALSE(Showing());
  Advance(1);
  ASSERT_EQ(Shown(), "Alpha");
  EXPECT_EQ(ApplicationHints().HintControl(), A);

  THintWindow& hint = *ApplicationHints().HintWindow();
  THeadlessWindow& hintWindow = WindowOf(hint);
  EXPECT_EQ(hint.FormStyle(), TFormStyle::fsPopup);
  EXPECT_FALSE(hintWindow.Active()) << "a hint never takes the activation";
  EXPECT_TRUE(Form->Active());
  // The form is at (100,100) and the pointer at (30,25), so (130,125) is on screen, and the hint
  // sits 20 below it at (130,145).
  EXPECT_EQ(hint.BoundsRect().TopLeft(), (TPoint{100 + 30, 100 + 25 + 20})) << "just below the pointer";
  EXPECT_EQ(hintWindow.Pixel(hint.Width() / 2, 0), ColorToRGB(clWindowFrame)) << "framed";
  EXPECT_EQ(hintWindow.Pixel(2, hint.Height() / 2), ColorToRGB(clInfoBk)) << "on the tooltip colour";

  // 2499 + 1 = 2500 ms, the hide pause, counted from when the hint appeared.
  Advance(2499);
  EXPECT_TRUE(Showing());
  Advance(1);
  EXPECT_FALSE(Showing());
  EXPECT_FALSE(hintWindow.Visible());
  Window->MoveMouse(35, 25);
  Advance(5000);
  EXPECT_FALSE(Showing()) << "it does not come back while the mouse stays on the control";

  // Passing over C and coming back restarts the full 500 ms pause, not the short one, since no
  // hint was showing.
  Window->MoveMouse(150, 20);
  Window->MoveMouse(20, 20);
  Advance(499);
  EXPECT_FALSE(Showing());
  Advance(1);
  EXPECT_EQ(Shown(), "Alpha") << "it comes back after leaving and returning";
}

TEST_F(HintTest, WhichControlsShowAHint) {
  // The label is a child of A at A-relative (5,5)-(15,15), so form point (18,18) lies on it.
  auto* label = new TGraphicProbe(A, &Journal, "Label", {5, 5, 15, 15});
  struct Case {
    const char* Name;
    std::function<void()> Set;
    TPoint At;
    const char* Expected;
  } cases[] = {
      {"a control with a hint", [] {}, {20, 20}, "Alpha"},
      {"a control without one", [] {}, {150, 20}, ""},
      {"the parent's hint over a child without one", [] {}, {10 + 8, 10 + 8}, "Alpha"},
      {"the child's own hint", [&] { label->SetHint("Label"); }, {10 + 8, 10 + 8}, "Label"},
      {"ShowHint off on the control", [&] { B->SetShowHint(false); }, {80, 20}, ""},
      {"ShowHint taken from the parent", [&] { B->SetParentShowHint(true); }, {80, 20}, ""},
      {"the parent switches it on", [&] { Form->SetShowHint(true); }, {80, 20}, "Beta"},
      {"the application switches it off", [] { ApplicationHints().SetShowHint(false); }, {80, 20}, ""},
  };
  // The cases build on one another: each Set stays in force, so B's ShowHint off carries into the
  // ParentShowHint case, and so on. Each case cancels any hint and parks the mouse on the bare
  // form, so the move to At counts as a fresh entry.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ApplicationHints().CancelHint();
    Window->MoveMouse(195, 95);  // the form itself: no hint
    c.Set();
    Window->MoveMouse(c.At.X, c.At.Y);
    Advance(500);
    EXPECT_EQ(Shown(), c.Expected);
  }
}

TEST_F(HintTest, APressAKeyLeavingOrLosingTheActivationHidesTheHint) {
  TForm* other = MakeForm(50, 50);
  struct Case {
    const char* Name;
    std::function<void()> Act;
    // The press, the key and a new activation all bring back the full 500 ms pause, while moving
    // off the control or leaving the window keeps the 50 ms short pause.
    int Pause;  // before the hint comes back with the mouse on the control again
  } cases[] = {
      {"a press", [&] { Window->Press(TMouseButton::mbLeft, 25, 25); }, 500},
      {"a key", [&] { Window->PressKey('X'); }, 500},
      {"moving onto a control without a hint", [&] { Window->MoveMouse(150, 20); }, 50},
      {"leaving the window", [&] { Window->LeaveWindow(); }, 50},
      {"another form taking the activation", [&] { other->Show(); }, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowHintOf(A);
    c.Act();
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(ApplicationHints().HintWindow()->Visible());
    Window->MoveMouse(30, 30);
    Advance(c.Pause - 1);
    EXPECT_FALSE(Showing());
    Advance(1);
    EXPECT_EQ(Shown(), "Alpha");
    // This ends the press from the first case so the next case starts with no button held.
    Window->Release(TMouseButton::mbLeft, 30, 30);
    Window->MoveMouse(195, 95);
    ApplicationHints().CancelHint();
  }
}

TEST_F(HintTest, MovingFromOneHintToAnotherTakesTheShortPause) {
  ShowHintOf(A);
  // B is entered while A's hint shows, so B waits only the 50 ms short pause.
  Window->MoveMouse(80, 20);
  EXPECT_FALSE(Showing()) << "A's hint goes at once";
  Advance(49);
  EXPECT_FALSE(Showing());
  Advance(1);
  EXPECT_EQ(Shown(), "Beta");

  // Across a gap between hinted controls the short pause holds...
  Window->MoveMouse(65, 20);
  // The gap at x 65 lies between A (ending at 60) and B (starting at 70); 100 ms there is under
  // the 500 ms pause, so the short pause still holds.
  Advance(100);
  Window->MoveMouse(20, 20);
  Advance(50);
  EXPECT_EQ(Shown(), "Alpha");
  // ...but not after resting away from them for a whole pause.
  Window->MoveMouse(65, 20);
  // A full 500 ms rest in the gap drops the short pause, so B needs 50 + 450 = 500 ms.
  Advance(500);
  Window->MoveMouse(80, 20);
  Advance(50);
  EXPECT_FALSE(Showing());
  Advance(450);
  EXPECT_EQ(Shown(), "Beta");
}

TEST_F(HintTest, TheControlAndOnShowHintMayChangeOrCancelTheHint) {
  std::string seenByEvent;
  ApplicationHints().OnShowHint = [&](std::string& HintStr, bool& CanShow, THintInfo& Info) {
    seenByEvent = HintStr;
    if (Info.HintControl == B) CanShow = false;
  };
  A->OnRequest = [](THintInfo& Info) {
    // CursorPos is relative to the control: (20,20) minus A's origin (10,10) gives (10,10).
    // CursorRect is A's 50 x 30 client area, and HideTimeout starts at the hide pause.
    EXPECT_EQ(Info.CursorPos, (TPoint{10, 10}));
    EXPECT_EQ(Info.CursorRect, (TRect{0, 0, 50, 30}));
    EXPECT_EQ(Info.HideTimeout, 2500);
    Info.HintStr = "Alpha at 10, 10";
    Info.HintPos = {400, 300};
    Info.HideTimeout = 100;
    return true;
  };
  Window->MoveMouse(20, 20);
  Advance(500);
  EXPECT_EQ(Shown(), "Alpha at 10, 10");
  EXPECT_EQ(seenByEvent, "Alpha at 10, 10") << "the event sees what the control made of it";
  EXPECT_EQ(ApplicationHints().HintWindow()->BoundsRect().TopLeft(), (TPoint{400, 300}));
  Advance(100);
  EXPECT_FALSE(Showing()) << "the control's hide timeout";

  Window->MoveMouse(80, 20);
  Advance(500);
  // B's own request still happens; OnShowHint cancels only after it.
  EXPECT_EQ(B->Requests, 1);
  EXPECT_FALSE(Showing()) << "cancelled by OnShowHint";

  C->SetHint("Gamma");
  C->OnRequest = [](THintInfo&) { return false; };
  Window->MoveMouse(140, 20);
  Advance(5000);
  EXPECT_EQ(C->Requests, 1) << "a cancelled hint is not asked for again while the mouse stays";
  EXPECT_FALSE(Showing()) << "cancelled by the control";
  // seenByEvent still holds B's string, which shows OnShowHint was never called for C.
  EXPECT_EQ(seenByEvent, "Beta") << "a control that cancels keeps the event out of it";
}

TEST_F(HintTest, AReshowTimeoutAsksForTheHintAgainWhileTheMouseStays) {
  A->OnRequest = [&](THintInfo& Info) {
    // Requests is raised before OnRequest runs, so the first text is "Value 1".
    Info.HintStr = "Value " + std::to_string(A->Requests);
    Info.ReshowTimeout = 100;
    return true;
  };
  Window->MoveMouse(20, 20);
  Advance(500);
  EXPECT_EQ(Shown(), "Value 1");
  Advance(99);
  EXPECT_EQ(A->Requests, 1);
  Window->MoveMouse(40, 30);
  Advance(1);
  // At 500 + 100 ms the reshow asks again. The pointer at (40,30) maps to (140,130) on screen, and
  // the hint sits 20 below it.
  EXPECT_EQ(Shown(), "Value 2");
  EXPECT_EQ(ApplicationHints().HintWindow()->BoundsRect().TopLeft(), (TPoint{140, 150})) << "follows the pointer";
  Advance(300);
  // 300 ms at a 100 ms reshow adds three requests, 2 + 3 = 5.
  EXPECT_EQ(Shown(), "Value 5");
  Window->MoveMouse(150, 20);
  Advance(1000);
  EXPECT_EQ(A->Requests, 5) << "not once the mouse has left";
}

TEST_F(HintTest, TheApplicationsHintWindowClassIsUsed) {
  ShowHintOf(A);
  ApplicationHints().SetHintWindowClass<TSquareHint>();
  EXPECT_EQ(ApplicationHints().HintWindow(), nullptr) << "the window of the former class is gone";
  ShowHintOf(B);
  auto* hint = dynamic_cast<TSquareHint*>(ApplicationHints().HintWindow());
  ASSERT_NE(hint, nullptr);
  // The mouse is at B's (75,15), which is (175,115) on screen. The hint starts 20 below that at y
  // 135, with the 50 x 20 size taken from CalcHintRect.
  EXPECT_EQ(hint->BoundsRect(), TRect::FromBounds(100 + 75, 100 + 15 + 20, 50, 20));
  EXPECT_EQ(WindowOf(*hint).Pixel(25, 10), clFuchsia);
}

TEST_F(HintTest, CodeShowsAndCancelsAHintAnywhere) {
  ApplicationHints().ActivateHint({500, 400}, "From code");
  EXPECT_EQ(Shown(), "From code");
  EXPECT_EQ(ApplicationHints().HintWindow()->BoundsRect().TopLeft(), (TPoint{500, 400}));
  Window->MoveMouse(150, 20);
  EXPECT_TRUE(Showing()) << "the mouse does not move a hint code placed";
  ApplicationHints().CancelHint();
  EXPECT_FALSE(Showing());

  ApplicationHints().ActivateHint({1270, 790}, "Near the corner");
  const TRect bounds = ApplicationHints().HintWindow()->BoundsRect();
  // The checks treat 1280 x 800 as the monitor's right and bottom edges, so a hint asked for at
  // (1270,790) must be moved back inside.
  EXPECT_LE(bounds.Right, 1280) << "kept on the monitor";
  EXPECT_LE(bounds.Bottom, 800);
}
