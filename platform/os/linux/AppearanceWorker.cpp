#include "platform/os/linux/AppearanceWorker.h"

#include <gio/gio.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>

#include "platform/os/linux/AppearanceValues.h"
#include "platform/os/linux/GnomeColorScheme.h"

using linux_os::TGnomeColorScheme;

namespace {

constexpr const char* PortalName = "org.freedesktop.portal.Desktop";
constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* SettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* AppearanceNamespace = "org.freedesktop.appearance";
constexpr const char* ColorSchemeKey = "color-scheme";
constexpr const char* AccentKey = "accent-color";
constexpr const char* BusName = "org.freedesktop.DBus";
constexpr const char* BusPath = "/org/freedesktop/DBus";

// A session bus that accepts the connection but does not finish the greeting
// within this time is taken for no bus at all.
constexpr guint ConnectTimeoutMs = 2000;
// How long one question to the settings service may take. It covers the
// service being started for us on the first question, which takes a few
// hundred milliseconds on a slow machine; a service that does not answer in
// this time is taken for missing.
constexpr int CallTimeoutMs = 2000;
// How long stopping waits for calls that were cancelled to come back.
constexpr guint DrainTimeoutMs = 1000;

// The value inside any number of variant wrappers, with a reference of its
// own. The older form of the settings service's Read wraps the value twice.
GVariant* Unwrap(GVariant* Value) {
  GVariant* value = g_variant_ref(Value);
  while (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  return value;
}

// A colour scheme of any other type than the documented number is treated
// like an unknown number: no preference.
TColorSchemePreference ColorSchemeFromValue(GVariant* Value) {
  if (!Value) return TColorSchemePreference::NoPreference;
  GVariant* value = Unwrap(Value);
  const TColorSchemePreference result = g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)
                                            ? linux_os::ColorSchemeFromPortal(g_variant_get_uint32(value))
                                            : TColorSchemePreference::NoPreference;
  g_variant_unref(value);
  return result;
}

std::optional<TColor> AccentFromValue(GVariant* Value) {
  if (!Value) return std::nullopt;
  GVariant* value = Unwrap(Value);
  std::optional<TColor> result;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE("(ddd)"))) {
    double red = 0, green = 0, blue = 0;
    g_variant_get(value, "(ddd)", &red, &green, &blue);
    result = linux_os::AccentFromRgb(red, green, blue);
  }
  g_variant_unref(value);
  return result;
}

}  // namespace

// Everything here is used on the worker thread only, except Context, Stop,
// Connecting and Stopping, which the destructor uses to end the thread; those
// are made before the thread starts and freed after it ended.
struct TAppearanceWorker::TState {
  // One question to the settings service about one key.
  struct TKeyRead {
    TState* State;
    std::string Key;
    GDBusCallFlags Flags;
    bool UseRead;
    std::function<void(GVariant* Value, const GError* Error)> Done;
  };

  TPublish Publish;
  GMainContext* Context = g_main_context_new();
  GMainLoop* Loop = g_main_loop_new(Context, FALSE);
  // Cancelled when the watcher stops: ends every call in flight.
  GCancellable* Stop = g_cancellable_new();
  // Cancelled when connecting takes too long, or when the watcher stops.
  GCancellable* Connecting = g_cancellable_new();
  GSource* ConnectTimer = nullptr;

  GDBusConnection* Bus = nullptr;
  guint SettingSubscription = 0;
  guint OwnerSubscription = 0;
  gulong ClosedHandler = 0;
  std::unique_ptr<TGnomeColorScheme> Gnome;

  TDesktopAppearance Reading;
  bool Published = false;
  // The running settings service answered ReadOne with "unknown method":
  // it is an older one that only has Read.
  bool ReadOneMissing = false;
  // Counts readings from the settings service, so that answers to a reading
  // that a newer one replaced are dropped.
  unsigned Generation = 0;
  bool Refreshing = false;
  // Asynchronous operations whose completion has not come back yet.
  int Pending = 0;
  // Set by the destructor before it cancels anything, so that a cancelled
  // call coming back is taken for the end it is and not for a service that
  // failed (which would open the settings store and publish a reading).
  std::atomic<bool> Stopping = false;

