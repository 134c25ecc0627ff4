/*
 * Implements the stream helpers on top of the three virtual calls Read, Write and Seek, and an
 * in-memory stream over a byte vector with its own position.
 */
#include "platform/core/Stream.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Exceptions.h"

// Measures by seeking to the end and back, so it needs a seekable stream and leaves the position
// where it was.
int64_t TStream::Size() {
  int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  int64_t end = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return end;
}

void TStream::ReadBuffer(void* Buffer, size_t Count) {
  if (Read(Buffer, Count) != Count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, size_t Count) {
  if (Write(Buffer, Count) != Count) throw EStreamError("Stream write error");
}

// Copies in 8 KB blocks; a short read raises through ReadBuffer, so a Count beyond what Source
// holds fails partway with some bytes already written.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) Count = Source.Size() - Source.Position();
  uint8_t buf[8192];
  int64_t left = Count;
  while (left > 0) {
    size_t n = static_cast<size_t>(std::min<int64_t>(left, sizeof buf));
    Source.ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    left -= static_cast<int64_t>(n);
  }
  return Count;
}

size_t TMemoryStream::Read(void* Buffer, size_t Count) {
  // Reading nothing may come with no buffer at all (an empty vector's data),
  // which memcpy must not be given even for no bytes.
  if (Count == 0 || FPos >= FData.size()) return 0;
  size_t n = std::min(Count, FData.size() - FPos);
  std::memcpy(Buffer, FData.data() + FPos, n);
  FPos += n;
  return n;
}

size_t TMemoryStream::Write(const void* Buffer, size_t Count) {
  if (Count == 0) return 0;
  // Writing past the end grows the vector; a gap left by an earlier seek beyond the end is filled
  // with zero bytes.
  if (FPos + Count > FData.size()) FData.resize(FPos + Count);
  std::memcpy(FData.data() + FPos, Buffer, Count);
  FPos += Count;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == TSeekOrigin::soBeginning ? 0
                 : Origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(FPos)
                                                    : static_cast<int64_t>(FData.size());
  int64_t target = base + Offset;
  if (target < 0) throw EStreamError("Seek before the start of the stream");
  FPos = static_cast<size_t>(target);
  return target;
}
