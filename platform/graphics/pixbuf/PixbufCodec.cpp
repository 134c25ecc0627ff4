#include "platform/graphics/pixbuf/PixbufCodec.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/graphics/GraphicErrors.h"

namespace pixbuf {

namespace {

// Releases a GObject reference when it goes out of scope, so that every way
// out of a decoder (exceptions included) frees what the library handed out.
struct TUnref {
  void operator()(gpointer Object) const { g_object_unref(Object); }
};
template <class T>
using TRef = std::unique_ptr<T, TUnref>;

// A GError the library may report, freed with its holder for the same reason.
class TError {
 public:
  ~TError() {
    if (FError) g_error_free(FError);
  }
  // Where the library stores the error it reports.
  GError** Out() { return &FError; }
  std::string Text() const { return FError && FError->message ? FError->message : "unknown error"; }

 private:
  GError* FError = nullptr;
};

// What the loader reports while it decodes.
struct TLoadState {
  int RenderWidth = 0;
  int RenderHeight = 0;
  TRenderFit Fit = TRenderFit::Exact;
  int NaturalWidth = 0;
  int NaturalHeight = 0;
  bool TooLarge = false;
  int RowsDone = 0;  // one past the lowest row decoded so far
};

void OnSizePrepared(GdkPixbufLoader* Loader, gint Width, gint Height, gpointer Data) {
  auto* state = static_cast<TLoadState*>(Data);
  state->NaturalWidth = Width;
  state->NaturalHeight = Height;
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(Loader);
  const bool scalable = format && gdk_pixbuf_format_is_scalable(format);
  if (scalable && state->RenderWidth > 0 && state->RenderHeight > 0 &&
      (state->Fit == TRenderFit::Exact || (Width > 0 && Height > 0))) {
    int width = state->RenderWidth, height = state->RenderHeight;
    if (state->Fit == TRenderFit::Within) {
      const double scale = std::min(static_cast<double>(width) / Width, static_cast<double>(height) / Height);
      width = std::clamp(static_cast<int>(Width * scale + 0.5), 1, width);
      height = std::clamp(static_cast<int>(Height * scale + 0.5), 1, height);
    }
    gdk_pixbuf_loader_set_size(Loader, width, height);
    return;
  }
  if (Width <= 0 || Height <= 0 || Width > MaxImageSide || Height > MaxImageSide) {
    state->TooLarge = true;
    // A vector image is only rendered when the loader closes; a tiny size
    // keeps that from allocating the absurd one.
    if (scalable) gdk_pixbuf_loader_set_size(Loader, 1, 1);
  }
}

// A file cut short still gives an image, with its missing rows left empty;
// the rows the loader reports as decoded tell such a file apart.
void OnAreaUpdated(GdkPixbufLoader*, gint, gint Y, gint, gint Height, gpointer Data) {
  auto* state = static_cast<TLoadState*>(Data);
  state->RowsDone = std::max(state->RowsDone, Y + Height);
}

TRgbaImage FromPixbuf(const GdkPixbuf* Pixbuf, const std::string& What) {
  const int width = gdk_pixbuf_get_width(Pixbuf), height = gdk_pixbuf_get_height(Pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(Pixbuf), stride = gdk_pixbuf_get_rowstride(Pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(Pixbuf);
  if (gdk_pixbuf_get_colorspace(Pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(Pixbuf) != 8 ||
      channels < (alpha ? 4 : 3))
    throw EInvalidGraphic("The " + What + " decodes to an unsupported pixel layout");
  CheckImageSize(width, height, What);
  TRgbaImage image(width, height);
  const guint8* pixels = gdk_pixbuf_read_pixels(Pixbuf);
  for (int y = 0; y < height; ++y) {
    const guint8* src = pixels + static_cast<ptrdiff_t>(y) * stride;
    uint8_t* dst = image.Row(y);
    for (int x = 0; x < width; ++x, src += channels, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = alpha ? src[3] : 255;
    }
  }
  return image;
}

TRef<GdkPixbufLoader> NewLoader(const char* Type, const std::string& What) {
  TError error;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(Type, error.Out());
  if (!loader) throw EInvalidGraphic("No decoder for the " + What + " is installed: " + error.Text());
  return TRef<GdkPixbufLoader>(loader);
}

}  // namespace

TDecoded Decode(const char* Type, TBytes Data, const std::string& What, int RenderWidth, int RenderHeight,
                TRenderFit Fit) {
  TRef<GdkPixbufLoader> loader = NewLoader(Type, What);
  TLoadState state{RenderWidth, RenderHeight, Fit};
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(OnSizePrepared), &state);
  g_signal_connect(loader.get(), "area-updated", G_CALLBACK(OnAreaUpdated), &state);
  TError error;
  // Written in pieces so that an image of absurd size stops before its
  // pixels are decoded.
  constexpr size_t Piece = 64 * 1024;
  bool ok = true;
  for (size_t pos = 0; ok && pos < Data.size() && !state.TooLarge; pos += Piece) {
    const size_t n = std::min(Piece, Data.size() - pos);
    ok = gdk_pixbuf_loader_write(loader.get(), Data.data() + pos, n, error.Out());
  }
  // A failed write has closed the loader already; closing it again is
  // harmless and keeps the library from warning about an unclosed loader.
  if (ok)
    ok = gdk_pixbuf_loader_close(loader.get(), error.Out());
  else
    gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (state.TooLarge) CheckImageSize(state.NaturalWidth, state.NaturalHeight, What);
  if (!ok) throw EInvalidGraphic("The " + What + " is damaged: " + error.Text());
  const GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) throw EInvalidGraphic("The " + What + " holds no picture");
  if (state.RowsDone < gdk_pixbuf_get_height(pixbuf)) throw EInvalidGraphic("The " + What + " is cut short");
  TDecoded out;
  out.Image = FromPixbuf(pixbuf, What);
  out.NaturalWidth = state.NaturalWidth;
  out.NaturalHeight = state.NaturalHeight;
  return out;
}

std::vector<TFrame> DecodeGifFrames(TBytes Data, size_t FrameCount, const std::string& What) {
  TRef<GdkPixbufLoader> loader = NewLoader("gif", What);
  TLoadState state;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(OnSizePrepared), &state);
  TError error;
  bool ok = Data.empty() || gdk_pixbuf_loader_write(loader.get(), Data.data(), Data.size(), error.Out());
  if (ok)
    ok = gdk_pixbuf_loader_close(loader.get(), error.Out());
  else
    gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (state.TooLarge) CheckImageSize(state.NaturalWidth, state.NaturalHeight, What);
  if (!ok) throw EInvalidGraphic("The " + What + " is damaged: " + error.Text());
  GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader.get());
  if (!animation) throw EInvalidGraphic("The " + What + " holds no picture");

