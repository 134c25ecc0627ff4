#include "examples/gallery/GalleryForm.h"

#include <vector>

#include "platform/core/Guard.h"
#include "toolkit/controls/IconView.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PngImage.h"
#include "platform/graphics/RawImage.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/TextBox.h"
#include "toolkit/drawing/ImageControl.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

FXTextBox* AddText(TGalleryForm* Form, TWinControl* Parent, int X, int Y, const std::string& Text) {
  auto* box = new FXTextBox(Form);
  box->SetParent(Parent);
  box->SetLeft(X);
  box->SetTop(Y);
  box->SetText(Text);
  return box;
}

// A picture made here, so the sample needs no file: a 64 x 32 gradient
// from the accent's blue to orange with a dark band on its left edge, which
// shows the picture's orientation when it is flipped.
std::unique_ptr<TPngImage> SamplePicture() {
  TRawImage raw;
  raw.Width = 64;
  raw.Height = 32;
  for (int y = 0; y < raw.Height; ++y)
    for (int x = 0; x < raw.Width; ++x) {
      const uint32_t r = x < 6 ? 30 : 40 + x * 3, g = x < 6 ? 30 : 120, b = x < 6 ? 30 : 230 - x * 3;
      raw.Pixels.push_back(0xFF000000u | (r << 16) | (g << 8) | b);
    }
  auto png = std::make_unique<TPngImage>();
  png->LoadFromRawImage(raw);
  return png;
}

}  // namespace

TGalleryForm::TGalleryForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Toolkit gallery");
  SetClientWidth(480);
  SetClientHeight(300);

  // A section on the window's background, with an accent bar.
  auto* section = new FXPanel(this);
  section->SetParent(this);
  section->SetBounds(0, 0, 480, 120);
  section->SetAccentLine(true);
  auto* title = AddText(this, section, 30, 8, "Output");
  title->Font()->SetHeight(ThemeManager().LargeFontHeight());
  AddText(this, section, 30, 44, "Audio output");
  auto* speaker = new FXIconView(this);
  speaker->SetParent(section);
  speaker->SetBounds(280, 30, 40, 30);
  speaker->Image()->SetSelectSegoe("\xEE\x9F\xB5");  // speakers, U+E7F5
  auto* mute = new FXIconView(this);
  mute->SetParent(section);
  mute->SetBounds(330, 30, 40, 30);
  mute->Image()->SetSelectSegoe("\xEE\x86\x98");  // mute, U+E198
  auto* cut = AddText(this, section, 30, 76, "A name far too long for its box is cut at its edge");
  cut->SetAutoSize(false);
  cut->SetBounds(30, 76, 200, 26);

  // A section on the content background, as the list of applications has.
  FContent = new FXPanel(this);
  FContent->SetParent(this);
  FContent->SetBounds(0, 120, 480, 180);
  FContent->SetBackgroundColor(FXBackgroundColor::Content);
  AddText(this, FContent, 30, 8, "Applications");
  auto* music = new FXIconView(this);
  music->SetParent(FContent);
  music->SetBounds(280, 40, 60, 60);
  music->Image()->SetSelectSegoe("\xEE\xA4\xBC");  // music album, U+E93C
  // The same picture fitted, mirrored, and half transparent.
  const std::unique_ptr<TPngImage> png = SamplePicture();
  TPicture picture;
  picture.SetGraphic(png.get());
  for (int i = 0; i < 3; ++i) {
    auto* image = new TavrikImage(this);
    image->SetParent(FContent);
    image->SetBounds(360, 10 + i * 52, 100, 48);
    image->SetPicture(&picture);
    image->SetFlipX(i == 1);
    image->SetOpacity(i == 2 ? 128 : 255);
  }
  auto* wrapped = AddText(this, FContent, 30, 40,
                          "Wrapped text: a text box with word wrap breaks its text into lines that fit its width.");
  wrapped->SetWordWrap(true);
  wrapped->SetAutoSize(false);
  wrapped->SetBounds(30, 40, 200, 100);

  UpdateTheme(true);
}

void TGalleryForm::UpdateTheme(bool UpdateChildren) {
  SetColor(ThemeManager().SystemColor()->BackGround());
  Font()->SetColor(ThemeManager().SystemColor()->ForeGround());
  if (!UpdateChildren) return;
  // Every owned themed component, in ownership order; one freed meanwhile is passed over.
  std::vector<TObjectRef<TComponent>> owned;
  for (int i = 0; i < ComponentCount(); ++i) owned.emplace_back(Components(i));
  TGuard guard(this);
  for (auto& ref : owned) {
    if (auto* themed = Supports<FXControl>(ref.Get())) themed->UpdateTheme(false);
    if (guard.Gone()) return;
  }
}
