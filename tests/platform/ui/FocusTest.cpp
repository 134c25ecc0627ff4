// The focus: where the first activation puts it, the tab order, and what
// hiding, disabling, freeing and exit handlers do to it.

#include <gtest/gtest.h>

#include "tests/platform/ui/UITestSupport.h"

TEST_F(KeyboardTest, TheFirstActivationFocusesTheFirstTabStop) {
  Form->Show();
  EXPECT_EQ(Form->ActiveControl(), E1);
  EXPECT_TRUE(E1->Focused());
  EXPECT_EQ(Journal.Take(), "E1:created P:created E2:created E3:created E4:created E5:created E6:created E1:focus");
}

// A new tab order moves the control to that place among its siblings and renumbers the rest. E6 at
// 0 pushes E1, P and E5 down one, and 99, past the end, puts E6 last at 3.
TEST_F(KeyboardTest, TabOrderRenumbersTheSiblings) {
  E6->SetTabOrder(0);
  EXPECT_EQ(E6->TabOrder(), 0);
  EXPECT_EQ(E1->TabOrder(), 1);
  EXPECT_EQ(P->TabOrder(), 2);
  EXPECT_EQ(E5->TabOrder(), 3);
  E6->SetTabOrder(99);  // past the end: last
  EXPECT_EQ(E6->TabOrder(), 3);
  EXPECT_EQ(E5->TabOrder(), 2);

  // With E1 at 2, P comes first. P is a container, so the first activation focuses E2 inside it,
  // and Tab then reaches E1.
  E1->SetTabOrder(2);
  THeadlessWindow& window = Shown();
  EXPECT_EQ(Form->ActiveControl(), E2) << "P holds the first tab stop now";
  window.PressKey(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), E1);
}

TEST_F(KeyboardTest, HidingOrDisablingTheFocusedControlTakesTheFocusAway) {
  Shown();
  E2->SetFocus();
  Journal.Take();
  // Hiding the container blurs the focused child and then the container, leaving no active
  // control.
  P->Hide();
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  EXPECT_EQ(Journal.Take(), "E2:blur P:blur");
  E6->SetFocus();
  E6->SetEnabled(false);
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  E1->SetFocus();
  delete E1;
  EXPECT_EQ(Form->ActiveControl(), nullptr) << "a freed control is forgotten without events";
}

TEST_F(KeyboardTest, AnExitHandlerCannotKeepTheFocusOnAControlBeingHidden) {
  Shown();
  // An exit handler that sends the focus back, as a field that insists on a
  // valid entry does.
  struct Case {
    const char* Name;
    TProbe* Focused;
    TProbe* Hidden;
  } cases[] = {
      {"the control itself is hidden", E1, E1},
      {"its container is hidden", E2, P},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Focused->SetFocus();
    // c refers into cases, which lives for the whole loop. The handler is cleared before the next
    // case, so it never calls back into a finished case.
    c.Focused->OnExit = [&c](TObject*) { c.Focused->SetFocus(); };
    c.Hidden->Hide();
    TWinControl* active = Form->ActiveControl();
    EXPECT_TRUE(!active || active->CanFocus()) << (active ? active->Name() : "");
    c.Focused->OnExit = nullptr;
    c.Hidden->Show();
  }
}

// The exception from OnExit comes out of KeyDown. E1 has been blurred yet stays the active
// control, and a later Tab without the handler moves on.
TEST_F(KeyboardTest, AnExitHandlerThatFailsKeepsTheFocusWhereItWas) {
  THeadlessWindow& window = Shown();
  E1->OnExit = [](TObject*) { throw Exception("the entry is not valid"); };
  EXPECT_THROW(window.KeyDown(VK_TAB), Exception);
  EXPECT_EQ(Form->ActiveControl(), E1);
  EXPECT_EQ(Journal.Take(), "E1:blur");
  E1->OnExit = nullptr;
  window.KeyDown(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), E2);
  EXPECT_EQ(Journal.Take(), "E1:blur P:focus E2:focus");
}

