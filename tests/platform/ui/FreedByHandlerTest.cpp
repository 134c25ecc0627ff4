// Handlers that free their sender, the control the event was going on to,
// or the whole form: the event ends quietly where the object went, nothing
// touches it afterwards (the sanitizers would tell), and the form goes on
// taking input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Guard.h"
#include "platform/ui/SizeConstraints.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// A fresh shown form per row, not owned by the test so that a row may free
// it: probes A (10,10)-(60,60) and B (60,10)-(110,60) side by side, both tab
// stops, A focused by the first activation.
struct TScene {
  TJournal Journal;
  TForm* Form = nullptr;
  TProbe* A = nullptr;
  TProbe* B = nullptr;
  THeadlessWindow* Window = nullptr;

  TScene() {
    Form = NewForm<TForm>(nullptr);
    // The form is created with no owner, and the scene has no destructor, so the form is freed
    // either by a row's handler or by RunRows after its checks.
    Form->SetBounds(100, 100, 200, 100);
    // The rectangles read as left, top, right, bottom. They meet at x = 60, so the point (20,20)
    // lies in A and (80,20) lies in B, which is where the rows move and click.
    A = new TProbe(Form, &Journal, "A", {10, 10, 60, 60});
    B = new TProbe(Form, &Journal, "B", {60, 10, 110, 60});
    for (TProbe* p : {A, B}) {
      p->SetTabStop(true);
      // With LogMoves off, a move logs only enter and leave. An "A:moved" entry in a row comes
      // from that row's own handler, not from the probe.
      p->LogMoves = false;
    }
    Form->Show();
    // The dynamic_cast yields null unless the form's host window is headless. The rows script
    // their input through this pointer.
    Window = dynamic_cast<THeadlessWindow*>(Form->HostWindow());
    // Clears what showing and the first activation logged, so a row's Events hold only what its
    // Act caused.
    Journal.Take();
  }
  // A handler that frees Object (once) and notes it in the journal.
  std::function<void(TObject*)> Frees(TObject* Object, const std::string& Note = "") {
    // The sender argument is ignored; the victim is fixed when the handler is built. The note is
    // added before the delete and goes to the scene's journal, which outlives the deleted object.
    return [this, Object, Note](TObject*) {
      if (!Note.empty()) Journal.Add(Note);
      delete Object;
    };
  }
};

// Arrange installs the handlers and Act drives the input. Events is the exact journal text after
// the messages are processed, and Freed names the single victim.
struct TRow {
  const char* Name;
  std::function<void(TScene&)> Arrange;
  std::function<void(TScene&)> Act;
  const char* Events;
  // Which of "A", "B" and "Form" the handler freed.
  const char* Freed;
};

void RunRows(const std::vector<TRow>& Rows) {
  for (const TRow& row : Rows) {
    SCOPED_TRACE(row.Name);
    TScene s;
    // The guards are taken before Arrange, so they see any deletion a handler makes, and Gone()
    // reports it afterwards.
    const TGuard formGuard(s.Form);
    const TGuard aGuard(s.A);
    const TGuard bGuard(s.B);
    row.Arrange(s);
    row.Act(s);
    // Lets posted messages run, so work deferred past the freeing handler also happens before the
    // journal is checked.
    Application().ProcessMessages();
    EXPECT_EQ(s.Journal.Take(), row.Events);
    const std::string freed = row.Freed;
    // Freeing the form also frees both probes, its children. For Freed "B", the expectations are
    // form false, A false and B true.
    EXPECT_EQ(formGuard.Gone(), freed == "Form");
    EXPECT_EQ(aGuard.Gone(), freed == "Form" || freed == "A");
    EXPECT_EQ(bGuard.Gone(), freed == "Form" || freed == "B");
    // With the form gone there is nothing left to click or delete.
    if (formGuard.Gone()) continue;
    // Nothing still holds the mouse, and the survivor still gets its click.
    EXPECT_EQ(s.Form->CaptureControl(), nullptr);
    EXPECT_FALSE(s.Window->MouseCaptured());
    // Every row frees exactly one of A, B or Form, so B survives when A is gone, and A survives
    // otherwise.
    TProbe* survivor = aGuard.Gone() ? s.B : s.A;
    // A is 50 by 50, so its centre (25,25) maps to (35,35) on the form; for B it maps to (85,35).
    const TPoint centre = survivor->ClientToParent({survivor->Width() / 2, survivor->Height() / 2}, s.Form);
    s.Window->Click(centre.X, centre.Y);
    // A substring match is used because the click also logs the survivor's enter, down and up.
    EXPECT_THAT(s.Journal.Take(), ::testing::HasSubstr(survivor->Name() + ":click"));
    delete s.Form;
  }
  // Runs what the last row's delete of its form may have posted.
  Application().ProcessMessages();
}

}  // namespace

