#include "platform/os/linux/GnomeColorScheme.h"

#include <gio/gio.h>

#include "platform/os/linux/AppearanceValues.h"

namespace linux_os {

namespace {

constexpr const char* SchemaId = "org.gnome.desktop.interface";
constexpr const char* Key = "color-scheme";

}  // namespace

struct TGnomeColorScheme::TState {
  GSettings* Settings = nullptr;
  gulong Handler = 0;
  std::function<void()> OnChange;

  ~TState() {
    if (!Settings) return;
    if (Handler) g_signal_handler_disconnect(Settings, Handler);
    g_object_unref(Settings);
  }
};

std::unique_ptr<TGnomeColorScheme> TGnomeColorScheme::Open(std::function<void()> OnChange) {
  // Opening a schema that is not installed, or reading a key it lacks, ends
  // the process inside the settings library, so both are looked up first.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, SchemaId, TRUE);
  if (!schema) return nullptr;
  bool usable = g_settings_schema_has_key(schema, Key);
  if (usable) {
    // The key is an enumeration, which the store keeps as its name; a key of
    // another type is not the one we know how to read.
    GSettingsSchemaKey* key = g_settings_schema_get_key(schema, Key);
    usable = g_variant_type_equal(g_settings_schema_key_get_value_type(key), G_VARIANT_TYPE_STRING);
    g_settings_schema_key_unref(key);
  }
  if (!usable) {
    g_settings_schema_unref(schema);
    return nullptr;
  }
  auto state = std::make_unique<TState>();
  state->Settings = g_settings_new_full(schema, nullptr, nullptr);
  g_settings_schema_unref(schema);
  // Without a settings store of the desktop's (dconf, or a keyfile named in
  // the environment) GIO keeps settings in memory: what it answers then is
  // the schema's default, not the user's choice, and must not override
  // what the user stored in the program's own settings.
  GObject* backend = nullptr;
  g_object_get(state->Settings, "backend", &backend, nullptr);
  const bool inMemory = backend && g_strcmp0(G_OBJECT_TYPE_NAME(backend), "GMemorySettingsBackend") == 0;
  if (backend) g_object_unref(backend);
  if (inMemory) return nullptr;
  state->OnChange = std::move(OnChange);
  state->Handler = g_signal_connect_swapped(
      state->Settings, "changed::color-scheme", G_CALLBACK(+[](TState* State) {
        if (State->OnChange) State->OnChange();
      }),
      state.get());
  std::unique_ptr<TGnomeColorScheme> result(new TGnomeColorScheme(std::move(state)));
  // The store announces changes only of keys that were read since it was
  // opened, so the key is read once here.
  result->Read();
  return result;
}

TGnomeColorScheme::TGnomeColorScheme(std::unique_ptr<TState> State) : FState(std::move(State)) {}

TGnomeColorScheme::~TGnomeColorScheme() = default;

TColorSchemePreference TGnomeColorScheme::Read() const {
  GVariant* value = g_settings_get_value(FState->Settings, Key);
  const TColorSchemePreference result = ColorSchemeFromGnome(g_variant_get_string(value, nullptr));
  g_variant_unref(value);
  return result;
}

}  // namespace linux_os
