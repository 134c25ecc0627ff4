/*
 * Implements the component-object helpers over per-thread state: CoInitialize and CoUninitialize
 * move a thread-local depth, which CoCreateInstance checks before handing creation of its one
 * known class, the device enumerator, to the selected audio backend. Task memory is plain malloc
 * and free, and the last error is thread-local, set through RecordFailure.
 */
#include "platform/os/Com.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/AudioBackend.h"

namespace {
// Per thread, so each thread must initialise itself; CoUninitialize never takes it below zero.
thread_local int InitDepth = 0;
thread_local uint32_t LastError = 0;
}  // namespace

std::string TGUID::ToString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0], D4[1], D4[2],
                D4[3], D4[4], D4[5], D4[6], D4[7]);
  return buf;
}

// Post-increment: the first call sees 0 and gets S_OK, a nested second call sees 1 and gets
// S_FALSE.
HRESULT CoInitialize(void*) { return InitDepth++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (InitDepth > 0) --InitDepth;
}

int CoInitializeDepth() { return InitDepth; }

HRESULT CoCreateInstance(const TGUID& Clsid, IUnknown* Outer, uint32_t ClsContext, const TGUID& Iid, void** Object) {
  if (!Object) return E_POINTER;
  *Object = nullptr;
  if (InitDepth == 0) return CO_E_NOTINITIALIZED;
  if (Outer) return CLASS_E_NOAGGREGATION;
  // Only the device enumerator class, created in process, is known; anything else reads as
  // unregistered.
  if (!(Clsid == CLSID_MMDeviceEnumerator) || !(ClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  IMMDeviceEnumerator* enumerator = nullptr;
  HRESULT hr = AudioBackend().CreateDeviceEnumerator(&enumerator);
  if (FAILED(hr)) return hr;
  // Object carries whatever reference QueryInterface gives; the reference from creation is
  // released either way.
  hr = enumerator->QueryInterface(Iid, Object);
  enumerator->Release();
  return hr;
}

// A zero size still allocates one byte, so a zero-size request gives a real block rather than
// whatever malloc(0) may return.
void* CoTaskMemAlloc(size_t Size) { return std::malloc(Size ? Size : 1); }

void CoTaskMemFree(void* Ptr) { std::free(Ptr); }

char* CoTaskStrDup(std::string_view Text) {
  char* p = static_cast<char*>(CoTaskMemAlloc(Text.size() + 1));
  std::memcpy(p, Text.data(), Text.size());
  p[Text.size()] = '\0';
  return p;
}

uint32_t GetLastError() { return LastError; }

void SetLastError(uint32_t Code) { LastError = Code; }

HRESULT RecordFailure(HRESULT Result) {
  SetLastError(static_cast<uint32_t>(Result));
  return Result;
}

std::string SysErrorMessage(uint32_t Code) {
  switch (static_cast<HRESULT>(Code)) {
    case 0: return "";
    case E_NOTIMPL: return "Not implemented.";
    case E_NOINTERFACE: return "No such interface supported.";
    case E_POINTER: return "Invalid pointer.";
    case E_FAIL: return "Unspecified error.";
    case E_OUTOFMEMORY: return "Not enough memory resources are available to complete this operation.";
    case E_INVALIDARG: return "The parameter is incorrect.";
    case E_NOTFOUND: return "Element not found.";
    case CO_E_NOTINITIALIZED: return "The component services were not initialised on this thread.";
    case REGDB_E_CLASSNOTREG: return "Class not registered.";
    case AUDCLNT_E_DEVICE_INVALIDATED: return "The audio device or session is no longer available.";
    case AUDCLNT_E_SERVICE_NOT_RUNNING: return "The audio service is not running or did not answer.";
    default: break;
  }
  // Plain system error numbers (errno values) the platform may leave.
  if (Code < 0x10000) return std::strerror(static_cast<int>(Code));
  return "";
}
