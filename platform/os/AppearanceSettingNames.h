#pragma once
// Where the user's appearance settings live in the settings registry, and
// the names of their values: the desktop-settings bridge writes them for
// the session, the theme manager reads them (and a user's stored values
// stand in when no desktop reports any).

// "AppsUseLightTheme": 1 light, 0 dark.
inline constexpr const char* PersonalizeKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr const char* LightThemeValue = "AppsUseLightTheme";
// "AccentColor": 0xAABBGGRR.
inline constexpr const char* DwmKey = "Software\\Microsoft\\Windows\\DWM";
inline constexpr const char* AccentColorValue = "AccentColor";
