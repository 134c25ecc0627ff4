#pragma once
// TPersistent: an object whose published properties can be copied (Assign)
// and stored in forms.

#include "platform/core/Object.h"

class TFiler;

class TPersistent : public TObject {
  DECLARE_CLASS(TPersistent, TObject)

  // Copies Source's values into this object. The base asks Source to copy
  // itself (AssignTo), which fails with EConvertError between unrelated classes.
  virtual void Assign(const TPersistent* Source);
  // The object this one belongs to, for notifications and name paths.
  virtual TPersistent* GetOwner() const { return nullptr; }
  // Lets a class store data that is not a published property (binary
  // blocks, for example). Called by the form reader and writer.
  virtual void DefineProperties(TFiler& Filer) {}

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
};
