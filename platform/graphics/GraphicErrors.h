#pragma once
// The errors raised by pictures and image files. EInvalidGraphic (data that
// cannot be read) lives with the core errors; this adds the misuse of a
// picture that was read fine.

#include "platform/core/Exceptions.h"

// An operation a graphic cannot perform in its present state: a pixel
// outside the picture, palette access on an image without one, saving an
// empty picture.
class EInvalidGraphicOperation : public Exception {
 public:
  using Exception::Exception;
};