  // The library plays an animation against a clock; stepping that clock by
  // each frame's own delay visits every frame once, fully composed.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal clock{0, 0};
  TRef<GdkPixbufAnimationIter> iter(gdk_pixbuf_animation_get_iter(animation, &clock));
  std::vector<TFrame> frames;
  while (frames.size() < FrameCount) {
    const GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter.get());
    if (!pixbuf) break;
    const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter.get());
    frames.push_back({FromPixbuf(pixbuf, What), delay});
    // A negative delay marks the last frame of an animation that does not repeat.
    if (delay < 0) break;
    g_time_val_add(&clock, static_cast<glong>(delay) * 1000);
    gdk_pixbuf_animation_iter_advance(iter.get(), &clock);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (frames.empty()) throw EInvalidGraphic("The " + What + " holds no picture");
  return frames;
}

std::vector<uint8_t> Encode(const TRgbaImage& Image, const char* Type, const std::string& What) {
  if (Image.Empty()) throw EInvalidGraphicOperation("Cannot save an empty " + What);
  TRef<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, Image.Width(), Image.Height()));
  if (!pixbuf) throw EInvalidGraphicOperation("Out of memory while saving the " + What);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  for (int y = 0; y < Image.Height(); ++y)
    std::memcpy(pixels + static_cast<ptrdiff_t>(y) * stride, Image.Row(y), static_cast<size_t>(Image.Width()) * 4);
  gchar* buffer = nullptr;
  gsize size = 0;
  TError error;
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, Type, error.Out(), nullptr))
    throw EInvalidGraphicOperation("The " + What + " could not be saved: " + error.Text());
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(buffer), reinterpret_cast<const uint8_t*>(buffer) + size);
  g_free(buffer);
  return bytes;
}

}  // namespace pixbuf