  explicit TState(TPublish APublish) : Publish(std::move(APublish)) {}
  ~TState() {
    g_object_unref(Connecting);
    g_object_unref(Stop);
    g_main_loop_unref(Loop);
    g_main_context_unref(Context);
  }

  void Run();
  void Begin();
  void Connected(GDBusConnection* Connection);
  void DropBus();
  void Refresh(bool AllowStart);
  void ReadKey(const char* Key, GDBusCallFlags Flags, std::function<void(GVariant*, const GError*)> Done);
  void Ask(TKeyRead* Read);
  void SettingChanged(const char* Key, GVariant* Value);
  void OwnerChanged(const char* NewOwner);
  void UseFallback();
  void Set(const TDesktopAppearance& Next);
  void Shutdown();
};

void TAppearanceWorker::TState::Run() {
  g_main_context_push_thread_default(Context);
  Begin();
  g_main_loop_run(Loop);
  Shutdown();
  g_main_context_pop_thread_default(Context);
}

void TAppearanceWorker::TState::Begin() {
  // The address comes from the environment, or from the runtime folder's
  // standard socket, or from the X display's bus launcher. Without any of
  // them there is no session bus, which is normal for a bare X session.
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, Stop, &error);
  if (!address) {
    g_clear_error(&error);
    UseFallback();
    return;
  }
  // A connection of our own rather than the process's shared one: it lives
  // on this thread's context, its calls are ours to cancel, and it is closed
  // when the watcher stops.
  ConnectTimer = g_timeout_source_new(ConnectTimeoutMs);
  g_source_set_callback(
      ConnectTimer,
      +[](gpointer Data) -> gboolean {
        g_cancellable_cancel(static_cast<TState*>(Data)->Connecting);
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  g_source_attach(ConnectTimer, Context);
  ++Pending;
  g_dbus_connection_new_for_address(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, Connecting,
      +[](GObject*, GAsyncResult* Result, gpointer Data) {
        auto* state = static_cast<TState*>(Data);
        --state->Pending;
        GDBusConnection* connection = g_dbus_connection_new_for_address_finish(Result, nullptr);
        state->Connected(connection);
      },
      this);
  g_free(address);
}

void TAppearanceWorker::TState::Connected(GDBusConnection* Connection) {
  if (ConnectTimer) {
    g_source_destroy(ConnectTimer);
    g_source_unref(ConnectTimer);
    ConnectTimer = nullptr;
  }
  if (Stopping) {
    if (Connection) {
      g_dbus_connection_close_sync(Connection, nullptr, nullptr);
      g_object_unref(Connection);
    }
    return;
  }
  if (!Connection) {
    UseFallback();
    return;
  }
  Bus = Connection;
  g_dbus_connection_set_exit_on_close(Bus, FALSE);
  ClosedHandler = g_signal_connect_swapped(Bus, "closed", G_CALLBACK(+[](TState* State) {
                                             // The bus went away (its daemon ended): the service
                                             // on it is gone too.
                                             if (State->Stopping) return;
                                             State->DropBus();
                                             State->UseFallback();
                                           }),
                                           this);
  // Both subscriptions are in place before the first question is sent: the
  // bus handles our messages in order, so no change and no service starting
  // in between can be missed.
  SettingSubscription = g_dbus_connection_signal_subscribe(
      Bus, PortalName, SettingsInterface, "SettingChanged", PortalPath, AppearanceNamespace,
      G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* Parameters,
          gpointer Data) {
        auto* state = static_cast<TState*>(Data);
        if (state->Stopping || !g_variant_is_of_type(Parameters, G_VARIANT_TYPE("(ssv)"))) return;
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        g_variant_get(Parameters, "(&s&sv)", nullptr, &key, &value);
        state->SettingChanged(key, value);
        g_variant_unref(value);
      },
      this, nullptr);
  OwnerSubscription = g_dbus_connection_signal_subscribe(
      Bus, BusName, BusName, "NameOwnerChanged", BusPath, PortalName, G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* Parameters,
          gpointer Data) {
        auto* state = static_cast<TState*>(Data);
        if (state->Stopping || !g_variant_is_of_type(Parameters, G_VARIANT_TYPE("(sss)"))) return;
        const gchar* owner = nullptr;
        g_variant_get(Parameters, "(&s&s&s)", nullptr, nullptr, &owner);
        state->OwnerChanged(owner);
      },
      this, nullptr);
  // The first question may start the service, as the desktop expects its
  // programs to do.
  Refresh(true);
}

