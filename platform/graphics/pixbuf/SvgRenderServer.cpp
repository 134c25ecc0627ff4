/*
 * Runs the renderer's side of the conversation, one request at a time. poll waits up to Idle for
 * input. ReadRenderRequest then reads a whole request with blocking reads of the input descriptor.
 * Answer draws it with Decode, and WriteAll sends the drawn or refused answer. A document that
 * cannot be drawn only yields a refusal, so the loop goes on; a malformed request ends the loop
 * with exit code 2.
 */
#include "platform/graphics/pixbuf/SvgRenderServer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>

#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/pixbuf/SvgRenderProtocol.h"

namespace pixbuf {

namespace {

// Retries after EINTR and continues after partial reads; end of input or an error returns false,
// which the protocol reader turns into a clean end or ERenderProtocol.
bool ReadAll(int Fd, void* Buffer, size_t Size) {
  auto* at = static_cast<char*>(Buffer);
  while (Size > 0) {
    const ssize_t n = read(Fd, at, Size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    Size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int Fd, const std::vector<uint8_t>& Bytes) {
  const uint8_t* at = Bytes.data();
  size_t left = Bytes.size();
  while (left > 0) {
    const ssize_t n = write(Fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Whether a request begins within Idle.
bool RequestComes(int In, std::chrono::milliseconds Idle) {
  // Input at its end also counts as readable, so a closed input passes through here and
  // ReadRenderRequest reports the clean end. A timeout returns false.
  pollfd fd{In, POLLIN, 0};
  for (;;) {
    const int n = poll(&fd, 1, static_cast<int>(Idle.count()));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

std::vector<uint8_t> Answer(const TRenderRequest& Request) {
  try {
    // Drawing failures become refusals, so a bad document never ends the renderer.
    return EncodeDrawnAnswer(Decode("svg", Request.Document, Request.What, Request.Width, Request.Height, Request.Fit));
  } catch (const Exception& e) {
    // EInvalidGraphic as a rule: what the loader refused, and why. A
    // refusal always has a reason, or the program takes it for a broken answer.
    return EncodeRefusedAnswer(e.Message().empty() ? "The " + Request.What + " cannot be drawn" : e.Message());
  } catch (const std::bad_alloc&) {
    return EncodeRefusedAnswer("There is not enough memory to draw the " + Request.What);
  }
}

}  // namespace

// Idle applies only between requests; once a request begins, reads block until it is whole or the
// input ends.
int ServeSvgRendering(int In, int Out, std::chrono::milliseconds Idle) {
  const TReadExactly read = [In](void* Buffer, size_t Size) { return ReadAll(In, Buffer, Size); };
  for (;;) {
    if (!RequestComes(In, Idle)) return 0;
    std::optional<TRenderRequest> request;
    try {
      request = ReadRenderRequest(read);
    } catch (const ERenderProtocol& e) {
      std::fprintf(stderr, "svg-render: %s\n", e.what());
      return 2;
    }
    // nullopt means the input ended cleanly before a new request began.
    if (!request) return 0;
    if (!WriteAll(Out, Answer(*request))) return 0;
  }
}

}  // namespace pixbuf
