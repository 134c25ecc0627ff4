#include "platform/os/FileIdentity.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/graphics/SvgRenderer.h"
#include "platform/os/linux/DesktopEntries.h"
#include "platform/os/linux/FileStamp.h"
#include "platform/os/linux/IconTheme.h"
#include "platform/os/linux/ProcFiles.h"

using namespace linux_os;

namespace {

// Icons are small; a file that claims more pixels than this is broken or
// hostile, and decoding it could exhaust memory.
constexpr int64_t MaxIconPixels = int64_t{4096} * 4096;
// Icon files are far smaller; a larger file is not read at all.
constexpr size_t MaxIconFileBytes = 16 * 1024 * 1024;
// The number of decoded icons kept; the mixer asks for the same few icons at
// every refresh of its list.
constexpr size_t MaxCachedIcons = 64;
// The icon theme's name for executable files in general.
constexpr const char* GenericExecutableIcon = "application-x-executable";

uint32_t Premultiply(uint32_t Channel, uint32_t Alpha) { return (Channel * Alpha + 127) / 255; }

// Copies the pixels of an 8-bit RGB(A) image into premultiplied ARGB.
bool ToRawImage(const GdkPixbuf* Pixbuf, TRawImage& Image) {
  if (gdk_pixbuf_get_colorspace(Pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(Pixbuf) != 8)
    return false;
  const int width = gdk_pixbuf_get_width(Pixbuf), height = gdk_pixbuf_get_height(Pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(Pixbuf), stride = gdk_pixbuf_get_rowstride(Pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(Pixbuf);
  if (width <= 0 || height <= 0 || channels < (alpha ? 4 : 3)) return false;
  const guint8* pixels = gdk_pixbuf_read_pixels(Pixbuf);
  Image.Width = width;
  Image.Height = height;
  Image.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const guint8* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const guint8* p = row + static_cast<ptrdiff_t>(x) * channels;
      const uint32_t a = alpha ? p[3] : 255;
      Image.Pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          (a << 24) | (Premultiply(p[0], a) << 16) | (Premultiply(p[1], a) << 8) | Premultiply(p[2], a);
    }
  }
  return true;
}

// The loader for an image file, told by its first bytes. Leaving the
// recognition to the image library would make it consult the desktop's file
// type database, which depends on the data folders in the environment and is
// missing in confined environments.
const char* ImageFormat(const std::string& Data, const std::string& Path) {
  auto startsWith = [&](std::string_view Magic) { return std::string_view(Data).starts_with(Magic); };
  const std::string_view head = std::string_view(Data).substr(0, 4096);
  if (startsWith("\x89PNG\r\n\x1a\n")) return "png";
  if (startsWith("\xff\xd8\xff")) return "jpeg";
  if (startsWith("GIF8")) return "gif";
  if (startsWith("BM")) return "bmp";
  if (startsWith(std::string_view("\0\0\1\0", 4))) return "ico";
  if (startsWith("/* XPM */")) return "xpm";
  // Compressed vector images are recognised by name only; the vector loader unpacks them.
  if (startsWith("\x1f\x8b") && (Path.ends_with(".svgz") || Path.ends_with(".svg.gz"))) return "svg";
  if (head.find("<svg") != std::string_view::npos || Path.ends_with(".svg")) return "svg";
  return nullptr;
}

// What the loader tells about the image while it decodes it.
struct TLoadState {
  bool TooLarge = false;
  int RowsDone = 0;  // one past the lowest row decoded so far
};

// An image too large to be an icon is refused before its pixels are
// decoded: the loader allocates the whole image as soon as this callback
// returns, so merely noting the size would let a file of a hundred bytes
// that declares a huge image cost gigabytes and seconds. Asking for an
// empty image makes the loader give up at once with an error instead.
void OnSizePrepared(GdkPixbufLoader* Loader, gint Width, gint Height, gpointer Data) {
  auto* state = static_cast<TLoadState*>(Data);
  if (Width <= 0 || Height <= 0 || int64_t{Width} * Height > MaxIconPixels) {
    state->TooLarge = true;
    gdk_pixbuf_loader_set_size(Loader, 0, 0);
  }
}

// A file cut short still gives an image, with its missing rows left empty;
// the rows the loader reports as decoded tell such a file apart.
void OnAreaUpdated(GdkPixbufLoader*, gint X, gint Y, gint Width, gint Height, gpointer Data) {
  auto* state = static_cast<TLoadState*>(Data);
  state->RowsDone = std::max(state->RowsDone, Y + Height);
}

// Vector icons are drawn as large as fits Size, by the SVG renderer: the
// system's SVG library aborts the process it runs in on some hostile
// documents, and an icon can be any other program's file.
bool LoadSvgIcon(const std::string& Data, int Size, TRawImage& Image) {
  try {
    const TSvgDrawing drawing = RenderSvg({reinterpret_cast<const uint8_t*>(Data.data()), Data.size()}, "icon image",
                                          TSvgFit::Within, Size, Size);
    Image = drawing.Image.ToRawImage();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Raster images larger than Size are shrunk to fit it; smaller ones keep
// their own size, because enlarging would only blur them.
bool LoadImageFile(const std::string& Path, int Size, TRawImage& Image) {
  std::string data;
  if (!ReadSmallFile(Path, data, MaxIconFileBytes + 1) || data.size() > MaxIconFileBytes) return false;
  const char* type = ImageFormat(data, Path);
  if (!type) return false;
  if (std::string_view(type) == "svg") return LoadSvgIcon(data, Size, Image);
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &error);
  if (!loader) {
    if (error) g_error_free(error);
    return false;
  }
  TLoadState state;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &state);
  g_signal_connect(loader, "area-updated", G_CALLBACK(OnAreaUpdated), &state);
  // Written in pieces so that an oversized image stops before it is decoded.
  constexpr size_t Piece = 64 * 1024;
  bool ok = true;
  for (size_t pos = 0; ok && pos < data.size() && !state.TooLarge; pos += Piece) {
    const size_t n = std::min(Piece, data.size() - pos);
    ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(data.data() + pos), n, &error);
  }
  // A failed write has closed the loader already.
  if (ok) ok = gdk_pixbuf_loader_close(loader, &error);
  if (error) g_error_free(error);
  GdkPixbuf* pixbuf = ok && !state.TooLarge ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf && state.RowsDone >= gdk_pixbuf_get_height(pixbuf)) {
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    if (width > Size || height > Size) {
      const double scale = std::min(static_cast<double>(Size) / width, static_cast<double>(Size) / height);
      pixbuf = gdk_pixbuf_scale_simple(pixbuf, std::max(1, static_cast<int>(width * scale + 0.5)),
                                       std::max(1, static_cast<int>(height * scale + 0.5)), GDK_INTERP_BILINEAR);
    } else {
      g_object_ref(pixbuf);  // the loader's own reference goes with the loader
    }
  } else {
    pixbuf = nullptr;
  }
  g_object_unref(loader);
  if (!pixbuf) return false;
  TRawImage image;
  ok = ToRawImage(pixbuf, image);
  g_object_unref(pixbuf);
  if (ok) Image = std::move(image);
  return ok;
}

