// The form's input routing: the mouse to the control under it or holding
// the capture, clicks and double clicks, the wheel, the cursor, and keys to
// the focused control through the form's preview and the dialog keys.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Clock.h"
#include "platform/ui/FormInput.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// A shown form of 200 x 100 with two overlapping probes, B above A, and a
// graphic probe G on a panel P:
//   A (10,10)-(60,60), B (40,10)-(90,60), P (100,10)-(190,90) holding G at (10,10)-(40,40).
class MouseTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Build();
  }

  // A new form and probes; the earlier ones stay until the test ends.
  void Build() {
    Form = MakeForm(200, 100);
    A = new TProbe(Form, &Journal, "A", {10, 10, 60, 60});
    B = new TProbe(Form, &Journal, "B", {40, 10, 90, 60});
    P = new TProbe(Form, &Journal, "P", {100, 10, 190, 90});
    G = new TGraphicProbe(P, &Journal, "G", {10, 10, 40, 40});
    for (TProbe* p : {A, B, P}) p->LogMoves = false;
    Form->Show();
    Window = &WindowOf(*Form);
    Journal.Take();
  }

  TForm* Form = nullptr;
  TProbe* A = nullptr;
  TProbe* B = nullptr;
  TProbe* P = nullptr;
  TGraphicProbe* G = nullptr;
  THeadlessWindow* Window = nullptr;
};

}  // namespace

TEST_F(MouseTest, EnterAndLeaveFollowTheTopmostControlUnderTheMouse) {
  struct Step {
    const char* Name;
    TPoint To;  // (-1, -1): the mouse leaves the window
    const char* Expected;
  } steps[] = {
      {"into A", {20, 20}, "A:enter"},
      {"within A", {25, 25}, ""},
      {"where B lies over A", {45, 20}, "A:leave B:enter"},
      {"onto the form", {95, 5}, "B:leave"},
      {"onto the panel", {105, 15}, "P:enter"},
      {"onto the graphic control on it", {115, 25}, "P:leave G:enter"},
      {"out of the window", {-1, -1}, "G:leave"},
      {"back into B", {80, 50}, "B:enter"},
      {"out past the edge", {250, 50}, "B:leave"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    if (s.To.X < 0)
      Window->LeaveWindow();
    else
      Window->MoveMouse(s.To.X, s.To.Y);
    EXPECT_EQ(Journal.Take(), s.Expected);
  }
}

TEST_F(MouseTest, DisabledAndHiddenControlsLetTheMouseThrough) {
  B->SetEnabled(false);
  Window->MoveMouse(45, 20);
  EXPECT_EQ(Journal.Take(), "A:enter");
  A->Hide();
  EXPECT_EQ(Journal.Take(), "A:leave") << "a hidden control is left at once";
  Window->MoveMouse(46, 20);
  EXPECT_EQ(Form->MouseControl(), Form);
  EXPECT_EQ(Journal.Take(), "");
}

TEST_F(MouseTest, PressAndReleaseOnOneControlIsAClick) {
  Window->Click(15, 25);
  EXPECT_EQ(Journal.Take(), "A:enter A:down A:click A:up");
  EXPECT_EQ(A->LastPoint, (TPoint{5, 15})) << "events come in the control's coordinates";
  EXPECT_TRUE(A->LastShift.Empty()) << "no button is held after the release";

  Window->Click(120, 30);
  EXPECT_EQ(Journal.Take(), "A:leave G:enter G:click");

  Window->Click(150, 70, TMouseButton::mbRight);
  EXPECT_EQ(Journal.Take(), "G:leave P:enter P:down P:up") << "only the left button clicks";
}

TEST_F(MouseTest, TheCaptureKeepsTheMouseUntilTheRelease) {
  Window->MoveMouse(20, 20);
  Window->Press(TMouseButton::mbLeft, 20, 20);
  EXPECT_TRUE(A->LastShift.Contains(TShiftStateFlag::ssLeft));
  EXPECT_EQ(Form->CaptureControl(), A);
  EXPECT_TRUE(Window->MouseCaptured());
  Journal.Take();

  A->LogMoves = true;
  // Over B, and then outside the window: A still gets the moves, B no enter.
  Window->MoveMouse(70, 20);
  Window->MoveMouse(-20, 30);
  EXPECT_EQ(Journal.Take(), "A:move A:move");
  EXPECT_EQ(A->LastPoint, (TPoint{-30, 20}));
  EXPECT_TRUE(A->LastShift.Contains(TShiftStateFlag::ssLeft));

  // Released over B: no click, and only now the mouse moves on.
  Window->Release(TMouseButton::mbLeft, 70, 20);
  EXPECT_EQ(Journal.Take(), "A:up A:leave B:enter");
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  EXPECT_FALSE(Window->MouseCaptured());
}

TEST_F(MouseTest, ADragThatEndsOutsideTheWindowLeavesTheControl) {
  Window->MoveMouse(20, 20);
  Window->Press(TMouseButton::mbLeft, 20, 20);
  Window->MoveMouse(20, 150);
  Window->Release(TMouseButton::mbLeft, 20, 150);
  EXPECT_EQ(Journal.Take(), "A:enter A:down A:up A:leave");
  EXPECT_EQ(Form->MouseControl(), nullptr);
}

TEST_F(MouseTest, ASecondPressInARowIsADoubleClickNotAnotherClick) {
  std::vector<bool> doubles;
  A->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int, int) {
    doubles.push_back(Shift.Contains(TShiftStateFlag::ssDouble));
  };
  Window->DoubleClick(20, 20);
  EXPECT_EQ(Journal.Take(), "A:enter A:down A:click A:up A:dblclick A:down A:up");
  EXPECT_EQ(doubles, (std::vector<bool>{false, true}));

  A->SetControlStyle(A->ControlStyle() - TControlStyle{TControlStyleFlag::csDoubleClicks});
  Window->DoubleClick(20, 20);
  EXPECT_EQ(Journal.Take(), "A:down A:click A:up A:down A:click A:up")
      << "a control without double clicks gets two clicks";
}

