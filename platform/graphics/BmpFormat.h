#pragma once
// Reading and writing the BMP file format, for TBitmap's LoadFromStream and
// SaveToStream.

class TStream;
class TBitmap;

// Reads a BMP file from the stream's position into Bitmap. Understood:
// the 40-byte information header and its longer versions (52, 56, 108 and
// 124 bytes); 1-, 4- and 8-bit palette images (read as 24-bit bitmaps);
// 24-bit images; 32-bit images plain or with bit-field masks; rows bottom-up
// or top-down. A 32-bit image whose fourth bytes are all zero is opaque (the
// format calls that byte reserved); otherwise they are straight alpha and
// the bitmap becomes 32-bit premultiplied. Raises EInvalidGraphic for
// malformed, truncated, compressed or absurdly large files and then leaves
// Bitmap unchanged.
void ReadBmp(TStream& Stream, TBitmap& Bitmap);

// Writes Bitmap as a BMP file, rows bottom-up. A 24-bit bitmap gives a
// 24-bit file. A 32-bit bitmap without alpha gives a plain 32-bit file with
// the fourth bytes zero. One with alpha gives a 32-bit file with bit-field
// masks and the 124-byte header, its alpha straight as the format expects
// (premultiplied pixels are converted), which ReadBmp reads back exactly
// unless every pixel is fully transparent (see above).
void WriteBmp(TStream& Stream, const TBitmap& Bitmap);
