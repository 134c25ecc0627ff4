#include "platform/os/Sound.h"

#include <canberra.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <strings.h>
#include <memory>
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
    if (!FContext && ca_context_create(&FContext) == CA_SUCCESS) {
      ca_context_change_props(FContext, CA_PROP_APPLICATION_NAME, "Volume Mixer", CA_PROP_APPLICATION_ID,
                              "volume-mixer", CA_PROP_APPLICATION_ICON_NAME, "volume-mixer", nullptr);
    }
    return FContext;
  }
  // A context whose server went away keeps failing; the next sound makes a new one.
  void Drop() {
    std::lock_guard lock(FMutex);
    if (FContext) ca_context_destroy(FContext);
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
  ca_proplist* props = nullptr;
  if (ca_proplist_create(&props) != CA_SUCCESS) return CA_ERROR_OOM;
  ca_proplist_sets(props, CA_PROP_EVENT_ID, Id.c_str());
  ca_proplist_sets(props, CA_PROP_MEDIA_ROLE, role);
  ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "volatile");
  int result;
  Finished.reset();
  if (Flags & SndAsync) {
    result = ca_context_play_full(Context, 0, props, nullptr, nullptr);
  } else {
    Finished = std::make_shared<TFinished>();
    auto* handle = new std::shared_ptr<TFinished>(Finished);
    result = ca_context_play_full(Context, 0, props, OnFinished, handle);
    // The callback is not called when the sound does not start.
    if (result != CA_SUCCESS) {
      delete handle;
      Finished.reset();
    }
  }
  ca_proplist_destroy(props);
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
