/*
 * Exercises forms against the headless host: nesting, closing through OnCloseQuery and OnClose,
 * modal loops and their results, stored text layouts, resolution changes, and what a form passes
 * on to its host window. Most tests build forms with MakeForm or NewForm and drive them through
 * the THeadlessWindow that WindowOf returns. They read probe events from Journal. Anything that
 * needs a running loop is posted with Application().Post and run by Application().Run, so modal
 * loops nest inside the application loop, and the posted code usually ends that loop with
 * Terminate. TObjectRef turns false once its form is freed, and that is how freeing is checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormWriter.h"
#include "platform/core/TextForm.h"
#include "platform/ui/Margins.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SizeConstraints.h"
#include "platform/ui/UIClasses.h"
#include "tests/platform/ui/UITestSupport.h"

// The inner form is parented into the outer one, so it gets no host window and is drawn into the
// outer window at its offset. Inner covers (50,20)-(130,70) and its button covers (60,30)-(80,50).
// (45,25) lies left of both, on the outer form's white.
TEST_F(UITest, AFormInsideAFormIsPaintedAndClickedThere) {
  TForm* outer = MakeForm(200, 100);
  // The outer form frees the inner one with its other children.
  TForm* inner = NewForm<TForm>(nullptr);
  inner->SetColor(clNavy);
  auto* button = new TProbe(inner, &Journal, "Button", {10, 10, 30, 30});
  button->SetColor(clYellow);
  button->LogMoves = false;
  inner->SetParent(outer);
  inner->SetBounds(50, 20, 80, 50);
  inner->Show();
  outer->Show();
  EXPECT_EQ(inner->HostWindow(), nullptr) << "no window of its own";
  EXPECT_EQ(HostOf().Windows().size(), 1u);
  THeadlessWindow& window = WindowOf(*outer);
  EXPECT_EQ(window.Pixel(55, 25), clNavy);
  EXPECT_EQ(window.Pixel(65, 35), clYellow);
  EXPECT_EQ(window.Pixel(45, 25), clWhite);

  // The click reaches the button in its own coordinates: 65 - 50 - 10 = 5 and 35 - 20 - 10 = 5.
  window.Click(65, 35);
  EXPECT_EQ(Journal.Take(), "Button:created Button:enter Button:down Button:click Button:up");
  EXPECT_EQ(button->LastPoint, (TPoint{5, 5}));
}

TEST_F(UITest, ClosingAsksTheFormAndDoesWhatOnCloseSays) {
  // Each case sets what OnCloseQuery answers and which action OnClose picks. Only the hide action
  // leaves the form hidden. The free action leaves it visible until the loop has run again.
  struct Case {
    const char* Name;
    bool CanClose;
    TCloseAction Action;
    const char* Events;
    bool Visible;
    TWindowState State;
    bool Freed;  // once the loop has run
  } cases[] = {
      {"vetoed", false, TCloseAction::caHide, "query", true, TWindowState::wsNormal, false},
      {"hidden", true, TCloseAction::caHide, "query close hide", false, TWindowState::wsNormal, false},
      {"kept", true, TCloseAction::caNone, "query close", true, TWindowState::wsNormal, false},
      {"minimised", true, TCloseAction::caMinimize, "query close", true, TWindowState::wsMinimized, false},
      {"freed", true, TCloseAction::caFree, "query close", true, TWindowState::wsNormal, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = NewForm<TForm>(nullptr);
    // The reference turns false once the form is freed, so the caFree case is told apart without
    // touching a freed pointer.
    TObjectRef<TForm> ref(form);
    std::string events;
    form->OnCloseQuery = [&](TObject*, bool& CanClose) {
      events += "query";
      CanClose = c.CanClose;
    };
    form->OnClose = [&](TObject*, TCloseAction& Action) {
      events += " close";
      Action = c.Action;
    };
    form->OnHide = [&](TObject*) { events += " hide"; };
    form->Show();
    // Inside the loop, to see that closing a form other than the main one
    // leaves the application running.
    bool terminated = true;
    // The close is requested inside the running loop so Terminated can be read there. The task
    // then calls Terminate itself so Run returns.
    Application().Post([&] {
      WindowOf(*form).RequestClose();  // the window's close button
      terminated = Application().Terminated();
      Application().Terminate();
    });
    Application().Run();
    EXPECT_FALSE(terminated);
    EXPECT_EQ(events, c.Events);
    EXPECT_EQ(form->Visible(), c.Visible);
    EXPECT_EQ(form->WindowState(), c.State);
    // Runs what was left queued, which is when the caFree case's form goes away.
    Application().ProcessMessages();
    EXPECT_EQ(!ref, c.Freed);
    // For the cases that keep their form, this frees it before the next case.
    delete ref.Get();
  }
}

TEST_F(UITest, ClosingTheMainFormEndsTheApplication) {
  // The first form made with CreateForm becomes the main form. Later ones are owned by the
  // application component.
  TForm* main = CreateForm<TForm>();
  TForm* second = CreateForm<TForm>();
  EXPECT_EQ(MainForm(), main);
  EXPECT_EQ(second->Owner(), ApplicationComponent());
  TObjectRef<TForm> ref(main);
  Application().Post([main] { WindowOf(*main).RequestClose(); });
  RunApplication();  // returns only when the main form's close ends the loop
  EXPECT_FALSE(ref) << "the application's forms are freed when it ends";
  EXPECT_EQ(MainForm(), nullptr);
}

TEST_F(UITest, ShowModalReturnsTheResultAButtonSets) {
  TForm* main = MakeForm(200, 100);
  auto* behind = new TProbe(main, &Journal, "Behind", {0, 0, 200, 100});
  main->Show();
  TForm* dialog = MakeForm(120, 80);
  auto* ok = new TProbe(dialog, &Journal, "Ok", {10, 10, 60, 40});
  ok->LogMoves = false;
  // vetoes starts at 1. The first close query sees 1 <= 0, refuses, and leaves 0. The second sees
  // 0 <= 0 and lets the dialog close, which is why the journal shows two full clicks on Ok.
  int vetoes = 1;
  dialog->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = vetoes-- <= 0; };
  ok->OnClick = [&](TObject*) { dialog->SetModalResult(mrOk); };

  TModalResult result = mrNone;
  bool visibleInside = false;
  // Modal loops run inside the application's loop, as they do in a program.
  Application().Post([&] {
    // Posted from inside the outer task before ShowModal starts, so it runs in the modal loop
    // while the dialog is up. The task it posts runs on a later pass of that same loop.
    Application().Post([&] {
      visibleInside = dialog->Visible();
      WindowOf(*main).Click(50, 50);    // the main form takes no input meanwhile
      WindowOf(*dialog).Click(20, 20);  // vetoed by OnCloseQuery: the dialog stays
      Application().Post([&] { WindowOf(*dialog).Click(20, 20); });
    });
    result = dialog->ShowModal();
    Application().Terminate();
  });
  Application().Run();
  EXPECT_TRUE(visibleInside);
  EXPECT_EQ(result, mrOk);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_EQ(dialog->ModalResult(), mrOk);
  // Behind logs only its creation, so the click on the main form during the modal loop reached
  // none of its controls.
  EXPECT_EQ(Journal.Take(),
            "Behind:created Ok:created Ok:enter Ok:down Ok:click Ok:up Ok:down Ok:click Ok:up Ok:leave");
  EXPECT_TRUE(main->Active()) << "the form behind gets the activation back";
  EXPECT_THROW(main->ShowModal(), EInvalidOperation) << "a visible form cannot be made modal";
  (void)behind;
}

namespace {

// A form class with a stored layout, as a program's main window has.
class TLayoutForm : public TForm {
  // The layout below names FormCreate and InnerClick as handlers. They are found through the
  // method table that StaticClass builds.
  DECLARE_CLASS(TLayoutForm, TForm)
  explicit TLayoutForm(TComponent* AOwner);

  // Set by FormCreate to Inner's parent name and width, or to missing when Inner is not found.
  std::string CreatedWith;
  int Clicks = 0;

  void FormCreate(TObject* Sender) {
    // OnCreate comes after the whole layout: the deepest control is there
    // and already laid out.
    auto* inner = dynamic_cast<TControl*>(FindComponent("Inner"));
    // With the layout below this gives Header/80.
    CreatedWith = inner ? inner->Parent()->Name() + "/" + std::to_string(inner->Width()) : "missing";
  }
  void InnerClick(TObject* Sender) { ++Clicks; }
};

// Header takes the top 50 pixels and Body the rest, inset by its margins. Inner is anchored left,
// top and right, so it keeps its distance to Header's right edge and stretches when the form
// widens.
constexpr const char* kLayout = R"(object LayoutForm: TLayoutForm
  Caption = 'Stored'
  ClientWidth = 300
  ClientHeight = 200
  Color = clWhite
  OnCreate = FormCreate
  ActiveControl = Body
  object Header: TCustomControl
    Height = 50
    Align = alTop
    object Inner: TCustomControl
      Left = 10
      Top = 10
      Width = 80
      Height = 30
      Anchors = [akLeft, akTop, akRight]
      OnClick = InnerClick
    end
  end
  object Body: TWinControl
    Align = alClient
    AlignWithMargins = True
    Margins.Left = 10
  end
end
)";

// Passing the layout to the TForm constructor builds the stored controls during construction, so
// they exist as soon as NewForm returns.
TLayoutForm::TLayoutForm(TComponent* AOwner) : TForm(AOwner, kLayout) {}

const TClassInfo& TLayoutForm::StaticClass() {
  // A function-local static, so the class info is built on the first call only. The names given to
  // Method must match the handler names written in the layout.
  static const TClassInfo info = TClassBuilder<TLayoutForm>("TLayoutForm")
                                     .Method("FormCreate", &TLayoutForm::FormCreate)
                                     .Method("InnerClick", &TLayoutForm::InnerClick)
                                     .Build();
  return info;
}

}  // namespace

TEST_F(UITest, AStoredLayoutBuildsTheControlTreeBeforeOnCreate) {
  std::unique_ptr<TLayoutForm> form(NewForm<TLayoutForm>(nullptr));
  ASSERT_EQ(form->ControlCount(), 2);
  auto* header = dynamic_cast<TWinControl*>(form->FindComponent("Header"));
  auto* body = dynamic_cast<TWinControl*>(form->FindComponent("Body"));
  auto* inner = dynamic_cast<TControl*>(form->FindComponent("Inner"));
  ASSERT_TRUE(header && body && inner);
  EXPECT_EQ(header->Parent(), form.get());
  EXPECT_EQ(inner->Parent(), header);
  EXPECT_EQ(inner->Owner(), form.get()) << "the form owns every stored control";
  EXPECT_EQ(form->Caption(), "Stored");
  EXPECT_EQ(header->BoundsRect(), (TRect{0, 0, 300, 50}));
  // Body fills what Header leaves, (0,50)-(300,200), minus its margins. These are 10 on the left
  // as stored and 3 on each other side, as the expected rect shows.
  EXPECT_EQ(body->BoundsRect(), (TRect{10, 53, 297, 197}));
  EXPECT_EQ(form->CreatedWith, "Header/80");

  // Writing the form stores every control inside its parent again.
  TFormObject written = ParseTextForm(WriteComponentToText(form.get()));
  ASSERT_EQ(written.Children.size(), 2u);
  EXPECT_EQ(written.Children[0].Name, "Header");
  EXPECT_EQ(written.Children[1].Name, "Body");
  ASSERT_EQ(written.Children[0].Children.size(), 1u);
  EXPECT_EQ(written.Children[0].Children[0].Name, "Inner");

  // The stored anchors and handlers work.
  form->SetClientWidth(400);
  // Widening the client area by 100 widens Header by 100. Inner, anchored on the right too, grows
  // from 80 to 180.
  EXPECT_EQ(inner->Width(), 180);
  int bodyEntered = 0;
  body->OnEnter = [&](TObject*) { ++bodyEntered; };
  form->Show();
  EXPECT_EQ(form->ActiveControl(), body);
  EXPECT_EQ(bodyEntered, 1) << "the stored active control gets the focus when the form is activated";
  // (20,20) lies inside Inner, which covers (10,10)-(90,40) within Header at the form's top-left,
  // so the stored OnClick handler runs.
  WindowOf(*form).Click(20, 20);
  EXPECT_EQ(form->Clicks, 1);
}

TEST_F(UITest, ABrokenStoredLayoutFailsWholeAndLeavesNothing) {
  RegisterUIClasses();
  class TBrokenForm : public TForm {
   public:
    explicit TBrokenForm(TComponent* AOwner)
        : TForm(AOwner, "object F: TForm\n  object A: TWinControl\n    Colour = 1\n  end\nend\n") {}
  };
  // The layout gives its TWinControl a property named Colour. Construction must throw EFilerError
  // and leave the Screen with no forms, so a failed read keeps no half-built form.
  EXPECT_THROW(NewForm<TBrokenForm>(nullptr), EFilerError);
  EXPECT_EQ(Screen().FormCount(), 0);
}

TEST_F(UITest, ADpiChangeScalesBoundsAndFonts) {
  TForm* form = MakeForm(200, 100);
  form->Font()->SetHeight(-12);
  auto* own = new TProbe(form, nullptr, "Own", TRect::FromBounds(10, 20, 100, 30));
  own->Font()->SetHeight(-16);
  own->Margins()->SetMargins(2, 2, 2, 2);
  auto* inherits = new TProbe(form, nullptr, "Inherits", TRect::FromBounds(0, 60, 50, 10));
  auto* filler = new TProbe(form, nullptr, "Filler", {});
  // Filler is aligned right with width 40. After the change it is 60 wide, at the right of the
  // form's new 300 x 150 client area.
  filler->SetAlign(TAlign::alRight);
  filler->SetWidth(40);
  form->Show();
  THeadlessWindow& window = WindowOf(*form);

  // The expected numbers show a scale of 1.5. Own's bounds (10,20,110,50) become (15,30,165,75),
  // its margins of 2 become 3, and font heights -16 and -12 become -24 and -18. A 24 pixel font at
  // 144 pixels per inch is 24 * 72 / 144 = 12 points.
  window.ChangeDpi(144);
  EXPECT_EQ(form->PixelsPerInch(), 144);
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 400, 250})) << "the window keeps its place and grows";
  EXPECT_EQ(own->BoundsRect(), (TRect{15, 30, 165, 75}));
  EXPECT_EQ(own->Margins()->Left(), 3);
  EXPECT_EQ(own->Font()->Height(), -24);
  EXPECT_EQ(own->Font()->Size(), 12) << "the same point size at the new resolution";
  EXPECT_EQ(form->Font()->Height(), -18);
  // Inherits sets no font of its own, so it follows the form's and changes with it.
  EXPECT_TRUE(inherits->ParentFont());
  EXPECT_EQ(inherits->Font()->Height(), -18);
  EXPECT_EQ(filler->BoundsRect(), (TRect{240, 0, 300, 150})) << "aligned controls realign to the new size";
  // The window's frame is presented later, so its width is checked only after the queued work has
  // run.
  Application().ProcessMessages();
  EXPECT_EQ(window.Frame().Width(), 300);
}

TEST_F(UITest, TheFormsPropertiesReachItsWindow) {
  TForm* form = MakeForm(100, 80);
  form->SetCaption("First");
  form->SetBorderStyle(TFormBorderStyle::bsDialog);
  form->Show();
  THeadlessWindow& window = WindowOf(*form);
  EXPECT_EQ(window.Caption(), "First");
  EXPECT_TRUE(window.Decorated());
  EXPECT_FALSE(window.Resizable());
  // The window's rect is the form's bounds: 100 x 80 at (100,100).
  EXPECT_EQ(window.Bounds(), (TRect{100, 100, 200, 180}));

  form->SetCaption("Second");
  form->SetBorderStyle(TFormBorderStyle::bsNone);
  form->SetAlphaBlendValue(150);
  EXPECT_EQ(window.Opacity(), 255) << "the value counts only with AlphaBlend";
  form->SetAlphaBlend(true);
  // SetBounds takes a left, top, width and height: (10,20) with 120 x 90 gives the window
  // (10,20)-(130,110).
  form->SetBounds(10, 20, 120, 90);
  EXPECT_EQ(window.Caption(), "Second");
  EXPECT_FALSE(window.Decorated());
  EXPECT_EQ(window.Opacity(), 150);
  EXPECT_EQ(window.Bounds(), (TRect{10, 20, 130, 110}));

  // A move reported by the window changes the form's position too. That position is what restoring
  // after maximising brings back: 300,200 with the 120 x 90 size kept.
  window.Move(300, 200);
  EXPECT_EQ(form->Left(), 300);
  form->SetWindowState(TWindowState::wsMaximized);
  EXPECT_EQ(form->BoundsRect(), Screen().WorkAreaRect());
  form->SetWindowState(TWindowState::wsNormal);
  EXPECT_EQ(form->BoundsRect(), (TRect{300, 200, 420, 290}));
}

TEST_F(UITest, APopupFormNeverTakesTheActivation) {
  TForm* main = MakeForm(100, 100);
  main->Show();
  TForm* popup = MakeForm(50, 20);
  // fsPopup gives the window the popup option, and showing it leaves the main form active, both
  // for itself and for the Screen.
  popup->SetFormStyle(TFormStyle::fsPopup);
  popup->Show();
  EXPECT_TRUE(WindowOf(*popup).Visible());
  EXPECT_TRUE(WindowOf(*popup).Options().Popup);
  EXPECT_FALSE(popup->Active());
  EXPECT_TRUE(main->Active());
  EXPECT_EQ(Screen().ActiveForm(), main);
}

TEST_F(UITest, ScreenCentredFormsAndMonitors) {
  TMonitor left, right;
  left.Bounds = {0, 0, 1000, 800};
  left.WorkArea = {0, 0, 1000, 760};
  left.Primary = true;
  right.Bounds = {1000, 0, 2000, 600};
  right.WorkArea = right.Bounds;
  right.PixelsPerInch = 144;
  HostOf().SetMonitors({left, right});
  // The rect spans 100 pixels of the left monitor and 200 of the right, and the right one is
  // expected.
  EXPECT_EQ(Screen().MonitorFromRect({900, 10, 1200, 100}).Bounds, right.Bounds);
  EXPECT_EQ(Screen().MonitorFromPoint({3000, 100}).Bounds, right.Bounds) << "the nearest when none holds it";
  EXPECT_EQ(Screen().DesktopRect(), (TRect{0, 0, 2000, 800}));

  TForm* form = MakeForm(200, 100);
  form->SetPosition(TPosition::poScreenCenter);
  form->Show();
  // Centred on the primary monitor's work area of 1000 x 760: (1000 - 200) / 2 = 400 across and
  // (760 - 100) / 2 = 330 down.
  EXPECT_EQ(form->BoundsRect(), (TRect{400, 330, 600, 430}));
}

TEST_F(UITest, CreateWndRunsOnceWhenAControlFirstJoinsAShownForm) {
  TForm* form = MakeForm(100, 100);
  auto* early = new TProbe(form, &Journal, "Early", {});
  // Before the form is shown no handle exists. Late, added to a shown form, gets its handle at
  // once, and hiding and showing again creates nothing more, so each probe logs created once.
  EXPECT_FALSE(early->HandleAllocated());
  form->Show();
  auto* late = new TProbe(form, &Journal, "Late", {});
  form->Hide();
  form->Show();
  EXPECT_EQ(Journal.Take(), "Early:created Late:created");
  EXPECT_TRUE(late->HandleAllocated());
}

TEST_F(UITest, ParentColourFontAndEnabledReachTheChildrenThatFollowThem) {
  TForm* form = MakeForm(200, 100);
  auto* panel = new TProbe(form, &Journal, "Panel", {0, 0, 100, 100});
  auto* child = new TProbe(panel, &Journal, "Child", {0, 0, 10, 10});
  auto* own = new TProbe(panel, &Journal, "Own", {0, 20, 10, 30});
  for (TProbe* p : {panel, child, own}) p->LogEnabled = true;
  // Own sets its colour, font and enabled state itself. That turns its ParentColor and ParentFont
  // off and keeps it out of the parent's changes below.
  own->SetColor(clLime);
  own->Font()->SetName("Own Face");
  own->SetEnabled(false);
  EXPECT_FALSE(own->ParentColor());
  EXPECT_FALSE(own->ParentFont());
  Journal.Take();

  form->SetColor(clRed);
  form->Font()->SetHeight(-20);
  EXPECT_EQ(panel->Color(), clRed);
  EXPECT_EQ(child->Color(), clRed);
  EXPECT_EQ(own->Color(), clLime);
  EXPECT_EQ(child->Font()->Height(), -20);
  // -12 is Own's unchanged height, not the form's new -20.
  EXPECT_EQ(own->Font()->Height(), -12);
  EXPECT_TRUE(child->ParentFont()) << "following the parent does not make the font the child's own";

  panel->SetEnabled(false);
  EXPECT_EQ(Journal.Take(), "Panel:enabled Child:enabled") << "a control disabled on its own is not told";
  EXPECT_TRUE(child->Enabled());
  // Enabled keeps the child's own flag. EffectiveEnabled also takes the disabled parent into
  // account.
  EXPECT_FALSE(child->EffectiveEnabled());

  // Turning the parent flags back on takes the parent's values again.
  own->SetParentColor(true);
  own->SetParentFont(true);
  EXPECT_EQ(own->Color(), clRed);
  EXPECT_EQ(own->Font()->Name(), form->Font()->Name());
}

namespace {

// A form built from a layout given at construction; Created runs as its OnCreate.
class TFocusLayoutForm : public TForm {
 public:
  TFocusLayoutForm(std::string_view Layout, std::function<void(TFocusLayoutForm&)> ACreated)
      : TForm(nullptr, Layout), Created(std::move(ACreated)) {}
  // Looks a stored child up by name. The result is null when no such component exists or it is not
  // a TWinControl.
  TWinControl* Child(const char* Name) { return dynamic_cast<TWinControl*>(FindComponent(Name)); }

 protected:
  // Created runs before the base DoCreate, after the whole layout has been read, so it can change
  // stored controls first.
  void DoCreate() override {
    if (Created) Created(*this);
    TForm::DoCreate();
  }

 private:
  std::function<void(TFocusLayoutForm&)> Created;
};

// SecondState's lines go inside Second's object, after its TabStop line and before its end.
std::string FocusLayout(const char* SecondState) {
  return std::string("object F: TForm\n  ActiveControl = Second\n"
                     "  object First: TCustomControl\n    Width = 50\n    Height = 20\n    TabStop = True\n  end\n"
                     "  object Second: TCustomControl\n    Top = 30\n    Width = 50\n    Height = 20\n"
                     "    TabStop = True\n") +
         SecondState + "  end\nend\n";
}

}  // namespace

TEST_F(UITest, AStoredActiveControlThatCannotTakeTheFocusPassesItOn) {
  RegisterUIClasses();
  struct Case {
    const char* Name;
    const char* SecondState;  // lines of the stored Second
    bool HideOnCreate;
  } cases[] = {
      {"hidden in the layout", "    Visible = False\n", false},
      {"disabled in the layout", "    Enabled = False\n", false},
      {"hidden by OnCreate", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string events;
    auto created = [&](TFocusLayoutForm& F) {
      TWinControl* second = F.Child("Second");
      second->OnEnter = [&](TObject*) { events += "enter "; };
      second->OnExit = [&](TObject*) { events += "exit "; };
      if (c.HideOnCreate) second->Hide();
    };
    std::unique_ptr<TFocusLayoutForm> form(NewForm<TFocusLayoutForm>(FocusLayout(c.SecondState), created));
    form->Show();
    // ActiveControl names Second, but a hidden or disabled Second cannot take the focus, so
    // activation passes it to First, the other tab stop.
    EXPECT_EQ(form->ActiveControl(), form->Child("First"));
    EXPECT_EQ(events, "") << "Second was never entered, so it is not left either";
  }
}

TEST_F(UITest, AModalFormReleasedInItsLoopGivesTheActivationBack) {
  TForm* main = MakeForm(200, 100);
  main->Show();
  TForm* dialog = NewForm<TForm>(nullptr);
  TObjectRef<TForm> ref(dialog);
  TModalResult result = mrNone;
  Application().Post([&] {
    // Runs inside the modal loop and releases the dialog. The reference is captured by value so
    // the task can tell whether the dialog still exists.
    Application().Post([ref] {
      if (ref) ref->Release();
    });
    result = dialog->ShowModal();
    Application().Terminate();
  });
  Application().Run();
  // A form released in its own modal loop ends that loop with mrCancel and is freed.
  EXPECT_EQ(result, mrCancel);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(main->Active());
  EXPECT_EQ(Screen().ActiveForm(), main);
}

TEST_F(UITest, AFormWhoseShowingOrClosingFailsIsLeftHiddenAndCanBeShownAgain) {
  TForm* main = MakeForm(200, 100);
  main->Show();
  struct Case {
    const char* Name;
    bool Modal;
    bool FailShow;  // else the close query fails
  } cases[] = {
      {"OnShow fails on Show", false, true},
      {"OnShow fails on ShowModal", true, true},
      {"OnCloseQuery fails on ShowModal", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* dialog = MakeForm(80, 60);
    if (c.FailShow)
      dialog->OnShow = [](TObject*) { throw Exception("no data"); };
    else
      dialog->OnCloseQuery = [](TObject*, bool&) { throw Exception("no answer"); };
    // Ends the modal loop if one runs; a posted call may outlive this test.
    auto answer = [ref = TObjectRef<TForm>(dialog)] {
      if (ref) ref->SetModalResult(mrOk);
    };
    // Modal loops run inside the application's loop, as they do in a program.
    Application().Post([&] {
      // The loop ends however this call does.
      struct TEndLoop {
        ~TEndLoop() { Application().Terminate(); }
      } endLoop;
      // Queued before the call under test. In the close query case the modal loop's first pass
      // sets mrOk, which makes the failing OnCloseQuery run.
      Application().Post(answer);
      if (c.Modal)
        EXPECT_THROW(dialog->ShowModal(), Exception);
      else
        EXPECT_THROW(dialog->Show(), Exception);
      EXPECT_FALSE(dialog->Visible());
      EXPECT_FALSE(dialog->Modal());
      EXPECT_TRUE(main->Active());

      // With both handlers gone, the same form must show modally again and return what answer
      // sets.
      dialog->OnShow = nullptr;
      dialog->OnCloseQuery = nullptr;
      Application().Post(answer);
      EXPECT_EQ(dialog->ShowModal(), mrOk);
      EXPECT_TRUE(main->Active());
    });
    Application().Run();
  }
}

namespace {

// What a form tells its window of its bounds and state, recorded around the
// headless host's windows.
class TToldWindow final : public IHostWindow {
 public:
  // Forwards every call to the headless window it wraps and records only bounds and state changes,
  // so the test sees just what the form tells its window. Told is the host's list, which must
  // outlive the window.
  TToldWindow(std::unique_ptr<IHostWindow> Inner, std::vector<std::string>& Told)
      : FInner(std::move(Inner)), FTold(Told) {}
  TRect Bounds() const override { return FInner->Bounds(); }
  void SetBounds(const TRect& R) override {
    FTold.push_back("bounds");
    FInner->SetBounds(R);
  }
  void SetCaption(const std::string& C) override { FInner->SetCaption(C); }
  void SetDecorated(bool V) override { FInner->SetDecorated(V); }
  void SetResizable(bool V) override { FInner->SetResizable(V); }
  void SetMinimumSize(int W, int H) override { FInner->SetMinimumSize(W, H); }
  void SetAlwaysOnTop(bool V) override { FInner->SetAlwaysOnTop(V); }
  void SetOpacity(uint8_t A) override { FInner->SetOpacity(A); }
  void Show(bool Activate) override { FInner->Show(Activate); }
  void Hide() override { FInner->Hide(); }
  bool Visible() const override { return FInner->Visible(); }
  void Activate() override { FInner->Activate(); }
  bool Active() const override { return FInner->Active(); }
  void SetState(THostWindowState S) override {
    FTold.push_back("state");
    FInner->SetState(S);
  }
  THostWindowState State() const override { return FInner->State(); }
  void Present(const TBitmap& Frame, const std::vector<TRect>& Changed) override { FInner->Present(Frame, Changed); }
  void SetCursor(TCursor C) override { FInner->SetCursor(C); }
  void SetMouseCapture(bool V) override { FInner->SetMouseCapture(V); }
  int PixelsPerInch() const override { return FInner->PixelsPerInch(); }

 private:
  std::unique_ptr<IHostWindow> FInner;
  std::vector<std::string>& FTold;
};

class TToldHost final : public IHost {
 public:
  THeadlessHost Inner;
  std::vector<std::string> Told;
  const char* Name() const override { return "told"; }
  // Each window the headless host creates is wrapped, so all of them report to one Told list while
  // Inner still holds the headless windows the test drives.
  std::unique_ptr<IHostWindow> CreateWindow(IHostWindowEvents& Events, const THostWindowOptions& Options) override {
    return std::make_unique<TToldWindow>(Inner.CreateWindow(Events, Options), Told);
  }
  std::vector<TMonitor> Monitors() override { return Inner.Monitors(); }
  TPoint CursorPos() override { return Inner.CursorPos(); }
  IEventSource* EventSource() override { return Inner.EventSource(); }
};

}  // namespace

TEST_F(UITest, TheWindowIsToldOfTheProgramsChangesButNotOfItsOwn) {
  // The previous host is dropped first. host stays usable because the fixture now holds the
  // TToldHost it refers to.
  SetHost(nullptr);
  auto owned = std::make_unique<TToldHost>();
  TToldHost& host = *owned;
  SetHost(std::move(owned));
  struct Row {
    const char* Name;
    std::function<void(TForm&, THeadlessWindow&)> Act;
    std::vector<std::string> Told;
    TWindowState State;
    int Width;
  } rows[] = {
      {"the program maximises", [](TForm& f, THeadlessWindow&) { f.SetWindowState(TWindowState::wsMaximized); },
       {"state"}, TWindowState::wsMaximized, 1280},
      {"the program sets the state it has, no change",
       [](TForm& f, THeadlessWindow&) { f.SetWindowState(TWindowState::wsNormal); }, {}, TWindowState::wsNormal, 200},
      {"the window reports maximised", [](TForm&, THeadlessWindow& w) { w.SetState(THostWindowState::Maximized); },
       {}, TWindowState::wsMaximized, 1280},
      {"the program sets a size", [](TForm& f, THeadlessWindow&) { f.SetWidth(300); }, {"bounds"},
       TWindowState::wsNormal, 300},
      {"the program sets the size it has, no change", [](TForm& f, THeadlessWindow&) { f.SetWidth(200); }, {},
       TWindowState::wsNormal, 200},
      {"the window reports a size", [](TForm&, THeadlessWindow& w) { w.Resize(300, 100); }, {},
       TWindowState::wsNormal, 300},
      {"the window reports a size the form refuses",
       [](TForm& f, THeadlessWindow& w) {
         // MaxWidth 250 makes the form refuse the window's 300, so it sends its own 250 back.
         f.Constraints()->SetMaxWidth(250);
         w.Resize(300, 100);
       },
       {"bounds"}, TWindowState::wsNormal, 250},
      {"a resize handler sets its own size while the window's is applied",
       [](TForm& f, THeadlessWindow& w) {
         // OnResize runs while the window's 300 is being applied. Its SetWidth(320) is a change by
         // the program, so it is told.
         f.OnResize = [&f](TObject*) {
           if (f.Width() == 300) f.SetWidth(320);
         };
         w.Resize(300, 100);
       },
       {"bounds"}, TWindowState::wsNormal, 320},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TForm* form = MakeForm(200, 100);
    form->Show();
    // The window created for this row's form is the last one the headless host made.
    THeadlessWindow& window = *host.Inner.Windows().back();
    host.Told.clear();
    row.Act(*form, window);
    // Only the program's changes to a different value are told. A state or size reported by the
    // window is taken without being sent back.
    EXPECT_EQ(host.Told, row.Told);
    EXPECT_EQ(form->WindowState(), row.State);
    EXPECT_EQ(form->Width(), row.Width);
    EXPECT_EQ(window.Bounds().Width(), row.Width) << "the window shows the form's size";
    // Drops the forms the fixture holds before the next row.
    Forms.clear();
  }

  // A stored state is the window's from the moment it opens.
  TForm* stored = NewForm<TForm>(nullptr,
                                 "object StoredForm: TForm\n"
                                 "  WindowState = wsMaximized\n"
                                 "end\n");
  Forms.emplace_back(stored);
  host.Told.clear();
  stored->Show();
  // A state read from the layout is sent once, when the window opens.
  EXPECT_EQ(host.Told, std::vector<std::string>{"state"});
  EXPECT_EQ(host.Inner.Windows().back()->State(), THostWindowState::Maximized);
}
