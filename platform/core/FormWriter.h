#pragma once
// The form writer: stores a component, its properties and the components
// it lists as children (GetChildren) as a form tree, text or binary stream.
//
// For every component, the published properties are written in the class's
// (name-sorted) order, leaving out:
//   - properties marked not stored, and read-only ones;
//   - values equal to the property's stream default;
//   - without a default: empty strings, 0.0 floats, unassigned or unnamed
//     event handlers and nil component references.
// Integers, Booleans, enumerations, sets and colours without a default are
// always written. A sub-object (Object property) is written as its own
// properties under dotted names ("Font.Name"), a collection as its items.
// Colours use their registered names when they have one; events the name of
// their handler; component references the referenced component's name (only
// for the root and components it owns, which are what a reader can find).
// Binary properties a class defines (DefineProperties) follow the published
// ones. Every component carries csWriting while it is being written.

#include <string>

#include "platform/core/FormTree.h"

class TComponent;
class TStream;

TFormObject WriteComponentToTree(TComponent* Root);
std::string WriteComponentToText(TComponent* Root);
// The binary form (BinaryForm.h), at the stream's current position.
void WriteComponent(TStream& Stream, TComponent* Root);