TEST_F(MouseTest, AHandlerThatFreesItsControlEndsTheEventQuietly) {
  A->OnClick = [&](TObject*) { delete A; };
  Window->Click(20, 20);
  EXPECT_EQ(Journal.Take(), "A:enter A:down A:click");
  EXPECT_EQ(Form->ControlCount(), 2);
  Window->MoveMouse(45, 20);
  EXPECT_EQ(Journal.Take(), "B:enter");
}

TEST_F(MouseTest, AControlThatStopsTakingInputWhileHeldLosesTheCaptureThePressAndTheMouse) {
  struct Row {
    const char* Name;
    TPoint At;                            // where the button goes down and comes up
    std::function<void()> Stop;  // while it is held
    const char* Left;            // the control the mouse leaves
  } rows[] = {
      {"hidden", {20, 20}, [this] { A->Hide(); }, "A:leave"},
      {"disabled", {20, 20}, [this] { A->SetEnabled(false); }, "A:leave"},
      {"its container hidden", {115, 25}, [this] { P->Hide(); }, "G:leave"},
      {"its container disabled", {115, 25}, [this] { P->SetEnabled(false); }, "G:leave"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    Window->MoveMouse(row.At.X, row.At.Y);
    Window->Press(TMouseButton::mbLeft, row.At.X, row.At.Y);
    ASSERT_NE(Form->CaptureControl(), nullptr);
    Journal.Take();
    row.Stop();
    EXPECT_EQ(Journal.Take(), row.Left);
    EXPECT_EQ(Form->CaptureControl(), nullptr);
    EXPECT_FALSE(Window->MouseCaptured());
    Window->Release(TMouseButton::mbLeft, row.At.X, row.At.Y);
    EXPECT_EQ(Journal.Take(), "") << "the release is no click, and nothing under it now takes it";
  }
}

TEST_F(MouseTest, TheCursorIsTheControlsOrItsParents) {
  P->SetCursor(TCursor::crHandPoint);
  B->SetCursor(TCursor::crIBeam);
  struct Step {
    TPoint At;
    TCursor Expected;
  } steps[] = {{{20, 20}, TCursor::crDefault},
               {{45, 20}, TCursor::crIBeam},
               {{150, 70}, TCursor::crHandPoint},
               {{115, 25}, TCursor::crHandPoint}};  // G has none of its own
  for (const Step& s : steps) {
    Window->MoveMouse(s.At.X, s.At.Y);
    EXPECT_EQ(Window->Cursor(), s.Expected) << s.At.X << "," << s.At.Y;
  }
  Screen().SetCursor(TCursor::crWait);
  EXPECT_EQ(Window->Cursor(), TCursor::crWait) << "the screen's cursor is shown over everything";
  Screen().SetCursor(TCursor::crDefault);
  EXPECT_EQ(Window->Cursor(), TCursor::crHandPoint);
}

TEST_F(MouseTest, TheWheelGoesToTheControlUnderTheMouseThenItsParents) {
  std::string seen;
  auto handler = [&](const char* Name, bool Use) {
    return [&seen, Name, Use](TObject*, TShiftState, int Delta, TPoint At, bool& Handled) {
      seen += std::string(Name) + ":" + std::to_string(Delta) + "@" + std::to_string(At.X) + " ";
      Handled = Use;
    };
  };
  P->OnMouseWheel = handler("P", true);
  Form->OnMouseWheel = handler("Form", true);
  Window->Wheel(-120, 115, 25);  // over G, which does not use it
  EXPECT_EQ(seen, "P:-120@215 ");
  seen.clear();
  Window->Wheel(120, 20, 20);
  EXPECT_EQ(seen, "Form:120@120 ");
}

// A turn of the wheel is one gesture: while the notches keep coming (less
// than WheelGesturePause apart) and the mouse stays put, they go to the
// control that took the first, even when another comes under the mouse.
// Here P uses the wheel (a list) and G on it does not (a row's name); A
// uses it too (a slider) and is brought over G's place between notches, as
// content that scrolls brings a row's slider under the mouse.
class WheelGestureTest : public MouseTest {
 public:  // the steps of the table below act on the fixture
  using MouseTest::P;
  using MouseTest::Window;

  void SetUp() override {
    Application().SetClock(&Clock);
    MouseTest::SetUp();
    Arm();
  }
  // The probes that use the wheel say so in Taken.
  void Arm() {
    Taken.clear();
    for (auto [probe, name] : {std::pair{A, "A"}, std::pair{P, "P"}, std::pair{B, "B"}})
      probe->OnMouseWheel = [this, name = name](TObject*, TShiftState, int, TPoint, bool& Handled) {
        Taken += std::string(name) + " ";
        Handled = true;
      };
  }
  void TearDown() override {
    MouseTest::TearDown();
    Application().SetClock(nullptr);
  }
  // A over G's place (115, 25), above everything else there.
  void SlideAUnderTheMouse() {
    A->SetBounds(100, 10, 50, 50);
    A->BringToFront();
  }

  TManualClock Clock{1000};
  std::string Taken;
};

TEST_F(WheelGestureTest, TheRestOfATurnGoesWhereItsFirstNotchWent) {
  struct Row {
    const char* Name;
    TPoint First;                                  // where the first notch is turned
    std::function<void(WheelGestureTest&)> Between;  // what happens before the second
    TPoint Second;
    const char* Expected;
  };
  const Row rows[] = {
      {"begun over a slider: the slider, notch after notch", {20, 20}, [](WheelGestureTest& T) { T.Clock.Advance(80); },
       {20, 20}, "A A "},
      {"begun over a name: the list for the whole turn", {115, 25},
       [](WheelGestureTest& T) {
         T.Clock.Advance(80);
         T.SlideAUnderTheMouse();
       },
       {115, 25}, "P P "},
      {"notches just under the pause apart: still one turn", {115, 25},
       [](WheelGestureTest& T) {
         T.Clock.Advance(TFormInput::WheelGesturePause - 1);
         T.SlideAUnderTheMouse();
       },
       {115, 25}, "P P "},
      {"a pause: a new turn, to what is under the mouse now", {115, 25},
       [](WheelGestureTest& T) {
         T.Clock.Advance(TFormInput::WheelGesturePause);
         T.SlideAUnderTheMouse();
       },
       {115, 25}, "P A "},
      {"the mouse moved: a new turn", {115, 25},
       [](WheelGestureTest& T) {
         T.SlideAUnderTheMouse();
         T.Window->MoveMouse(116, 25);
       },
       {116, 25}, "P A "},
      {"the mouse moved and came back: a new turn", {115, 25},
       [](WheelGestureTest& T) {
         T.SlideAUnderTheMouse();
         T.Window->MoveMouse(116, 25);
         T.Window->MoveMouse(115, 25);
       },
       {115, 25}, "P A "},
      {"a report of the mouse where it was: the same turn", {115, 25},
       [](WheelGestureTest& T) {
         T.SlideAUnderTheMouse();
         T.Window->MoveMouse(115, 25);
       },
       {115, 25}, "P P "},
      {"the list hidden: what is under the mouse", {115, 25},
       [](WheelGestureTest& T) {
         T.SlideAUnderTheMouse();
         T.P->Hide();
       },
       {115, 25}, "P A "},
      {"the list freed: what is under the mouse", {115, 25},
       [](WheelGestureTest& T) {
         T.SlideAUnderTheMouse();
         delete T.P;
         T.P = nullptr;
       },
       {115, 25}, "P A "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    Arm();
    Window->MoveMouse(row.First.X, row.First.Y);
    Window->Wheel(-120, row.First.X, row.First.Y);
    row.Between(*this);
    Window->Wheel(-120, row.Second.X, row.Second.Y);
    EXPECT_EQ(Taken, row.Expected);
  }
}

TEST_F(WheelGestureTest, AFocusedControlElsewhereGetsNoNotch) {
  A->SetFocus();
  ASSERT_TRUE(A->Focused());
  Window->MoveMouse(115, 25);
  for (int notch = 0; notch < 6; ++notch) {
    Window->Wheel(-120, 115, 25);
    Clock.Advance(80);
  }
  EXPECT_EQ(Taken, "P P P P P P ");
  // Nothing under the mouse uses it: it goes up to the form, not to A.
  Taken.clear();
  Window->MoveMouse(5, 90);
  Window->Wheel(-120, 5, 90);
  EXPECT_EQ(Taken, "");
}

TEST_F(MouseTest, OnlyTheSecondPressOnTheSameControlIsADoubleClick) {
  // Presses in a row as the host counts them, each one released where it went down.
  struct Step {
    const char* Name;
    TPoint At;
    int Clicks;
    const char* Expected;
  } steps[] = {
      {"a click on A", {20, 20}, 1, "A:enter A:down A:click A:up"},
      {"a quick press on B next to it", {75, 20}, 2, "A:leave B:enter B:down B:click B:up"},
      {"the second press on B", {75, 20}, 3, "B:dblclick B:down B:up"},
      {"a third press on B", {75, 20}, 4, "B:down B:click B:up"},
      {"and a fourth", {75, 20}, 5, "B:dblclick B:down B:up"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    Window->MoveMouse(s.At.X, s.At.Y);
    Window->Press(TMouseButton::mbLeft, s.At.X, s.At.Y, {}, s.Clicks);
    Window->Release(TMouseButton::mbLeft, s.At.X, s.At.Y);
    EXPECT_EQ(Journal.Take(), s.Expected);
  }
}

TEST_F(MouseTest, AReleaseWhileAModalFormIsUpEndsThePress) {
  TForm* dialog = MakeForm(50, 50);
  A->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    Application().Post([&] {
      Window->Release(TMouseButton::mbLeft, 20, 20);  // the button comes up meanwhile
      dialog->SetModalResult(mrOk);
    });
    dialog->ShowModal();
  };
  // Modal loops run inside the application's loop, as they do in a program.
  Application().Post([&] {
    Window->MoveMouse(20, 20);
    Window->Press(TMouseButton::mbLeft, 20, 20);
    Application().Terminate();
  });
  Application().Run();
  A->OnMouseDown = nullptr;
  EXPECT_EQ(Journal.Take(), "A:enter A:down");
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  EXPECT_FALSE(Window->MouseCaptured());
  // The next release that reaches A (its press went to another window) is no click.
  Window->Release(TMouseButton::mbLeft, 20, 20);
  EXPECT_EQ(Journal.Take(), "A:up");
}

namespace {
const TShiftState Shifted{TShiftStateFlag::ssShift};
}  // namespace

TEST_F(KeyboardTest, TabAndShiftTabCycleThroughTheFocusableTabStops) {
  THeadlessWindow& window = Shown();
  struct Step {
    TShiftState Shift;
    TWinControl* Expected;
    const char* Events;
  } steps[] = {
      {{}, E2, "E1:blur P:focus E2:focus"},  // into the container, which is entered too
      {{}, E6, "E2:blur P:blur E6:focus"},   // E3 disabled, E4 hidden, E5 no tab stop
      {{}, E1, "E6:blur E1:focus"},          // wraps around
      {Shifted, E6, "E1:blur E6:focus"},     // and back the other way
      {Shifted, E2, "E6:blur P:focus E2:focus"},
      {Shifted, E1, "E2:blur P:blur E1:focus"},
  };
  for (const Step& s : steps) {
    window.PressKey(VK_TAB, s.Shift);
    EXPECT_EQ(Form->ActiveControl(), s.Expected);
    EXPECT_EQ(Journal.Take(), s.Events);
  }
}

TEST_F(KeyboardTest, AControlThatKeepsTheArrowsGetsThemAndOneThatDoesNotLetsThemMoveTheFocus) {
  // E1 behaves like a slider (keeps the arrows), E6 like a button.
  E1->Kept = {VK_LEFT, VK_RIGHT};
  THeadlessWindow& window = Shown();
  window.KeyDown(VK_RIGHT);
  EXPECT_EQ(Form->ActiveControl(), E1);
  EXPECT_EQ(Journal.Take(), "E1:key" + std::to_string(VK_RIGHT));

  // Tab still moves the focus away from E1, which does not keep it.
  E6->SetFocus();
  Journal.Take();
  window.KeyDown(VK_RIGHT);
  EXPECT_EQ(Form->ActiveControl(), E1) << "the next tab stop among E6's siblings, wrapping";
  EXPECT_EQ(Journal.Take(), "E6:blur E1:focus");
  window.KeyDown(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), E2);

  E2->Kept = {VK_TAB};
  Journal.Take();
  window.KeyDown(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), E2);
  EXPECT_EQ(Journal.Take(), "E2:key9 E2:char9") << "a kept Tab is typed like any key";
}

