/*
 * Holds one graphic of any registered kind behind a picture. The class is chosen from a file's
 * first bytes when loading and from a stored class name when reading form data. A locked registry
 * maps class names, compared without case, to factories, and the built-in classes are registered
 * once on first use. Each graphic the picture takes is a fresh object it owns, and its OnChange is
 * routed to the picture's, so changes inside the graphic reach the picture's listeners.
 */
#include "platform/graphics/Picture.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "platform/core/Text.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GifImage.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/IconImage.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/PngImage.h"
#include "platform/graphics/SvgImage.h"
#include "platform/graphics/pixbuf/ImageBytes.h"

namespace {

struct TGraphicClass {
  const TClassInfo* Class;
  TGraphicFactory Create;
};

// Function-local statics are built on first call, so registration works from other static
// initialisers regardless of order.
std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}
std::vector<TGraphicClass>& Factories() {
  static std::vector<TGraphicClass> factories;
  return factories;
}

template <class T>
std::unique_ptr<TGraphic> Make() {
  return std::make_unique<T>();
}

// The class that reads a file of that kind.
std::unique_ptr<TGraphic> GraphicFor(pixbuf::TImageKind Kind) {
  switch (Kind) {
    case pixbuf::TImageKind::Png:
      return std::make_unique<TPngImage>();
    case pixbuf::TImageKind::Jpeg:
      return std::make_unique<TJPEGImage>();
    case pixbuf::TImageKind::Gif:
      return std::make_unique<TGIFImage>();
    case pixbuf::TImageKind::Icon:
    case pixbuf::TImageKind::Cursor:
      return std::make_unique<TIcon>();
    case pixbuf::TImageKind::Bmp:
      return std::make_unique<TBitmap>();
    case pixbuf::TImageKind::Svg:
      return std::make_unique<TSvgImage>();
    case pixbuf::TImageKind::Unknown:
      break;
  }
  return nullptr;
}

std::unique_ptr<TGraphic> LoadGraphic(std::vector<uint8_t> Bytes, const std::string& Origin) {
  std::unique_ptr<TGraphic> graphic = GraphicFor(pixbuf::SniffImage(Bytes));
  // Origin is appended as given: empty for streams, or the file's name as LoadFromFile wraps it.
  if (!graphic) throw EInvalidGraphic("Unknown picture format" + Origin);
  TMemoryStream stream(std::move(Bytes));
  graphic->LoadFromStream(stream);
  return graphic;
}

}  // namespace

void RegisterGraphicClass(const TClassInfo& Class, TGraphicFactory Create) {
  RegisterClass(Class);
  std::lock_guard guard(FactoryLock());
  // A class registered again under the same name, in any case, replaces the earlier factory and
  // keeps its place.
  for (TGraphicClass& known : Factories())
    if (SameText(known.Class->Name(), Class.Name())) {
      known = {&Class, Create};
      return;
    }
  Factories().push_back({&Class, Create});
}

void RegisterGraphicClasses() {
  static std::once_flag once;
  // call_once makes concurrent first calls wait for one registration and never repeats it.
  std::call_once(once, [] {
    RegisterGraphicClass(TBitmap::StaticClass(), &Make<TBitmap>);
    RegisterGraphicClass(TPngImage::StaticClass(), &Make<TPngImage>);
    RegisterGraphicClass(TJPEGImage::StaticClass(), &Make<TJPEGImage>);
    RegisterGraphicClass(TGIFImage::StaticClass(), &Make<TGIFImage>);
    RegisterGraphicClass(TIcon::StaticClass(), &Make<TIcon>);
    RegisterGraphicClass(TSvgImage::StaticClass(), &Make<TSvgImage>);
  });
}

std::unique_ptr<TGraphic> CreateGraphic(std::string_view ClassName) {
  RegisterGraphicClasses();
  TGraphicFactory create = nullptr;
  {
    std::lock_guard guard(FactoryLock());
    for (const TGraphicClass& known : Factories())
      if (SameText(known.Class->Name(), ClassName)) create = known.Create;
  }
  // The factory runs outside the lock; an unregistered name gives null rather than an error.
  return create ? create() : nullptr;
}

const TClassInfo& TPicture::StaticClass() {
  static const TClassInfo info = TClassBuilder<TPicture>("TPicture").Build();
  return info;
}

TPicture::TPicture() { RegisterGraphicClasses(); }

TPicture::~TPicture() = default;

void TPicture::SetOwnedGraphic(std::unique_ptr<TGraphic> Value) {
  // The lambda captures this, so the graphic must not outlive the picture; owning it through
  // FGraphic keeps that true.
  if (Value) Value->OnChange = [this](TObject*) { Changed(); };
  FGraphic = std::move(Value);
  // A change signal is raised even when both the old and the new graphic are null.
  Changed();
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic.get()) return;
  if (!Value) {
    SetOwnedGraphic(nullptr);
    return;
  }
  // The source is copied into a new object of the same registered class, so the caller keeps
  // ownership of Value.
  std::unique_ptr<TGraphic> copy = CreateGraphic(Value->ClassName());
  if (!copy)
    throw EInvalidGraphicOperation("Cannot copy a graphic of the unregistered class " +
                                   std::string(Value->ClassName()));
  copy->Assign(Value);
  SetOwnedGraphic(std::move(copy));
}