TEST_F(UITest, AMouseHandlerMayFreeItsControlTheNextOneOrTheForm) {
  // The handler leaves its bool& argument untouched, so it is the deletion alone that the
  // "A:wheel"-only expectations test.
  auto wheelNote = [](TScene& s, TObject* Doomed) {
    return [&s, Doomed](TObject*, TShiftState, int, TPoint, bool&) {
      s.Journal.Add("A:wheel");
      delete Doomed;
    };
  };
  RunRows({
      {"enter frees its control", [](TScene& s) { s.A->OnMouseEnter = s.Frees(s.A); },
       [](TScene& s) { s.Window->MoveMouse(20, 20); }, "A:enter", "A"},
      {"move frees its control", [](TScene& s) { s.A->OnMouseMove = [&s](TObject*, TShiftState, int, int) {
         s.Journal.Add("A:moved");
         delete s.A;
       }; },
       [](TScene& s) { s.Window->MoveMouse(20, 20); }, "A:enter A:moved", "A"},
      {"leave frees its control", [](TScene& s) { s.A->OnMouseLeave = s.Frees(s.A); },
       [](TScene& s) {
         // The first move enters A. The second crosses into B, which makes A's leave fire.
         s.Window->MoveMouse(20, 20);
         s.Window->MoveMouse(80, 20);
       },
       "A:enter A:leave B:enter", "A"},
      {"leave frees the control the mouse goes to", [](TScene& s) { s.A->OnMouseLeave = s.Frees(s.B); },
       [](TScene& s) {
         // A's leave deletes B before B would be entered, so no "B:enter" is expected.
         s.Window->MoveMouse(20, 20);
         s.Window->MoveMouse(80, 20);
       },
       "A:enter A:leave", "B"},
      {"enter frees the form", [](TScene& s) { s.A->OnMouseEnter = s.Frees(s.Form); },
       [](TScene& s) { s.Window->MoveMouse(20, 20); }, "A:enter", "Form"},
      {"press frees its control",
       [](TScene& s) { s.A->OnMouseDown = [&s](TObject*, TMouseButton, TShiftState, int, int) { delete s.A; }; },
       [](TScene& s) { s.Window->Click(20, 20); }, "A:enter A:down", "A"},
      {"release frees its control",
       [](TScene& s) { s.A->OnMouseUp = [&s](TObject*, TMouseButton, TShiftState, int, int) { delete s.A; }; },
       [](TScene& s) { s.Window->Click(20, 20); }, "A:enter A:down A:click A:up", "A"},
      {"click frees the form", [](TScene& s) { s.A->OnClick = s.Frees(s.Form); },
       [](TScene& s) { s.Window->Click(20, 20); }, "A:enter A:down A:click", "Form"},
      {"double click frees its control", [](TScene& s) { s.A->OnDblClick = s.Frees(s.A); },
       [](TScene& s) { s.Window->DoubleClick(20, 20); }, "A:enter A:down A:click A:up A:dblclick", "A"},
      {"wheel frees its control before its parent is asked",
       [&](TScene& s) {
         // The form's handler would log "Form:wheel", and its absence from the expected text shows
         // the parent was never asked once A was gone.
         s.A->OnMouseWheel = wheelNote(s, s.A);
         s.Form->OnMouseWheel = [&s](TObject*, TShiftState, int, TPoint, bool&) { s.Journal.Add("Form:wheel"); };
       },
       [](TScene& s) { s.Window->Wheel(-120, 20, 20); }, "A:wheel", "A"},
      {"wheel frees the parent it would ask next", [&](TScene& s) { s.A->OnMouseWheel = wheelNote(s, s.Form); },
       [](TScene& s) { s.Window->Wheel(-120, 20, 20); }, "A:wheel", "Form"},
  });
}

