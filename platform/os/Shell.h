#pragma once
// Starting other programs: a program with its arguments, a web address in the
// user's browser, and asking a process to end. Programs are started directly
// with an argument list, never through a command interpreter, so arguments
// are passed on exactly as given.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Starts Program (a path, or a name looked up in PATH) with Args. The program
// runs in a session of its own, so it outlives this one, with standard input
// from the null device and no other file of ours open; Show keeps our standard
// output and error for it, otherwise they go to the null device. Returns
// whether the program started; on failure GetLastError() holds the system
// error number. The program is collected when it ends, without blocking.
bool ShellRun(const std::string& Program, const std::vector<std::string>& Args, bool Show);

// Sets the environment variable Name to Value for this process alone: the
// programs it starts get their environment without it. A variable the
// process was given already is left as it is (and passed on). Call it
// before any other thread starts, as the environment is not safe to change
// while another thread may read it.
void SetOwnEnvironmentVariable(const std::string& Name, const std::string& Value);

// Shows Observer the program and the arguments of every program about to
// be started, as they would be passed; it starts only when Observer says
// so, else the start fails with ECANCELED (nullptr: every program starts).
// For tests that check what a command starts without starting it; main
// thread.
void SetSpawnObserver(std::function<bool(const std::string& Program, const std::vector<std::string>& Args)> Observer);

// Opens Url with the desktop's handler for it. False when the handler could
// not be started or Url is empty or looks like an option (starts with '-').
bool OpenURL(const std::string& Url);

// Asks process Pid to end (Force: ends it at once) by sending it a signal
// directly, without starting another program or waiting. With StartTime (in
// the form TProcessEntry::StartTime gives it) only the process that started
// then is signalled, so that an identifier handed out again to a newer
// process after the intended one ended does not end the wrong program.
// Refuses identifiers 0 and 1, this process and identifiers beyond the
// system's range. Returns whether the signal was sent; otherwise
// GetLastError() holds the system error number (ESRCH: no such process, or
// not the one that started at StartTime).
bool KillProcessById(uint32_t Pid, bool Force, std::optional<uint64_t> StartTime = std::nullopt);
