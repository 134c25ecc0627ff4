#pragma once
// The SVG renderer's side of the conversation (SvgRenderProtocol.h): reads
// requests from one descriptor, draws each document and writes the answer
// to another, one at a time. Internal to platform/graphics; the renderer's
// program (svg-render/Main.cpp) is little more than this.

#include <chrono>

namespace pixbuf {

// Serves requests until the input ends, no request comes for Idle (the
// program that started the renderer starts another when it next needs
// one, so an idle renderer holds no memory), or an answer cannot be
// written. Returns the exit code for the renderer: 0 for those ends, 2 when
// the input breaks the protocol.
int ServeSvgRendering(int In, int Out, std::chrono::milliseconds Idle);

}  // namespace pixbuf
