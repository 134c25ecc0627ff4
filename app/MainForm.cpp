#include "app/MainForm.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/MainFormLayout.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Timer.h"
#include "platform/os/Com.h"
#include "platform/os/Processes.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"
#include "platform/os/Sound.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Margins.h"
#include "platform/ui/SystemMenu.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ControlClasses.h"
#include "toolkit/controls/IconView.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/ScrollBox.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/TextBox.h"
#include "toolkit/framework/GraphicControl.h"
#include "toolkit/framework/WindowsControl.h"

namespace {
// Where the program keeps its settings, under the user's hive.
constexpr const char* SettingsKey = "Software\\Volume Mixer";
// The width a row's controls are placed for: that of the output section's
// row (FXPanel5) in the stored layout, whose controls stand where a row's do.
constexpr int RowDesignWidth = 344;

template <class T>
T* Named(TComponent* Owner, const std::string& Name) {
  return dynamic_cast<T*>(Owner->FindComponent(Name));
}
}  // namespace

const TClassInfo& TForm1::StaticClass() {
  static const TClassInfo info = TClassBuilder<TForm1>("TForm1")
                                     .Method("FormCreate", &TForm1::FormCreate)
                                     .Method("UpdateDataTimer", &TForm1::UpdateDataTimer)
                                     .Method("VolumeChange", &TForm1::VolumeChange)
                                     .Method("MuteChange", &TForm1::MuteChange)
                                     .Method("ShortIntValue", &TForm1::ShortIntValue)
                                     .Method("FXSlider1MouseUp", &TForm1::FXSlider1MouseUp)
                                     .Build();
  return info;
}

TForm1::TForm1(TComponent* AOwner) : FXForm(AOwner, MainFormLayout()) {
  // The stored layout names the toolkit's classes; it is read once the
  // most derived constructor has run (AfterConstruction).
  RegisterControlClasses();
  FMixer = std::make_unique<TMixer>(*this);
  // A lost audio service is told once, in the status line, and the line
  // goes when the service answers again; the window stays open meanwhile.
  FMixer->OnAudioLost = [this](const std::string& Message) { ShowStatus("No audio service: " + Message); };
  FMixer->OnAudioRestored = [this](TObject*) { ClearStatus(); };
}

TForm1::~TForm1() {
  // The rows point at controls that the form frees after this body.
  FRows.clear();
  FMaster.reset();
  FMixer.reset();
}

// ---- Creation --------------------------------------------------------------------------

void TForm1::FormCreate(TObject*) {
  FXPanel1 = Named<FXPanel>(this, "FXPanel1");
  FXPanel2 = Named<FXPanel>(this, "FXPanel2");
  FXPanel3 = Named<FXPanel>(this, "FXPanel3");
  FXPanel5 = Named<FXPanel>(this, "FXPanel5");
  FXPanel6 = Named<FXPanel>(this, "FXPanel6");
  FXTextBox1 = Named<FXTextBox>(this, "FXTextBox1");
  FXTextBox2 = Named<FXTextBox>(this, "FXTextBox2");
  FXTextBox3 = Named<FXTextBox>(this, "FXTextBox3");
  FXIconView1 = Named<FXIconView>(this, "FXIconView1");
  FXSlider1 = Named<FXSlider>(this, "FXSlider1");
  FXButton1 = Named<FXButton>(this, "FXButton1");
  FXScrollBox1 = Named<FXScrollBox>(this, "FXScrollBox1");
  UpdateData = Named<TTimer>(this, "UpdateData");
  FMaster = std::make_unique<TMainFormRow>(0, FXSlider1, FXButton1, FXIconView1, nullptr);
  // The status line sits under the list, shown only while there is
  // something to tell.
  FStatus = new FXTextBox(this);
  FStatus->SetName("StatusText");
  FStatus->SetAutoSize(false);
  FStatus->SetWordWrap(true);
  FStatus->SetHeight(40);
  FStatus->SetAlign(TAlign::alBottom);
  FStatus->SetVisible(false);
  FStatus->SetParent(FXPanel3);
  FStatus->UpdateTheme(false);

  AddSystemMenuItems();
  AttachRowMenu(FXPanel5, 0, {FXSlider1, FXButton1, FXIconView1, FXTextBox3});
  TGuard guard(this);
  FMixer->FormCreate();
}

