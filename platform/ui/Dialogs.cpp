/*
 * Builds and runs message boxes. MessageDlg fills in OK for an empty button set and a fallback for
 * a default button that is not offered, and packs everything into a TMessageBoxInfo. It then
 * either returns what an installed responder answers or builds a TMessageForm and runs it modally.
 * TMessageForm measures the wrapped text, creates one button per offered kind in the enum's order,
 * and sizes itself around both. ShowException routes exceptions into an error box while keeping
 * such boxes from nesting.
 */
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Screen.h"

namespace {

// Sizes at 96 pixels per inch; the form scales itself to its monitor.
constexpr int Margin = 12;
constexpr int MaxTextWidth = 400;
constexpr int MinClientWidth = 160;
constexpr int ButtonHeight = 25;
constexpr int ButtonMinWidth = 75;
// Room added to a caption's measured text width before the minimum button width applies.
constexpr int ButtonTextPadding = 16;
constexpr int ButtonGap = 6;

const TTextFormats MessageTextFormat{TTextFormat::tfWordBreak, TTextFormat::tfLeft, TTextFormat::tfTop};

// Created on first use and never freed; an empty std::function means no responder is installed.
TMessageBoxResponder& Responder() {
  static auto* responder = new TMessageBoxResponder;
  return *responder;
}

const char* ButtonCaption(TMsgDlgBtn Button) {
  switch (Button) {
    case TMsgDlgBtn::mbYes:
      return "Yes";
    case TMsgDlgBtn::mbNo:
      return "No";
    case TMsgDlgBtn::mbOK:
      return "OK";
    case TMsgDlgBtn::mbCancel:
      return "Cancel";
    case TMsgDlgBtn::mbAbort:
      return "Abort";
    case TMsgDlgBtn::mbRetry:
      return "Retry";
    case TMsgDlgBtn::mbIgnore:
      return "Ignore";
    case TMsgDlgBtn::mbAll:
      return "All";
    case TMsgDlgBtn::mbNoToAll:
      return "No to All";
    case TMsgDlgBtn::mbYesToAll:
      return "Yes to All";
    case TMsgDlgBtn::mbHelp:
      return "Help";
    case TMsgDlgBtn::mbClose:
      return "Close";
  }
  return "";
}

std::string CaptionFor(TMsgDlgType Type) {
  switch (Type) {
    case TMsgDlgType::mtWarning:
      return "Warning";
    case TMsgDlgType::mtError:
      return "Error";
    case TMsgDlgType::mtInformation:
      return "Information";
    case TMsgDlgType::mtConfirmation:
      return "Confirm";
    case TMsgDlgType::mtCustom:
      break;
  }
  // mtCustom boxes borrow the main form's caption, or get none when there is no main form.
  TCustomForm* main = MainForm();
  return main ? main->Caption() : std::string();
}

constexpr TMsgDlgBtn AllButtons[] = {
    TMsgDlgBtn::mbYes,     TMsgDlgBtn::mbNo,       TMsgDlgBtn::mbOK,     TMsgDlgBtn::mbCancel,
    TMsgDlgBtn::mbAbort,   TMsgDlgBtn::mbRetry,    TMsgDlgBtn::mbIgnore, TMsgDlgBtn::mbAll,
    TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbHelp,   TMsgDlgBtn::mbClose,
};

// The button Escape chooses: the first of these that is offered.
constexpr TMsgDlgBtn EscapeButtons[] = {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbClose, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK};

// The message, wrapped at word boundaries.
class TMessageText : public TGraphicControl {
 public:
  explicit TMessageText(TComponent* AOwner) : TGraphicControl(AOwner) {}

