#pragma once
// What the mixer's window shows, read on the thread that runs the window
// after each pass of its loop and handed to a driver on another thread: the
// output row, every application row (name, level, mute, where its slider's
// thumb is on the screen), the status line, and how many ticks of the
// update timer have run.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Types.h"

class TForm1;

struct TRowView {
  std::string Name;
  int64_t Position = 0;  // 0..1,000,000
  bool Muted = false;
  TPoint Thumb;          // the slider's thumb, in screen pixels
  bool InSight = false;  // the whole thumb lies in the visible part of the list
};

struct TWindowView {
  int64_t Ticks = 0;
  TRowView Master;
  std::vector<TRowView> Rows;
  bool StatusShown = false;
  std::string Status;
};

class TWindowProbe {
 public:
  // Counts the window's update ticks from now on (by wrapping its timer's
  // handler) and takes a first view. On the window's thread.
  void Attach(TForm1& Form);
  // Reads the window anew. On the window's thread, after a pass of its loop.
  void Publish();

  // The last view published. On any thread.
  TWindowView Latest() const;
  int64_t Ticks() const;
  // Every application row name ever shown.
  std::set<std::string> NamesSeen() const;

 private:
  TForm1* FForm = nullptr;
  mutable std::mutex FLock;
  TWindowView FView;
  int64_t FTicks = 0;
  std::set<std::string> FNamesSeen;
};
