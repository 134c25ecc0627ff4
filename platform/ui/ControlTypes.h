#pragma once
// The enumerations, event types and small records that controls and forms
// share. Member names are also the spellings that stored forms use.

#include <cstdint>
#include <string>

#include "platform/core/Events.h"
#include "platform/core/Exceptions.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Types.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Input.h"

class TControl;
class TObject;

// An operation that the object's present state does not allow (showing a
// visible form modally, making a control its own parent).
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// Where a control places itself inside its parent's client area.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
PUBLISH_ENUM(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom");

// The parent's edges a control keeps its distance to when the parent is resized.
enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
PUBLISH_ENUM(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom");
using TAnchors = TSet<TAnchorKind>;

// Behaviour switches of a control class, set by its constructor.
enum class TControlStyleFlag {
  csAcceptsControls,  // a stored form may place children on it
  csCaptureMouse,     // a press captures the mouse until the button is released
  csClickEvents,      // a press and release of the left button on it is a click
  csDoubleClicks,     // a second press in a row is a double click, not a second click
  csOpaque,           // it covers its whole area: its parent's colour is not painted under it
};
PUBLISH_ENUM(TControlStyleFlag, "csAcceptsControls", "csCaptureMouse", "csClickEvents", "csDoubleClicks", "csOpaque");
using TControlStyle = TSet<TControlStyleFlag>;

// The frame the window system draws around a form.
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
PUBLISH_ENUM(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin");

enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
PUBLISH_ENUM(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp");
using TBorderIcons = TSet<TBorderIcon>;

// Where a form appears when it is shown the first time.
enum class TPosition {
  poDesigned,         // at its stored Left and Top
  poDefault,          // the window system's choice of position and size
  poDefaultPosOnly,   // the window system's choice of position, the stored size
  poDefaultSizeOnly,  // the stored position, the window system's choice of size
  poScreenCenter,     // centred on the primary monitor's work area
  poDesktopCenter,    // centred on the rectangle covering all monitors
  poMainFormCenter,   // centred on the application's main form
  poOwnerFormCenter,  // centred on the form that owns it
};
PUBLISH_ENUM(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
             "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter");

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
PUBLISH_ENUM(TWindowState, "wsNormal", "wsMinimized", "wsMaximized");

// What kind of window a form is. A popup form (tooltips, menus) has no
// taskbar entry, stays on top and never takes the activation or the focus.
enum class TFormStyle { fsNormal, fsStayOnTop, fsPopup };
PUBLISH_ENUM(TFormStyle, "fsNormal", "fsStayOnTop", "fsPopup");

// What happens to a form that its OnClose handler lets close.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
PUBLISH_ENUM(TCloseAction, "caNone", "caHide", "caFree", "caMinimize");

// The result of a modal form; anything other than mrNone ends ShowModal.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrAll = 10;
constexpr TModalResult mrNoToAll = 11;
constexpr TModalResult mrYesToAll = 12;

// The frame a control draws around itself: none or a 1-pixel line.
enum class TBorderStyle { bsNone, bsSingle };
PUBLISH_ENUM(TBorderStyle, "bsNone", "bsSingle");

// How a 3-D edge looks: sunk into the surface, standing out of it, or an
// empty band of the same width.
enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
PUBLISH_ENUM(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace");

// Where text sits across and down the rectangle it is drawn in.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
PUBLISH_ENUM(TAlignment, "taLeftJustify", "taRightJustify", "taCenter");
enum class TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
PUBLISH_ENUM(TVerticalAlignment, "taAlignTop", "taAlignBottom", "taVerticalCenter");

enum class TScrollBarKind { sbHorizontal, sbVertical };
PUBLISH_ENUM(TScrollBarKind, "sbHorizontal", "sbVertical");

// Commands of a window's system menu (its title bar buttons among them).
// Programs add their own commands with smaller numbers.
constexpr unsigned SC_SIZE = 0xF000;
constexpr unsigned SC_MOVE = 0xF010;
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_MAXIMIZE = 0xF030;
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_RESTORE = 0xF120;

// The smallest and largest size a user may give a window by dragging its
// edges. Zero in a coordinate of the maximum means no limit.
struct TMinMaxInfo {
  TPoint MinTrackSize;
  TPoint MaxTrackSize;
};

// A hint about to be shown, as the control under the mouse and the
// application's OnShowHint may change it. Positions are screen pixels unless
// said otherwise; times are milliseconds of the application's clock.
struct THintInfo {
  TControl* HintControl = nullptr;
  // Where the hint window's top-left corner goes: below the mouse pointer
  // unless changed.
  TPoint HintPos;
  // The widest the hint window may be.
  int HintMaxWidth = 0;
  // The window's background.
  TColor HintColor = clInfoBk;
  std::string HintStr;
  // The mouse pointer in HintControl's coordinates.
  TPoint CursorPos;
  // The part of HintControl (its coordinates) the mouse may move in without
  // hiding the hint; the whole control unless changed.
  TRect CursorRect;
  // When above 0, the hint is asked for again after this long while the
  // mouse stays in CursorRect (a value that changes under the mouse).
  int ReshowTimeout = 0;
  // How long the hint stays up; 0 or less keeps it until the mouse leaves.
  int HideTimeout = 0;
};

// Whether the one writer of a value announces a change: a value the user or
// the program sets raises the change event (or tells the window); a value
// that is only shown, having changed elsewhere (a device's level, a state
// the window system reported), goes nowhere back, so that whoever shows it
// needs no flag to keep its own handler quiet.
enum class TChangeNotify { cnNotify, cnSilent };

using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// The wheel turned over a control: Delta is 120 per notch, positive away from
// the user; MousePos is in screen pixels. Setting Handled stops the wheel
// from reaching the control's parents.
using TMouseWheelEvent =
    TEvent<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
// Setting Key to 0 swallows the key.
using TKeyEvent = TEvent<void(TObject* Sender, TKey& Key, TShiftState Shift)>;
// One typed character; setting Key to 0 swallows it.
using TKeyPressEvent = TEvent<void(TObject* Sender, char32_t& Key)>;
using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;
