/*
 * These tests check how a headless window routes mouse input on a form: enter and leave, clicks
 * and double clicks, capture, cursors, the wheel, and controls freed inside their own handlers.
 * Each probe writes its events to Journal, and Journal.Take returns the entries and clears them,
 * so each check sees only what its step caused. B is created after A and so lies above it where
 * they overlap, between x 40 and 60. SetUp turns off move logging for the windowed probes and
 * takes the creation entries before any test begins.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/UITestSupport.h"

namespace {

// A shown form of 200 x 100 with two overlapping probes, B above A, and a
// graphic probe G on a panel P:
//   A (10,10)-(60,60), B (40,10)-(90,60), P (100,10)-(190,90) holding G at (10,10)-(40,40).
class MouseTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Form = MakeForm(200, 100);
    A = new TProbe(Form, &Journal, "A", {10, 10, 60, 60});
    B = new TProbe(Form, &Journal, "B", {40, 10, 90, 60});
    P = new TProbe(Form, &Journal, "P", {100, 10, 190, 90});
    G = new TGraphicProbe(P, &Journal, "G", {10, 10, 40, 40});
    // With move entries off, the journals show only enter, leave, press and click; the capture
    // test turns them back on for A.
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
    // The (-1,-1) step stands for leaving the window, and only X is checked for it.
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
  // A hidden A is left at once; the mouse then rests on the form itself, which logs no enter.
  EXPECT_EQ(Journal.Take(), "A:leave") << "a hidden control is left at once";
  Window->MoveMouse(46, 20);
  EXPECT_EQ(Form->MouseControl(), Form);
  EXPECT_EQ(Journal.Take(), "");
}

TEST_F(MouseTest, PressAndReleaseOnOneControlIsAClick) {
  Window->Click(15, 25);
  EXPECT_EQ(Journal.Take(), "A:enter A:down A:click A:up");
  // The window point (15,25) minus A's origin (10,10) gives (5,15). The click is logged between
  // down and up.
  EXPECT_EQ(A->LastPoint, (TPoint{5, 15})) << "events come in the control's coordinates";
  EXPECT_TRUE(A->LastShift.Empty()) << "no button is held after the release";

  Window->Click(120, 30);
  EXPECT_EQ(Journal.Take(), "A:leave G:enter G:click");

  Window->Click(150, 70, TMouseButton::mbRight);
  // (150,70) is (50,60) within P, outside G's (10,10)-(40,40), so P gets the right button, which
  // brings no click.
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
  // With the capture held, (-20,30) outside the window still reaches A as (-30,20), a point of
  // negative coordinates.
  EXPECT_EQ(A->LastPoint, (TPoint{-30, 20}));
  EXPECT_TRUE(A->LastShift.Contains(TShiftStateFlag::ssLeft));

  // Released over B: no click, and only now the mouse moves on.
  Window->Release(TMouseButton::mbLeft, 70, 20);
  // Releasing over B gives A its up with no click, and only then do leave and enter follow the
  // pointer.
  EXPECT_EQ(Journal.Take(), "A:up A:leave B:enter");
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  EXPECT_FALSE(Window->MouseCaptured());
}

TEST_F(MouseTest, ADragThatEndsOutsideTheWindowLeavesTheControl) {
  Window->MoveMouse(20, 20);
  Window->Press(TMouseButton::mbLeft, 20, 20);
  Window->MoveMouse(20, 150);
  Window->Release(TMouseButton::mbLeft, 20, 150);
  // y 150 is below the 100-high form, so the release ends with A left and no control under the
  // mouse.
  EXPECT_EQ(Journal.Take(), "A:enter A:down A:up A:leave");
  EXPECT_EQ(Form->MouseControl(), nullptr);
}

TEST_F(MouseTest, ASecondPressInARowIsADoubleClickNotAnotherClick) {
  std::vector<bool> doubles;
  A->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int, int) {
    doubles.push_back(Shift.Contains(TShiftStateFlag::ssDouble));
  };
  Window->DoubleClick(20, 20);
  // The second press is logged as a double click before its down, with ssDouble set, and brings no
  // second click.
  EXPECT_EQ(Journal.Take(), "A:enter A:down A:click A:up A:dblclick A:down A:up");
  EXPECT_EQ(doubles, (std::vector<bool>{false, true}));

  A->SetControlStyle(A->ControlStyle() - TControlStyle{TControlStyleFlag::csDoubleClicks});
  Window->DoubleClick(20, 20);
  // Without csDoubleClicks the same two presses yield two plain clicks.
  EXPECT_EQ(Journal.Take(), "A:down A:click A:up A:down A:click A:up")
      << "a control without double clicks gets two clicks";
}

TEST_F(MouseTest, AHandlerThatFreesItsControlEndsTheEventQuietly) {
  A->OnClick = [&](TObject*) { delete A; };
  Window->Click(20, 20);
  EXPECT_EQ(Journal.Take(), "A:enter A:down A:click");
  // A frees itself in OnClick, so no A:up follows. B and P remain, and the next move enters B with
  // no leave for A.
  EXPECT_EQ(Form->ControlCount(), 2);
  Window->MoveMouse(45, 20);
  EXPECT_EQ(Journal.Take(), "B:enter");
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
  // With the screen cursor reset, the control's cursor shows again at the last point, (115,25)
  // over G.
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
  // At is reported in screen coordinates: window x 115 plus the form's 100 gives 215. G does not
  // use the wheel, so it goes to P, whose Handled stops it there.
  Window->Wheel(-120, 115, 25);  // over G, which does not use it
  EXPECT_EQ(seen, "P:-120@215 ");
  seen.clear();
  Window->Wheel(120, 20, 20);
  // A has no handler, so the turn over A reaches the form at 20 + 100 = 120.
  EXPECT_EQ(seen, "Form:120@120 ");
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
    // The host's click count runs on across controls, yet B's count 2 follows a press on A and so
    // is a plain click. After that the presses on B alternate: 3 and 5 are double clicks, 4 is a
    // click.
    Window->Press(TMouseButton::mbLeft, s.At.X, s.At.Y, {}, s.Clicks);
    Window->Release(TMouseButton::mbLeft, s.At.X, s.At.Y);
    EXPECT_EQ(Journal.Take(), s.Expected);
  }
}

TEST_F(MouseTest, AReleaseWhileAModalFormIsUpEndsThePress) {
  TForm* dialog = MakeForm(50, 50);
  // The modal form opens inside A's mouse-down, and the release arrives while its loop runs.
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
  // The release sent during the modal loop reaches A as no up, but it still clears the capture.
  EXPECT_EQ(Journal.Take(), "A:enter A:down");
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  EXPECT_FALSE(Window->MouseCaptured());
  // The next release that reaches A (its press went to another window) is no click.
  Window->Release(TMouseButton::mbLeft, 20, 20);
  // A later release reaches A as an up without a click.
  EXPECT_EQ(Journal.Take(), "A:up");
}
