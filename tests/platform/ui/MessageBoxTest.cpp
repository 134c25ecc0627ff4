/*
 * These tests cover MessageDlg, ShowMessage and the UI exception handler. Run nests posted calls:
 * the outer call runs MessageDlg, and while that call waits for the box, the box's modal loop runs
 * the inner call. The inner call finds the box as the active form, records its caption and bounds
 * in Seen, applies the user's action, then posts a fallback that closes a still-open box with
 * NotClosed. Once MessageDlg returns, Terminate ends Application().Run. ButtonOf and ClickButton
 * click a button by its caption, and TearDown clears the responder and OnException, which are
 * shared across tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

class MessageBoxTest : public UITest {
 protected:
  // The fallback forces this result on a box no action closed, so a case expecting a real button
  // fails on it instead of waiting forever.
  static constexpr TModalResult NotClosed = -2;

  void TearDown() override {
    SetMessageBoxResponder(nullptr);
    Application().OnException = nullptr;
    UITest::TearDown();
  }

  // Runs MessageDlg inside the application's loop, as a program does, and
  // calls User on the box once it is up. Returns the box's result.
  TModalResult Run(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, TMsgDlgBtn Default,
                   const std::function<void(TCustomForm& Box)>& User) {
    // The result stays -1 if the outer call never gets as far as MessageDlg returning.
    TModalResult result = -1;
    Application().Post([&] {
      // This call is queued before MessageDlg starts, so it can only run inside the box's own
      // loop, once the box is up.
      Application().Post([&] {
        TCustomForm* box = Screen().ActiveForm();
        ASSERT_NE(box, nullptr) << "the box is up and active";
        Seen.push_back({box->Caption(), box->BoundsRect()});
        User(*box);
        // A box the user's action did not close is closed with NotClosed,
        // so that a fault fails the test instead of hanging it.
        Application().Post([ref = TObjectRef<TCustomForm>(box)] {
          // The check on b covers a box that has already gone, such as one the user's action
          // released.
          if (TCustomForm* b = ref.Get(); b && b->ModalResult() == mrNone) b->SetModalResult(NotClosed);
        });
      });
      result = MessageDlg(Text, Type, Buttons, Default);
      // Without Terminate, Run would keep waiting after the box had answered.
      Application().Terminate();
    });
    Application().Run();
    return result;
  }

  static TButton* ButtonOf(TCustomForm& Box, const std::string& Caption) {
    // Only the box's direct children are searched; a button nested in another control would not be
    // found.
    for (int i = 0; i < Box.ControlCount(); ++i)
      if (auto* b = dynamic_cast<TButton*>(Box.Controls(i)); b && b->Caption() == Caption) return b;
    return nullptr;
  }

  static void ClickButton(TCustomForm& Box, const std::string& Caption) {
    TButton* button = ButtonOf(Box, Caption);
    ASSERT_NE(button, nullptr) << Caption;
    // The button's centre is turned into the box's client coordinates, which is what the window's
    // Click takes.
    const TPoint centre = button->ClientToParent({button->Width() / 2, button->Height() / 2}, &Box);
    WindowOf(Box).Click(centre.X, centre.Y);
  }

  struct TSeen {
    std::string Caption;
    TRect Bounds;
  };
  std::vector<TSeen> Seen;
};

using enum TMsgDlgBtn;

}  // namespace

TEST_F(MessageBoxTest, ABoxReturnsTheButtonClicked) {
  struct Case {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    const char* Click;
    TModalResult Expected;
    const char* Caption;
  } cases[] = {
      {TMsgDlgType::mtConfirmation, {mbYes, mbNo}, "No", mrNo, "Confirm"},
      {TMsgDlgType::mtWarning, {mbOK, mbCancel}, "OK", mrOk, "Warning"},
      {TMsgDlgType::mtError, {mbAbort, mbRetry, mbIgnore}, "Retry", mrRetry, "Error"},
      {TMsgDlgType::mtInformation, {mbYes, mbYesToAll, mbNoToAll}, "No to All", mrNoToAll, "Information"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Click);
    Seen.clear();
    const int formsBefore = Screen().FormCount();
    EXPECT_EQ(Run("Really?", c.Type, c.Buttons, mbOK, [&](TCustomForm& Box) { ClickButton(Box, c.Click); }),
              c.Expected);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Caption, c.Caption);
    // An equal form count shows that the box was destroyed, not just hidden.
    EXPECT_EQ(Screen().FormCount(), formsBefore) << "the box is gone afterwards";
  }
}

TEST_F(MessageBoxTest, EnterChoosesTheDefaultButtonAndEscapeTheCancellingOne) {
  auto press = [](TKey Key) { return [Key](TCustomForm& Box) { WindowOf(Box).PressKey(Key); }; };
  auto space = [](TCustomForm& Box) {
    WindowOf(Box).KeyDown(VK_SPACE);
    // Space only presses on key down; the button fires on KeyUp.
    EXPECT_EQ(Box.ModalResult(), mrNone) << "Space clicks on its release";
    WindowOf(Box).KeyUp(VK_SPACE);
  };
  auto close = [](TCustomForm& Box) { WindowOf(Box).RequestClose(); };
  auto tabThenEnter = [](TCustomForm& Box) {
    WindowOf(Box).PressKey(VK_TAB);
    WindowOf(Box).PressKey(VK_RETURN);
  };
  struct Case {
    const char* Name;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn Default;
    std::function<void(TCustomForm&)> User;
    TModalResult Expected;
  } cases[] = {
      {"Enter on the default button", {mbYes, mbNo}, mbNo, press(VK_RETURN), mrNo},
      {"Enter with a default not offered takes the first", {mbYes, mbNo}, mbOK, press(VK_RETURN), mrYes},
      {"Enter on the button the focus moved to", {mbYes, mbNo, mbCancel}, mbYes, tabThenEnter, mrNo},
      {"Space on the focused button", {mbOK, mbCancel}, mbCancel, space, mrCancel},
      {"Escape picks Cancel", {mbYes, mbNo, mbCancel}, mbYes, press(VK_ESCAPE), mrCancel},
      {"Escape picks No without Cancel", {mbYes, mbNo}, mbYes, press(VK_ESCAPE), mrNo},
      {"Escape picks OK when it is all there is", {mbOK}, mbOK, press(VK_ESCAPE), mrOk},
      {"closing the window cancels", {mbYes, mbNo}, mbYes, close, mrCancel},
      {"the box freed while it is up cancels", {mbYes, mbNo}, mbYes, [](TCustomForm& Box) { Box.Release(); },
       mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Run("Continue?", TMsgDlgType::mtConfirmation, c.Buttons, c.Default, c.User), c.Expected);
  }
}

TEST_F(MessageBoxTest, TheBoxIsSizedToItsTextWrappingLongLines) {
  auto close = [](TCustomForm& Box) { WindowOf(Box).PressKey(VK_RETURN); };
  Run("Short.", TMsgDlgType::mtInformation, {mbOK}, mbOK, close);
  std::string paragraph;
  // Forty repeats of an 11-character phrase give 440 characters on one line, which the box must
  // wrap.
  for (int i = 0; i < 40; ++i) paragraph += "many words ";
  Run(paragraph, TMsgDlgType::mtInformation, {mbOK}, mbOK, close);
  Run("A\nB\nC\nD\nE", TMsgDlgType::mtInformation, {mbOK}, mbOK, close);
  ASSERT_EQ(Seen.size(), 3u);
  const TRect shortBox = Seen[0].Bounds, longBox = Seen[1].Bounds, lines = Seen[2].Bounds;
  EXPECT_GT(longBox.Width(), shortBox.Width());
  EXPECT_LE(longBox.Width(), 400 + 2 * 12) << "long text wraps rather than widening the box";
  EXPECT_GT(longBox.Height(), shortBox.Height() + 40);
  // The five short lines make the box as tall as the wrapped paragraph, yet keep it narrower.
  EXPECT_GT(lines.Height(), shortBox.Height() + 40) << "line breaks in the text are kept";
  EXPECT_LT(lines.Width(), longBox.Width());
}

TEST_F(MessageBoxTest, TheResponderAnswersInsteadOfABox) {
  std::vector<TMessageBoxInfo> asked;
  SetMessageBoxResponder([&](const TMessageBoxInfo& Info) {
    asked.push_back(Info);
    return mrIgnore;
  });
  const int formsBefore = Screen().FormCount();
  // The responder answers in place of a box, so no form appears; the one extra form counted below
  // is the main form made at 691.
  EXPECT_EQ(MessageDlg("Disk full", TMsgDlgType::mtWarning, {mbAbort, mbIgnore}, mbIgnore), mrIgnore);
  TForm* main = MakeForm(100, 100);
  main->SetCaption("Mixer");
  SetMainForm(main);
  ShowMessage("Hello");
  EXPECT_EQ(Screen().FormCount(), formsBefore + 1) << "no box was made, only the main form";
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Text, "Disk full");
  EXPECT_EQ(asked[0].Caption, "Warning");
  EXPECT_EQ(asked[0].DefaultButton, mbIgnore);
  EXPECT_EQ(asked[0].Buttons, (TMsgDlgButtons{mbAbort, mbIgnore}));
  // ShowMessage gives no caption of its own, so the main form's caption is used, with a lone OK
  // button.
  EXPECT_EQ(asked[1].Caption, "Mixer") << "a plain message takes the main form's caption";
  EXPECT_EQ(asked[1].Buttons, TMsgDlgButtons{mbOK});
  SetMainForm(nullptr);
}

TEST_F(MessageBoxTest, TheUIExceptionHandlerShowsEachEscapedExceptionOnce) {
  std::vector<TMessageBoxInfo> shown;
  SetMessageBoxResponder([&](const TMessageBoxInfo& Info) {
    shown.push_back(Info);
    // An exception while the box is up must not stack a second box on it.
    if (shown.size() == 1) {
      // The exception thrown while the responder stands for an open box goes to stderr rather than
      // into a second box, which the captured console checks.
      Application().Post([] { throw std::runtime_error("while the box is up"); });
      Application().ProcessMessages();
    }
    return mrOk;
  });
  InstallUIExceptionHandler();
  testing::internal::CaptureStderr();
  Application().Post([] { throw std::runtime_error("Device unplugged"); });
  Application().ProcessMessages();
  Application().Post([] { throw std::logic_error("Second failure"); });
  Application().ProcessMessages();
  const std::string console = testing::internal::GetCapturedStderr();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Text, "Device unplugged");
  EXPECT_EQ(shown[0].Caption, "Error");
  EXPECT_EQ(shown[0].DlgType, TMsgDlgType::mtError);
  EXPECT_EQ(shown[1].Text, "Second failure");
  EXPECT_EQ(console, "while the box is up\n") << "only the one that came while a box was up";

  // A program's own handler is left in place.
  std::vector<std::string> own;
  Application().OnException = [&](TObject*, const std::exception& E) { own.push_back(E.what()); };
  // Installing the handler again leaves the program's own OnException in place, so the responder
  // sees nothing new and shown stays at 2.
  InstallUIExceptionHandler();
  Application().Post([] { throw std::runtime_error("Handled by the program"); });
  Application().ProcessMessages();
  EXPECT_EQ(own, std::vector<std::string>{"Handled by the program"});
  EXPECT_EQ(shown.size(), 2u);
}