void TAppearanceWorker::TState::DropBus() {
  if (!Bus) return;
  if (SettingSubscription) g_dbus_connection_signal_unsubscribe(Bus, SettingSubscription);
  if (OwnerSubscription) g_dbus_connection_signal_unsubscribe(Bus, OwnerSubscription);
  if (ClosedHandler) g_signal_handler_disconnect(Bus, ClosedHandler);
  SettingSubscription = OwnerSubscription = 0;
  ClosedHandler = 0;
  // Closing is local (no message to the bus), so it cannot hang on a bus
  // that stopped answering; calls still in flight fail and come back.
  if (!g_dbus_connection_is_closed(Bus)) g_dbus_connection_close_sync(Bus, nullptr, nullptr);
  g_object_unref(Bus);
  Bus = nullptr;
  ++Generation;
  Refreshing = false;
}

void TAppearanceWorker::TState::Refresh(bool AllowStart) {
  if (!Bus) {
    UseFallback();
    return;
  }
  const unsigned generation = ++Generation;
  Refreshing = true;
  const GDBusCallFlags flags = AllowStart ? G_DBUS_CALL_FLAGS_NONE : G_DBUS_CALL_FLAGS_NO_AUTO_START;
  // The colour scheme decides whether the service is there at all: a
  // service that cannot tell it is no better than none. A missing accent
  // colour is normal (older services do not know it).
  ReadKey(ColorSchemeKey, flags, [this, generation, flags](GVariant* Value, const GError* Error) {
    if (generation != Generation) return;
    if (Error) {
      Refreshing = false;
      UseFallback();
      return;
    }
    const TColorSchemePreference scheme = ColorSchemeFromValue(Value);
    ReadKey(AccentKey, flags, [this, generation, scheme](GVariant* Value, const GError*) {
      if (generation != Generation) return;
      Refreshing = false;
      Gnome.reset();
      Set({scheme, AccentFromValue(Value), TAppearanceSource::Portal});
    });
  });
}

void TAppearanceWorker::TState::ReadKey(const char* Key, GDBusCallFlags Flags,
                                        std::function<void(GVariant*, const GError*)> Done) {
  Ask(new TKeyRead{this, Key, Flags, ReadOneMissing, std::move(Done)});
}

void TAppearanceWorker::TState::Ask(TKeyRead* Read) {
  ++Pending;
  g_dbus_connection_call(
      Bus, PortalName, PortalPath, SettingsInterface, Read->UseRead ? "Read" : "ReadOne",
      g_variant_new("(ss)", AppearanceNamespace, Read->Key.c_str()), G_VARIANT_TYPE("(v)"), Read->Flags,
      CallTimeoutMs, Stop,
      +[](GObject* Source, GAsyncResult* Result, gpointer Data) {
        std::unique_ptr<TKeyRead> read(static_cast<TKeyRead*>(Data));
        TState* state = read->State;
        --state->Pending;
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(Source), Result, &error);
        if (state->Stopping) {
          g_clear_error(&error);
          if (reply) g_variant_unref(reply);
          return;
        }
        // ReadOne came with a later version of the service; an older one
        // only has Read, which wraps the value once more.
        if (error && !read->UseRead && state->Bus &&
            g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
          g_clear_error(&error);
          state->ReadOneMissing = true;
          read->UseRead = true;
          state->Ask(read.release());
          return;
        }
        GVariant* value = nullptr;
        if (reply) g_variant_get(reply, "(v)", &value);
        read->Done(value, error);
        if (value) g_variant_unref(value);
        if (reply) g_variant_unref(reply);
        g_clear_error(&error);
      },
      Read);
}