TEST_F(KeyboardTest, KeysAndTextGoToTheFocusedControl) {
  THeadlessWindow& window = Shown();
  E6->SetFocus();
  Journal.Take();
  window.KeyDown('A');
  window.Type("a\xC3\xA9");  // "aé"
  window.KeyDown(VK_RETURN);
  window.KeyDown(VK_ESCAPE);
  EXPECT_EQ(Journal.Take(), "E6:key65 E6:char97 E6:char233 E6:key13 E6:char13 E6:key27 E6:char27");

  // A handler that swallows a key keeps its key press away too.
  E6->OnKeyDown = [](TObject*, TKey& Key, TShiftState) { Key = 0; };
  window.KeyDown(VK_RETURN);
  EXPECT_EQ(Journal.Take(), "E6:key13");
}

TEST_F(KeyboardTest, KeyPreviewShowsTheFormEveryKeyFirst) {
  THeadlessWindow& window = Shown();
  Form->SetKeyPreview(true);
  std::string seen;
  Form->OnKeyDown = [&](TObject*, TKey& Key, TShiftState) {
    seen += "form:" + std::to_string(Key) + " ";
    if (Key == 'X') Key = 0;
  };
  window.KeyDown('B');
  window.KeyDown('X');
  EXPECT_EQ(seen, "form:66 form:88 ");
  EXPECT_EQ(Journal.Take(), "E1:key66");
}

