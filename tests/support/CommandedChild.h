#pragma once
// A helper program that a test drives line by line: commands go to the
// child's descriptor 3, its answers come from its standard output. Closing
// the commands is the child's signal to end. Stopped by its process id.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class TCommandedChild {
 public:
  TCommandedChild() = default;
  // Ends the child if it still runs.
  ~TCommandedChild();
  TCommandedChild(const TCommandedChild&) = delete;
  TCommandedChild& operator=(const TCommandedChild&) = delete;

  // Starts Args with the whole environment Env; standard error is appended
  // to ErrPath. False when it could not be started.
  bool Start(const std::vector<std::string>& Args, const std::vector<std::string>& Env,
             const std::string& ErrPath);
  bool Running() const { return FPid > 0; }
  int Pid() const { return FPid; }

  // Sends one command line; false when the child no longer reads.
  bool Send(const std::string& Line);
  // The next line of output without its line end; none when the child wrote
  // none within Timeout or has closed its output.
  std::optional<std::string> ReadLine(std::chrono::milliseconds Timeout);
  // Sends Line and gives the answer line.
  std::optional<std::string> Ask(const std::string& Line, std::chrono::milliseconds Timeout);

  // Closes the commands and waits up to Timeout for the child to end; its
  // exit code, or -1 when it had to be killed.
  int Finish(std::chrono::milliseconds Timeout);
  // Ends the child at once (asks, then insists).
  void Kill();

 private:
  void CloseCommands();

  int FPid = 0;
  int FCommands = -1;
  int FOutput = -1;
  std::string FBuffer;
};
