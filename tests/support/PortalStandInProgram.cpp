// A stand-in for the desktop's settings service, for tests: it owns
// org.freedesktop.portal.Desktop on the session bus and serves the Settings
// interface for the appearance namespace with values the test sets, so tests
// can give values the real service on this machine does not have (an accent
// colour) or must not give (out of range, wrong types).
//
//   portal-stand-in [--no-read-one] [--hang] [--log FILE] [--set KEY=VALUE]...
//
// --no-read-one  serves version 1 of the interface (Read and ReadAll only),
//                as older services do; otherwise version 2 with ReadOne.
// --hang         takes every call and never answers, as a hung service does.
// --log FILE     appends "METHOD KEY" for every call it receives.
// --set KEY=VALUE  has the value from the start (VALUE as for "set" below).
//
// Commands come as lines on descriptor 3; each is answered on standard
// output with "ok" or "error: ..." once done:
//   set KEY VALUE   stores VALUE (in GVariant text form, "uint32 1",
//                   "(0.2, 0.4, 0.6)") and emits SettingChanged for it
//   unset KEY       forgets KEY (no signal, as the real service)
// The program prints "ready" once it owns its name, and ends when
// descriptor 3 is closed.

#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* PortalName = "org.freedesktop.portal.Desktop";
constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* SettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* AppearanceNamespace = "org.freedesktop.appearance";
constexpr int CommandFd = 3;

constexpr const char* IntrospectionStart = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>)";
constexpr const char* IntrospectionReadOne = R"(
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>)";
constexpr const char* IntrospectionEnd = R"(
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)";

struct TStandIn {
  bool ReadOne = true;
  bool Hang = false;
  std::string LogPath;
  GMainLoop* Loop = nullptr;
  GDBusConnection* Bus = nullptr;
  std::map<std::string, GVariant*> Values;  // owned references
  std::vector<GDBusMethodInvocation*> Held;  // calls never answered (--hang)

  ~TStandIn() {
    for (auto& [key, value] : Values) g_variant_unref(value);
    for (auto* invocation : Held) g_object_unref(invocation);
  }

  void Log(const std::string& Method, const std::string& Key) const {
    if (LogPath.empty()) return;
    if (FILE* f = std::fopen(LogPath.c_str(), "a")) {
      std::fprintf(f, "%s %s\n", Method.c_str(), Key.c_str());
      std::fclose(f);
    }
  }
};

// Logs every call to the Settings interface as it arrives, also a call of a
// method the interface lacks, which the bus library refuses before it
// reaches HandleCall. Runs on the library's own thread.
GDBusMessage* LogCalls(GDBusConnection*, GDBusMessage* Message, gboolean Incoming, gpointer Data) {
  const auto* standIn = static_cast<const TStandIn*>(Data);
  if (!Incoming || g_dbus_message_get_message_type(Message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
      g_strcmp0(g_dbus_message_get_interface(Message), SettingsInterface) != 0)
    return Message;
  std::string key;
  GVariant* body = g_dbus_message_get_body(Message);
  if (body && g_variant_is_of_type(body, G_VARIANT_TYPE("(ss)"))) {
    const gchar* k = nullptr;
    g_variant_get(body, "(&s&s)", nullptr, &k);
    key = k;
  }
  standIn->Log(g_dbus_message_get_member(Message), key);
  return Message;
}

void Reply(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

// Whether a namespace pattern of ReadAll (a name, or a prefix ending in
// '*') takes in the appearance namespace; no patterns take in all.
bool Matches(GVariant* Patterns) {
  if (g_variant_n_children(Patterns) == 0) return true;
  GVariantIter iter;
  const gchar* pattern = nullptr;
  g_variant_iter_init(&iter, Patterns);
  while (g_variant_iter_next(&iter, "&s", &pattern)) {
    const std::string p = pattern;
    if (p.empty() || p == AppearanceNamespace) return true;
    if (p.back() == '*' && std::string(AppearanceNamespace).rfind(p.substr(0, p.size() - 1), 0) == 0) return true;
  }
  return false;
}

void HandleCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* Method,
                GVariant* Parameters, GDBusMethodInvocation* Invocation, gpointer Data) {
  auto* standIn = static_cast<TStandIn*>(Data);
  const std::string method = Method;
  if (standIn->Hang) {
    standIn->Held.push_back(static_cast<GDBusMethodInvocation*>(g_object_ref(Invocation)));
    return;
  }
  if (method == "ReadAll") {
    GVariant* patterns = g_variant_get_child_value(Parameters, 0);
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a{sa{sv}}"));
    if (Matches(patterns) && !standIn->Values.empty()) {
      GVariantBuilder keys;
      g_variant_builder_init(&keys, G_VARIANT_TYPE("a{sv}"));
      for (auto& [key, value] : standIn->Values) g_variant_builder_add(&keys, "{sv}", key.c_str(), value);
      g_variant_builder_add(&all, "{sa{sv}}", AppearanceNamespace, &keys);
    }
    g_variant_unref(patterns);
    g_dbus_method_invocation_return_value(Invocation, g_variant_new("(a{sa{sv}})", &all));
    return;
  }
  const gchar* ns = nullptr;
  const gchar* key = nullptr;
  g_variant_get(Parameters, "(&s&s)", &ns, &key);
  const auto found = standIn->Values.find(key);
  if (std::strcmp(ns, AppearanceNamespace) != 0 || found == standIn->Values.end()) {
    g_dbus_method_invocation_return_dbus_error(Invocation, "org.freedesktop.portal.Error.NotFound",
                                               "Requested setting not found");
    return;
  }
  // Read gives the value wrapped once more than ReadOne, as the interface
  // has always done.
  GVariant* value = found->second;
  if (method == "Read") value = g_variant_new_variant(value);
  g_dbus_method_invocation_return_value(Invocation, g_variant_new("(v)", value));
}

GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                      gpointer Data) {
  return g_variant_new_uint32(static_cast<TStandIn*>(Data)->ReadOne ? 2 : 1);
}

