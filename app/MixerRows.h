#pragma once
// What the mixer's update logic sees of its window: the master row (index
// 0) and the application rows (1 and up), each with a level position, a
// mute state, a name and an icon. The main window implements it with its
// real controls; tests use an implementation in memory.

#include <memory>
#include <string>

#include "platform/graphics/RawImage.h"

class IMixerRow {
 public:
  virtual ~IMixerRow() = default;
  // The row's index: 0 for the master row, n for application row n.
  virtual int Tag() const = 0;
  // 0..1,000,000. Setting a different value raises the row's change
  // notification (which runs the mixer's VolumeChange); the same value raises nothing.
  virtual int64_t Position() const = 0;
  virtual void SetPosition(int64_t Value) = 0;
  // The mute button's state: true means muted.
  virtual bool StateEnabled() const = 0;
  virtual void SetStateEnabled(bool Value) = 0;
  // The row's name text; rows without a name control ignore it.
  virtual std::string NameText() const = 0;
  virtual void SetNameText(const std::string& Value) = 0;
  // The row's icon: a picture, or one glyph of the icon font.
  virtual void SetIconPicture(std::shared_ptr<const TRawImage> Picture) = 0;
  virtual void SetIconGlyph(char32_t Glyph) = 0;
};

class IMixerRows {
 public:
  virtual ~IMixerRows() = default;
  // The number of application rows.
  virtual int MixerCount() const = 0;
  // Appends application row MixerCount() + 1 at the bottom; its name reads
  // "Application name" until the next update fills it.
  virtual void AddMixerRow() = 0;
  // Destroys the last application row.
  virtual void DeleteMixerRow() = 0;
  // Row Index (0: master); nullptr when there is no such row.
  virtual IMixerRow* Row(int Index) = 0;
  // Whether the window is shown and not minimised (updates pause otherwise).
  virtual bool IsShowing() const = 0;
  // A line of text in the window telling of a failure that the updates keep
  // meeting while the audio service answers. A new message replaces the
  // one shown; ClearStatus removes it once the cause has gone.
  virtual void ShowStatus(const std::string& Message) = 0;
  virtual void ClearStatus() = 0;
};
