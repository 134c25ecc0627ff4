#pragma once
// The component-object conventions the audio services follow: HRESULT
// results, GUID identifiers, reference-counted interfaces, per-thread
// initialisation that nests, and texts that the caller releases.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

using HRESULT = int32_t;
using BOOL = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_NOTFOUND = static_cast<HRESULT>(0x80070490);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
// The device or session is gone (the audio server went away or the stream ended).
constexpr HRESULT AUDCLNT_E_DEVICE_INVALIDATED = static_cast<HRESULT>(0x88890004);
// The audio service did not answer in time.
constexpr HRESULT AUDCLNT_E_SERVICE_NOT_RUNNING = static_cast<HRESULT>(0x88890010);

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

constexpr uint32_t CLSCTX_INPROC_SERVER = 1;

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; all zero when malformed.
  // Constant-evaluated for the identifiers below, so they are ready before
  // any other start-up code runs.
  static constexpr TGUID FromString(std::string_view Text) {
    constexpr int groups[] = {8, 4, 4, 4, 12};
    auto hex = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (Text.size() != 38 || Text.front() != '{' || Text.back() != '}') return {};
    uint8_t bytes[16] = {};
    int n = 0;
    size_t pos = 1;
    for (int g = 0; g < 5; ++g) {
      if (g > 0) {
        if (Text[pos] != '-') return {};
        ++pos;
      }
      for (int i = 0; i < groups[g]; i += 2) {
        int hi = hex(Text[pos]), lo = hex(Text[pos + 1]);
        if (hi < 0 || lo < 0) return {};
        bytes[n++] = static_cast<uint8_t>(hi * 16 + lo);
        pos += 2;
      }
    }
    TGUID r;
    r.D1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    r.D2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    r.D3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) r.D4[i] = bytes[8 + i];
    return r;
  }
  std::string ToString() const;
  bool operator==(const TGUID&) const = default;
};

// The base of every interface: identity by GUID and a reference count.
// Release frees the object when the count drops to zero.
inline constexpr TGUID IID_IUnknown = TGUID::FromString("{00000000-0000-0000-C000-000000000046}");

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const TGUID& Iid, void** Object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

// A counted reference to an interface: AddRef on copy, Release when dropped.
template <class I>
class TComPtr {
 public:
  TComPtr() = default;
  TComPtr(std::nullptr_t) {}
  TComPtr(const TComPtr& Other) : FPtr(Other.FPtr) {
    if (FPtr) FPtr->AddRef();
  }
  TComPtr(TComPtr&& Other) noexcept : FPtr(Other.FPtr) { Other.FPtr = nullptr; }
  ~TComPtr() { Reset(); }
  TComPtr& operator=(TComPtr Other) noexcept {
    std::swap(FPtr, Other.FPtr);
    return *this;
  }

  // Takes over a reference the caller already holds (no AddRef).
  static TComPtr Attach(I* Ptr) {
    TComPtr p;
    p.FPtr = Ptr;
    return p;
  }
  void Reset() {
    if (FPtr) FPtr->Release();
    FPtr = nullptr;
  }
  // Releases what is held and gives the slot for an out parameter.
  I** Put() {
    Reset();
    return &FPtr;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  I* Get() const { return FPtr; }
  I* operator->() const { return FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }

 private:
  I* FPtr = nullptr;
};

// Reference counting for implementations: derive, implement the interfaces,
// and answer QueryInterface with the help of Answer.
class TComObject {
 public:
  virtual ~TComObject() = default;

 protected:
  uint32_t DoAddRef() { return ++FRefCount; }
  uint32_t DoRelease() {
    uint32_t left = --FRefCount;
    if (left == 0) delete this;
    return left;
  }
  // Hands out Ptr (AddRef'd) as Object when Iid names the interface.
  template <class I>
  HRESULT Answer(I* Ptr, void** Object) {
    *Object = Ptr;
    Ptr->AddRef();
    return S_OK;
  }

 private:
  std::atomic<uint32_t> FRefCount{1};
};

// Per-thread initialisation. Calls nest: the first returns S_OK, later ones
// S_FALSE, and each must be balanced by CoUninitialize.
HRESULT CoInitialize(void* Reserved);
void CoUninitialize();
// How deep the calling thread's initialisation is nested (0: not initialised).
int CoInitializeDepth();

// Creates an object of a class by its identifier. Needs CoInitialize on the
// calling thread. The audio device enumerator comes from the audio backend
// selected at start-up (AudioBackend.h).
HRESULT CoCreateInstance(const TGUID& Clsid, IUnknown* Outer, uint32_t ClsContext, const TGUID& Iid, void** Object);

// Texts the services return are allocated with CoTaskMemAlloc; the caller
// frees them with CoTaskMemFree.
void* CoTaskMemAlloc(size_t Size);
void CoTaskMemFree(void* Ptr);
// A copy of Text (NUL-terminated) in task memory.
char* CoTaskStrDup(std::string_view Text);

// The calling thread's last error code, as the failing service call left it.
uint32_t GetLastError();
void SetLastError(uint32_t Code);
// Records Result as the calling thread's last error and returns it, so that a
// failing interface method leaves its result where GetLastError finds it.
HRESULT RecordFailure(HRESULT Result);
// The system's text for an error code (empty when there is none).
std::string SysErrorMessage(uint32_t Code);