void Command(TStandIn& StandIn, const std::string& Line) {
  const auto space = Line.find(' ');
  const std::string verb = Line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : Line.substr(space + 1);
  const auto keyEnd = rest.find(' ');
  const std::string key = rest.substr(0, keyEnd);
  if (verb == "unset" && !key.empty()) {
    if (auto found = StandIn.Values.find(key); found != StandIn.Values.end()) {
      g_variant_unref(found->second);
      StandIn.Values.erase(found);
    }
    Reply("ok");
    return;
  }
  if (verb != "set" || key.empty() || keyEnd == std::string::npos) {
    Reply("error: unknown command: " + Line);
    return;
  }
  GError* error = nullptr;
  GVariant* value = g_variant_parse(nullptr, rest.substr(keyEnd + 1).c_str(), nullptr, nullptr, &error);
  if (!value) {
    Reply(std::string("error: ") + error->message);
    g_error_free(error);
    return;
  }
  g_variant_ref_sink(value);
  if (auto found = StandIn.Values.find(key); found != StandIn.Values.end()) g_variant_unref(found->second);
  StandIn.Values[key] = value;
  g_dbus_connection_emit_signal(StandIn.Bus, nullptr, PortalPath, SettingsInterface, "SettingChanged",
                                g_variant_new("(ssv)", AppearanceNamespace, key.c_str(), value), nullptr);
  // The signal is on its way before the test hears "ok".
  g_dbus_connection_flush_sync(StandIn.Bus, nullptr, nullptr);
  Reply("ok");
}

gboolean ReadCommands(GIOChannel* Channel, GIOCondition, gpointer Data) {
  auto* standIn = static_cast<TStandIn*>(Data);
  gchar* line = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(Channel, &line, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_NORMAL && line) {
    std::string text(line, length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    g_free(line);
    Command(*standIn, text);
    return G_SOURCE_CONTINUE;
  }
  g_free(line);
  if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
  g_main_loop_quit(standIn->Loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  TStandIn standIn;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no-read-one") {
      standIn.ReadOne = false;
    } else if (arg == "--hang") {
      standIn.Hang = true;
    } else if (arg == "--log" && i + 1 < argc) {
      standIn.LogPath = argv[++i];
    } else if (arg == "--set" && i + 1 < argc) {
      const std::string setting = argv[++i];
      const auto equals = setting.find('=');
      GError* error = nullptr;
      GVariant* value = equals == std::string::npos
                            ? nullptr
                            : g_variant_parse(nullptr, setting.c_str() + equals + 1, nullptr, nullptr, &error);
      if (!value) {
        std::fprintf(stderr, "portal-stand-in: bad setting %s: %s\n", setting.c_str(),
                     error ? error->message : "no '='");
        g_clear_error(&error);
        return 2;
      }
      standIn.Values[setting.substr(0, equals)] = g_variant_ref_sink(value);
    } else {
      std::fprintf(stderr, "portal-stand-in: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  GError* error = nullptr;
  standIn.Bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!standIn.Bus) {
    std::fprintf(stderr, "portal-stand-in: no session bus: %s\n", error->message);
    g_error_free(error);
    return 1;
  }
  g_dbus_connection_set_exit_on_close(standIn.Bus, FALSE);
  const guint filter = g_dbus_connection_add_filter(standIn.Bus, LogCalls, &standIn, nullptr);
  std::string xml = IntrospectionStart;
  if (standIn.ReadOne) xml += IntrospectionReadOne;
  xml += IntrospectionEnd;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml.c_str(), &error);
  if (!node) {
    std::fprintf(stderr, "portal-stand-in: %s\n", error->message);
    g_error_free(error);
    return 1;
  }
  const GDBusInterfaceVTable vtable = {HandleCall, GetProperty, nullptr, {}};
  const guint object = g_dbus_connection_register_object(standIn.Bus, PortalPath, node->interfaces[0], &vtable,
                                                         &standIn, nullptr, &error);
  g_dbus_node_info_unref(node);
  if (object == 0) {
    std::fprintf(stderr, "portal-stand-in: %s\n", error->message);
    g_error_free(error);
    return 1;
  }
  // The object is in place before the name is taken, so the first caller
  // that sees the name finds the interface.
  GVariant* owned = g_dbus_connection_call_sync(standIn.Bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", PortalName, 4u /* do not queue */),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  guint32 result = 0;
  if (owned) {
    g_variant_get(owned, "(u)", &result);
    g_variant_unref(owned);
  }
  if (result != 1 /* primary owner */) {
    std::fprintf(stderr, "portal-stand-in: cannot own %s: %s\n", PortalName,
                 error ? error->message : "taken by another process");
    g_clear_error(&error);
    return 1;
  }
  standIn.Loop = g_main_loop_new(nullptr, FALSE);
  GIOChannel* commands = g_io_channel_unix_new(CommandFd);
  g_io_add_watch(commands, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), ReadCommands, &standIn);
  Reply("ready");
  g_main_loop_run(standIn.Loop);
  g_io_channel_unref(commands);
  g_dbus_connection_unregister_object(standIn.Bus, object);
  g_dbus_connection_remove_filter(standIn.Bus, filter);
  g_dbus_connection_close_sync(standIn.Bus, nullptr, nullptr);
  g_object_unref(standIn.Bus);
  g_main_loop_unref(standIn.Loop);
  return 0;
}
