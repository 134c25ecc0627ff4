/*
 * Drives a separate stream churner program through one-line commands, over the pipes that the
 * ChildProcess helpers set up. Connect and Sync wait for a one-line answer; Open and Close only
 * send, so a later Sync is how a test learns whether they were carried out. Stop lets the program
 * finish, waiting up to 5 s.
 */
#include "tests/support/StreamChurner.h"

#include <sstream>

#include "tests/support/ChildProcess.h"

#ifndef MIXER_STREAM_CHURNER
#error "MIXER_STREAM_CHURNER must name the stream churner program"
#endif

using namespace std::chrono_literals;

bool TStreamChurner::Start(const std::string& LogPath) {
  return FChild.Start({MIXER_STREAM_CHURNER}, ChildEnvironment({}), LogPath);
}

std::string TStreamChurner::Connect(std::chrono::milliseconds Timeout) {
  const auto answer = FChild.Ask("connect", Timeout);
  if (!answer) return "the stream churner did not answer";
  // "connected" means success and gives ""; any other line is passed back as the error text.
  return *answer == "connected" ? "" : *answer;
}

void TStreamChurner::Open(int Id, const std::string& Role, bool Corked, const std::string& Name) {
  // For example, Open(3, "music", true, "Song") sends "open 3 music 1 Song".
  FChild.Send("open " + std::to_string(Id) + " " + Role + " " + (Corked ? "1 " : "0 ") + Name);
}

void TStreamChurner::Close(int Id) { FChild.Send("close " + std::to_string(Id)); }

// Expects "synced READY FAILED": "synced 4 1" gives Ready 4 and Failed 1. "lost" sets Lost, and
// any other first word leaves Answered false.
TStreamChurner::TSync TStreamChurner::Sync(std::chrono::milliseconds Timeout) {
  TSync result;
  const auto answer = FChild.Ask("sync", Timeout);
  if (!answer) return result;
  result.Answered = true;
  if (*answer == "lost") {
    result.Lost = true;
    return result;
  }
  std::istringstream in(*answer);
  std::string word;
  in >> word >> result.Ready >> result.Failed;
  if (word != "synced") result.Answered = false;
  return result;
}

void TStreamChurner::Stop() {
  if (FChild.Running()) FChild.Finish(5s);
}
