#pragma once
// The toolkit's enumerations and event types, shared by the theme code, the
// base control classes and every control. Member names are also the
// spellings that stored forms use.

#include "platform/core/Events.h"
#include "platform/core/TypeInfo.h"
#include "platform/graphics/Color.h"

// A control's interaction state.
enum class FXControlState { None, Hover, Press };
PUBLISH_ENUM(FXControlState, "None", "Hover", "Press");

// What an icon description holds.
enum class FXIconType { Image, BitMap, ImageList, SegoeIcon };
PUBLISH_ENUM(FXIconType, "Image", "BitMap", "ImageList", "SegoeIcon");

// Keys a windowed control keeps for itself instead of letting them move the focus.
enum class FXFocusFlag { CatchTab, CatchLeft, CatchUp, CatchRight, CatchDown };
PUBLISH_ENUM(FXFocusFlag, "CatchTab", "CatchLeft", "CatchUp", "CatchRight", "CatchDown");
using FXFocusFlags = TSet<FXFocusFlag>;

enum class FXDetailType { None, Underline, Outline };
PUBLISH_ENUM(FXDetailType, "None", "Underline", "Outline");

// Which of the draw colours fills a panel or scroll box.
enum class FXBackgroundColor { Background, Content };
PUBLISH_ENUM(FXBackgroundColor, "Background", "Content");

enum class FXButtonKind { Normal, Accent, Toggle, Dropdown, Link, Flat };
PUBLISH_ENUM(FXButtonKind, "Normal", "Accent", "Toggle", "Dropdown", "Link", "Flat");

enum class FXAnimateSelection { Instant, Opacity, Linear, Square };
PUBLISH_ENUM(FXAnimateSelection, "Instant", "Opacity", "Linear", "Square");

enum class FXGlassRefreshMode { Manual, Timer };
PUBLISH_ENUM(FXGlassRefreshMode, "Manual", "Timer");

enum class FXBlurVersion { WallpaperBlurred, Wallpaper, Screenshot, None };
PUBLISH_ENUM(FXBlurVersion, "WallpaperBlurred", "Wallpaper", "Screenshot", "None");

enum class FXOrientation { Horizontal, Vertical };
PUBLISH_ENUM(FXOrientation, "Horizontal", "Vertical");

enum class FXTextFlag { WordWrap, Top, VerticalCenter, Bottom, Left, Center, Right, NoClip, Auto };
PUBLISH_ENUM(FXTextFlag, "WordWrap", "Top", "VerticalCenter", "Bottom", "Left", "Center", "Right", "NoClip",
             "Auto");
// A set of text flags, kept 16 bits wide, which all nine members fit.
using FXTextFlags = TSet<FXTextFlag>;

enum class FXDrawLayout { Left, Top, Right, Bottom };
PUBLISH_ENUM(FXDrawLayout, "Left", "Top", "Right", "Bottom");

enum class FXLayout { Beginning, Center, Ending };
PUBLISH_ENUM(FXLayout, "Beginning", "Center", "Ending");

enum class FXDarkSetting { Auto, ForceDark, ForceLight };
PUBLISH_ENUM(FXDarkSetting, "Auto", "ForceDark", "ForceLight");

enum class FXThemeType { Redraw, Colorization, AppTheme };
PUBLISH_ENUM(FXThemeType, "Redraw", "Colorization", "AppTheme");

class TObject;

// OnPaint and OnPaintBuffer of the base controls.
using FXControlOnPaint = TEvent<void(TObject* Sender)>;
// A window's OnThemeChange.
using FXThemeChange = TEvent<void(TObject* Sender, FXThemeType ThemeChange, bool DarkTheme, TColor Accent)>;
