#pragma once
// The text form format: a readable, diff-friendly rendering of a form tree.
//
//   object Form1: TMainForm
//     Caption = 'It''s here'#10'next line'
//     Font.Size = 12
//     Shapes = [Circle, Square]
//     Data = {
//       0102FFEE}
//     Lines = (
//       'a'
//       'b')
//     Items = <
//       item
//         Caption = 'x'
//       end>
//     object Child1: TButton
//     end
//   end
//
// Values: integers (decimal or $hex, optionally negative), floats (with '.'
// or an exponent), strings ('...' with '' for a quote, #N for the character
// with decimal code point N, pieces joined directly or with '+' across line
// ends), identifiers, nil, sets [A, B], binary data {hex}, lists ( values )
// and collections < item properties end ... >. The keywords object, end, item
// and nil are case-insensitive and are not accepted as identifier values.
// An object without a name is written "object TClass".
//
// The printer's layout is canonical (two spaces per level, fixed line
// breaks, shortest float spelling), so printing a parsed print gives the
// same text again.

#include <string>
#include <string_view>

#include "platform/core/FormTree.h"

// Parses a whole text form. Positions in the tree are line numbers (from 1).
// Raises EFilerError ("Line 3: expected '=' but found 'x'") on malformed text.
TFormObject ParseTextForm(std::string_view Text);

// Renders a tree in the canonical layout, ending with a line break. Raises
// EFilerError for a value the text cannot carry (a float that is infinite or
// not a number).
std::string PrintTextForm(const TFormObject& Root);
