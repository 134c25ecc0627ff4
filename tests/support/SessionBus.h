#pragma once
// A private session bus for tests of the desktop settings the program
// follows: a bus daemon of its own, with a home, configuration and runtime
// folder of its own, reachable through DBUS_SESSION_BUS_ADDRESS for the test
// process and the tools it runs. On it, either the machine's real desktop
// settings service (with its GTK backend, which needs a display, and the
// desktop settings store in a key file in the private configuration folder)
// or our stand-in for it. Everything started here is stopped by the process
// ids it was started with, and the environment is restored.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/CommandedChild.h"

class TDisplay;

// How the stand-in service behaves.
struct TStandInOptions {
  // Serves only the older Read, not ReadOne, as the real service here does.
  bool ReadOnly = false;
  // Takes every call and never answers.
  bool Hang = false;
  // Settings it has from the start, as (key, value in GVariant text form).
  std::vector<std::pair<std::string, std::string>> Initial;
};

class TSessionBus {
 public:
  static constexpr const char* PortalName = "org.freedesktop.portal.Desktop";

  // What this machine lacks for a private bus (and, with RealPortal, for
  // the real settings service); empty when nothing.
  static std::string MissingTools(bool RealPortal);

  // Prepares the directory; nothing runs yet.
  TSessionBus();
  // Stops everything started here, removes the directory and restores the
  // environment, also when the test failed half-way.
  ~TSessionBus();
  TSessionBus(const TSessionBus&) = delete;
  TSessionBus& operator=(const TSessionBus&) = delete;

  // Starts the bus daemon and points this process's environment at it and
  // at the private folders. Nothing on the bus can be started on demand: a
  // service runs only when a test starts it. A failure fails the test and
  // gives false.
  bool Start();
  const std::string& Address() const { return FAddress; }
  const std::string& Directory() const { return FDirectory; }

  // Starts the machine's real settings service and its GTK backend (on a
  // private display) and waits until the service owns its name.
  bool StartPortal();
  // Starts the stand-in service and waits until it owns the name.
  bool StartStandIn(const TStandInOptions& Options = {});
  // Gives the stand-in a command (see PortalStandInProgram.cpp); a command
  // it refuses fails the test.
  void StandIn(const std::string& Command);
  // The methods the stand-in was called with, as "METHOD KEY" lines.
  std::string StandInCalls() const;
  // Stops whichever service runs, and waits until the name is free.
  void StopService();

  // Ends the bus daemon, as when the desktop session ends.
  void StopBus();
  // Halts the bus daemon (it accepts connections and answers nothing, as a
  // hung bus does); Thaw resumes it.
  void Freeze();
  void Thaw();

  // Sets the desktop's colour scheme in the settings store ("default",
  // "prefer-dark", "prefer-light") with the gsettings tool.
  void SetColorScheme(const std::string& Value);
  // Whether Name has an owner on the bus now.
  bool HasOwner(const std::string& Name);

  // The environment for a child process: this process's, which points at the
  // bus and the private folders, with Overrides (NAME=value) put in and the
  // variables named in Remove left out.
  std::vector<std::string> Environment(const std::vector<std::string>& Overrides = {},
                                       const std::vector<std::string>& Remove = {}) const;

 private:
  bool WaitForOwner(const std::string& Name, int Pid, const std::string& Log);
  void SetEnvironment(const std::string& Name, const std::optional<std::string>& Value);
  std::string LogTail(const std::string& File) const;

  std::string FDirectory;
  std::string FAddress;
  int FBusPid = 0;
  bool FFrozen = false;
  std::unique_ptr<TDisplay> FDisplay;
  int FBackendPid = 0;
  int FPortalPid = 0;
  TCommandedChild FStandIn;
  std::vector<std::pair<std::string, std::optional<std::string>>> FSavedEnvironment;
};
