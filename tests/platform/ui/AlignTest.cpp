/*
 * Exercises how a form lays out its child controls: aligned children stacking from the edges,
 * margins, anchors, size constraints, alignment held back and run once, scaling a control held at
 * a size limit, extreme bounds and margins, and a control freed from its own resize handler. Each
 * test builds its form through the UITest fixture and places TProbe controls on it. Each check
 * reads back the resulting bounds after the parent is created, resized, shown, scaled or given a
 * new DPI. In these tests a form's Width and Height match the client area the children fill.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/ui/Margins.h"
#include "platform/ui/SizeConstraints.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// Rectangles are compared as text in Left,Top,Right,Bottom order, so a failing expectation prints
// all four edges of both sides.
std::string Show(const TRect& R) {
  return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ")";
}

}  // namespace

// Top and bottom controls are placed before left and right ones and the client control last,
// whatever their z-order. In the second row, for example, the top strip is listed third but still
// takes 0..10, and left and right then span 10..100. The margin rows use 3 on every side: in the
// third row the client's top is 23 + 3 + 3 = 29 and its right is 157 − 3 − 3 = 151. In the last
// row the client's left margin alone already reaches 3, so a width of 4 − 3 − 3 is held at zero.
TEST_F(UITest, AlignedChildrenStackFromTheEdgesInOrder) {
  struct Child {
    TAlign Align;
    TSize Size;
    bool WithMargins;
    TRect Expected;
  };
  struct Case {
    const char* Name;
    TSize Parent;
    std::vector<Child> Children;  // in z-order, bottom first
  } cases[] = {
      {"top and bottom from their edges, client between",
       {200, 100},
       {{TAlign::alTop, {0, 20}, false, {0, 0, 200, 20}},
        {TAlign::alBottom, {0, 15}, false, {0, 85, 200, 100}},
        {TAlign::alTop, {0, 10}, false, {0, 20, 200, 30}},
        {TAlign::alClient, {0, 0}, false, {0, 30, 200, 85}}}},
      {"left and right take the height left by top and bottom",
       {200, 100},
       {{TAlign::alLeft, {30, 0}, false, {0, 10, 30, 100}},
        {TAlign::alRight, {40, 0}, false, {160, 10, 200, 100}},
        {TAlign::alTop, {0, 10}, false, {0, 0, 200, 10}},
        {TAlign::alClient, {0, 0}, false, {30, 10, 160, 100}}}},
      {"top, client and right with margins",
       {200, 100},
       {{TAlign::alTop, {0, 20}, true, {3, 3, 197, 23}},
        {TAlign::alClient, {0, 0}, true, {3, 29, 151, 97}},
        {TAlign::alRight, {40, 0}, true, {157, 29, 197, 97}}}},
      {"margins count only with AlignWithMargins",
       {200, 100},
       {{TAlign::alTop, {0, 20}, false, {0, 0, 200, 20}}, {TAlign::alClient, {0, 0}, true, {3, 23, 197, 97}}}},
      {"a client control in a parent too small keeps no negative size",
       {4, 4},
       {{TAlign::alClient, {0, 0}, true, {3, 3, 3, 3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = MakeForm(c.Parent.cx, c.Parent.cy);
    std::vector<TProbe*> children;
    for (const Child& child : c.Children) {
      // TRect::FromBounds takes left, top, width and height, so Size gives the control its width
      // and height before it is aligned.
      auto* p = new TProbe(form, nullptr, "", TRect::FromBounds(0, 0, child.Size.cx, child.Size.cy));
      p->SetAlignWithMargins(child.WithMargins);
      p->SetAlign(child.Align);
      children.push_back(p);
    }
    // Every child is checked only after all of them exist, because each new aligned sibling moves
    // the ones placed before it.
    for (size_t i = 0; i < children.size(); ++i)
      EXPECT_EQ(Show(children[i]->BoundsRect()), Show(c.Children[i].Expected)) << "child " << i;
  }
}

// The client's margins are 10 left, 20 top, 10 right and 20 bottom. Its top is 20 + 20 = 40, its
// right is 200 − 10 = 190 and its bottom is 100 − 20 = 80.
TEST_F(UITest, AlignedChildrenFollowTheParentAndEachOther) {
  TForm* form = MakeForm(200, 100);
  auto* top = new TProbe(form, nullptr, "Top", {0, 0, 0, 20});
  top->SetAlign(TAlign::alTop);
  auto* client = new TProbe(form, nullptr, "Client", {});
  client->SetAlign(TAlign::alClient);
  client->Margins()->SetMargins(10, 20, 10, 20);
  client->SetAlignWithMargins(true);
  EXPECT_EQ(Show(client->BoundsRect()), Show({10, 40, 190, 80}));

  // SetBounds takes left, top, width and height, so the form grows to 300 by 160.
  form->SetBounds(100, 100, 300, 160);
  EXPECT_EQ(Show(top->BoundsRect()), Show({0, 0, 300, 20}));
  EXPECT_EQ(Show(client->BoundsRect()), Show({10, 40, 290, 140}));

  // A taller top control, a hidden one and changed margins each move the client.
  top->SetHeight(30);
  // The client's top is the 30 of the taller top strip plus its own top margin of 20, giving 50.
  EXPECT_EQ(client->Top(), 50);
  top->Hide();
  // A hidden control keeps no space, so only the client's top margin of 20 is left.
  EXPECT_EQ(client->Top(), 20);
  client->Margins()->SetTop(5);
  EXPECT_EQ(Show(client->BoundsRect()), Show({10, 5, 290, 140}));
}

// The child starts at (20,10,70,40), and the parent grows by 100 in width and 60 in height. An
// edge that is anchored keeps its distance to the parent's matching edge. With no anchors at all,
// the child moves by half the growth, 50 across and 30 down, and keeps its size.
TEST_F(UITest, AnchorsKeepTheDistancesToTheirEdges) {
  using enum TAnchorKind;
  struct Case {
    const char* Name;
    TAnchors Anchors;
    TRect Expected;  // after the parent grows from 200 x 100 to 300 x 160
  } cases[] = {
      {"left and top stay put", {akLeft, akTop}, {20, 10, 70, 40}},
      {"left and right widen with the parent", {akLeft, akTop, akRight}, {20, 10, 170, 40}},
      {"right only moves with the right edge", {akTop, akRight}, {120, 10, 170, 40}},
      {"all four stretch both ways", {akLeft, akTop, akRight, akBottom}, {20, 10, 170, 100}},
      {"bottom only moves down", {akLeft, akBottom}, {20, 70, 70, 100}},
      {"none keeps the centre in the middle", {}, {70, 40, 120, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = MakeForm(200, 100);
    auto* child = new TProbe(form, nullptr, "", TRect::FromBounds(20, 10, 50, 30));
    child->SetAnchors(c.Anchors);
    form->SetBounds(100, 100, 300, 160);
    EXPECT_EQ(Show(child->BoundsRect()), Show(c.Expected));
    // Back to the first size, back to the first place: nothing drifts.
    form->SetBounds(100, 100, 200, 100);
    EXPECT_EQ(Show(child->BoundsRect()), Show({20, 10, 70, 40}));
  }
}

// The panel has no size yet when the child is placed, so its first real width of 100 sets the
// right-edge distance: 100 − 40 = 60. At a width of 150 the child then spans 10..90, which is 80
// wide.
TEST_F(UITest, AControlPlacedBeforeItsParentHasASizeIsAnchoredToTheFirstSize) {
  auto* panel = new TProbe(static_cast<TComponent*>(nullptr), nullptr, "Panel");
  auto* child = new TProbe(panel, nullptr, "", TRect::FromBounds(10, 10, 30, 20));
  child->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight});
  panel->SetBounds(0, 0, 100, 50);
  panel->SetBounds(0, 0, 150, 50);
  EXPECT_EQ(child->Width(), 80);
  // The panel was created with a null owner, so the test deletes it itself.
  delete panel;
}

TEST_F(UITest, ConstraintsHoldAgainstAlignmentAndTheUser) {
  TForm* form = MakeForm(400, 420);
  form->Constraints()->SetMinWidth(300);
  form->Constraints()->SetMinHeight(400);
  // A left-aligned control would span the full height of 420, but its maximum height of 100 wins.
  auto* side = new TProbe(form, nullptr, "Side", TRect::FromBounds(0, 0, 50, 0));
  side->Constraints()->SetMaxHeight(100);
  side->SetAlign(TAlign::alLeft);
  EXPECT_EQ(side->Height(), 100) << "an aligned control keeps its maximum";
  form->Show();
  THeadlessWindow& window = WindowOf(*form);
  EXPECT_EQ(window.MinimumSize(), (TSize{300, 400}));

  struct Step {
    TSize Asked;
    TSize Got;
  } steps[] = {{{200, 300}, {300, 400}}, {{500, 350}, {500, 400}}, {{640, 480}, {640, 480}}};
  for (const Step& s : steps) {
    window.Resize(s.Asked.cx, s.Asked.cy);
    EXPECT_EQ((TSize{form->ClientWidth(), form->ClientHeight()}), s.Got);
    // The window is told the size the form kept.
    EXPECT_EQ((TSize{window.Bounds().Width(), window.Bounds().Height()}), s.Got);
  }
  // Setting the bounds from code is held to the minimum just as resizing the window is.
  form->SetBounds(form->Left(), form->Top(), 10, 10);
  EXPECT_EQ((TSize{form->Width(), form->Height()}), (TSize{300, 400}));
}

TEST_F(UITest, DisabledAlignmentWaitsAndRunsOnce) {
  TForm* form = MakeForm(200, 100);
  auto* a = new TProbe(form, nullptr, "A", TRect::FromBounds(0, 0, 0, 10));
  auto* b = new TProbe(form, nullptr, "B", TRect::FromBounds(0, 0, 0, 10));
  int resizes = 0;
  // The handler is attached after B already exists, so only the resize caused by the deferred
  // alignment is counted.
  b->OnResize = [&](TObject*) { ++resizes; };
  form->DisableAlign();
  a->SetAlign(TAlign::alTop);
  b->SetAlign(TAlign::alTop);
  a->SetHeight(30);
  // B's width stays at zero until EnableAlign runs the alignment that was held back.
  EXPECT_EQ(b->Width(), 0) << "nothing moves while alignment is disabled";
  form->EnableAlign();
  EXPECT_EQ(Show(b->BoundsRect()), Show({0, 30, 200, 40}));
  // The two SetAlign calls and the height change while alignment was disabled end up as a single
  // resize of B.
  EXPECT_EQ(resizes, 1);
}

TEST_F(UITest, ScalingAControlHeldAtASizeLimitScalesItOnce) {
  struct Case {
    const char* Name;
    int M, D;
    int MinWidth, MaxWidth;
    // The child is 100 by 40, and its width constraint equals that width, so scaling must move the
    // constraint and the size together and not scale the size a second time. At 3/2 the width
    // becomes 150, not 225. At 2/3 each expected edge is the scaled edge rounded to nearest: 6.67
    // becomes 7 and 73.3 becomes 73.
    TRect Expected;  // from (10, 10, 110, 50)
  } cases[] = {
      {"at its minimum, growing", 3, 2, 100, 0, {15, 15, 165, 75}},
      {"at its maximum, shrinking", 2, 3, 0, 100, {7, 7, 73, 33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = MakeForm(400, 300);
    auto* child = new TProbe(form, nullptr, "", {10, 10, 110, 50});
    child->Constraints()->SetMinWidth(c.MinWidth);
    child->Constraints()->SetMaxWidth(c.MaxWidth);
    form->ScaleBy(c.M, c.D);
    EXPECT_EQ(Show(child->BoundsRect()), Show(c.Expected));
  }

  // A form at its minimum size moving to a denser screen.
  TForm* form = MakeForm(300, 200);
  form->Constraints()->SetMinWidth(300);
  form->Show();
  // Going by the results, the new DPI scales the form by 1.5, and the minimum width of 300 scales
  // to 450 with it, so the form is not pushed past its new minimum.
  WindowOf(*form).ChangeDpi(144);
  EXPECT_EQ(form->Constraints()->MinWidth(), 450);
  EXPECT_EQ((TSize{form->Width(), form->Height()}), (TSize{450, 300}));
}

// Bounds and margins come from stored forms and programs, which may give
// any number; the layout's sums of them must stay within int.
TEST_F(UITest, BoundsAndMarginsBeyondAnyScreenAreHeldWithinTheLayoutsRange) {
  constexpr int Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
  struct Case {
    const char* Name;
    TRect Bounds;  // as Left, Top, Width, Height
    TRect Margins;  // as Left, Top, Right, Bottom
    TRect ExpectedBounds;
    TRect ExpectedMargins;
  } cases[] = {
      {"ordinary values are kept", {10, 20, 30, 40}, {1, 2, 3, 4}, {10, 20, 30, 40}, {1, 2, 3, 4}},
      {"the lowest ints", {Min, Min, Min, Min}, {Min, Min, Min, Min}, {-MaxLayoutExtent, -MaxLayoutExtent, 0, 0},
       {0, 0, 0, 0}},
      {"the highest ints",
       {Max, Max, Max, Max},
       {Max, Max, Max, Max},
       {MaxLayoutExtent, MaxLayoutExtent, MaxLayoutExtent, MaxLayoutExtent},
       {MaxLayoutExtent, MaxLayoutExtent, MaxLayoutExtent, MaxLayoutExtent}},
      {"negative margins keep nothing free", {0, 0, 10, 10}, {-5, -1, 0, 7}, {0, 0, 10, 10}, {0, 0, 0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = MakeForm(200, 100);
    auto* child = new TProbe(form, nullptr, "");
    child->SetParent(form);
    child->SetAlignWithMargins(true);
    child->Margins()->SetMargins(c.Margins.Left, c.Margins.Top, c.Margins.Right, c.Margins.Bottom);
    // Bounds holds left, top, width and height here, and each is passed straight to SetBounds. In
    // the expected results, negative sizes and margins become 0, and any value beyond
    // MaxLayoutExtent is held at it.
    child->SetBounds(c.Bounds.Left, c.Bounds.Top, c.Bounds.Right, c.Bounds.Bottom);
    EXPECT_EQ(Show({child->Left(), child->Top(), child->Width(), child->Height()}), Show(c.ExpectedBounds));
    EXPECT_EQ(Show({child->Margins()->Left(), child->Margins()->Top(), child->Margins()->Right(),
                    child->Margins()->Bottom()}),
              Show(c.ExpectedMargins));
    // Aligned every way, the sums stay in range (the sanitizer build would
    // stop at an overflow).
    for (TAlign align : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient})
      child->SetAlign(align);
  }
}

TEST_F(UITest, AnAlignedControlFreedByItsOwnResizeHandlerGivesItsPlaceBack) {
  TForm* form = MakeForm(200, 100);
  auto* doomed = new TProbe(form, nullptr, "Doomed", TRect::FromBounds(0, 0, 0, 20));
  doomed->SetAlign(TAlign::alTop);
  auto* client = new TProbe(form, nullptr, "Client", {});
  client->SetAlign(TAlign::alClient);
  // Growing the form to a width of 300 widens the top strip to 300, and the strip's own handler
  // then deletes it during the layout. Afterwards the form must count only the client, and the
  // client must take the whole 300 by 160, starting at top 0.
  doomed->OnResize = [&](TObject*) {
    if (doomed->Width() == 300) delete doomed;
  };
  form->SetBounds(100, 100, 300, 160);
  EXPECT_EQ(form->ControlCount(), 1);
  EXPECT_EQ(Show(client->BoundsRect()), Show({0, 0, 300, 160}));
}