// Decoded icons by file and size, kept while the file stays the same. Files
// that failed to load are remembered too, so that a broken or hostile icon
// costs one attempt rather than one at every refresh of the mixer's list.
class TIconCache {
 public:
  bool Load(const std::string& Path, int Size, TRawImage& Image) {
    const TFileStamp stamp = FileStampOf(Path);
    if (!stamp.Exists) return false;
    const auto key = std::make_pair(Path, Size);
    {
      std::lock_guard guard(FLock);
      auto it = FIcons.find(key);
      if (it != FIcons.end() && it->second.Stamp == stamp) {
        if (!it->second.Loaded) return false;
        Image = it->second.Image;
        return true;
      }
    }
    TRawImage image;
    const bool loaded = LoadImageFile(Path, Size, image);
    std::lock_guard guard(FLock);
    if (FIcons.size() >= MaxCachedIcons) FIcons.clear();
    FIcons[key] = {stamp, loaded, image};
    if (loaded) Image = std::move(image);
    return loaded;
  }

 private:
  struct TEntry {
    TFileStamp Stamp;
    bool Loaded = false;
    TRawImage Image;
  };
  std::mutex FLock;
  std::map<std::pair<std::string, int>, TEntry> FIcons;
};

TIconCache& IconCache() {
  static TIconCache* cache = new TIconCache;  // never destroyed: lookups may run during exit
  return *cache;
}