TBitmap* TPicture::Bitmap() {
  // Asking for the bitmap of a picture holding another kind, or nothing, replaces that graphic
  // with an empty bitmap.
  if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get())) return bitmap;
  auto bitmap = std::make_unique<TBitmap>();
  TBitmap* result = bitmap.get();
  SetOwnedGraphic(std::move(bitmap));
  return result;
}

int TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
int TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }
bool TPicture::Empty() const { return !FGraphic || FGraphic->Empty(); }

void TPicture::LoadFromFile(const std::string& FileName) {
  // A folder opens like a file here but reads as nothing sensible.
  std::error_code error;
  if (!std::filesystem::is_regular_file(FileName, error)) throw EStreamError("Cannot open file \"" + FileName + "\"");
  std::ifstream in(FileName, std::ios::binary | std::ios::ate);
  if (!in) throw EStreamError("Cannot open file \"" + FileName + "\"");
  // Opening at the end makes tellg give the file's size.
  const std::streamoff size = in.tellg();
  if (size < 0) throw EStreamError("Cannot read file \"" + FileName + "\"");
  // Checked before reading: no picture file comes near the limit.
  if (static_cast<uint64_t>(size) > pixbuf::MaxImageFileBytes)
    throw EInvalidGraphic("The picture file \"" + FileName + "\" is too large");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  // An empty file reads nothing and then fails as an unknown format.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw EStreamError("Cannot read file \"" + FileName + "\"");
  std::unique_ptr<TGraphic> graphic;
  try {
    graphic = LoadGraphic(std::move(bytes), " in \"" + FileName + "\"");
  } catch (const EInvalidGraphic& e) {
    const std::string message = e.Message();
    // Decoding errors do not know the file; the format error already names it.
    if (message.find(FileName) != std::string::npos) throw;
    // For example, a decoder's "Invalid icon: ..." message gains the file name in brackets after
    // it.
    throw EInvalidGraphic(message + " (in \"" + FileName + "\")");
  }
  SetOwnedGraphic(std::move(graphic));
}

void TPicture::LoadFromStream(TStream& Stream) {
  // Stream errors have no file name to add, so Origin is empty here.
  SetOwnedGraphic(LoadGraphic(pixbuf::ReadRest(Stream, "picture"), ""));
}

void TPicture::SaveToFile(const std::string& FileName) const {
  // Saving to memory first means a failing encoder leaves the file untouched; an empty picture
  // writes a file of zero bytes.
  TMemoryStream stream;
  SaveToStream(stream);
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EStreamError("Cannot create file \"" + FileName + "\"");
  out.write(reinterpret_cast<const char*>(stream.Bytes().data()), static_cast<std::streamsize>(stream.Bytes().size()));
  if (!out) throw EStreamError("Cannot write file \"" + FileName + "\"");
}

void TPicture::SaveToStream(TStream& Stream) const {
  if (!Empty()) FGraphic->SaveToStream(Stream);
}

void TPicture::Assign(const TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (const auto* picture = dynamic_cast<const TPicture*>(Source)) {
    if (picture != this) SetGraphic(picture->Graphic());
  } else if (const auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
    // The const is dropped only to fit SetGraphic, which copies the source through Assign.
    SetGraphic(const_cast<TGraphic*>(graphic));
  } else {
    inherited::Assign(Source);
  }
}

void TPicture::AssignTo(TPersistent* Dest) const {
  // Only a graphic destination is handled here, and only while the picture holds one; anything
  // else goes to the base class.
  if (auto* graphic = dynamic_cast<TGraphic*>(Dest); graphic && FGraphic) {
    graphic->Assign(FGraphic.get());
    return;
  }
  inherited::AssignTo(Dest);
}

void TPicture::DefineProperties(TFiler& Filer) {
  auto read = [this](TStream& Stream) {
    // Stored data is a one-byte name length, the class name, then the graphic's own saved bytes.
    uint8_t length = 0;
    Stream.ReadBuffer(&length, 1);
    std::string name(length, '\0');
    Stream.ReadBuffer(name.data(), length);
    std::unique_ptr<TGraphic> graphic = CreateGraphic(name);
    if (!graphic) throw EInvalidGraphic("Unknown picture class \"" + name + "\" in stored data");
    graphic->LoadFromStream(Stream);
    SetOwnedGraphic(std::move(graphic));
  };
  auto write = [this](TStream& Stream) {
    const std::string_view name = FGraphic->ClassName();
    const auto length = static_cast<uint8_t>(name.size());
    Stream.WriteBuffer(&length, 1);
    Stream.WriteBuffer(name.data(), name.size());
    FGraphic->SaveToStream(Stream);
  };
  // The data is written only for a non-empty picture, so write never meets a null graphic.
  Filer.DefineBinaryProperty("Data", read, write, !Empty());
}
