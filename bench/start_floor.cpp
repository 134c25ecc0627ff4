// The floor of the mixer's start: the same libraries, one window titled
// "Floor" with one line of text drawn through the same canvas (Cairo and
// Pango), then nothing but the message loop. What the mixer takes beyond
// this to show its window is its own work; bench/compare-peers measures
// both in the same way, one after the other.

#include <cstdio>
#include <exception>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Form.h"

namespace {

class TLine : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(ClientRect());
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.TextOut(12, 12, "One line of text");
  }
};

}  // namespace

int main() {
  // As the mixer starts: the display's environment settled, the fonts read
  // while the display opens.
  PrepareSdlHost();
  PreloadFonts();
  try {
    SetHost(CreateSdlHost());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "start-floor: cannot open a window: %s\n", E.what());
    return 1;
  }
  TForm* form = CreateForm<TForm>();
  form->SetCaption("Floor");
  // The mixer's window size, so that the frame has as many pixels.
  form->SetClientWidth(384);
  form->SetClientHeight(424);
  auto* line = new TLine(form);
  line->SetParent(form);
  line->SetAlign(TAlign::alClient);
  RunApplication();
  SetHost(nullptr);
  return 0;
}
