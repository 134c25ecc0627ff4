#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"
#include "platform/core/Properties.h"
#include "toolkit/foundation/AlphaColor.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/foundation/Padding.h"
#include "toolkit/foundation/RoundRect.h"

namespace {
// A themed component that publishes a padding and counts theme updates.
class TThemedOwner : public TComponent, public FXControl {
  DECLARE_CLASS(TThemedOwner, TComponent)
  explicit TThemedOwner(TComponent* AOwner) : TComponent(AOwner), FPadding(this) {}
  bool IsContainer() override { return false; }
  void UpdateTheme(bool UpdateChildren) override {
    Updates.push_back(UpdateChildren);
    if (OnUpdate) OnUpdate();
  }
  TColor Background() override { return clWhite; }
  std::function<void()> OnUpdate;
  FXPadding* Padding() const { return const_cast<FXPadding*>(&FPadding); }
  void SetPadding(FXPadding* Value) { FPadding.Assign(Value); }
  std::vector<bool> Updates;

 private:
  FXPadding FPadding;
};
}  // namespace

const TClassInfo& TThemedOwner::StaticClass() {
  static const TClassInfo info = TClassBuilder<TThemedOwner>("TThemedOwner")
                                     .Object("Padding", &TThemedOwner::Padding, &TThemedOwner::SetPadding)
                                     .Build();
  return info;
}

TEST(Padding, AssignCopiesEveryPropertyInNameOrderThroughTheSetters) {
  TThemedOwner owner(nullptr);
  FXPadding source, dest(&owner);
  source.SetLeft(1);
  source.SetTop(2);
  source.SetRight(3);
  source.SetBottom(4);
  std::vector<std::string> seen;  // which sides had arrived at each change signal
  dest.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &dest);
    seen.push_back(std::to_string(dest.Bottom()) + std::to_string(dest.Left()) + std::to_string(dest.Right()) +
                   std::to_string(dest.Top()));
  };
  dest.Assign(&source);
  // Bottom, Left, Right, Top: one setter call each, in that order.
  EXPECT_EQ(seen, (std::vector<std::string>{"4000", "4100", "4130", "4132"}));
  EXPECT_EQ(owner.Updates, (std::vector<bool>{true, true, true, true}));
  // The event itself is not copied.
  FXPadding other;
  other.Assign(&dest);
  EXPECT_FALSE(other.OnChange);
}

namespace {
// A padding with one property more, to see which names a copy takes.
class TWidePadding : public FXPadding {
  DECLARE_CLASS(TWidePadding, FXPadding)
  using FXPadding::FXPadding;
  int Extra() const { return FExtra; }
  void SetExtra(int V) { FExtra = V; }

 private:
  int FExtra = 0;
};
}  // namespace

const TClassInfo& TWidePadding::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TWidePadding>("TWidePadding").Integer("Extra", &TWidePadding::Extra, &TWidePadding::SetExtra).Build();
  return info;
}

TEST(Padding, CopyByNameTakesOnlyTheSharedNamesWhenAsked) {
  TWidePadding wide;
  wide.SetExtra(9);
  wide.SetTop(2);
  FXPadding narrow;
  AssignPublishedProperties(narrow, wide, true);
  EXPECT_EQ(narrow.Top(), 2);
  // Assign itself expects both sides to be of one class: a name the
  // destination lacks is an error, not silently dropped.
  EXPECT_THROW(narrow.Assign(&wide), EPropertyError);
  // The other way round every name is shared.
  narrow.SetLeft(7);
  wide.Assign(&narrow);
  EXPECT_EQ(wide.Left(), 7);
  EXPECT_EQ(wide.Extra(), 9);
}

TEST(Padding, AssignFromAnUnrelatedClassRaisesTheConversionError) {
  FXPadding dest;
  TComponent unrelated(nullptr);
  try {
    dest.Assign(&unrelated);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a FXPadding");
  }
}

TEST(Padding, SetterNotifiesTheOwnerUnlessItIsBeingRead) {
  TThemedOwner owner(nullptr);
  FXPadding padding(&owner);
  int changes = 0;
  padding.OnChange = [&](TObject*) { ++changes; };

  padding.SetLeft(0);  // an unchanged value still signals
  EXPECT_EQ(owner.Updates.size(), 1u);
  EXPECT_EQ(changes, 1);

  owner.IncludeState(TComponentStateFlag::csReading);
  padding.SetTop(5);
  EXPECT_EQ(owner.Updates.size(), 1u) << "no theme update while the owner is read from a form";
  EXPECT_EQ(changes, 2) << "OnChange still fires";

  owner.ExcludeState(TComponentStateFlag::csReading);
  padding.SetTop(6);
  EXPECT_EQ(owner.Updates.size(), 2u);

  // An owner that is not themed is simply not notified.
  TComponent plain(nullptr);
  FXPadding p2(&plain);
  p2.SetLeft(3);
  EXPECT_EQ(p2.Left(), 3);
}

TEST(Padding, AnOwnerFreedByItsReThemingEndsTheChangeQuietly) {
  auto* owner = new TThemedOwner(nullptr);
  bool changed = false;
  owner->Padding()->OnChange = [&](TObject*) { changed = true; };
  owner->OnUpdate = [&] { delete owner; };
  owner->Padding()->SetLeft(4);
  EXPECT_FALSE(changed) << "the padding went with its owner";
}

