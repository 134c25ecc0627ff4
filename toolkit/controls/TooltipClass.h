#pragma once
// The toolkit's tooltips as the application's hint windows: every control
// hint of the program is then shown in the tooltip of the current theme.

// Makes the application's hint window class FXDarkTooltip in the dark
// theme and FXLightTooltip in the light one. The themed window calls it
// whenever it takes a theme; a hint window of the right class already
// open is kept, so only a change between light and dark replaces it (the
// next hint then comes in the new colours).
void UpdateHintWindowClass();
