#pragma once
// Runs the desktop appearance watcher in a process of its own (the
// appearance-probe program) and reads what it reports: the first reading and
// how long Start took, every change, how long stopping took, and anything it
// wrote to standard error. For conditions that are process-wide and cannot
// be set up twice in one test program: no session bus at all, the desktop
// settings store a process opens once, quiet standard error.

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/os/DesktopAppearance.h"
#include "tests/support/CommandedChild.h"

// Readings in test messages: "dark, accent 0x996633, from the portal".
void PrintTo(const TDesktopAppearance& Reading, std::ostream* Out);

class TAppearanceProbe {
 public:
  // Starts the probe with the whole environment Env, its standard error
  // going to ErrPath, and waits for its first reading. A failure fails the
  // test and gives false.
  bool Start(const std::vector<std::string>& Env, const std::string& ErrPath);

  const TDesktopAppearance& First() const { return FFirst; }
  // How long TDesktopAppearanceWatcher::Start took in the probe.
  double StartMs() const { return FStartMs; }

  // The next change the probe reported within Timeout.
  std::optional<TDesktopAppearance> NextChange(std::chrono::milliseconds Timeout);

  // Ends the probe (it destroys its watcher and exits) and gives its exit
  // code; -1 when it did not end in time. A leak found at exit makes the
  // code non-zero.
  int Finish();
  // How long destroying the watcher took; negative when not reported.
  double StopMs() const { return FStopMs; }
  // What the probe wrote to standard error.
  std::string Errors() const;

  // Parses "SCHEME ACCENT SOURCE" as the probe writes it.
  static std::optional<TDesktopAppearance> Parse(const std::string& Text);

 private:
  TCommandedChild FChild;
  std::string FErrPath;
  TDesktopAppearance FFirst;
  double FStartMs = -1;
  double FStopMs = -1;
};