TEST_F(UITest, AKeyOrFocusHandlerMayFreeItsControlTheNextOneOrTheForm) {
  auto keyFrees = [](TScene& s, TObject* Doomed) {
    return [&s, Doomed](TObject*, TKey& Key, TShiftState) {
      // The logged key is the numeric code: 13 for VK_RETURN and 88 for 'X', as the expected
      // strings show.
      s.Journal.Add("handler:" + std::to_string(Key));
      delete Doomed;
    };
  };
  RunRows({
      {"key down frees its control", [&](TScene& s) { s.A->OnKeyDown = keyFrees(s, s.A); },
       [](TScene& s) { s.Window->PressKey(VK_RETURN); }, "A:key13 handler:13", "A"},
      {"key down frees the form", [&](TScene& s) { s.A->OnKeyDown = keyFrees(s, s.Form); },
       [](TScene& s) { s.Window->PressKey(VK_RETURN); }, "A:key13 handler:13", "Form"},
      {"the form's preview frees the focused control",
       [&](TScene& s) {
         // With key preview the form's handler runs first, and it frees A. The expected text has
         // no "A:key13", so the key never reaches the freed control.
         s.Form->SetKeyPreview(true);
         s.Form->OnKeyDown = keyFrees(s, s.A);
       },
       [](TScene& s) { s.Window->PressKey(VK_RETURN); }, "handler:13", "A"},
      {"key up frees its control", [&](TScene& s) { s.A->OnKeyUp = keyFrees(s, s.A); },
       [](TScene& s) { s.Window->PressKey('X'); }, "A:key88 handler:88", "A"},
      {"a typed character frees its control, the next goes to the form",
       [](TScene& s) {
         // For 'a' the form's preview logs "Form:char97", the probe logs "A:char97", and then this
         // handler frees A. The 'b' then reaches only the form, which logs "Form:char98".
         s.A->OnKeyPress = [&s](TObject*, char32_t&) { delete s.A; };
         s.Form->SetKeyPreview(true);
         s.Form->OnKeyPress = [&s](TObject*, char32_t& Key) {
           // The cast makes std::to_string print the code point, not the character.
           s.Journal.Add("Form:char" + std::to_string(static_cast<uint32_t>(Key)));
         };
       },
       [](TScene& s) { s.Window->Type("ab"); }, "Form:char97 A:char97 Form:char98", "A"},
      {"leaving frees its control", [](TScene& s) { s.A->OnExit = s.Frees(s.A); },
       [](TScene& s) { s.Window->PressKey(VK_TAB); }, "A:blur B:focus", "A"},
      {"leaving frees the control the focus goes to", [](TScene& s) { s.A->OnExit = s.Frees(s.B); },
       [](TScene& s) { s.Window->PressKey(VK_TAB); }, "A:blur", "B"},
      {"entering frees its control", [](TScene& s) { s.B->OnEnter = s.Frees(s.B); },
       [](TScene& s) { s.Window->PressKey(VK_TAB); }, "A:blur B:focus", "B"},
      {"leaving frees the form", [](TScene& s) { s.A->OnExit = s.Frees(s.Form); },
       [](TScene& s) { s.Window->PressKey(VK_TAB); }, "A:blur", "Form"},
  });
}

TEST_F(UITest, AFormOrLayoutHandlerMayFreeTheFormOrTheControl) {
  RunRows({
      {"deactivation frees the form", [](TScene& s) { s.Form->OnDeactivate = s.Frees(s.Form, "deactivate"); },
       [](TScene& s) { s.Form->Hide(); }, "deactivate", "Form"},
      {"hiding frees the form", [](TScene& s) { s.Form->OnHide = s.Frees(s.Form, "hide"); },
       [](TScene& s) { s.Form->Hide(); }, "hide", "Form"},
      {"showing frees the form", [](TScene& s) { s.Form->OnShow = s.Frees(s.Form, "show"); },
       [](TScene& s) {
         // Hiding first lets the following Show fire OnShow again, now with the freeing handler
         // installed.
         s.Form->Hide();
         s.Form->Show();
       },
       "show", "Form"},
      {"activation frees the form", [](TScene& s) { s.Form->OnActivate = s.Frees(s.Form, "activate"); },
       [](TScene& s) {
         // The same hide and show is needed so that an activation happens after OnActivate is set.
         s.Form->Hide();
         s.Form->Show();
       },
       "activate", "Form"},
      {"the close query frees the form",
       [](TScene& s) { s.Form->OnCloseQuery = [&s](TObject*, bool&) { delete s.Form; }; },
       [](TScene& s) { s.Window->RequestClose(); }, "", "Form"},
      {"closing frees the form",
       [](TScene& s) { s.Form->OnClose = [&s](TObject*, TCloseAction&) { delete s.Form; }; },
       [](TScene& s) { s.Window->RequestClose(); }, "", "Form"},
      {"the window's resize frees the form", [](TScene& s) { s.Form->OnResize = s.Frees(s.Form, "resize"); },
       [](TScene& s) { s.Window->Resize(300, 200); }, "resize", "Form"},
      {"an anchored control's resize frees the form while it lays out",
       [](TScene& s) {
         // The form is 200 wide, so widening it to 300 stretches A through its right anchor and
         // fires A's OnResize during layout, while the height stays at 100.
         s.A->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight});
         s.A->OnResize = s.Frees(s.Form, "resize");
       },
       [](TScene& s) { s.Window->Resize(300, 100); }, "resize", "Form"},
      {"a resolution change frees the control being scaled",
       [](TScene& s) { s.A->OnResize = s.Frees(s.A, "resize"); }, [](TScene& s) { s.Window->ChangeDpi(192); },
       "resize", "A"},
      {"a resolution change frees the next control through the constraints",
       [](TScene& s) { s.A->Constraints()->OnChange = s.Frees(s.B, "constraints"); },
       [](TScene& s) { s.Window->ChangeDpi(192); }, "constraints", "B"},
  });
}
