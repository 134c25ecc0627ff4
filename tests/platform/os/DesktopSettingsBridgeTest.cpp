// What the desktop's appearance becomes in the user's settings: the values
// programs read for light/dark and the accent colour, for the session only.

#include <gtest/gtest.h>

#include <optional>

#include "platform/os/DesktopSettingsBridge.h"
#include "platform/os/Registry.h"
#include "tests/platform/os/TestFiles.h"

namespace {

constexpr const char* PersonalizeKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const char* DwmKey = "Software\\Microsoft\\Windows\\DWM";

std::optional<uint32_t> Read(TRegistryStore& Store, const char* Key, const char* Name) {
  TRegKeyRef ref;
  TRegValue value;
  if (Store.OpenKey(HKEY_CURRENT_USER, Key, KEY_READ, false, ref) != ERROR_SUCCESS ||
      Store.QueryValue(ref, Name, value) != ERROR_SUCCESS || value.Type != REG_DWORD)
    return std::nullopt;
  return value.Data[0] | value.Data[1] << 8 | value.Data[2] << 16 | static_cast<uint32_t>(value.Data[3]) << 24;
}

TEST(DesktopSettingsBridge, EachReadingBecomesTheValuesProgramsRead) {
  using P = TColorSchemePreference;
  using S = TAppearanceSource;
  struct Row {
    const char* Name;
    TDesktopAppearance Reading;
    std::optional<uint32_t> Light, Accent;
  };
  const Row rows[] = {
      // Without an accent from the desktop, the one the user stored shows through.
      {"dark from the portal", {P::PreferDark, std::nullopt, S::Portal}, 0, 0xFF00FF00},
      {"light from the portal", {P::PreferLight, std::nullopt, S::Portal}, 1, 0xFF00FF00},
      {"no preference is light", {P::NoPreference, std::nullopt, S::GSettings}, 1, 0xFF00FF00},
      {"an accent is stored opaque", {P::PreferDark, 0x00C42B1C, S::Portal}, 0, 0xFFC42B1C},
      // Nobody to ask: what the user stored (here: dark, and an accent) applies.
      {"no desktop at all", {P::NoPreference, std::nullopt, S::None}, 0, 0xFF00FF00},
  };
  for (const Row& row : rows) {
    ostest::TTempDir dir;
    auto store = TRegistryStore::OverFile(dir / "user.reg");
    TRegKeyRef key;
    ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, PersonalizeKey, KEY_ALL_ACCESS, true, key), ERROR_SUCCESS);
    ASSERT_EQ(store->SetValue(key, "AppsUseLightTheme", TRegValue::DWord(0)), ERROR_SUCCESS);
    ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, DwmKey, KEY_ALL_ACCESS, true, key), ERROR_SUCCESS);
    ASSERT_EQ(store->SetValue(key, "AccentColor", TRegValue::DWord(0xFF00FF00)), ERROR_SUCCESS);
    // A reading before the one under test, so that the row also shows what is taken back.
    TDesktopSettingsBridge::Apply(*store, {P::PreferLight, 0x123456, S::Portal});
    TDesktopSettingsBridge::Apply(*store, row.Reading);

    EXPECT_EQ(Read(*store, PersonalizeKey, "AppsUseLightTheme"), row.Light) << row.Name;
    EXPECT_EQ(Read(*store, DwmKey, "AccentColor"), row.Accent) << row.Name;
    // The user's file never holds what the desktop said.
    auto fresh = TRegistryStore::OverFile(dir / "user.reg");
    EXPECT_EQ(Read(*fresh, PersonalizeKey, "AppsUseLightTheme"), 0u) << row.Name;
    EXPECT_EQ(Read(*fresh, DwmKey, "AccentColor"), 0xFF00FF00u) << row.Name;
  }
}

}  // namespace
