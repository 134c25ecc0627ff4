#pragma once
// Shared by the platform UI tests: a fresh headless host per test, forms
// that are freed with the test, and probe controls that log what they are
// told into one journal, so that tests can assert the order of events.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/graphics/Canvas.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/headless/HeadlessWindow.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Screen.h"

// Event names separated by spaces, each "Name:event".
struct TJournal {
  std::string Text;
  void Add(const std::string& Entry) { Text += (Text.empty() ? "" : " ") + Entry; }
  // Returns the text so far and starts afresh.
  std::string Take() { return std::exchange(Text, std::string()); }
};

// A windowed control that logs its mouse, focus and key events, keeps the
// keys it is told to keep and fills itself with its colour.
class TProbe : public TCustomControl {
 public:
  TProbe(TComponent* AOwner, TJournal* AJournal, const std::string& AName) : TCustomControl(AOwner), Journal(AJournal) {
    SetName(AName);
  }
  TProbe(TWinControl* AParent, TJournal* AJournal, const std::string& AName, TRect Bounds)
      : TProbe(static_cast<TComponent*>(AParent), AJournal, AName) {
    SetBoundsRect(Bounds);
    SetParent(AParent);
  }

  TJournal* Journal;
  std::set<TKey> Kept;
  // When set, Paint fills 20 pixels beyond every edge with it, which the
  // clipping must keep inside the control.
  TColor Overdraw = clNone;
  bool LogMoves = true;
  bool LogEnabled = false;
  int CreateWndCount = 0;
  TShiftState LastShift;
  TPoint LastPoint{-999, -999};

  using TWinControl::Realign;

 protected:
  void Log(const std::string& What) {
    if (Journal) Journal->Add(Name() + ":" + What);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    LastShift = Shift;
    LastPoint = {X, Y};
    Log("down");
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    LastShift = Shift;
    LastPoint = {X, Y};
    if (LogMoves) Log("move");
    TCustomControl::MouseMove(Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    LastShift = Shift;
    LastPoint = {X, Y};
    Log("up");
    TCustomControl::MouseUp(Button, Shift, X, Y);
  }
  void Click() override {
    Log("click");
    TCustomControl::Click();
  }
  void DblClick() override {
    Log("dblclick");
    TCustomControl::DblClick();
  }
  void MouseEnter() override {
    Log("enter");
    TCustomControl::MouseEnter();
  }
  void MouseLeave() override {
    Log("leave");
    TCustomControl::MouseLeave();
  }
  void DoEnter() override {
    Log("focus");
    TCustomControl::DoEnter();
  }
  void DoExit() override {
    Log("blur");
    TCustomControl::DoExit();
  }
  void KeyDown(TKey& Key, TShiftState Shift) override {
    Log("key" + std::to_string(Key));
    TCustomControl::KeyDown(Key, Shift);
  }
  void KeyPress(char32_t& Key) override {
    Log("char" + std::to_string(static_cast<uint32_t>(Key)));
    TCustomControl::KeyPress(Key);
  }
  bool WantsKey(TKey Key, TShiftState Shift) override { return Kept.count(Key) > 0; }
  void Paint() override {
    if (Overdraw == clNone) return;
    Canvas().Brush().SetColor(Overdraw);
    Canvas().FillRect({-20, -20, Width() + 20, Height() + 20});
  }
  void EnabledChanged() override {
    if (LogEnabled) Log("enabled");
    TCustomControl::EnabledChanged();
  }
  void CreateWnd() override {
    ++CreateWndCount;
    Log("created");
    TCustomControl::CreateWnd();
  }
};

// A graphic control that logs the mouse and fills itself with its colour.
class TGraphicProbe : public TGraphicControl {
 public:
  TGraphicProbe(TWinControl* AParent, TJournal* AJournal, const std::string& AName, TRect Bounds)
      : TGraphicControl(AParent), Journal(AJournal) {
    SetName(AName);
    SetBoundsRect(Bounds);
    SetParent(AParent);
  }
  TJournal* Journal;

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect({0, 0, Width(), Height()});
  }
  void MouseEnter() override { Journal->Add(Name() + ":enter"); }
  void MouseLeave() override { Journal->Add(Name() + ":leave"); }
  void Click() override { Journal->Add(Name() + ":click"); }
};

class UITest : public ::testing::Test {
 protected:
  void SetUp() override { SetHost(std::make_unique<THeadlessHost>()); }
  void TearDown() override {
    Forms.clear();
    FreeApplicationForms();
    // Posted paints and releases of forms already gone must not reach the next test.
    Application().ProcessMessages();
    SetHost(nullptr);
  }

  THeadlessHost& HostOf() { return *HeadlessHost(); }

  // A form of that client size at (100, 100), freed with the test.
  TForm* MakeForm(int Width, int Height) {
    Forms.push_back(std::unique_ptr<TForm>(NewForm<TForm>(nullptr)));
    TForm* form = Forms.back().get();
    form->SetBounds(100, 100, Width, Height);
    form->SetColor(clWhite);
    return form;
  }

  static THeadlessWindow& WindowOf(const TCustomForm& Form) {
    auto* window = dynamic_cast<THeadlessWindow*>(Form.HostWindow());
    if (!window) throw std::runtime_error("the form has no headless window");
    return *window;
  }

  std::vector<std::unique_ptr<TForm>> Forms;
  TJournal Journal;
};

// For the focus and key tests: a form whose tab order is E1, panel P (no tab stop) holding E2, E3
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
