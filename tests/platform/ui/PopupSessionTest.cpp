// The open popup session: the forms hand it every key, a press outside its
// own windows dismisses it (and goes no further), and so does the active
// form losing the activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/PopupSession.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

class TFakePopup : public IPopupSession {
 public:
  const TCustomForm* Own = nullptr;
  std::vector<TKey> Keys;
  int Dismissed = 0;

  bool PopupOwnsForm(const TCustomForm* Form) const override { return Form == Own; }
  bool PopupKeyDown(TKey Key, TShiftState) override {
    Keys.push_back(Key);
    return true;
  }
  void PopupDismissed() override {
    ++Dismissed;
    EXPECT_EQ(OpenPopupSession(), nullptr) << "the session ends before the popup hears of it";
  }
};

class PopupSessionTest : public UITest {
 protected:
  void TearDown() override {
    EndPopupSession(&Popup);
    EndPopupSession(&Other);
    UITest::TearDown();
  }
  // The owner (active) with a probe, and a popup form.
  void Build() {
    Owner = MakeForm(200, 100);
    Probe = new TProbe(Owner, &Journal, "P", TRect::FromBounds(0, 0, 200, 100));
    Probe->SetTabStop(true);
    Owner->Show();
    Probe->SetFocus();
    PopupForm = MakeForm(50, 50);
    PopupForm->SetFormStyle(TFormStyle::fsPopup);
    PopupForm->Show();
    Popup.Own = PopupForm;
    Journal.Take();
  }

  TFakePopup Popup, Other;
  TForm* Owner = nullptr;
  TForm* PopupForm = nullptr;
  TProbe* Probe = nullptr;
};

TEST_F(PopupSessionTest, KeysGoToTheOpenPopupOnly) {
  Build();
  BeginPopupSession(&Popup);
  WindowOf(*Owner).PressKey('A');
  WindowOf(*Owner).Type("x");
  WindowOf(*PopupForm).PressKey(VK_RETURN);
  EXPECT_EQ(Popup.Keys, (std::vector<TKey>{'A', VK_RETURN}));
  EXPECT_EQ(Journal.Text.find("P:key"), std::string::npos) << Journal.Text;
  EXPECT_EQ(Journal.Text.find("P:char"), std::string::npos) << Journal.Text;
  EndPopupSession(&Popup);
  WindowOf(*Owner).PressKey('A');
  EXPECT_EQ(Popup.Keys.size(), 2u);
  EXPECT_NE(Journal.Text.find("P:key"), std::string::npos) << Journal.Text;
  EXPECT_EQ(Popup.Dismissed, 0) << "ending is not dismissing";
}

// A key that closes the popup (Space chooses an item) still has its text
// and its release to come: the text goes nowhere, and the next key is the
// control's again, text and all.
TEST_F(PopupSessionTest, TheTextOfAKeyThatClosedThePopupGoesNowhere) {
  Build();
  BeginPopupSession(&Popup);
  WindowOf(*Owner).KeyDown(VK_SPACE);
  EndPopupSession(&Popup);  // the popup closed on the key
  WindowOf(*Owner).Type(" ");
  WindowOf(*Owner).KeyUp(VK_SPACE);
  EXPECT_EQ(Journal.Text.find("P:char"), std::string::npos) << Journal.Text;
  WindowOf(*Owner).KeyDown('B');
  WindowOf(*Owner).Type("b");
  WindowOf(*Owner).KeyUp('B');
  EXPECT_NE(Journal.Text.find("P:char"), std::string::npos) << "the next key's text was lost: " << Journal.Text;
}

TEST_F(PopupSessionTest, APressOutsideDismissesAndIsSwallowed) {
  Build();
  BeginPopupSession(&Popup);
  WindowOf(*PopupForm).Click(5, 5);
  EXPECT_EQ(Popup.Dismissed, 0);
  EXPECT_EQ(OpenPopupSession(), &Popup);
  WindowOf(*Owner).Click(20, 20);
  EXPECT_EQ(Popup.Dismissed, 1);
  EXPECT_EQ(Journal.Text.find("P:down"), std::string::npos) << Journal.Text;
  WindowOf(*Owner).Click(20, 20);
  EXPECT_NE(Journal.Text.find("P:down"), std::string::npos) << Journal.Text;
  EXPECT_EQ(Popup.Dismissed, 1);
}

TEST_F(PopupSessionTest, LosingTheActivationOrOpeningAnotherDismisses) {
  Build();
  BeginPopupSession(&Popup);
  HostOf().Deactivate(&WindowOf(*Owner));
  EXPECT_EQ(Popup.Dismissed, 1);
  BeginPopupSession(&Popup);
  BeginPopupSession(&Popup);
  EXPECT_EQ(Popup.Dismissed, 1) << "the same popup again is no change";
  BeginPopupSession(&Other);
  EXPECT_EQ(Popup.Dismissed, 2);
  EXPECT_EQ(OpenPopupSession(), &Other);
}

}  // namespace