void TForm1::AttachRowMenu(TComponent* Owner, int Index, std::initializer_list<TControl*> Controls) {
  // Not part of the window as first laid out: a right click on a row offers
  // to mute every other application or to put the row back to full level.
  // With more than one output device the menu may one day list them.
  auto* menu = new FXPopupMenu(Owner);
  menu->SetName("RowMenu_" + std::to_string(Index));
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"Mute other applications", [this, Index] { FMixer->MuteOtherApplications(Index); }},
      {"Reset to 100 %", [this, Index] { FMixer->ResetToFullLevel(Index); }},
  };
  for (const auto& [text, command] : commands) {
    auto* item = new FXPopupItem(menu);
    item->SetText(text);
    item->OnClick = [command](TObject*) { command(); };
    menu->Items()->Add(item);
  }
  for (TControl* control : Controls) {
    if (auto* windowed = dynamic_cast<FXWindowsControl*>(control)) windowed->SetPopupMenu(menu);
    if (auto* graphic = dynamic_cast<FXGraphicControl*>(control)) graphic->SetPopupMenu(menu);
  }
}

void TForm1::AddSystemMenuItems() {
  TSystemMenu* menu = SystemMenu();
  if (!menu) return;
  menu->InsertItem(6, {}, CommandClassicMixer, "Open Classic Sound Mixer");
  menu->InsertItem(7, {}, CommandWebSite, "Visit Tavrik Software");
  menu->InsertItem(8, {TMenuItemFlag::mfSeparator}, CommandClassicMixer, "");
}

// ---- Handlers --------------------------------------------------------------------------

void TForm1::UpdateDataTimer(TObject* Sender) { FMixer->UpdateDataTimer(Sender); }

void TForm1::VolumeChange(TObject* Sender) {
  if (IMixerRow* row = RowOfControl(Sender)) FMixer->VolumeChange(*row);
}

void TForm1::MuteChange(TObject* Sender) {
  if (IMixerRow* row = RowOfControl(Sender)) FMixer->MuteChange(*row);
}

void TForm1::ShortIntValue(FXSlider* Sender, std::string& Hint) { Hint = TMixer::ShortIntValue(Sender->Position()); }

void TForm1::FXSlider1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  // Every release over the master slider, moved or not, plays the warning
  // sound, at the level the user just chose.
  PlaySound("SYSTEMEXCLAMATION", SndAsync | SndSystem);
}

void TForm1::WMSysCommand(unsigned Command) {
  TGuard guard(this);
  FXForm::WMSysCommand(Command);
  if (guard.Gone()) return;
  if (Command == CommandClassicMixer) {
    // Started directly, never through a command interpreter.
    if (!ShellRun(ClassicMixer, {}, true)) {
      const uint32_t error = GetLastError();
      ShowMessage(error == ENOENT ? std::string("The classic sound mixer (") + ClassicMixer +
                                        ") is not installed."
                                  : std::string("The classic sound mixer could not be started: ") +
                                        SysErrorMessage(error));
    }
  } else if (Command == CommandWebSite) {
    const std::string address = WebSiteAddress();
    // Decision of this program: with no address to open, the opener is not
    // started on nothing (it would show an error of its own, or nothing);
    // the user is told what is missing.
    if (address.empty())
      ShowMessage(
          "There is no web address to open: no WebSite is set in the settings, and the program's "
          "documentation (README.md) is not installed beside it.");
    else if (!OpenURL(address))
      ShowMessage("The address " + address + " could not be opened.");
  }
}

std::string TForm1::WebSiteAddress() {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (registry.OpenKeyReadOnly(SettingsKey) && registry.ValueExists("WebSite")) {
    const std::string value = registry.ReadString("WebSite");
    // Only a web or file address: the setting is handed to the desktop's
    // opener, which would also start a program named by a plain path.
    for (const char* scheme : {"https://", "http://", "file://"})
      if (value.rfind(scheme, 0) == 0) return value;
  }
  return DocumentationAddress();
}

std::string TForm1::FProgramDirectory;

std::string TForm1::DocumentationAddress() {
  const std::string folder = FProgramDirectory.empty() ? CurrentProgramDirectory() : FProgramDirectory;
  if (folder.empty()) return {};
  // Where the installation put it from the program's own folder, wherever
  // that was installed; else the source's, for a program run from its
  // build folder. Never a path from the settings or the environment.
  for (const char* relative : {MIXER_DOC_FROM_BINDIR, MIXER_DOC_FROM_BUILD}) {
    const std::filesystem::path file = (std::filesystem::path(folder) / relative).lexically_normal();
    if (FileExists(file.string())) return "file://" + file.string();
  }
  return {};
}

// ---- Rows ------------------------------------------------------------------------------

int TForm1::MixerCount() const {
  int count = 0;
  if (!FXScrollBox1) return 0;
  for (int i = 0; i < FXScrollBox1->ControlCount(); ++i)
    if (auto* panel = dynamic_cast<FXPanel*>(FXScrollBox1->Controls(i)); panel && panel->Tag() > 0) ++count;
  return count;
}

FXPanel* TForm1::RowPanel(int Index) const {
  if (!FXScrollBox1 || Index <= 0) return nullptr;
  for (int i = 0; i < FXScrollBox1->ControlCount(); ++i)
    if (auto* panel = dynamic_cast<FXPanel*>(FXScrollBox1->Controls(i)); panel && panel->Tag() == Index) return panel;
  return nullptr;
}

