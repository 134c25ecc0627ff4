/*
 * Reads the mixer window into a snapshot on the window's thread and keeps it behind a mutex for
 * readers on other threads. Attach wraps the update timer's handler so that each tick is counted,
 * then publishes a first view. Publish reads the output row, the application rows 1..MixerCount
 * and the status line, then, under the lock, stamps the tick count, records the row names and
 * replaces the stored view. The readers return copies taken under that lock.
 */
#include "tests/soak/WindowProbe.h"

#include "app/MainForm.h"
#include "app/MainFormRow.h"
#include "platform/core/Timer.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/ScrollBox.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/TextBox.h"

namespace {

TRowView ViewOf(IMixerRow& Row, int ListTop, int ListBottom) {
  TRowView view;
  view.Name = Row.NameText();
  view.Position = Row.Position();
  view.Muted = Row.StateEnabled();
  // Only a TMainFormRow with a slider gets a thumb; any other row keeps the default Thumb and
  // InSight false.
  if (auto* row = dynamic_cast<TMainFormRow*>(&Row); row && row->Slider()) {
    const TRect& r = row->Slider()->IconRect();
    // The centre of the icon rectangle, mapped to the screen: Left 10 and Right 30 give x 20
    // before mapping.
    view.Thumb = row->Slider()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    const int top = row->Slider()->ClientToScreen({0, r.Top}).Y;
    const int bottom = row->Slider()->ClientToScreen({0, r.Bottom}).Y;
    view.InSight = row->Slider()->Showing() && top >= ListTop && bottom <= ListBottom;
  }
  return view;
}

}  // namespace

void TWindowProbe::Attach(TForm1& Form) {
  FForm = &Form;
  TNotifyEvent tick = Form.UpdateData->OnTimer();
  Form.UpdateData->SetOnTimer([this, tick](TObject* Sender) {
    {
      std::lock_guard lock(FLock);
      ++FTicks;
    }
    // The lock is released before the previous handler runs, so that handler never runs while
    // FLock is held.
    tick(Sender);
  });
  Publish();
}

void TWindowProbe::Publish() {
  if (!FForm) return;
  TWindowView view;
  TForm1& form = *FForm;
  const int listTop = form.FXScrollBox1->ClientToScreen({0, 0}).Y;
  const int listBottom = form.FXScrollBox1->ClientToScreen({0, form.FXScrollBox1->ClientHeight()}).Y;
  // The output row's slider lies outside the list: always in sight.
  if (IMixerRow* master = form.Row(0)) view.Master = ViewOf(*master, -1000000, 1000000);
  for (int n = 1; n <= form.MixerCount(); ++n)
    if (IMixerRow* row = form.Row(n)) view.Rows.push_back(ViewOf(*row, listTop, listBottom));
  view.StatusShown = form.StatusText() && form.StatusText()->Visible();
  if (view.StatusShown) view.Status = form.StatusText()->Text();
  std::lock_guard lock(FLock);
  view.Ticks = FTicks;
  for (const TRowView& row : view.Rows) FNamesSeen.insert(row.Name);
  FView = std::move(view);
}

TWindowView TWindowProbe::Latest() const {
  std::lock_guard lock(FLock);
  return FView;
}

int64_t TWindowProbe::Ticks() const {
  std::lock_guard lock(FLock);
  return FTicks;
}

std::set<std::string> TWindowProbe::NamesSeen() const {
  std::lock_guard lock(FLock);
  return FNamesSeen;
}
