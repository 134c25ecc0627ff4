#include "platform/ui/Host.h"

#include "platform/core/Application.h"
#include "platform/host/headless/HeadlessHost.h"

namespace {

// Never destroyed: windows may still be closing while static objects are
// being destroyed, and they talk to the host that made them.
std::unique_ptr<IHost>& Installed() {
  static auto* host = new std::unique_ptr<IHost>();
  return *host;
}

}  // namespace

IHost& Host() {
  std::unique_ptr<IHost>& host = Installed();
  if (!host) host = std::make_unique<THeadlessHost>();
  return *host;
}

void SetHost(std::unique_ptr<IHost> NewHost) {
  std::unique_ptr<IHost>& host = Installed();
  // Stop listening to the old host's events before it goes.
  Application().SetEventSource(nullptr);
  host = NewHost ? std::move(NewHost) : std::make_unique<THeadlessHost>();
  Application().SetEventSource(host->EventSource());
}
