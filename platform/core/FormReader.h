#pragma once
// The form reader: builds components from a stored form (text, binary
// stream or form tree).
//
// Two ways to read:
//   - into an existing root (a form reading its stored layout): the stored
//     top object's class must be the root's class or one of its bases;
//   - creating the root too (by class name, owned by Owner).
// Either way every stored child is created by class name (the class
// registry) with the root as its owner, named, given its parent with
// SetParentComponent, and then has its properties read.
//
// While a component is being read it carries csLoading and csReading;
// csReading goes when the component and its children are done. When the
// whole form has been read, component references are resolved (by name
// among the root and the components it owns), and then every component read
// (root first, then in creation order) gets Loaded, which clears csLoading.
//
// Properties are applied through their setters. Dotted names reach
// sub-objects; event handlers are bound by name to published methods of the
// root's class; binary properties a class defines are handed their bytes.
//
// Errors raise EFilerError naming the line (text) or byte offset (binary).
// A failed read leaves nothing behind: components it created are freed (a
// created root included); an existing root survives, with whatever property
// values had already been applied to it.

#include <string_view>

#include "platform/core/FormTree.h"

class TComponent;
class TStream;

void ReadComponentFromTree(const TFormObject& Tree, TComponent* Root, TFormPositionKind Positions);
TComponent* CreateComponentFromTree(const TFormObject& Tree, TComponent* Owner, TFormPositionKind Positions);

void ReadComponentFromText(std::string_view Text, TComponent* Root);
TComponent* CreateComponentFromText(std::string_view Text, TComponent* Owner);

// Binary streams (BinaryForm.h), from the stream's current position.
void ReadComponent(TStream& Stream, TComponent* Root);
TComponent* CreateComponentFromStream(TStream& Stream, TComponent* Owner);
