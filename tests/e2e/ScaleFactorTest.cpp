// A form in a real window on a private display whose X resources name a
// scale factor, as a desktop sets them when the user picks one: the window
// opens at that factor, and takes a new one while it is open.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Application.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "support/Display.h"

using namespace std::chrono_literals;

namespace {

const TColor Swatch = RGB(30, 160, 60);

class ScaleFactorOnDisplay : public TDisplayTest {
 protected:
  void SetUp() override {
    TDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!OnPath("xrdb")) GTEST_SKIP() << "no xrdb on this machine (x11-xserver-utils)";
    // The desktop has set its factor before the program starts.
    Display->MergeResources("Xft.dpi:\t144\n");
    SetHost(CreateSdlHost());
    HostSet = true;
  }
  void TearDown() override {
    if (HostSet) {
      FreeApplicationForms();
      SetHost(nullptr);
    }
    TDisplayTest::TearDown();
  }

  bool PumpUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout = 5s) {
    return Application().ProcessUntil(Done, Timeout.count());
  }
  void Pump(std::chrono::milliseconds For) { PumpUntil([] { return false; }, For); }

  // A white form of 240 x 160 client pixels, laid out at 96 pixels per inch
  // as every stored form is, with a green panel of 100 x 60 at (20, 20).
  TForm* NewLayout() {
    auto* form = NewForm<TForm>(nullptr);
    form->SetClientWidth(240);
    form->SetClientHeight(160);
    form->SetColor(clWhite);
    Panel = new TPanel(form);
    Panel->SetParent(form);
    Panel->SetBevelOuter(TBevelCut::bvNone);
    Panel->SetParentBackground(false);
    Panel->SetColor(Swatch);
    Panel->SetBounds(20, 20, 100, 60);
    return form;
  }
  // Shows Form and waits until its window is on the screen.
  std::optional<unsigned long> ShowAndFind(TForm* Form, const std::string& Caption) {
    Form->SetCaption(Caption);
    Form->Show();
    std::optional<unsigned long> id;
    PumpUntil([&] {
      id = Display->FindWindow(Caption);
      return id && Display->WindowViewable(*id);
    });
    return id;
  }
  // Waits until the window on the screen has a client area of Width x
  // Height and a frame is presented at that size; the client area, or none
  // when the window does not take that size.
  std::optional<TRect> WaitForSize(unsigned long Id, int Width, int Height) {
    std::optional<TRect> client;
    const bool sized = PumpUntil([&] {
      client = Display->WindowGeometry(Id);
      return client && client->Width() == Width && client->Height() == Height;
    });
    if (!sized) return std::nullopt;
    Pump(200ms);
    return client;
  }
  // The panel shows at Area of the client area on the screen, with the
  // form's white right of it and below it.
  void ExpectPanelAt(const TRect& Client, const TRect& Area) {
    const TScreenshot shot = Display->Screenshot();
    auto at = [&](int X, int Y) { return shot.Pixel(Client.Left + X, Client.Top + Y); };
    auto is = [](const TRgba& P, TColor C) {
      return std::abs(P.R - GetRValue(C)) <= 2 && std::abs(P.G - GetGValue(C)) <= 2 &&
             std::abs(P.B - GetBValue(C)) <= 2;
    };
    EXPECT_TRUE(is(at(Area.Left + 1, Area.Top + 1), Swatch)) << "the panel's top left";
    EXPECT_TRUE(is(at(Area.Right - 2, Area.Bottom - 2), Swatch)) << "the panel's bottom right";
    EXPECT_TRUE(is(at(Area.Right + 2, Area.Top + Area.Height() / 2), clWhite)) << "right of the panel";
    EXPECT_TRUE(is(at(Area.Left + Area.Width() / 2, Area.Bottom + 2), clWhite)) << "below the panel";
  }

  TPanel* Panel = nullptr;
  bool HostSet = false;
};

}  // namespace

TEST_F(ScaleFactorOnDisplay, AWindowOpensAtTheDesktopsFactor) {
  TForm* form = NewLayout();
  const std::optional<unsigned long> id = ShowAndFind(form, "Mixer e2e scale at start");
  ASSERT_TRUE(id);
  // 144 pixels per inch is half again the 96 the layout was made for.
  EXPECT_EQ(form->PixelsPerInch(), 144);
  EXPECT_EQ(Panel->BoundsRect(), TRect::FromBounds(30, 30, 150, 90));
  const std::optional<TRect> client = WaitForSize(*id, 360, 240);
  ASSERT_TRUE(client) << "the window was not made half again as large";
  ExpectPanelAt(*client, TRect::FromBounds(30, 30, 150, 90));
}

TEST_F(ScaleFactorOnDisplay, AChangeOfTheFactorRescalesTheOpenWindow) {
  TForm* form = NewLayout();
  const std::optional<unsigned long> id = ShowAndFind(form, "Mixer e2e scale change");
  ASSERT_TRUE(id);
  ASSERT_TRUE(WaitForSize(*id, 360, 240));

  Display->MergeResources("Xft.dpi:\t120\n");
  EXPECT_TRUE(PumpUntil([&] { return form->PixelsPerInch() == 120; }));
  // From 144 to 120 is five sixths of the size at 144, and so the size the
  // layout would have had at 120 from the start.
  EXPECT_EQ(Panel->BoundsRect(), TRect::FromBounds(25, 25, 125, 75));
  const std::optional<TRect> client = WaitForSize(*id, 300, 200);
  ASSERT_TRUE(client) << "the window did not take the size of the new factor";
  ExpectPanelAt(*client, TRect::FromBounds(25, 25, 125, 75));
}
