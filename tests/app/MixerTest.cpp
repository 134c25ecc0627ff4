/*
 * Drives a TMixer against the in-memory audio backend and a headless set of rows, checking how
 * sessions become rows, how slider and mute actions reach the backend, and how failures and
 * outages are reported. Each test adds sessions with AddApp, builds the table with FormCreate or
 * LoadMixers, changes the backend, then calls Tick, which stands for one firing of the mixer's
 * update timer. Row 0 is the master device and row n shows session n - 1, with levels scaled by
 * 1000000 into slider positions. The callbacks set up in SetUp send row volume changes back into
 * the mixer and record loss and restore events for the tests to count.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/HeadlessRows.h"
#include "app/Mixer.h"
#include "platform/core/Exceptions.h"
#include "platform/os/memory/MemoryAudioBackend.h"
#include "platform/os/Processes.h"

namespace {
// A process id no process has.
constexpr uint32_t NoSuchProcess = 0x3FFFFFF0;

class MixerTest : public ::testing::Test {
 protected:
  // The backend is installed before COM is initialized, and TearDown undoes both in reverse order,
  // so every wrapper the mixer creates sees this test's TMemoryAudio.
  void SetUp() override {
    SetAudioBackend(Audio);
    CoInitialize(nullptr);
    // Routing OnVolumeChange into Mixer.VolumeChange lets SetPosition on a headless row reach the
    // backend the way a user's slider move would; the slider and coupling tests depend on it.
    Rows.OnVolumeChange = [this](IMixerRow& Row) { Mixer.VolumeChange(Row); };
    // Loss messages are collected instead of shown, so tests can check that an outage is reported
    // exactly once over many ticks.
    Mixer.OnAudioLost = [this](const std::string& Message) { Lost.push_back(Message); };
    Mixer.OnAudioRestored = [this](TObject*) { ++Restored; };
  }
  void TearDown() override {
    CoUninitialize();
    SetAudioBackend(nullptr);
  }

  // Returns the backend's handle for the new session, used later with Session and RemoveSession.
  // The default process id matches no process, so the row name comes only from DisplayName or
  // falls back to the unknown label.
  int AddApp(const std::string& Name, float Volume = 1.0f, bool Mute = false, uint32_t Pid = NoSuchProcess) {
    TMemorySession s;
    s.DisplayName = Name;
    s.Volume = Volume;
    s.Mute = Mute;
    s.ProcessId = Pid;
    return Audio->AddSession(s);
  }
  // Calls the timer handler directly with a null sender; each call counts as one period for the
  // every-fourth-tick refresh.
  void Tick(int Times = 1) {
    for (int i = 0; i < Times; ++i) Mixer.UpdateDataTimer(nullptr);
  }

  std::shared_ptr<TMemoryAudio> Audio = std::make_shared<TMemoryAudio>();
  THeadlessRows Rows;
  // Members are built in declaration order, so Rows already exists when Mixer is constructed with
  // it.
  TMixer Mixer{Rows};
  std::vector<std::string> Lost;
  int Restored = 0;
};
}  // namespace

TEST_F(MixerTest, StartUpShowsOneRowPerSessionWithItsLevelAndMute) {
  Audio->Volume = 0.25f;
  Audio->Mute = true;
  AddApp("Music", 0.5f);
  AddApp("Video", 0.523456f, true);
  AddApp("Game", 0.0f);
  Mixer.FormCreate();
  ASSERT_EQ(Rows.MixerCount(), 3);
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"Music", "Video", "Game"}));
  // Master volume 0.25 times 1000000 gives 250000 on row 0; session rows start at 1, so "Video" at
  // 0.523456 is row 2 at 523456, all six digits kept.
  EXPECT_EQ(Rows.Get(0)->Position(), 250000);
  EXPECT_TRUE(Rows.Get(0)->StateEnabled());
  EXPECT_EQ(Rows.Get(1)->Position(), 500000);
  EXPECT_EQ(Rows.Get(2)->Position(), 523456);
  EXPECT_TRUE(Rows.Get(2)->StateEnabled());
  EXPECT_EQ(Rows.Get(3)->Position(), 0);
  // FormCreate leaves the refresh counter at 0, so the first refresh by count comes four ticks
  // later.
  EXPECT_EQ(Mixer.UpdateCounter(), 0);
  // Opening the mixer changes nothing: muted stays muted, a silent
  // application stays unmuted, and no level is written back.
  EXPECT_TRUE(Audio->Mute);
  EXPECT_TRUE(Audio->Session(Audio->Sessions()[1]).Mute);
  EXPECT_FALSE(Audio->Session(Audio->Sessions()[2]).Mute);
  // Counting setter calls proves nothing was written back, even a value equal to the current one.
  EXPECT_EQ(Audio->CallCount("ISimpleAudioVolume::SetMasterVolume"), 0);
  EXPECT_EQ(Audio->CallCount("IAudioEndpointVolume::SetMasterVolumeLevelScalar"), 0);
}

TEST_F(MixerTest, AMuteStateSurvivesItsRowMovingUp) {
  int first = AddApp("First", 0.9f);
  AddApp("Quiet", 0.4f, true);
  Mixer.FormCreate();
  // The first application ends: "Quiet" moves from row 2 to row 1, whose
  // slider jumps from 0.9 to 0.4. That is not a level change of "Quiet".
  Audio->RemoveSession(first);
  Tick();
  ASSERT_EQ(Rows.Names(), (std::vector<std::string>{"Quiet"}));
  EXPECT_EQ(Rows.Get(1)->Position(), 400000);
  // The mute flag is read from the backend, not just the row, so the check covers what the service
  // holds.
  EXPECT_TRUE(Audio->Session(Audio->Sessions()[0]).Mute);
  EXPECT_TRUE(Rows.Get(1)->StateEnabled());
}

TEST_F(MixerTest, NoSessionsNoRows) {
  Mixer.FormCreate();
  EXPECT_EQ(Rows.MixerCount(), 0);
  EXPECT_TRUE(Lost.empty());
}

TEST_F(MixerTest, AFailingStepOfTheSessionListKeepsThePreviousTable) {
  const char* steps[] = {"IMMDeviceEnumerator::GetDefaultAudioEndpoint", "IMMDevice::Activate",
                         "IAudioSessionManager2::GetSessionEnumerator", "IAudioSessionEnumerator::GetCount"};
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    AddApp("A");
    // The baseline table holds one manager for "A"; its raw pointers are kept for comparison
    // below.
    Mixer.LoadMixers();
    std::vector<TAppAudioManager*> before;
    // Comparing raw pointers shows that the same manager objects were kept, not rebuilt ones.
    for (const auto& m : Mixer.AppAudioManagers()) before.push_back(m.get());
    AddApp("B");
    // The second argument picks which call to that step fails, counting from 1, so only the first
    // call in this LoadMixers fails.
    Audio->FailCall(step, 1, E_FAIL);
    Mixer.LoadMixers();
    std::vector<TAppAudioManager*> after;
    for (const auto& m : Mixer.AppAudioManagers()) after.push_back(m.get());
    EXPECT_EQ(after, before);
    Mixer.LoadMixers();  // the next time it works again
    EXPECT_EQ(Mixer.AppAudioManagers().size(), before.size() + 1);
    // Removing every session resets the backend, so each round again starts with just "A" and then
    // adds "B".
    for (int h : Audio->Sessions()) Audio->RemoveSession(h);
  }
}

TEST_F(MixerTest, ASessionWithoutAControlLeavesAnEmptyEntry) {
  AddApp("A");
  TMemorySession noControl;
  noControl.HasControl2 = false;
  Audio->AddSession(noControl);
  AddApp("C");
  // The third GetSession call is C's, so C ends up like the session without a control: a null
  // entry in the table.
  Audio->FailCall("IAudioSessionEnumerator::GetSession", 3, E_FAIL);
  Mixer.FormCreate();
  const auto& table = Mixer.AppAudioManagers();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_NE(table[0], nullptr);
  EXPECT_EQ(table[1], nullptr);
  EXPECT_EQ(table[2], nullptr);
  // Their rows exist, named as unknown, and carry no level.
  ASSERT_EQ(Rows.MixerCount(), 3);
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"A", "Unknown device", "Unknown device"}));
  // Row 2 shows session 1, the one without a control, and gets the fallback glyph.
  EXPECT_EQ(Rows.Get(2)->Glyph, AppFallbackGlyph);
  EXPECT_TRUE(Lost.empty());
}

TEST_F(MixerTest, NamesComeFromTheSessionThenTheProcess) {
  const uint32_t self = GetCurrentProcessId();
  AddApp(SystemSoundsName);
  AddApp("", 1.0f, false, self);
  AddApp("", 1.0f, false, NoSuchProcess);
  AddApp("Named", 1.0f, false, self);
  Mixer.FormCreate();
  ASSERT_EQ(Rows.MixerCount(), 4);
  EXPECT_EQ(Rows.Get(1)->NameText(), "System Sounds");
  EXPECT_EQ(Rows.Get(1)->Glyph, SystemSoundsGlyph);
  // This test program has no desktop entry: its file name stands in.
  TProcessList list;
  GetProcessList(list);
  std::string ownModule;
  for (const TProcess& p : list)
    if (p.PID == self) ownModule = p.Module;
  ASSERT_FALSE(ownModule.empty());
  // With an empty DisplayName and a live process id, the row takes the module name that the
  // process list reports for that id.
  EXPECT_EQ(Rows.Get(2)->NameText(), ownModule);
  EXPECT_EQ(Rows.Get(3)->NameText(), "Unknown device");
  EXPECT_EQ(Rows.Get(3)->Glyph, AppFallbackGlyph);
  EXPECT_EQ(Rows.Get(4)->NameText(), "Named");
  // Only the exact spelling is the system-sounds session.
  Audio->Session(Audio->Sessions()[0]).DisplayName = "@%systemroot%\\System32\\AudioSrv.Dll,-202";
  Mixer.UpdateVisualList();
  EXPECT_EQ(Rows.Get(1)->NameText(), "@%systemroot%\\System32\\AudioSrv.Dll,-202");
}

TEST_F(MixerTest, ADesktopEntryNamesTheApplication) {
  const uint32_t self = GetCurrentProcessId();
  std::string exe;
  for (const TProcessEntry& p : SnapshotProcesses())
    if (p.PID == self) exe = p.FileName;
  ASSERT_FALSE(exe.empty());
  // Adding the process id to the directory name keeps parallel runs from sharing one entry file.
  auto dir = std::filesystem::temp_directory_path() / ("mixer-apps-" + std::to_string(self));
  std::filesystem::create_directories(dir / "applications");
  std::ofstream(dir / "applications" / "tester.desktop")
      << "[Desktop Entry]\nType=Application\nName=Mixer Tester\nName[de]=Mischpult\nExec=" << exe << " --run\n";
  const char* saved = std::getenv("XDG_DATA_HOME");
  std::string savedValue = saved ? saved : "";
  // Pointing XDG_DATA_HOME at the temp directory makes its applications folder the one searched;
  // the entry's Exec names this program's file, and the unlocalized Name is the one expected.
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  AddApp("", 1.0f, false, self);
  Mixer.FormCreate();
  EXPECT_EQ(Rows.Get(1)->NameText(), "Mixer Tester");
  // The variable is put back whatever the check above found, since EXPECT does not stop the test.
  if (saved)
    setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  std::filesystem::remove_all(dir);
}

TEST_F(MixerTest, MovingASliderWritesTheLevelAndCouplesMute) {
  int music = AddApp("Music", 0.5f);
  Mixer.FormCreate();
  THeadlessRow* row = Rows.Get(1);

  // 250000 out of 1000000 writes 0.25 to the session and leaves mute alone, because the level
  // stays above 0.
  row->SetPosition(250000);
  EXPECT_FLOAT_EQ(Audio->Session(music).Volume, 0.25f);
  EXPECT_FALSE(Audio->Session(music).Mute);

  row->SetPosition(0);  // down to 0: muted
  EXPECT_EQ(Audio->Session(music).Volume, 0.0f);
  EXPECT_TRUE(Audio->Session(music).Mute);
  EXPECT_TRUE(row->StateEnabled());

  row->SetPosition(100000);  // up from 0 while muted: unmuted
  EXPECT_FALSE(Audio->Session(music).Mute);
  EXPECT_FALSE(row->StateEnabled());

  // The master row does the same with the device.
  Rows.Get(0)->SetPosition(0);
  EXPECT_TRUE(Audio->Mute);
  Rows.Get(0)->SetPosition(700000);
  EXPECT_FLOAT_EQ(Audio->Volume, 0.7f);
  EXPECT_FALSE(Audio->Mute);
}

TEST_F(MixerTest, ChangesFromOutsideShowAtTheNextTickAndCoupleToo) {
  int music = AddApp("Music", 0.5f, true);
  Mixer.FormCreate();
  EXPECT_TRUE(Rows.Get(1)->StateEnabled());
  // Raised above 0 from outside while muted: the mixer unmutes it.
  Audio->Session(music).Volume = 0.8f;
  Tick();
  EXPECT_EQ(Rows.Get(1)->Position(), 800000);
  EXPECT_FALSE(Audio->Session(music).Mute);
  // Brought to 0 from outside: muted.
  Audio->Session(music).Volume = 0.0f;
  Tick();
  EXPECT_TRUE(Audio->Session(music).Mute);
  // Mute changed from outside only shows.
  Audio->Session(music).Volume = 0.4f;
  Tick();
  Audio->Session(music).Mute = true;
  Tick();
  EXPECT_TRUE(Rows.Get(1)->StateEnabled());
  EXPECT_TRUE(Audio->Session(music).Mute);
}

TEST_F(MixerTest, AMuteClickTogglesWhatTheServiceReports) {
  int music = AddApp("Music", 0.5f);
  Mixer.FormCreate();
  Mixer.MuteChange(*Rows.Get(1));
  EXPECT_TRUE(Audio->Session(music).Mute);
  EXPECT_TRUE(Rows.Get(1)->StateEnabled());
  // The button shows a stale state: the click still toggles the button's state.
  Audio->Session(music).Mute = false;
  Mixer.MuteChange(*Rows.Get(1));
  EXPECT_FALSE(Audio->Session(music).Mute);
  // Row 0 toggles the device's mute instead of a session's.
  Mixer.MuteChange(*Rows.Get(0));
  EXPECT_TRUE(Audio->Mute);
}

TEST_F(MixerTest, TheListIsRefreshedEveryFourthTickAndAtOnceWhenTheCountChanges) {
  int a = AddApp("A");
  Mixer.FormCreate();
  Audio->Session(a).DisplayName = "A2";
  // Three ticks only count up; the name change is picked up at the fourth, which resets the
  // counter to 0.
  Tick(3);
  EXPECT_EQ(Mixer.UpdateCounter(), 3);
  EXPECT_EQ(Rows.Get(1)->NameText(), "A");
  Tick();
  EXPECT_EQ(Mixer.UpdateCounter(), 0);
  EXPECT_EQ(Rows.Get(1)->NameText(), "A2");

  // The counter reads 1 here, so the refresh after "B" appears comes from the change in count, not
  // from the fourth tick.
  Tick();
  AddApp("B");
  Tick();  // a new session: the row appears now, and the count restarts
  EXPECT_EQ(Rows.MixerCount(), 2);
  EXPECT_EQ(Mixer.UpdateCounter(), 0);
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"A2", "B"}));

  // A session that goes removes the last row; the others are renamed so that row n shows session n - 1.
  Audio->RemoveSession(a);
  Tick();
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"B"}));
  // Rows.Deleted counts rows removed from the view: one for the one session that went.
  EXPECT_EQ(Rows.Deleted, 1);
}

TEST_F(MixerTest, NoUpdateWhileTheWindowIsHidden) {
  int a = AddApp("A", 0.5f);
  Mixer.FormCreate();
  Rows.Showing = false;
  Audio->Session(a).Volume = 0.9f;
  // While hidden, ticks neither reload levels nor advance the counter, so 0.9 appears only on the
  // first visible tick.
  Tick(5);
  EXPECT_EQ(Rows.Get(1)->Position(), 500000);
  EXPECT_EQ(Mixer.UpdateCounter(), 0);
  Rows.Showing = true;
  Tick();
  EXPECT_EQ(Rows.Get(1)->Position(), 900000);
}

// The cases fix the rounding of percent to one decimal: 523456 is 52.3456 percent, shown as
// "52.3"; 4999 gives "0.5"; 999999 gives "100" with no ".0"; 500, that is 0.05 percent, gives "0";
// and the halfway values 12500 and 13500 give "1.2" and "1.4".
TEST_F(MixerTest, HintTextIsThePercentWithOneDecimal) {
  struct Case {
    int64_t position;
    const char* hint;
  } cases[] = {{0, "0"},          {4999, "0.5"},   {12500, "1.2"},       {13500, "1.4"},
               {523456, "52.3"},  {999999, "100"}, {1000000, "100"},     {500, "0"}};
  for (const Case& c : cases) EXPECT_EQ(TMixer::ShortIntValue(c.position), c.hint) << c.position;
}

TEST_F(MixerTest, ALostAudioServiceIsReportedOnceAndTheRowsComeBack) {
  int a = AddApp("A", 0.5f);
  Mixer.FormCreate();
  // The service goes away: the device and every session with it.
  Audio->HasDevice = false;
  Audio->RemoveSession(a);
  // Six ticks with the service gone still yield one message, so the loss is latched rather than
  // reported on each tick.
  Tick(6);
  ASSERT_EQ(Lost.size(), 1u);
  EXPECT_NE(Lost[0].find("System Error.  Code: "), std::string::npos);
  EXPECT_TRUE(Mixer.AudioLost());
  // It comes back with a session of its own.
  Audio->HasDevice = true;
  AddApp("Back", 0.3f);
  // One tick after the device is back restores the mixer and rebuilds the rows from the sessions
  // present then.
  Tick();
  EXPECT_EQ(Restored, 1);
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"Back"}));
  EXPECT_EQ(Rows.Get(1)->Position(), 300000);
  EXPECT_EQ(Lost.size(), 1u);
}

TEST_F(MixerTest, WithoutAnyDeviceAtStartTheLossIsReportedOnceAndTheDeviceIsFoundLater) {
  Audio->HasDevice = false;
  // FormCreate with no device at all must not throw; the loss is reported on a later tick.
  Mixer.FormCreate();
  Tick(3);
  EXPECT_EQ(Lost.size(), 1u);
  Audio->HasDevice = true;
  Audio->Volume = 0.6f;
  Tick();
  EXPECT_EQ(Restored, 1);
  EXPECT_EQ(Rows.Get(0)->Position(), 600000);
}

TEST_F(MixerTest, ASessionEndingMidUpdateIsNotAnOutage) {
  AddApp("A");
  int b = AddApp("B");
  Mixer.FormCreate();
  // B's stream ends between the session list and the level reload.
  Audio->FailCall("ISimpleAudioVolume::GetMasterVolume", 2, AUDCLNT_E_DEVICE_INVALIDATED);
  Tick();
  Audio->RemoveSession(b);
  EXPECT_TRUE(Lost.empty());
  Tick();
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"A"}));
}

// A session that gives no volume control fails at every tick until it is
// mended; the rows below it keep following their streams meanwhile.
TEST_F(MixerTest, ARowThatFailsDoesNotStopTheRowsBelow) {
  int a = AddApp("A", 0.5f);
  int b = AddApp("B", 0.5f);
  // Only the first GetDisplayName call fails, so A's row takes the default label and B's is read
  // normally.
  Audio->FailCall("IAudioSessionControl::GetDisplayName", 1, E_FAIL);
  Mixer.FormCreate();
  // A's name could not be read; B is named and both levels are loaded.
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"Application name", "B"}));
  EXPECT_EQ(Rows.Get(1)->Position(), 500000);
  EXPECT_EQ(Rows.Get(2)->Position(), 500000);

  // From here on every tick fails for A's row, while B's level and mute changes must still show.
  Audio->Session(a).HasSimpleVolume = false;
  Audio->Session(b).Volume = 0.3f;
  Tick();
  EXPECT_EQ(Rows.Get(1)->Position(), 500000) << "the failing row keeps what it showed";
  EXPECT_EQ(Rows.Get(2)->Position(), 300000);
  Audio->Session(b).Mute = true;
  Tick();
  EXPECT_TRUE(Rows.Get(2)->StateEnabled());
  Audio->Session(b).Volume = 0.6f;
  Tick();
  EXPECT_EQ(Rows.Get(2)->Position(), 600000);
  EXPECT_TRUE(Lost.empty());
}

namespace {
// Codes are written as unsigned decimals, the form the status line prints them in.
const std::string DeviceInvalidatedCode = std::to_string(static_cast<uint32_t>(AUDCLNT_E_DEVICE_INVALIDATED));
const std::string FailCode = std::to_string(static_cast<uint32_t>(E_FAIL));

// One tick of a failure script: what changes before it, and the code the
// status line shows after it (empty: no status).
struct TFailureTick {
  std::function<void(TMemoryAudio&, int FirstSession)> Before;
  std::string StatusCode;
};
// Shown counts status messages put up over the whole script, Cleared how often the status line was
// emptied, and Lost the loss reports.
struct TFailureCase {
  const char* Name;
  std::vector<TFailureTick> Ticks;
  size_t Shown;  // messages shown in all
  int Cleared;
  size_t Lost;
};

void Nothing(TMemoryAudio&, int) {}
// Takes the simple volume control away from the session, so its row fails on every tick until Mend
// gives it back.
void Break(TMemoryAudio& Audio, int Session) { Audio.Session(Session).HasSimpleVolume = false; }
void Mend(TMemoryAudio& Audio, int Session) { Audio.Session(Session).HasSimpleVolume = true; }
// Only the first GetMute call after this fails, which lasts a single tick.
void FailOnce(TMemoryAudio& Audio, int) { Audio.FailCall("ISimpleAudioVolume::GetMute", 1, E_FAIL); }
void ServiceGone(TMemoryAudio& Audio, int) { Audio.HasDevice = false; }

// Traces: a failure that lasts one tick stays hidden; Break shows nothing on tick 1 and its code
// from tick 2, and mending clears it, so it is shown once and cleared once. A different failure
// while one is shown replaces it at once (two shown), and an outage empties the status line and
// reports the loss instead.
const TFailureCase FailureCases[] = {
    {"AFailureOfOneTickIsNotShown", {{FailOnce, ""}, {Nothing, ""}}, 0, 0, 0},
    {"ALastingFailureIsShownOnceAndClearedWhenItGoes",
     {{Break, ""}, {Nothing, DeviceInvalidatedCode}, {Nothing, DeviceInvalidatedCode},
      {Nothing, DeviceInvalidatedCode}, {Mend, ""}, {Nothing, ""}},
     1, 1, 0},
    {"AnotherMessageReplacesIt",
     {{Break, ""},
      {Nothing, DeviceInvalidatedCode},
      {[](TMemoryAudio& A, int S) { Mend(A, S), FailOnce(A, S); }, FailCode},
      {Nothing, ""}},
     2, 1, 0},
    {"AnOutageReplacesItWithTheLossReport",
     {{Break, ""}, {Nothing, DeviceInvalidatedCode}, {ServiceGone, ""}, {Nothing, ""}},
     1, 1, 1},
};

class MixerFailureTest : public MixerTest, public ::testing::WithParamInterface<TFailureCase> {};
// The case's Name becomes the test name, so each script is reported as its own test.
INSTANTIATE_TEST_SUITE_P(Scripts, MixerFailureTest, ::testing::ValuesIn(FailureCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });
}  // namespace

TEST_P(MixerFailureTest, AFailureWhileTheServiceAnswersIsShownInTheStatusLine) {
  const TFailureCase& c = GetParam();
  const int first = AddApp("A", 0.5f);
  AddApp("B", 0.5f);
  Mixer.FormCreate();
  for (size_t i = 0; i < c.Ticks.size(); ++i) {
    SCOPED_TRACE("tick " + std::to_string(i + 1));
    // Before receives the handle of "A", the first session, which is the one broken or mended.
    c.Ticks[i].Before(*Audio, first);
    Tick();
    if (c.Ticks[i].StatusCode.empty())
      EXPECT_EQ(Rows.Status, "");
    else
      EXPECT_NE(Rows.Status.find("Code: " + c.Ticks[i].StatusCode + "."), std::string::npos) << Rows.Status;
  }
  EXPECT_EQ(Rows.StatusShown.size(), c.Shown);
  EXPECT_EQ(Rows.StatusCleared, c.Cleared);
  EXPECT_EQ(Lost.size(), c.Lost);
}

TEST_F(MixerTest, NoProcessScanWhileTheServiceIsAway) {
  AddApp("A");
  Mixer.FormCreate();
  Audio->HasDevice = false;
  Tick();
  ASSERT_TRUE(Mixer.AudioLost());
  // ProcessSnapshotsTaken counts process scans; it must not move during the eight ticks while the
  // service is away.
  const uint64_t before = ProcessSnapshotsTaken();
  Tick(8);
  EXPECT_EQ(ProcessSnapshotsTaken(), before);
  // Back: one complete update, with its snapshot, names the rows anew.
  Audio->HasDevice = true;
  Tick();
  EXPECT_FALSE(Mixer.AudioLost());
  // Coming back takes exactly one snapshot, the one used by the complete update that renames the
  // rows.
  EXPECT_EQ(ProcessSnapshotsTaken(), before + 1);
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"A"}));
}

// Whoever holds the master wrapper keeps a working object when the default
// output changes or goes away and comes back.
TEST_F(MixerTest, TheMasterWrapperIsKeptForTheWholeRun) {
  Audio->Volume = 0.4f;
  Mixer.FormCreate();
  // The wrapper's address is kept so that later ticks can show it is the same object after each
  // device change.
  TSystemAudioManager* master = Mixer.SystemAudioManager();
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(Rows.Get(0)->Position(), 400000);

  Audio->DeviceId = "headphones";
  Audio->Volume = 0.7f;
  Audio->Mute = true;
  Tick();
  EXPECT_EQ(Mixer.SystemAudioManager(), master);
  EXPECT_EQ(master->DeviceId(), "headphones");
  EXPECT_EQ(Rows.Get(0)->Position(), 700000);
  EXPECT_TRUE(Audio->Mute) << "showing the new output changed nothing on it";
  // A write through the kept wrapper reaches the new default output.
  master->SetVolume(0.2f);
  EXPECT_FLOAT_EQ(Audio->Volume, 0.2f);

  Audio->HasDevice = false;
  Tick();
  EXPECT_EQ(Mixer.SystemAudioManager(), master);
  Audio->HasDevice = true;
  Audio->DeviceId = "speakers";
  Tick();
  EXPECT_EQ(Mixer.SystemAudioManager(), master);
  EXPECT_EQ(master->DeviceId(), "speakers");
  // The level set through the wrapper is still read back after it rebinds to "speakers".
  EXPECT_FLOAT_EQ(master->Volume(), 0.2f);
  EXPECT_EQ(Lost.size(), 1u);
  EXPECT_EQ(Restored, 1);
}
