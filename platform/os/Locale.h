#pragma once
// The user's number formatting, as the environment's locale settings give it.

// The decimal separator of the user's numeric locale ('.' when the locale is
// unknown or its separator is not a single byte). The process's own locale
// is left as it is.
char DecimalSeparator();
