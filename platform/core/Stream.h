#pragma once
// Byte streams: the abstract TStream and an in-memory TMemoryStream.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to Count bytes; returns how many were read.
  virtual size_t Read(void* Buffer, size_t Count) = 0;
  // Writes Count bytes; returns how many were written.
  virtual size_t Write(const void* Buffer, size_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t Value) { Seek(Value, TSeekOrigin::soBeginning); }
  int64_t Size();

  // Reads exactly Count bytes or raises EStreamError.
  void ReadBuffer(void* Buffer, size_t Count);
  // Writes exactly Count bytes or raises EStreamError.
  void WriteBuffer(const void* Buffer, size_t Count);
  // Copies Count bytes (all remaining when 0) from Source; returns the count.
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> Bytes) : FData(std::move(Bytes)) {}
  explicit TMemoryStream(std::string_view Bytes) : FData(Bytes.begin(), Bytes.end()) {}

  size_t Read(void* Buffer, size_t Count) override;
  size_t Write(const void* Buffer, size_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

  const std::vector<uint8_t>& Bytes() const { return FData; }
  std::string AsString() const { return std::string(FData.begin(), FData.end()); }
  void Clear() {
    FData.clear();
    FPos = 0;
  }

 private:
  std::vector<uint8_t> FData;
  size_t FPos = 0;
};
