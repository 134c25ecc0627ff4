#include "platform/os/Sound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <strings.h>
#include <memory>
#include <type_traits>
#include <mutex>

#include "platform/os/Com.h"

namespace {

struct TAlias {
  const char* Alias;
  const char* EventId;
};

// The system's aliases and the freedesktop sound theme's names for them.
constexpr TAlias Aliases[] = {
    {"SYSTEMEXCLAMATION", "dialog-warning"},  {"SYSTEMASTERISK", "dialog-information"},
    {"SYSTEMHAND", "dialog-error"},           {"SYSTEMQUESTION", "dialog-question"},
    {"SYSTEMDEFAULT", "bell"},                {"SYSTEMSTART", "desktop-login"},
    {"SYSTEMEXIT", "desktop-logout"},
};

// The event-sound library, loaded when the first sound is played. Most runs
// of the program play none, and loading it with the program (it brings its
// own helpers along) lengthened every start before the first window.
struct TCanberra {
  int (*ContextCreate)(ca_context**) = nullptr;
  int (*ContextDestroy)(ca_context*) = nullptr;
  int (*ContextChangePropsFull)(ca_context*, ca_proplist*) = nullptr;
  int (*ContextPlayFull)(ca_context*, uint32_t, ca_proplist*, ca_finish_callback_t, void*) = nullptr;
  int (*ProplistCreate)(ca_proplist**) = nullptr;
  int (*ProplistDestroy)(ca_proplist*) = nullptr;
  int (*ProplistSets)(ca_proplist*, const char*, const char*) = nullptr;

  // The library, or nullptr when it is not installed (then no sound plays).
  static const TCanberra* Get() {
    static const TCanberra* library = Load();
    return library;
  }

 private:
  static const TCanberra* Load() {
    // Never closed: a context may outlive any scope that would close it.
    void* handle = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    auto* c = new TCanberra;
    bool complete = true;
    auto bind = [&](auto& Function, const char* Name) {
      Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(dlsym(handle, Name));
      complete = complete && Function;
    };
    bind(c->ContextCreate, "ca_context_create");
    bind(c->ContextDestroy, "ca_context_destroy");
    bind(c->ContextChangePropsFull, "ca_context_change_props_full");
    bind(c->ContextPlayFull, "ca_context_play_full");
    bind(c->ProplistCreate, "ca_proplist_create");
    bind(c->ProplistDestroy, "ca_proplist_destroy");
    bind(c->ProplistSets, "ca_proplist_sets");
    if (complete) return c;
    delete c;
    return nullptr;
  }
};

// One context for the program, made on first use: it keeps its connection
// to the audio server, so a sound after the first starts without a new one.
class TContext {
 public:
  static TContext& Instance() {
    static TContext context;
    return context;
  }
  ca_context* Get() {
    std::lock_guard lock(FMutex);
    const TCanberra* ca = TCanberra::Get();
    if (!FContext && ca && ca->ContextCreate(&FContext) == CA_SUCCESS) {
      ca_proplist* props = nullptr;
      if (ca->ProplistCreate(&props) == CA_SUCCESS) {
        ca->ProplistSets(props, CA_PROP_APPLICATION_NAME, "Volume Mixer");
        ca->ProplistSets(props, CA_PROP_APPLICATION_ID, "volume-mixer");
        ca->ProplistSets(props, CA_PROP_APPLICATION_ICON_NAME, "volume-mixer");
        ca->ContextChangePropsFull(FContext, props);
        ca->ProplistDestroy(props);
      }
    }
    return FContext;
  }
  // A context whose server went away keeps failing; the next sound makes a new one.
  void Drop() {
    std::lock_guard lock(FMutex);
    if (FContext) TCanberra::Get()->ContextDestroy(FContext);
    FContext = nullptr;
  }
  ~TContext() { Drop(); }

 private:
  std::mutex FMutex;
  ca_context* FContext = nullptr;
};

// Waits for the end of one sound played synchronously.
struct TFinished {
  std::mutex Mutex;
  std::condition_variable Done;
  bool Finished = false;
};

void OnFinished(ca_context*, uint32_t, int, void* Data) {
  auto* finished = static_cast<std::shared_ptr<TFinished>*>(Data);
  {
    std::lock_guard lock((*finished)->Mutex);
    (*finished)->Finished = true;
  }
  (*finished)->Done.notify_all();
  delete finished;
}

int ErrorNumber(int CanberraError) {
  switch (CanberraError) {
    case CA_ERROR_NOTFOUND: return ENOENT;
    case CA_ERROR_INVALID: return EINVAL;
    case CA_ERROR_NOTSUPPORTED: return ENOTSUP;
    default: return EIO;
  }
}

// Starts the sound; for a synchronous one Finished is set to what its end signals.
int Play(ca_context* Context, const std::string& Id, unsigned Flags, std::shared_ptr<TFinished>& Finished) {
  // A system sound is an event sound; another is an ordinary one of ours.
  const char* role = (Flags & SndSystem) ? "event" : "music";
  const TCanberra& ca = *TCanberra::Get();  // there is a context, so the library is loaded
  ca_proplist* props = nullptr;
  if (ca.ProplistCreate(&props) != CA_SUCCESS) return CA_ERROR_OOM;
  ca.ProplistSets(props, CA_PROP_EVENT_ID, Id.c_str());
  ca.ProplistSets(props, CA_PROP_MEDIA_ROLE, role);
  ca.ProplistSets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "volatile");
  int result;
  Finished.reset();
  if (Flags & SndAsync) {
    result = ca.ContextPlayFull(Context, 0, props, nullptr, nullptr);
  } else {
    Finished = std::make_shared<TFinished>();
    auto* handle = new std::shared_ptr<TFinished>(Finished);
    result = ca.ContextPlayFull(Context, 0, props, OnFinished, handle);
    // The callback is not called when the sound does not start.
    if (result != CA_SUCCESS) {
      delete handle;
      Finished.reset();
    }
  }
  ca.ProplistDestroy(props);
  return result;
}

}  // namespace

std::string EventSoundForAlias(const std::string& Alias) {
  for (const TAlias& a : Aliases)
    if (strcasecmp(a.Alias, Alias.c_str()) == 0) return a.EventId;
  return {};
}

bool PlaySound(const std::string& Alias, unsigned Flags) {
  const std::string id = EventSoundForAlias(Alias);
  if (id.empty()) {
    SetLastError(EINVAL);
    return false;
  }
  // A context whose server restarted fails its next sound: it is made
  // again and the sound tried once more.
  int result = CA_ERROR_STATE;
  std::shared_ptr<TFinished> finished;
  for (int attempt = 0; attempt < 2; ++attempt) {
    ca_context* context = TContext::Instance().Get();
    if (!context) break;
    result = Play(context, id, Flags, finished);
    if (result == CA_SUCCESS || result == CA_ERROR_NOTFOUND) break;
    TContext::Instance().Drop();
  }
  if (result != CA_SUCCESS) {
    SetLastError(ErrorNumber(result));
    return false;
  }
  if (finished) {
    std::unique_lock lock(finished->Mutex);
    // A sound of the theme is short; a minute is a bound for a stuck server.
    finished->Done.wait_for(lock, std::chrono::minutes(1), [&] { return finished->Finished; });
  }
  return true;
}