TEST_F(KeyboardTest, AModalBlockedFormTakesNoKeys) {
  THeadlessWindow& window = Shown();
  TForm* other = MakeForm(100, 100);
  other->OnShow = [&](TObject*) {
    window.KeyDown('K');
    other->SetModalResult(mrOk);
  };
  EXPECT_EQ(other->ShowModal(), mrOk);
  EXPECT_EQ(Journal.Take(), "");
  window.KeyDown('K');
  EXPECT_EQ(Journal.Take(), "E1:key75");
}

namespace {
// A control whose dialog-key step frees another control, as a default
// button whose action closes part of the form might.
class TFreesOnDialogKey : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  TControl* Victim = nullptr;

 protected:
  bool DialogKey(TKey Key, TShiftState Shift) override {
    delete std::exchange(Victim, nullptr);
    return TCustomControl::DialogKey(Key, Shift);
  }
};
}  // namespace

TEST_F(KeyboardTest, ADialogKeyHandlerMayFreeTheControlsAskedAfterIt) {
  auto* first = new TFreesOnDialogKey(Form);
  first->SetParent(Form);
  first->SendToBack();  // asked before the probes
  first->Victim = E6;
  THeadlessWindow& window = Shown();
  window.PressKey(VK_RETURN);
  EXPECT_EQ(Form->FindComponent("E6"), nullptr);
  window.PressKey(VK_RETURN);  // and the next key finds nothing stale
}
