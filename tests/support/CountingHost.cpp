/*
 * Wraps another host so that each window it creates is a TCountingWindow, which forwards every
 * call to the inner window. Present also counts the frame in the host's Presented and adds the
 * area of each changed rectangle to PresentedArea. CreateWindow records the event sink and then
 * delegates. Each window holds a reference to the host, so the host must outlive its windows.
 */
#include "tests/support/CountingHost.h"

namespace {

// Forwards everything to the wrapped window and counts what it presents.
class TCountingWindow final : public IHostWindow {
 public:
  TCountingWindow(std::unique_ptr<IHostWindow> Inner, TCountingHost& Host) : FInner(std::move(Inner)), FHost(Host) {}
  TRect Bounds() const override { return FInner->Bounds(); }
  void SetBounds(const TRect& R) override { FInner->SetBounds(R); }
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
  void SetState(THostWindowState S) override { FInner->SetState(S); }
  THostWindowState State() const override { return FInner->State(); }
  void Present(const TBitmap& Frame, const std::vector<TRect>& Changed) override {
    FInner->Present(Frame, Changed);
    ++FHost.Presented;
    // The product is taken in long long so that large areas do not overflow int. Rectangles of
    // 10x20 and 5x5 add 225.
    for (const TRect& r : Changed) FHost.PresentedArea += static_cast<long long>(r.Width()) * r.Height();
  }
  void SetCursor(TCursor C) override { FInner->SetCursor(C); }
  void SetMouseCapture(bool V) override { FInner->SetMouseCapture(V); }
  int PixelsPerInch() const override { return FInner->PixelsPerInch(); }
  bool Translucent() const override { return FInner->Translucent(); }

 private:
  std::unique_ptr<IHostWindow> FInner;
  TCountingHost& FHost;
};

}  // namespace

TCountingHost::TCountingHost(std::unique_ptr<IHost> Inner) : FInner(std::move(Inner)) {}

std::unique_ptr<IHostWindow> TCountingHost::CreateWindow(IHostWindowEvents& Events,
                                                         const THostWindowOptions& Options) {
  // The same Events object goes to the inner host, so input fed through Windows() reaches the form
  // by the same route the host uses.
  FWindows.push_back(&Events);
  return std::make_unique<TCountingWindow>(FInner->CreateWindow(Events, Options), *this);
}
