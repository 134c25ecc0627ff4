#pragma once
// What the test programs that play many streams share: how much silence a
// stream keeps queued, and the write callback that keeps it queued.

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <cstring>

// How much silence a stream keeps queued, and how much room must be free
// before the server asks for more: large enough that a hundred streams cost
// the server only a few requests a second each, small enough that they fit
// the client's shared memory pool many times over.
inline pa_buffer_attr SilenceBuffer(const pa_sample_spec& Spec) {
  constexpr pa_usec_t QueuedSilence = 1000 * 1000;
  constexpr pa_usec_t RequestSize = 500 * 1000;
  pa_buffer_attr buffer;
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(QueuedSilence, &Spec));
  buffer.prebuf = static_cast<uint32_t>(-1);
  buffer.minreq = static_cast<uint32_t>(pa_usec_to_bytes(RequestSize, &Spec));
  buffer.fragsize = static_cast<uint32_t>(-1);
  return buffer;
}

// A stream's write callback: fills what the server asks for with silence.
inline void WriteSilence(pa_stream* Stream, size_t Bytes, void*) {
  void* data = nullptr;
  size_t size = Bytes;
  if (pa_stream_begin_write(Stream, &data, &size) < 0 || !data) return;
  std::memset(data, 0, size);
  pa_stream_write(Stream, data, size, nullptr, 0, PA_SEEK_RELATIVE);
}
