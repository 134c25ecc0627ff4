#pragma once
// Starting and stopping the helper programs that tests run (servers, command
// line tools): always with an argument vector, never through a shell.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Whether Tool is an executable in one of PATH's directories.
bool OnPath(const std::string& Tool);

// The environment for a child: ours, with Overrides (NAME=value) put in.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& Overrides);

// Starts Args[0] from PATH in a process group of its own (a terminal's
// Ctrl+C then reaches the test program, which cleans up, rather than the
// child directly). Standard input is /dev/null, standard output goes to
// OutFd (or /dev/null when negative), standard error is appended to
// ErrPath; ExtraFd, when not negative, becomes the child's descriptor
// ExtraTarget. Gives the pid, or 0.
int Spawn(std::vector<std::string> Args, std::vector<std::string> Env, int OutFd, const std::string& ErrPath,
          int ExtraFd = -1, int ExtraTarget = 3);

// Waits up to Timeout for Pid to exit; its exit code, or -1 when it has not.
int WaitExit(int Pid, std::chrono::milliseconds Timeout);

// Has Pid stopped when the test program exits, also when a library ends the
// program with exit() (Xlib does for X errors) and skips the fixtures'
// destructors.
void StopAtExit(int Pid);

// Takes back StopAtExit for a process that has ended and been waited for.
void ExitedByItself(int Pid);

// Ends a process the test started: asks, then insists.
void Terminate(int Pid);
// Ends a process the test started at once, as a crash would: it has no
// moment to clean up after itself.
void Kill(int Pid);

struct TToolRun {
  int ExitCode = -1;
  std::string Output;
  std::string Errors;
};
// Runs a tool to its end (killed after Timeout) and gives its exit code,
// its standard output and its standard error (kept in ErrPath meanwhile).
TToolRun RunTool(const std::vector<std::string>& Args, const std::vector<std::string>& Env,
                 const std::string& ErrPath, std::chrono::milliseconds Timeout);

// The output of a run that succeeded; otherwise fails the test with the
// command and its errors, and gives an empty text.
std::string OutputOrFailure(const std::vector<std::string>& Args, const TToolRun& Run);

std::string ReadFile(const std::string& Path);
std::string Trim(const std::string& Text);

// Reads what a child writes to Fd until a line ends, the child closes it or
// Timeout passes (the address or number a server tells on start).
std::string ReadLineFrom(int Fd, std::chrono::milliseconds Timeout);

// The configuration of a private session bus listening on Socket: any of
// its clients may own any name and talk to any other, and there are no
// service folders, so nothing is started on demand.
std::string PrivateBusConfiguration(const std::string& Socket);

// Polls Predicate every few milliseconds until it holds or Timeout passed
// (what a started child does shows up only by looking).
bool PollUntil(const std::function<bool()>& Predicate, std::chrono::milliseconds Timeout);
