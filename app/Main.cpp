// The program's entry point.
//
// The mixer's window and audio layers are still being built; until they
// exist the program says what this build contains and exits.

#include <cstdio>

#include "platform/core/Application.h"

int main() {
  Application().ProcessMessages();
  std::puts(
      "Volume Mixer\n"
      "This build contains the foundation only: the object model with published\n"
      "properties and stored forms, the message loop with timers and threads, and\n"
      "the animation engine. The mixer window and audio control come next.\n"
      "Run scripts/test to see it at work.");
  return 0;
}