void TForm1::AddMixerRow() {
  const int n = MixerCount() + 1;
  const std::string suffix = std::to_string(n);

  // Decision of this program: the row's controls are placed on the panel
  // at the width they are laid out for, and the panel joins the list after
  // them. The anchored slider and name then keep the same distance to the
  // row's right edge in every row, whatever width the list gives the row
  // now: placed on a row made while the list shows its bar (a row 12
  // pixels narrower), the same bounds would end 12 pixels further right
  // than in the rows above it, for good.
  auto* panel = new FXPanel(FXScrollBox1);
  panel->SetTag(n);
  panel->SetBackgroundColor(FXBackgroundColor::Content);
  panel->SetBounds(0, 0, RowDesignWidth, 83);

  // Each control takes its settings before its place on the panel: a
  // buffered control renders itself at every change once it is on a
  // shown form, and a row's controls would otherwise render a dozen times.
  auto* mute = new FXButton(panel);
  mute->SetName("VolumeMute_" + suffix);
  mute->SetTag(n);
  mute->SetBounds(10, 42, 40, 40);
  mute->SetButtonKind(FXButtonKind::Flat);
  mute->SetText("");
  mute->SetImageScale(1.15);
  mute->Image()->Assign(FXButton1->Image());
  mute->StateImage()->Assign(FXButton1->StateImage());
  mute->SetStateDuration(FXButton1->StateDuration());
  mute->SetParent(panel);
  mute->UpdateTheme(false);
  mute->OnClick = [this](TObject* Sender) { MuteChange(Sender); };

  auto* slider = new FXSlider(panel);
  slider->SetName("VolumeSlider_" + suffix);
  slider->SetTag(n);
  slider->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight});
  slider->SetBounds(56, 42, 275, 40);
  slider->SetMax(VolumeScale);
  slider->SetSmallChange(20000);
  slider->SetParent(panel);
  slider->UpdateTheme(false);
  slider->OnChange = [this](TObject* Sender) { VolumeChange(Sender); };
  slider->OnHint = [this](FXSlider* Sender, std::string& Hint) { ShortIntValue(Sender, Hint); };

  auto* icon = new FXIconView(panel);
  icon->SetName("VolumeIcon_" + suffix);
  icon->SetTag(n);
  icon->SetBounds(10, 6, 40, 30);
  icon->Image()->Assign(FXIconView1->Image());
  icon->SetParent(panel);
  icon->UpdateTheme(false);

  auto* name = new FXTextBox(panel);
  name->SetName("VolumeName_" + suffix);
  name->SetTag(n);
  name->SetText("Application name");
  name->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight});
  name->SetBounds(56, 6, 291, 30);
  name->SetParent(panel);
  name->UpdateTheme(false);

  panel->SetAlign(TAlign::alTop);
  // Below every row already there.
  panel->SetTop(99999);
  panel->SetAlignWithMargins(true);
  panel->Margins()->SetMargins(10, 20, 10, 0);
  panel->SetParent(FXScrollBox1);

  AttachRowMenu(panel, n, {mute, slider, icon, name});
}

void TForm1::DeleteMixerRow() {
  const int count = MixerCount();
  FXPanel* panel = RowPanel(count);
  if (!panel) return;
  FRows.erase(count);
  panel->SetParent(nullptr);
  delete panel;
}

TMainFormRow* TForm1::RowOf(FXPanel* Panel) {
  const int n = Panel->Tag();
  auto& row = FRows[n];
  if (!row) {
    const std::string suffix = std::to_string(n);
    row = std::make_unique<TMainFormRow>(n, Named<FXSlider>(Panel, "VolumeSlider_" + suffix),
                                         Named<FXButton>(Panel, "VolumeMute_" + suffix),
                                         Named<FXIconView>(Panel, "VolumeIcon_" + suffix),
                                         Named<FXTextBox>(Panel, "VolumeName_" + suffix));
  }
  return row.get();
}

IMixerRow* TForm1::Row(int Index) {
  if (Index == 0) return FMaster.get();
  FXPanel* panel = RowPanel(Index);
  return panel ? RowOf(panel) : nullptr;
}

IMixerRow* TForm1::RowOfControl(TObject* Sender) {
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control) return nullptr;
  if (control == FXSlider1 || control == FXButton1) return FMaster.get();
  return Row(control->Tag());
}

void TForm1::ShowStatus(const std::string& Message) {
  if (!FStatus) return;
  FStatus->SetText(Message);
  FStatus->SetVisible(true);
}

void TForm1::ClearStatus() {
  if (FStatus) FStatus->SetVisible(false);
}

bool TForm1::IsShowing() const { return Visible() && WindowState() != TWindowState::wsMinimized; }