void TAppearanceWorker::TState::SettingChanged(const char* Key, GVariant* Value) {
  // A change while the whole reading is being taken, or while another
  // source is in use, is read again in full: the answers in flight may be
  // older than the change.
  if (Refreshing || Reading.Source != TAppearanceSource::Portal) {
    Refresh(true);
    return;
  }
  TDesktopAppearance next = Reading;
  if (std::strcmp(Key, ColorSchemeKey) == 0)
    next.ColorScheme = ColorSchemeFromValue(Value);
  else if (std::strcmp(Key, AccentKey) == 0)
    next.Accent = AccentFromValue(Value);
  else
    return;
  Set(next);
}

void TAppearanceWorker::TState::OwnerChanged(const char* NewOwner) {
  // Another process may speak another version of the service.
  ReadOneMissing = false;
  if (NewOwner[0] != '\0') {
    Refresh(true);
  } else if (Reading.Source == TAppearanceSource::Portal || Refreshing) {
    // The service ended. It is not started again for us (the desktop may be
    // shutting down): the next source takes over until a service appears.
    Refresh(false);
  }
}

void TAppearanceWorker::TState::UseFallback() {
  // A failure while stopping (the bus's address lookup cancelled) is no
  // reason to open the settings store on the way out.
  if (Stopping) return;
  if (!Gnome) {
    Gnome = TGnomeColorScheme::Open([this] {
      if (!Stopping && Reading.Source == TAppearanceSource::GSettings)
        Set({Gnome->Read(), std::nullopt, TAppearanceSource::GSettings});
    });
  }
  if (Gnome)
    Set({Gnome->Read(), std::nullopt, TAppearanceSource::GSettings});
  else
    Set({});
}

void TAppearanceWorker::TState::Set(const TDesktopAppearance& Next) {
  if (Published && Next == Reading) return;
  Reading = Next;
  Published = true;
  Publish(Reading);
}

void TAppearanceWorker::TState::Shutdown() {
  Gnome.reset();
  DropBus();
  // Cancelled operations still come back through the context, with our
  // state as their data; they are let in before the state goes. A
  // connection attempt stuck where it cannot be cancelled is given up on
  // after a while: its completion then never runs, as nothing iterates the
  // context any more.
  bool expired = false;
  GSource* timer = g_timeout_source_new(DrainTimeoutMs);
  g_source_set_callback(
      timer,
      +[](gpointer Data) -> gboolean {
        *static_cast<bool*>(Data) = true;
        return G_SOURCE_REMOVE;
      },
      &expired, nullptr);
  g_source_attach(timer, Context);
  while (Pending > 0 && !expired) g_main_context_iteration(Context, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);
  if (ConnectTimer) {
    g_source_destroy(ConnectTimer);
    g_source_unref(ConnectTimer);
    ConnectTimer = nullptr;
  }
}

TAppearanceWorker::TAppearanceWorker(TPublish Publish) : FState(std::make_unique<TState>(std::move(Publish))) {
  FThread = std::thread([State = FState.get()] { State->Run(); });
}

TAppearanceWorker::~TAppearanceWorker() {
  // Cancelling is safe from any thread; it ends the connection attempt and
  // the calls in flight at once, also while the thread is still looking up
  // the bus's address and not yet in its loop.
  // The completions of cancelled calls run at a higher priority than the
  // idle source below, so Stopping must be set before anything is cancelled.
  FState->Stopping = true;
  g_cancellable_cancel(FState->Connecting);
  g_cancellable_cancel(FState->Stop);
  GSource* quit = g_idle_source_new();
  g_source_set_callback(
      quit,
      +[](gpointer Data) -> gboolean {
        auto* state = static_cast<TState*>(Data);
        g_main_loop_quit(state->Loop);
        return G_SOURCE_REMOVE;
      },
      FState.get(), nullptr);
  g_source_attach(quit, FState->Context);
  g_source_unref(quit);
  FThread.join();
}
