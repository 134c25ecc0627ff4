// Forms in real windows on a private display with a window manager: what a
// user does with the mouse reaches the controls, what the controls paint is
// on the screen, and the custom title bar moves and closes the window.

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/graphics/Canvas.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/TitleBarPanel.h"
#include "support/Display.h"

using namespace std::chrono_literals;

namespace {
// A control that fills itself with one colour and counts its clicks.
class TSwatch : public TCustomControl {
 public:
  TSwatch(TWinControl* AParent, TColor AFill, TRect Bounds) : TCustomControl(AParent), Fill(AFill) {
    SetBoundsRect(Bounds);
    SetParent(AParent);
  }
  TColor Fill;
  int Clicks = 0;

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(Fill);
    Canvas().FillRect(ClientRect());
  }
  void Click() override {
    ++Clicks;
    TCustomControl::Click();
  }
};

class FormOnDisplay : public TDisplayTest {
 protected:
  void SetUp() override {
    TDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetHost(CreateSdlHost());
  }
  void TearDown() override {
    if (!IsSkipped()) {
      FreeApplicationForms();
      SetHost(nullptr);
    }
    TDisplayTest::TearDown();
  }

  // Runs the message loop until Done holds or Timeout passes.
  bool PumpUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout = 5s) {
    return Application().ProcessUntil(Done, Timeout.count());
  }
  // Runs the message loop for For, sleeping in between as the program would.
  void Pump(std::chrono::milliseconds For) { PumpUntil([] { return false; }, For); }
  // Shows Form and waits until its window is on the screen; its client area.
  std::optional<TRect> ShowAndFind(TForm* Form, const std::string& Caption) {
    Form->SetCaption(Caption);
    Form->Show();
    std::optional<unsigned long> id;
    PumpUntil([&] {
      id = Display->FindWindow(Caption);
      return id && Display->WindowViewable(*id);
    });
    if (!id) return std::nullopt;
    Pump(200ms);  // let the first frame be presented
    return Display->WindowGeometry(*id);
  }
  static bool Is(const TRgba& P, TColor C) {
    return std::abs(P.R - GetRValue(C)) <= 2 && std::abs(P.G - GetGValue(C)) <= 2 && std::abs(P.B - GetBValue(C)) <= 2;
  }
};
}  // namespace

TEST_F(FormOnDisplay, AClickReachesTheControlAndThePaintIsOnTheScreen) {
  auto* form = NewForm<TForm>(nullptr);
  form->SetClientWidth(320);
  form->SetClientHeight(220);
  form->SetColor(clWhite);
  auto* header = new TPanel(form);
  header->SetParent(form);
  header->SetAlign(TAlign::alTop);
  header->SetHeight(50);
  header->SetBevelOuter(TBevelCut::bvNone);
  header->SetParentBackground(false);
  header->SetColor(RGB(200, 40, 40));
  auto* swatch = new TSwatch(form, RGB(30, 160, 60), {40, 90, 160, 180});

  std::optional<TRect> client = ShowAndFind(form, "Mixer e2e click");
  ASSERT_TRUE(client);
  const TScreenshot shot = Display->Screenshot();
  EXPECT_TRUE(Is(shot.Pixel(client->Left + 100, client->Top + 135), RGB(30, 160, 60))) << "the control";
  EXPECT_TRUE(Is(shot.Pixel(client->Left + 160, client->Top + 20), RGB(200, 40, 40))) << "the panel";
  EXPECT_TRUE(Is(shot.Pixel(client->Left + 250, client->Top + 150), clWhite)) << "the form";

  Display->MoveMouse(client->Left + 100, client->Top + 135);
  Display->Click();
  EXPECT_TRUE(PumpUntil([&] { return swatch->Clicks == 1; }));
  // A click on the panel is not the control's.
  Display->MoveMouse(client->Left + 100, client->Top + 20);
  Display->Click();
  Pump(200ms);
  EXPECT_EQ(swatch->Clicks, 1);
}

TEST_F(FormOnDisplay, TheCustomTitleBarMovesTheWindowAndItsCloseButtonClosesIt) {
  auto* form = NewForm<TForm>(nullptr);
  form->SetClientWidth(360);
  form->SetClientHeight(240);
  form->SetLeft(100);
  form->SetTop(100);
  auto* bar = new TTitleBarPanel(form);
  bar->SetParent(form);
  form->CustomTitleBar()->SetControl(bar);
  form->CustomTitleBar()->SetEnabled(true);
  bool closed = false;
  form->OnClose = [&](TObject*, TCloseAction& Action) {
    closed = true;
    Action = TCloseAction::caHide;
  };

  std::optional<TRect> client = ShowAndFind(form, "Mixer e2e title bar");
  ASSERT_TRUE(client);
  const unsigned long id = *Display->FindWindow("Mixer e2e title bar");

  // Drag by the caption area (left of the buttons, inside the bar).
  const TPoint from{client->Left + 60, client->Top + bar->Height() / 2};
  const TPoint to{from.X + 200, from.Y + 120};
  Display->Drag(from, to, [&] { Pump(60ms); });
  EXPECT_TRUE(PumpUntil([&] {
    std::optional<TRect> now = Display->WindowGeometry(id);
    return now && std::abs(now->Left - (client->Left + 200)) <= 3 && std::abs(now->Top - (client->Top + 120)) <= 3;
  })) << "the window did not follow the drag";

  std::optional<TRect> moved = Display->WindowGeometry(id);
  ASSERT_TRUE(moved);
  EXPECT_TRUE(PumpUntil([&] { return form->Left() == moved->Left && form->Top() == moved->Top; }))
      << "the form did not learn where its window went";
  const TRect close = form->CustomTitleBar()->ButtonRect(TCaptionButton::cbClose);
  ASSERT_FALSE(close.IsEmpty());
  const TPoint onPanel{(close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2};
  const TPoint onScreen = bar->ClientToScreen(onPanel);
  Display->MoveMouse(onScreen.X, onScreen.Y);
  Display->Click();
  EXPECT_TRUE(PumpUntil([&] { return closed; }));
  EXPECT_TRUE(PumpUntil([&] { return !Display->WindowViewable(id); }));
}

TEST_F(FormOnDisplay, AFormShownAtAPlaceKnowsWhereItsClientAreaIs) {
  // The window manager first puts the frame where the client area was
  // asked to be; the window is then moved back, and the form must hold the
  // final place, not the one in between, or its popups land off by the
  // title bar.
  auto* form = NewForm<TForm>(nullptr);
  form->SetClientWidth(300);
  form->SetClientHeight(200);
  form->SetLeft(120);
  form->SetTop(90);
  std::optional<TRect> client = ShowAndFind(form, "Mixer e2e placement");
  ASSERT_TRUE(client);
  EXPECT_EQ(client->Left, 120);
  EXPECT_EQ(client->Top, 90);
  Pump(200ms);
  EXPECT_EQ(form->ClientToScreen({0, 0}).X, client->Left);
  EXPECT_EQ(form->ClientToScreen({0, 0}).Y, client->Top);
}