// Finding an icon's file walks the folders of the icon themes, hundreds of
// them in a full theme, and the mixer asks for the same few icons for every
// row at every refresh (the generic executable icon for most of them). A
// file found, or not found, is kept for half a minute and for the same
// environment only, so that an icon installed or a theme changed is still
// seen soon; a kept file that has gone is looked up again at once. (The
// mixer refreshes its rows every two seconds: keeping a file for less
// than that would look every icon up again at every refresh.)
class TIconPathCache {
 public:
  std::string Find(const std::string& Icon, int Size) {
    const auto now = std::chrono::steady_clock::now();
    const TKey key{Icon, Size, Environment()};
    {
      std::lock_guard guard(FLock);
      auto it = FPaths.find(key);
      if (it != FPaths.end() && now - it->second.Found < KeepFor &&
          (it->second.Path.empty() || FileStampOf(it->second.Path).Exists))
        return it->second.Path;
    }
    std::string path = FindIconFile(Icon, Size);
    std::lock_guard guard(FLock);
    if (FPaths.size() >= MaxCachedIcons) FPaths.clear();
    FPaths[key] = {path, now};
    return path;
  }

 private:
  static constexpr std::chrono::seconds KeepFor{30};
  using TKey = std::tuple<std::string, int, std::string>;
  struct TEntry {
    std::string Path;
    std::chrono::steady_clock::time_point Found;
  };

  static std::string Environment() {
    std::string key;
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "HOME"}) {
      const char* value = std::getenv(name);
      key += value ? value : "";
      key += '\n';
    }
    return key;
  }

  std::mutex FLock;
  std::map<TKey, TEntry> FPaths;
};

std::string FindIcon(const std::string& Icon, int Size) {
  static TIconPathCache* cache = new TIconPathCache;  // never destroyed: lookups may run during exit
  return cache->Find(Icon, Size);
}

}  // namespace

std::string GetExecutableDescription(const std::string& FileName) {
  try {
    TApplicationInfo info;
    return FindApplication(FileName, info) ? info.Name : std::string();
  } catch (...) {
    // Out of memory while indexing: the caller falls back to the file name.
    return {};
  }
}

bool GetExecutableIcon(const std::string& FileName, int Size, TRawImage& Icon) {
  if (Size <= 0) return false;
  try {
    TApplicationInfo info;
    if (FindApplication(FileName, info) && !info.Icon.empty()) {
      const std::string path = FindIcon(info.Icon, Size);
      if (!path.empty() && IconCache().Load(path, Size, Icon)) return true;
    }
    // A program without an icon of its own (no entry, an entry without an
    // icon, or one whose icon is missing or broken) is shown the way the
    // desktop's file managers show any executable file. Only an existing
    // file gets it: a path that names nothing is no program at all.
    const TFileStamp file = FileStampOf(FileName);
    if (!file.Exists || file.Folder) return false;
    const std::string generic = FindIcon(GenericExecutableIcon, Size);
    return !generic.empty() && IconCache().Load(generic, Size, Icon);
  } catch (...) {
    // Out of memory while loading: no icon.
    return false;
  }
}
