#pragma once
// TForm1: the program's window, "Volume Mixer". An "Output" section with
// the default output's level slider and mute button, and an
// "Applications" section with a scrolling list of rows, one per audio
// session: icon, name, level slider, mute button. The layout is a stored
// form built into the program; the rows are made and destroyed at the end
// of the list as the mixer's update logic asks. A 500 ms timer keeps the
// rows in step with the audio service.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "app/MainFormRow.h"
#include "app/Mixer.h"
#include "app/MixerRows.h"
#include "toolkit/window/Form.h"

class FXButton;
class FXIconView;
class FXPanel;
class FXScrollBox;
class FXSlider;
class FXTextBox;
class TControl;
class TTimer;

// The window menu's commands the window adds.
inline constexpr unsigned CommandClassicMixer = 24;
inline constexpr unsigned CommandWebSite = 25;

class TForm1 : public FXForm, public IMixerRows {
  DECLARE_CLASS(TForm1, FXForm)

  explicit TForm1(TComponent* AOwner);
  ~TForm1() override;

  // Stored controls.
  FXPanel* FXPanel1 = nullptr;
  FXPanel* FXPanel2 = nullptr;
  FXPanel* FXPanel3 = nullptr;
  FXPanel* FXPanel5 = nullptr;
  FXPanel* FXPanel6 = nullptr;
  FXTextBox* FXTextBox1 = nullptr;
  FXTextBox* FXTextBox2 = nullptr;
  FXTextBox* FXTextBox3 = nullptr;
  FXIconView* FXIconView1 = nullptr;
  FXSlider* FXSlider1 = nullptr;
  FXButton* FXButton1 = nullptr;
  FXScrollBox* FXScrollBox1 = nullptr;
  TTimer* UpdateData = nullptr;

  TMixer& Mixer() { return *FMixer; }

  // Handlers the stored layout names.
  void FormCreate(TObject* Sender);
  void UpdateDataTimer(TObject* Sender);
  void VolumeChange(TObject* Sender);
  void MuteChange(TObject* Sender);
  void ShortIntValue(FXSlider* Sender, std::string& Hint);
  void FXSlider1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // IMixerRows.
  int MixerCount() const override;
  void AddMixerRow() override;
  void DeleteMixerRow() override;
  IMixerRow* Row(int Index) override;
  bool IsShowing() const override;
  // A line under the list telling of a failure the updates keep meeting.
  void ShowStatus(const std::string& Message) override;
  void ClearStatus() override;
  // The status line, hidden while there is nothing to tell.
  FXTextBox* StatusText() const { return FStatus; }

  // The panel of application row Index (its Tag), or nullptr.
  FXPanel* RowPanel(int Index) const;

  // The address command 25 opens: the "WebSite" value (a web or file
  // address) under HKEY_CURRENT_USER\Software\Volume Mixer, else the
  // program's own documentation; empty when neither is there.
  static std::string WebSiteAddress();
  // The file address of the program's README.md, looked for from the
  // program's folder: as installed beside it, else in the source of the
  // build folder it was built in; empty when neither exists.
  static std::string DocumentationAddress();
  // The folder the program's own files are looked for from; empty (as it
  // starts) stands for the folder of the running program. For tests.
  static void SetProgramDirectory(const std::string& Directory) { FProgramDirectory = Directory; }
  // The program command 24 starts.
  static constexpr const char* ClassicMixer = "pavucontrol";

 protected:
  void WMSysCommand(unsigned Command) override;

 private:
  static std::string FProgramDirectory;
  void AddSystemMenuItems();
  // Gives the controls of row Index (0: the master row) a context menu of
  // their own, owned by Owner: an addition of this program to the window.
  void AttachRowMenu(TComponent* Owner, int Index, std::initializer_list<TControl*> Controls);
  // The row adapter for a row's controls, made on first use; forgotten
  // when the row goes.
  TMainFormRow* RowOf(FXPanel* Panel);
  // The row whose control is Sender (by its Tag), or nullptr.
  IMixerRow* RowOfControl(TObject* Sender);

  FXTextBox* FStatus = nullptr;
  std::unique_ptr<TMixer> FMixer;
  std::unique_ptr<TMainFormRow> FMaster;
  std::map<int, std::unique_ptr<TMainFormRow>> FRows;
};