TEST(Padding, ReadingAStoredFormDoesNotNotifyTheOwner) {
  TThemedOwner owner(nullptr);
  ReadComponentFromText(
      "object Owner: TThemedOwner\n"
      "  Padding.Left = 4\n"
      "  Padding.Bottom = 2\n"
      "end\n",
      &owner);
  EXPECT_EQ(owner.Padding()->Left(), 4);
  EXPECT_EQ(owner.Padding()->Bottom(), 2);
  EXPECT_TRUE(owner.Updates.empty());
  // Once loaded, a change notifies again.
  owner.Padding()->SetRight(1);
  EXPECT_EQ(owner.Updates.size(), 1u);
  EXPECT_EQ(WriteComponentToText(&owner),
            "object Owner: TThemedOwner\n"
            "  Padding.Bottom = 2\n"
            "  Padding.Left = 4\n"
            "  Padding.Right = 1\n"
            "end\n");
}

TEST(Padding, GeometryHelpers) {
  FXPadding p;
  p.SetLeft(5);
  p.SetTop(3);
  p.SetRight(1);
  p.SetBottom(0);
  EXPECT_EQ(p.PadWidth(), 6);
  EXPECT_EQ(p.PadHeight(), 3);
  EXPECT_EQ(p.ApplyTo({10, 10, 100, 50}), (TRect{15, 13, 99, 50}));
  // Wider than the rectangle: returned inverted, as it is.
  EXPECT_EQ(p.ApplyTo({0, 0, 4, 4}), (TRect{5, 3, 3, 4}));

  int changes = 0;
  p.OnChange = [&](TObject*) { ++changes; };
  p.ScaleChanged(1.5f);  // truncates: 7.5 -> 7, 4.5 -> 4, 1.5 -> 1
  EXPECT_EQ((std::vector<int>{p.Left(), p.Top(), p.Right(), p.Bottom()}), (std::vector<int>{7, 4, 1, 0}));
  EXPECT_EQ(changes, 0);
  p.ScaleChanged(-0.5f);  // toward zero, not down
  EXPECT_EQ(p.Left(), -3);
}

// A float factor such as 120/144 lies just below its true value; the
// product is truncated from that exact value, so a side that scales to just
// below a whole number stays below it (multiplied in float it would round up
// to the whole number first).
TEST(Padding, ScalingTruncatesTheExactProductOfTheFloatFactor) {
  struct Case {
    const char* name;
    int side;
    float scaling;
    int expected;
  } cases[] = {
      {"6 at 120/144 is 4.99999988", 6, 120.0f / 144.0f, 4},
      {"48 at 120/144 is 39.9999990", 48, 120.0f / 144.0f, 39},
      {"negative sides truncate toward zero", -6, 120.0f / 144.0f, -4},
      {"an exact product stays whole", 8, 1.25f, 10},
      {"7 at 144/96 is 10.5", 7, 144.0f / 96.0f, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FXPadding p;
    p.SetLeft(c.side);
    p.SetTop(c.side);
    p.SetRight(c.side);
    p.SetBottom(c.side);
    p.ScaleChanged(c.scaling);
    EXPECT_EQ((std::vector<int>{p.Left(), p.Top(), p.Right(), p.Bottom()}),
              (std::vector<int>{c.expected, c.expected, c.expected, c.expected}));
  }
}

TEST(RoundRect, CornerSizesFromOneOrTwoValues) {
  struct Case {
    int x, y, expected;
  } cases[] = {{8, 9, 8}, {-3, 0, -1}, {10, 10, 10}, {0, 1, 0}};
  for (const Case& c : cases) {
    FXRoundRect r(TRect{0, 0, 10, 10}, c.x, c.y);
    EXPECT_EQ(r.RoundTL, c.expected) << c.x << "," << c.y;
    EXPECT_EQ(r.RoundTR, c.expected);
    EXPECT_EQ(r.RoundBL, c.expected);
    EXPECT_EQ(r.RoundBR, c.expected);
  }
  FXRoundRect r(TRect{2, 3, 12, 23}, 4);
  EXPECT_EQ(r.RoundBR, 4);
  r.Offset(5, -3);
  EXPECT_EQ(r.Left(), 7);
  EXPECT_EQ(r.Top(), 0);
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 20);
}

TEST(AlphaColor, ResolvesSystemColoursAndBuildsArgb) {
  FXAlphaColor c = FXAlphaColor::Make(0x00332211, 0x80);
  EXPECT_EQ(c.R, 0x11);
  EXPECT_EQ(c.G, 0x22);
  EXPECT_EQ(c.B, 0x33);
  EXPECT_EQ(c.A, 0x80);
  EXPECT_EQ(c.MakeSolidBrush()->Color(), 0x80112233u);
  auto pen = c.MakePen(2.5f);
  EXPECT_EQ(pen->Color(), 0x80112233u);
  EXPECT_FLOAT_EQ(pen->Width(), 2.5f);

  // A system colour carries its current value.
  TColor saved = GetSysColor(15);
  SetSysColor(15, 0x00ABCDEF);
  FXAlphaColor s = FXAlphaColor::Make(clBtnFace, 255);
  SetSysColor(15, saved);
  EXPECT_EQ(s.ARGB(), 0xFFEFCDABu);
}

TEST(ControlTypes, StoredSpellingsAreTheMemberNamesInOrder) {
  EXPECT_EQ(EnumInfo<FXButtonKind>().NameOf(5), "Flat");
  EXPECT_EQ(EnumInfo<FXIconType>().IndexOf("SegoeIcon"), 3);
  EXPECT_EQ(EnumInfo<FXThemeType>().Count(), 3);
  FXTextFlags flags{FXTextFlag::Center, FXTextFlag::VerticalCenter};
  EXPECT_EQ(EnumInfo<FXTextFlag>().SetToString(flags.Bits()), "[VerticalCenter, Center]");
  EXPECT_LT(flags.Bits(), 1u << 16);
}
