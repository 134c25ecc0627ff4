#include <gtest/gtest.h>

#include "tests/platform/ui/UITestSupport.h"

namespace {

// A form whose tab order is E1, panel P (no tab stop) holding E2, E3
// (disabled) and E4 (hidden), then E5 (no tab stop) and E6.
class KeyboardTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Form = MakeForm(300, 200);
    E1 = Probe(Form, "E1", 0);
    P = Probe(Form, "P", 10);
    P->SetTabStop(false);
    E2 = Probe(P, "E2", 0);
    E3 = Probe(P, "E3", 30);
    E3->SetEnabled(false);
    E4 = Probe(P, "E4", 60);
    E4->Hide();
    E5 = Probe(Form, "E5", 100);
    E5->SetTabStop(false);
    E6 = Probe(Form, "E6", 130);
  }

  TProbe* Probe(TWinControl* Parent, const char* Name, int Top) {
    auto* p = new TProbe(Parent, &Journal, Name, TRect::FromBounds(10, Top, 100, 20));
    p->SetTabStop(true);
    return p;
  }

  // The form shown, with the focus where the first activation put it.
  THeadlessWindow& Shown() {
    Form->Show();
    Journal.Take();
    return WindowOf(*Form);
  }

  TForm* Form = nullptr;
  TProbe *E1, *P, *E2, *E3, *E4, *E5, *E6;
};

const TShiftState Shifted{TShiftStateFlag::ssShift};

}  // namespace

TEST_F(KeyboardTest, TheFirstActivationFocusesTheFirstTabStop) {
  Form->Show();
  EXPECT_EQ(Form->ActiveControl(), E1);
  EXPECT_TRUE(E1->Focused());
  EXPECT_EQ(Journal.Take(), "E1:created P:created E2:created E3:created E4:created E5:created E6:created E1:focus");
}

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

TEST_F(KeyboardTest, TabOrderRenumbersTheSiblings) {
  E6->SetTabOrder(0);
  EXPECT_EQ(E6->TabOrder(), 0);
  EXPECT_EQ(E1->TabOrder(), 1);
  EXPECT_EQ(P->TabOrder(), 2);
  EXPECT_EQ(E5->TabOrder(), 3);
  E6->SetTabOrder(99);  // past the end: last
  EXPECT_EQ(E6->TabOrder(), 3);
  EXPECT_EQ(E5->TabOrder(), 2);

  E1->SetTabOrder(2);
  THeadlessWindow& window = Shown();
  EXPECT_EQ(Form->ActiveControl(), E2) << "P holds the first tab stop now";
  window.PressKey(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), E1);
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

TEST_F(KeyboardTest, HidingOrDisablingTheFocusedControlTakesTheFocusAway) {
  Shown();
  E2->SetFocus();
  Journal.Take();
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
    c.Focused->OnExit = [&c](TObject*) { c.Focused->SetFocus(); };
    c.Hidden->Hide();
    TWinControl* active = Form->ActiveControl();
    EXPECT_TRUE(!active || active->CanFocus()) << (active ? active->Name() : "");
    c.Focused->OnExit = nullptr;
    c.Hidden->Show();
  }
}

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