 protected:
  void Paint() override {
    Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    Canvas().TextRect({0, 0, Width(), Height()}, Caption(), MessageTextFormat);
  }
};

// The box: the text above a centred row of buttons.
class TMessageForm : public TCustomForm {
 public:
  TMessageForm(TComponent* AOwner, const TMessageBoxInfo& Info) : TCustomForm(AOwner) {
    SetCaption(Info.Caption);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons({TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poMainFormCenter);
    SetColor(clBtnFace);

    auto* text = new TMessageText(this);
    text->SetParent(this);
    text->SetCaption(Info.Text);
    // The text column is at most 400 pixels, and narrower on a work area too small for it plus
    // four margins: a 300-pixel work area gives 252.
    const int maxWidth = std::min(MaxTextWidth, Screen().WorkAreaRect().Width() - 4 * Margin);
    // With tfCalcRect the call measures rather than draws, returning the rectangle the wrapped
    // text needs. std::max keeps the width positive when the work area is tiny.
    const TRect measured = text->Canvas().TextRect({0, 0, std::max(1, maxWidth), 0}, Info.Text,
                                                   MessageTextFormat + TTextFormats{TTextFormat::tfCalcRect});
    // Capped so an unbreakable word wider than the column does not widen the form beyond it.
    const int textWidth = std::min(measured.Width(), maxWidth);
    const int textHeight = measured.Height();

    TMsgDlgBtn escape = TMsgDlgBtn::mbOK;
    bool hasEscape = false;
    // Takes the first EscapeButtons entry that is offered: Yes and No give No, while Yes, No and
    // Cancel give Cancel. When none of the four is offered, no button answers Escape.
    for (TMsgDlgBtn b : EscapeButtons)
      if (!hasEscape && Info.Buttons.Contains(b)) {
        escape = b;
        hasEscape = true;
      }
    std::vector<TButton*> buttons;
    int rowWidth = 0;
    // Buttons are created in enum order whatever order the caller listed them in. rowWidth adds a
    // 6-pixel gap before every button but the first.
    for (TMsgDlgBtn b : AllButtons) {
      if (!Info.Buttons.Contains(b)) continue;
      auto* button = new TButton(this);
      button->SetParent(this);
      button->SetCaption(ButtonCaption(b));
      button->SetModalResult(ModalResultOf(b));
      button->SetDefault(b == Info.DefaultButton);
      button->SetCancel(hasEscape && b == escape);
      const int width = std::max(ButtonMinWidth, button->Canvas().TextWidth(button->Caption()) + ButtonTextPadding);
      button->SetBounds(0, 0, width, ButtonHeight);
      rowWidth += (buttons.empty() ? 0 : ButtonGap) + width;
      buttons.push_back(button);
      // The default button also starts with the focus.
      if (b == Info.DefaultButton) SetActiveControl(button);
    }

    // Example: 200 pixels of text and three 75-pixel buttons (a row of 237) give 237 + 24 = 261
    // across, and the row then starts at (261 - 237) / 2 = 12.
    const int clientWidth = std::max({textWidth, rowWidth, MinClientWidth}) + 2 * Margin;
    const int buttonTop = Margin + textHeight + Margin;
    SetBounds(Left(), Top(), clientWidth, buttonTop + ButtonHeight + Margin);
    text->SetBounds(Margin, Margin, clientWidth - 2 * Margin, textHeight);
    int x = (clientWidth - rowWidth) / 2;
    for (TButton* button : buttons) {
      button->SetBounds(x, buttonTop, button->Width(), ButtonHeight);
      x += button->Width() + ButtonGap;
    }
  }
};

}  // namespace

TModalResult ModalResultOf(TMsgDlgBtn Button) {
  switch (Button) {
    case TMsgDlgBtn::mbYes:
      return mrYes;
    case TMsgDlgBtn::mbNo:
      return mrNo;
    case TMsgDlgBtn::mbOK:
      return mrOk;
    case TMsgDlgBtn::mbCancel:
      return mrCancel;
    case TMsgDlgBtn::mbAbort:
      return mrAbort;
    case TMsgDlgBtn::mbRetry:
      return mrRetry;
    case TMsgDlgBtn::mbIgnore:
      return mrIgnore;
    case TMsgDlgBtn::mbAll:
      return mrAll;
    case TMsgDlgBtn::mbNoToAll:
      return mrNoToAll;
    case TMsgDlgBtn::mbYesToAll:
      return mrYesToAll;
    case TMsgDlgBtn::mbHelp:
      return mrHelp;
    case TMsgDlgBtn::mbClose:
      return mrClose;
  }
  // Values outside the enum give mrNone.
  return mrNone;
}

void SetMessageBoxResponder(TMessageBoxResponder Responder_) { Responder() = std::move(Responder_); }

TModalResult MessageDlg(const std::string& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        TMsgDlgBtn DefaultButton) {
  if (Buttons.Empty()) Buttons = {TMsgDlgBtn::mbOK};
  TMessageBoxInfo info;
  info.Caption = CaptionFor(DlgType);
  info.Text = Text;
  info.DlgType = DlgType;
  info.Buttons = Buttons;
  info.DefaultButton = DefaultButton;
  // A default that is not offered falls back to the first offered button in enum order: buttons No
  // and Cancel with the default OK make No the default.
  if (!Buttons.Contains(DefaultButton))
    for (TMsgDlgBtn b : AllButtons)
      if (Buttons.Contains(b)) {
        info.DefaultButton = b;
        break;
      }
  // A copy: the responder may replace itself.
  if (TMessageBoxResponder responder = Responder()) return responder(info);
  // Whoever frees the box while it is up (Release, say) ends it with
  // mrCancel; it must not be freed a second time here.
  struct TFreeBox {
    TObjectRef<TCustomForm> Box;
    // The destructor runs on every exit from this scope, including when ShowModal throws, so the
    // box is freed then too.
    ~TFreeBox() { delete Box.Get(); }
  } box{NewForm<TMessageForm>(nullptr, info)};
  return box.Box->ShowModal();
}

// mtCustom makes CaptionFor use the main form's caption.
void ShowMessage(const std::string& Text) { MessageDlg(Text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}); }

void ShowException(const std::exception& E) {
  // Set for the whole time the box is up. A nested call, from an exception raised while the box's
  // modal loop runs, goes to standard error instead.
  static bool showing = false;
  if (showing) {
    std::cerr << E.what() << '\n';
    return;
  }
  showing = true;
  try {
    MessageDlg(E.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  } catch (...) {
    showing = false;
    throw;
  }
  showing = false;
}
