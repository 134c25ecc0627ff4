/*
 * Tests an in-memory audio backend that answers the device, endpoint-volume and session interfaces
 * once it is installed as the process backend. The fixture installs a shared TMemoryAudio and
 * initialises COM for each test. Its helpers walk from CoCreateInstance to the default render
 * endpoint, then through Activate to the session manager, its session enumerator and one session
 * control, with QueryInterface reaching the side interfaces. Tests seed sessions and flags on the
 * backend, act through the interfaces, then check both the returned HRESULTs and the backend's own
 * fields. Snapshots, device loss, failures injected by method name and call number, reference
 * counts that keep the backend alive, and COM initialisation nesting are covered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/AudioBackend.h"
#include "platform/os/Com.h"
#include "platform/os/memory/MemoryAudioBackend.h"

namespace {

// Takes a text out of task memory, as every caller of the services must.
std::string TakeText(char* Text) {
  // A null text becomes an empty string; the copy is made before the buffer is freed, so the
  // returned string owns its characters.
  std::string s = Text ? Text : "";
  CoTaskMemFree(Text);
  return s;
}

// An in-memory backend selected for the test, on an initialised thread.
class MemoryAudioTest : public ::testing::Test {
 protected:
  // The backend is installed before COM is initialised, and TearDown undoes the two in reverse
  // order; a failed initialisation aborts the test through ASSERT.
  void SetUp() override {
    Audio = std::make_shared<TMemoryAudio>();
    SetAudioBackend(Audio);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    SetAudioBackend(nullptr);
  }

  // Goes through CoCreateInstance rather than the backend directly, so every helper below also
  // exercises the class lookup against the backend installed in SetUp.
  TComPtr<IMMDeviceEnumerator> Enumerator() {
    TComPtr<IMMDeviceEnumerator> e;
    EXPECT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, IID_IMMDeviceEnumerator,
                               e.PutVoid()),
              S_OK);
    return e;
  }
  // Each call builds a fresh enumerator and asks it for the default render endpoint in the
  // multimedia role.
  TComPtr<IMMDevice> Device() {
    TComPtr<IMMDevice> d;
    EXPECT_EQ(Enumerator()->GetDefaultAudioEndpoint(eRender, eMultimedia, d.Put()), S_OK);
    return d;
  }
  TComPtr<IAudioEndpointVolume> EndpointVolume() {
    TComPtr<IAudioEndpointVolume> v;
    EXPECT_EQ(Device()->Activate(IID_IAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr, v.PutVoid()), S_OK);
    return v;
  }
  // The manager is dropped on return; only the enumerator it produced is kept and handed back.
  TComPtr<IAudioSessionEnumerator> SessionEnumerator() {
    TComPtr<IAudioSessionManager2> manager;
    EXPECT_EQ(Device()->Activate(IID_IAudioSessionManager2, CLSCTX_INPROC_SERVER, nullptr, manager.PutVoid()), S_OK);
    TComPtr<IAudioSessionEnumerator> sessions;
    EXPECT_EQ(manager->GetSessionEnumerator(sessions.Put()), S_OK);
    return sessions;
  }
  TComPtr<IAudioSessionControl> SessionAt(IAudioSessionEnumerator* Sessions, int Index) {
    TComPtr<IAudioSessionControl> control;
    EXPECT_EQ(Sessions->GetSession(Index, control.Put()), S_OK);
    return control;
  }
  // Expected lets a test assert a failure code, in which case the returned pointer is empty; a
  // mismatch prints the interface GUID.
  template <class I>
  TComPtr<I> Query(IUnknown* Object, const TGUID& Iid, HRESULT Expected = S_OK) {
    TComPtr<I> result;
    EXPECT_EQ(Object->QueryInterface(Iid, result.PutVoid()), Expected) << Iid.ToString();
    return result;
  }

  // The fixture's own reference, through which tests seed sessions and read back the state that
  // interface calls wrote.
  std::shared_ptr<TMemoryAudio> Audio;
};

TEST_F(MemoryAudioTest, SessionsAreListedInOrderWithTheirProperties) {
  Audio->AddSession({.DisplayName = "Music", .ProcessId = 101, .Volume = 0.25f});
  Audio->AddSession({.IconPath = "/icons/bell.png", .SystemSounds = true});
  Audio->AddSession({.DisplayName = "Call", .Identifier = "call-id", .ProcessId = 303, .Mute = true});

  TComPtr<IAudioSessionEnumerator> sessions = SessionEnumerator();
  int count = 0;
  ASSERT_EQ(sessions->GetCount(&count), S_OK);
  ASSERT_EQ(count, 3);

  struct TExpected {
    std::string Name, Icon;
    uint32_t Pid;
    HRESULT SystemSounds;
    float Volume;
    BOOL Mute;
  };
  // Fields left out of AddSession show their defaults here: volume 1.0, unmuted, process id 0,
  // empty name and icon; IsSystemSoundsSession gives S_OK only for the session flagged
  // SystemSounds and S_FALSE for the others.
  const TExpected expected[] = {
      {"Music", "", 101, S_FALSE, 0.25f, 0},
      {"", "/icons/bell.png", 0, S_OK, 1.0f, 0},
      {"Call", "", 303, S_FALSE, 1.0f, 1},
  };
  std::vector<std::string> ids, instances;
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("session " + std::to_string(i));
    TComPtr<IAudioSessionControl> control = SessionAt(sessions.Get(), i);
    char* text = nullptr;
    ASSERT_EQ(control->GetDisplayName(&text), S_OK);
    EXPECT_EQ(TakeText(text), expected[i].Name);
    ASSERT_EQ(control->GetIconPath(&text), S_OK);
    EXPECT_EQ(TakeText(text), expected[i].Icon);
    // Starting from Expired proves that GetState really wrote the Active value.
    AudioSessionState state = AudioSessionStateExpired;
    EXPECT_EQ(control->GetState(&state), S_OK);
    EXPECT_EQ(state, AudioSessionStateActive);

    auto control2 = Query<IAudioSessionControl2>(control.Get(), IID_IAudioSessionControl2);
    ASSERT_TRUE(control2);
    uint32_t pid = 0;
    EXPECT_EQ(control2->GetProcessId(&pid), S_OK);
    EXPECT_EQ(pid, expected[i].Pid);
    EXPECT_EQ(control2->IsSystemSoundsSession(), expected[i].SystemSounds);
    ASSERT_EQ(control2->GetSessionIdentifier(&text), S_OK);
    ids.push_back(TakeText(text));
    ASSERT_EQ(control2->GetSessionInstanceIdentifier(&text), S_OK);
    instances.push_back(TakeText(text));

    auto volume = Query<ISimpleAudioVolume>(control.Get(), IID_ISimpleAudioVolume);
    ASSERT_TRUE(volume);
    // The -1 starting values prove that both getters wrote their outputs.
    float level = -1;
    BOOL mute = -1;
    EXPECT_EQ(volume->GetMasterVolume(&level), S_OK);
    EXPECT_EQ(level, expected[i].Volume);
    EXPECT_EQ(volume->GetMute(&mute), S_OK);
    EXPECT_EQ(mute, expected[i].Mute);
  }
  // Identifiers are filled in when the test gives none, and never repeat.
  EXPECT_EQ(ids[2], "call-id");
  // Each identifier is compared with every earlier one, so any repeat among the three sessions is
  // caught.
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_FALSE(ids[i].empty());
    EXPECT_FALSE(instances[i].empty());
    for (size_t j = 0; j < i; ++j) {
      EXPECT_NE(ids[i], ids[j]);
      EXPECT_NE(instances[i], instances[j]);
    }
  }
}

TEST_F(MemoryAudioTest, SessionWritesReachTheBackendAndBadLevelsAreRefused) {
  // The handle returned by AddSession is what Session uses to read the backend's copy after the
  // interface writes.
  const int handle = Audio->AddSession({.DisplayName = "Old"});
  TComPtr<IAudioSessionControl> control = SessionAt(SessionEnumerator().Get(), 0);
  auto volume = Query<ISimpleAudioVolume>(control.Get(), IID_ISimpleAudioVolume);

  EXPECT_EQ(control->SetDisplayName("New", nullptr), S_OK);
  EXPECT_EQ(control->SetIconPath("/x.png", nullptr), S_OK);
  EXPECT_EQ(volume->SetMasterVolume(0.75f, nullptr), S_OK);
  EXPECT_EQ(volume->SetMute(1, nullptr), S_OK);
  EXPECT_EQ(Audio->Session(handle).DisplayName, "New");
  EXPECT_EQ(Audio->Session(handle).IconPath, "/x.png");
  EXPECT_EQ(Audio->Session(handle).Volume, 0.75f);
  EXPECT_TRUE(Audio->Session(handle).Mute);

  // Only levels from 0 to 1 are taken; NaN fails every comparison, so it is listed on its own to
  // show it is refused too, and the error code is mirrored into the last-error value.
  for (float bad : {-0.01f, 1.01f, std::numeric_limits<float>::quiet_NaN()}) {
    SetLastError(0);
    EXPECT_EQ(volume->SetMasterVolume(bad, nullptr), E_INVALIDARG) << bad;
    EXPECT_EQ(GetLastError(), static_cast<uint32_t>(E_INVALIDARG));
  }
  // The refused writes left the last accepted level, 0.75, in place.
  EXPECT_EQ(Audio->Session(handle).Volume, 0.75f);
  EXPECT_EQ(control->SetDisplayName(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(volume->GetMasterVolume(nullptr), E_POINTER);
}

TEST_F(MemoryAudioTest, SessionInterfacesFollowTheSessionsFlags) {
  struct TCase {
    const char* Label;
    bool Control2, SimpleVolume;
  } cases[] = {
      {"both", true, true},
      {"control only", false, true},
      {"volume missing", true, false},
      {"neither", false, false},
  };
  // The two flags on each session decide which interfaces its control object answers for.
  for (const TCase& c : cases) Audio->AddSession({.DisplayName = c.Label, .HasControl2 = c.Control2, .HasSimpleVolume = c.SimpleVolume});
  TComPtr<IAudioSessionEnumerator> sessions = SessionEnumerator();
  // Four is the number of cases, and the sessions come back in the order they were added.
  for (int i = 0; i < 4; ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.Label);
    TComPtr<IAudioSessionControl> control = SessionAt(sessions.Get(), i);
    auto control2 = Query<IAudioSessionControl2>(control.Get(), IID_IAudioSessionControl2,
                                                 c.Control2 ? S_OK : E_NOINTERFACE);
    EXPECT_EQ(bool(control2), c.Control2);
    auto volume = Query<ISimpleAudioVolume>(control.Get(), IID_ISimpleAudioVolume,
                                            c.SimpleVolume ? S_OK : E_NOINTERFACE);
    EXPECT_EQ(bool(volume), c.SimpleVolume);
    // Whatever interface it is asked through, the object has one identity.
    auto unknown = Query<IUnknown>(control.Get(), IID_IUnknown);
    if (volume) {
      EXPECT_EQ(Query<IUnknown>(volume.Get(), IID_IUnknown).Get(), unknown.Get());
    }
    if (control2) {
      EXPECT_EQ(Query<IUnknown>(control2.Get(), IID_IUnknown).Get(), unknown.Get());
    }
    // An endpoint interface is refused on a session whatever its flags.
    Query<IAudioEndpointVolume>(control.Get(), IID_IAudioEndpointVolume, E_NOINTERFACE);
  }
}

TEST_F(MemoryAudioTest, EnumeratorIsASnapshotAndRemovedSessionsAreInvalidated) {
  const int first = Audio->AddSession({.DisplayName = "First"});
  TMemorySession& firstSession = Audio->Session(first);
  Audio->AddSession({.DisplayName = "Second"});
  TComPtr<IAudioSessionEnumerator> before = SessionEnumerator();

  // Many more sessions: the reference taken above must survive the growth.
  for (int i = 0; i < 50; ++i) Audio->AddSession({});
  // Renamed through the reference after the snapshot was taken: the snapshot keeps its two
  // members, yet the name read through it below is the new one.
  firstSession.DisplayName = "Renamed";
  int count = 0;
  EXPECT_EQ(before->GetCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(SessionEnumerator()->GetCount(&count), S_OK);
  EXPECT_EQ(count, 52);

  TComPtr<IAudioSessionControl> control = SessionAt(before.Get(), 0);
  auto volume = Query<ISimpleAudioVolume>(control.Get(), IID_ISimpleAudioVolume);
  char* text = nullptr;
  EXPECT_EQ(control->GetDisplayName(&text), S_OK);
  EXPECT_EQ(TakeText(text), "Renamed");

  Audio->RemoveSession(first);
  EXPECT_EQ(Audio->FindSession(first), nullptr);
  // Once removed, FindSession gives null while Session throws; the count drops from 52 to 51.
  EXPECT_THROW(Audio->Session(first), std::out_of_range);
  EXPECT_EQ(Audio->Sessions().size(), 51u);
  // The old snapshot still hands the session out, but every call on it fails.
  EXPECT_EQ(before->GetCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  // The stale snapshot still hands out the removed session's control.
  TComPtr<IAudioSessionControl> again = SessionAt(before.Get(), 0);
  AudioSessionState state{};
  float level = 0;
  SetLastError(0);
  EXPECT_EQ(again->GetState(&state), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(AUDCLNT_E_DEVICE_INVALIDATED));
  EXPECT_EQ(control->GetDisplayName(&text), AUDCLNT_E_DEVICE_INVALIDATED);
  // On failure the out text is left null, so there is nothing to free.
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(volume->GetMasterVolume(&level), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(volume->SetMute(1, nullptr), AUDCLNT_E_DEVICE_INVALIDATED);
  // Even QueryInterface on the removed session reports the invalidated device.
  Query<IAudioSessionControl2>(control.Get(), IID_IAudioSessionControl2, AUDCLNT_E_DEVICE_INVALIDATED);
  // The other session of the snapshot is untouched.
  EXPECT_EQ(SessionAt(before.Get(), 1)->GetState(&state), S_OK);

  TComPtr<IAudioSessionControl> none;
  // The snapshot holds indices 0 and 1 only; both 2 and -1 are refused and leave the out pointer
  // empty.
  EXPECT_EQ(before->GetSession(2, none.Put()), E_INVALIDARG);
  EXPECT_EQ(before->GetSession(-1, none.Put()), E_INVALIDARG);
  EXPECT_FALSE(none);
}

TEST_F(MemoryAudioTest, EndpointVolumeLevelsAndSteps) {
  Audio->Channels = 6;
  TComPtr<IAudioEndpointVolume> volume = EndpointVolume();
  uint32_t channels = 0;
  EXPECT_EQ(volume->GetChannelCount(&channels), S_OK);
  EXPECT_EQ(channels, 6u);

  float level = 0, db = 0;
  EXPECT_EQ(volume->SetMasterVolumeLevelScalar(0.8f, nullptr), S_OK);
  EXPECT_EQ(Audio->Volume, 0.8f);
  EXPECT_EQ(volume->GetMasterVolumeLevel(&db), S_OK);
  // Decibels are 60 times the base-10 log of the level, so 0.8 maps to about -5.81 dB.
  EXPECT_NEAR(db, 60 * std::log10(0.8), 1e-4);
  EXPECT_EQ(volume->SetMasterVolumeLevel(-18.0f, nullptr), S_OK);
  EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), S_OK);
  // Going the other way, -18 dB gives 10 to the power -0.3, about 0.501.
  EXPECT_NEAR(level, std::pow(10.0, -18.0 / 60), 1e-5);

  for (float bad : {-0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) {
    SetLastError(0);
    EXPECT_EQ(volume->SetMasterVolumeLevelScalar(bad, nullptr), E_INVALIDARG) << bad;
    EXPECT_EQ(GetLastError(), static_cast<uint32_t>(E_INVALIDARG));
  }
  EXPECT_EQ(volume->SetMasterVolumeLevel(std::numeric_limits<float>::quiet_NaN(), nullptr), E_INVALIDARG);
  // The refused NaN decibel write left the level set from -18 dB.
  EXPECT_NEAR(Audio->Volume, std::pow(10.0, -18.0 / 60), 1e-5);

  // Steps move by 0.02 and stop at the ends instead of overshooting.
  struct TStep {
    float From;
    bool Up;
    float To;
  } steps[] = {{0.5f, true, 0.52f}, {0.5f, false, 0.48f}, {0.99f, true, 1.0f}, {1.0f, true, 1.0f},
               {0.01f, false, 0.0f}, {0.0f, false, 0.0f}};
  // Each case starts by writing the level straight into the backend, so no case depends on the
  // previous one; 0.99 up gives 1.0 rather than 1.01, and 0.01 down gives 0.
  for (const TStep& s : steps) {
    Audio->Volume = s.From;
    EXPECT_EQ(s.Up ? volume->VolumeStepUp(nullptr) : volume->VolumeStepDown(nullptr), S_OK);
    EXPECT_NEAR(Audio->Volume, s.To, 1e-6) << s.From << (s.Up ? " up" : " down");
  }

  BOOL mute = -1;
  EXPECT_EQ(volume->SetMute(1, nullptr), S_OK);
  // Setting the mute state it already has returns S_FALSE, telling the caller nothing changed.
  EXPECT_EQ(volume->SetMute(1, nullptr), S_FALSE);
  EXPECT_EQ(volume->GetMute(&mute), S_OK);
  EXPECT_EQ(mute, 1);
  EXPECT_TRUE(Audio->Mute);
}

// ScalarToDB gives 60·log10(level): 0.5 gives 60 × -0.30103 = -18.0618 and 0.1 gives -60, while a
// level of 0 gives a floor of -200 dB instead of minus infinity.
TEST(MemoryAudio, DecibelConversion) {
  struct TCase {
    float Level, DB;
  } cases[] = {
      {1.0f, 0.0f},
      {0.5f, -18.0618f},
      {0.1f, -60.0f},
      {0.0f, -200.0f},
  };
  for (const TCase& c : cases) {
    EXPECT_NEAR(TMemoryAudio::ScalarToDB(c.Level), c.DB, 1e-3) << c.Level;
    EXPECT_NEAR(TMemoryAudio::DBToScalar(c.DB), c.Level, 1e-5) << c.DB;
  }
  // Out of range decibels give the nearest level.
  EXPECT_EQ(TMemoryAudio::DBToScalar(12.0f), 1.0f);
  EXPECT_EQ(TMemoryAudio::DBToScalar(-500.0f), 0.0f);
  EXPECT_EQ(TMemoryAudio::ScalarToDB(-1.0f), -200.0f);
}

TEST_F(MemoryAudioTest, DeviceLookupFailures) {
  TComPtr<IMMDeviceEnumerator> enumerator = Enumerator();
  TComPtr<IMMDevice> device;
  // Only a render endpoint exists, so capture is not found, while eAll is refused outright as an
  // argument.
  EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eCapture, eConsole, device.Put()), E_NOTFOUND);
  EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eAll, eConsole, device.Put()), E_INVALIDARG);
  EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, nullptr), E_POINTER);

  device = Device();
  char* id = nullptr;
  EXPECT_EQ(device->GetId(&id), S_OK);
  EXPECT_FALSE(TakeText(id).empty());
  // The non-null starting value proves that a failed Activate clears the out pointer.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(device->Activate(IID_ISimpleAudioVolume, CLSCTX_INPROC_SERVER, nullptr, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  TComPtr<IAudioEndpointVolume> volume = EndpointVolume();
  Audio->AddSession({});
  TComPtr<IAudioSessionControl> session = SessionAt(SessionEnumerator().Get(), 0);

  // Without a device there is nothing to find, and what was found is gone.
  Audio->HasDevice = false;
  SetLastError(0);
  TComPtr<IMMDevice> missing;
  EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, missing.Put()), E_NOTFOUND);
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(E_NOTFOUND));
  EXPECT_FALSE(missing);
  float level = 0;
  AudioSessionState state{};
  EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(device->GetId(&id), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(session->GetState(&state), AUDCLNT_E_DEVICE_INVALIDATED);

  // Restoring the device revives the objects obtained earlier: their validity is checked on each
  // call, not fixed at the moment of loss.
  Audio->HasDevice = true;
  EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), S_OK);
}

TEST_F(MemoryAudioTest, InjectedFailureHitsOnlyTheChosenCall) {
  Audio->AddSession({});
  TComPtr<IAudioSessionEnumerator> sessions = SessionEnumerator();
  int count = 0;
  ASSERT_EQ(sessions->GetCount(&count), S_OK);  // counting starts before the fault is set

  // The call number counts from when the fault is armed: the loop's five calls are calls one to
  // five after arming, so the second and fourth fail, while CallCount includes the earlier call
  // and the failed ones, making six.
  Audio->FailCall("IAudioSessionEnumerator::GetCount", 2, AUDCLNT_E_SERVICE_NOT_RUNNING);
  Audio->FailCall("IAudioSessionEnumerator::GetCount", 4, E_OUTOFMEMORY);
  std::vector<HRESULT> results;
  for (int i = 0; i < 5; ++i) {
    SetLastError(0);
    count = -1;
    results.push_back(sessions->GetCount(&count));
    if (FAILED(results.back())) EXPECT_EQ(GetLastError(), static_cast<uint32_t>(results.back()));
    else EXPECT_EQ(count, 1);
  }
  EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, AUDCLNT_E_SERVICE_NOT_RUNNING, S_OK, E_OUTOFMEMORY, S_OK}));
  EXPECT_EQ(Audio->CallCount("IAudioSessionEnumerator::GetCount"), 6);

  // Another method, even of the same object, is not affected.
  Audio->FailCall("IAudioSessionEnumerator::GetCount", 1, E_FAIL);
  // The null out pointer fails with E_POINTER yet still counts; the fault set for GetCount fires
  // only on the next GetCount, and GetMute, never called, counts zero.
  EXPECT_EQ(SessionAt(sessions.Get(), 0)->GetState(nullptr), E_POINTER);
  EXPECT_EQ(sessions->GetCount(&count), E_FAIL);
  EXPECT_EQ(Audio->CallCount("IAudioSessionEnumerator::GetSession"), 1);
  EXPECT_EQ(Audio->CallCount("IAudioSessionControl::GetState"), 1);
  EXPECT_EQ(Audio->CallCount("ISimpleAudioVolume::GetMute"), 0);
}

TEST_F(MemoryAudioTest, InjectedFailuresAlongTheWayToTheSessions) {
  Audio->AddSession({});
  // Each step of the walk can be made to fail; the out parameter stays empty.
  const char* steps[] = {
      "IAudioBackend::CreateDeviceEnumerator",   "IMMDeviceEnumerator::QueryInterface",
      "IMMDeviceEnumerator::GetDefaultAudioEndpoint", "IMMDevice::Activate",
      "IAudioSessionManager2::GetSessionEnumerator", "IAudioSessionEnumerator::GetSession",
      "IAudioSessionControl::QueryInterface",
  };
  // Each step is armed to fail on its next call; the SUCCEEDED guards end the walk at that step,
  // so hr carries the injected code.
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    Audio->FailCall(step, 1, AUDCLNT_E_SERVICE_NOT_RUNNING);
    HRESULT hr = S_OK;
    TComPtr<IMMDeviceEnumerator> enumerator;
    TComPtr<IMMDevice> device;
    TComPtr<IAudioSessionManager2> manager;
    TComPtr<IAudioSessionEnumerator> sessions;
    TComPtr<IAudioSessionControl> control;
    TComPtr<ISimpleAudioVolume> volume;
    hr = CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, IID_IMMDeviceEnumerator,
                          enumerator.PutVoid());
    if (SUCCEEDED(hr)) hr = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put());
    if (SUCCEEDED(hr)) hr = device->Activate(IID_IAudioSessionManager2, CLSCTX_INPROC_SERVER, nullptr, manager.PutVoid());
    if (SUCCEEDED(hr)) hr = manager->GetSessionEnumerator(sessions.Put());
    if (SUCCEEDED(hr)) hr = sessions->GetSession(0, control.Put());
    if (SUCCEEDED(hr)) hr = control->QueryInterface(IID_ISimpleAudioVolume, volume.PutVoid());
    EXPECT_EQ(hr, AUDCLNT_E_SERVICE_NOT_RUNNING);
    EXPECT_FALSE(volume);
    // The fault was used up: the same walk now succeeds.
    EXPECT_TRUE(SessionAt(SessionEnumerator().Get(), 0));
  }
}

TEST(MemoryAudio, ObjectsKeepTheBackendAliveUntilReleased) {
  auto audio = std::make_shared<TMemoryAudio>();
  audio->AddSession({});
  std::weak_ptr<TMemoryAudio> watch = audio;

  IMMDeviceEnumerator* enumerator = nullptr;
  ASSERT_EQ(audio->CreateDeviceEnumerator(&enumerator), S_OK);
  IMMDevice* device = nullptr;
  ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device), S_OK);
  void* manager = nullptr;
  ASSERT_EQ(device->Activate(IID_IAudioSessionManager2, CLSCTX_INPROC_SERVER, nullptr, &manager), S_OK);
  IAudioSessionEnumerator* sessions = nullptr;
  ASSERT_EQ(static_cast<IAudioSessionManager2*>(manager)->GetSessionEnumerator(&sessions), S_OK);
  IAudioSessionControl* control = nullptr;
  ASSERT_EQ(sessions->GetSession(0, &control), S_OK);
  void* volume = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_ISimpleAudioVolume, &volume), S_OK);

  // The counts: one reference of ours, plus those the snapshot and the
  // volume interface hold on the same session object.
  EXPECT_EQ(enumerator->AddRef(), 2u);
  EXPECT_EQ(enumerator->Release(), 1u);
  EXPECT_EQ(control->AddRef(), 4u);
  EXPECT_EQ(control->Release(), 3u);

  // Dropping the test's pointer leaves the backend alive because the interface objects still hold
  // it.
  audio.reset();
  ASSERT_FALSE(watch.expired());
  // Released from the top down: a session outliving its enumerator and
  // manager still answers, because it holds the backend itself.
  EXPECT_EQ(enumerator->Release(), 0u);
  EXPECT_EQ(device->Release(), 0u);
  EXPECT_EQ(static_cast<IAudioSessionManager2*>(manager)->Release(), 0u);
  EXPECT_EQ(sessions->Release(), 0u);
  // The volume release leaves 1 because the volume and the control are one object and the
  // control's reference remains.
  EXPECT_EQ(static_cast<ISimpleAudioVolume*>(volume)->Release(), 1u);
  float level = 0;
  EXPECT_EQ(static_cast<ISimpleAudioVolume*>(volume)->GetMasterVolume(&level), S_OK);
  EXPECT_EQ(level, 1.0f);
  ASSERT_FALSE(watch.expired());
  AudioSessionState state{};
  EXPECT_EQ(control->GetState(&state), S_OK);
  // The last release frees the session object, and with it the final hold on the backend.
  EXPECT_EQ(control->Release(), 0u);
  EXPECT_TRUE(watch.expired());
}

TEST(MemoryAudio, BackendNotHeldBySharedPointerCannotHandOutObjects) {
  TMemoryAudio audio;
  // The non-null starting value proves that the refusal clears the out pointer; a backend with no
  // shared_ptr owning it gives E_FAIL.
  IMMDeviceEnumerator* enumerator = reinterpret_cast<IMMDeviceEnumerator*>(1);
  EXPECT_EQ(audio.CreateDeviceEnumerator(&enumerator), E_FAIL);
  EXPECT_EQ(enumerator, nullptr);
}

TEST(ComInitialisation, NestsAndMustBeBalanced) {
  ASSERT_EQ(CoInitializeDepth(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // A nested initialisation returns S_FALSE and raises the depth instead of failing.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeDepth(), 2);
  CoUninitialize();
  EXPECT_EQ(CoInitializeDepth(), 1);
  CoUninitialize();
  EXPECT_EQ(CoInitializeDepth(), 0);
  CoUninitialize();  // one too many is harmless
  EXPECT_EQ(CoInitializeDepth(), 0);
  // After the extra uninitialise the next initialisation is again the first, returning S_OK, so
  // the depth never went below zero.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST(ComInitialisation, CreateInstanceChecksItsArguments) {
  auto audio = std::make_shared<TMemoryAudio>();
  SetAudioBackend(audio);
  // The outer object only needs to be non-null so that aggregation is requested.
  struct TUnknownOuter : IUnknown {
    HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
  } outer;
  const TGUID otherClass = TGUID::FromString("{00000000-0000-0000-0000-000000000001}");
  struct TCase {
    const char* Label;
    bool Initialise;
    const TGUID& Clsid;
    IUnknown* Outer;
    const TGUID& Iid;
    HRESULT Expected;
  } cases[] = {
      {"not initialised", false, CLSID_MMDeviceEnumerator, nullptr, IID_IMMDeviceEnumerator, CO_E_NOTINITIALIZED},
      {"unknown class", true, otherClass, nullptr, IID_IMMDeviceEnumerator, REGDB_E_CLASSNOTREG},
      {"aggregation", true, CLSID_MMDeviceEnumerator, &outer, IID_IMMDeviceEnumerator, CLASS_E_NOAGGREGATION},
      {"interface the class lacks", true, CLSID_MMDeviceEnumerator, nullptr, IID_IMMDevice, E_NOINTERFACE},
      {"as IUnknown", true, CLSID_MMDeviceEnumerator, nullptr, IID_IUnknown, S_OK},
      {"as the enumerator", true, CLSID_MMDeviceEnumerator, nullptr, IID_IMMDeviceEnumerator, S_OK},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // Each case initialises and uninitialises itself in balance; the first case needs a depth of 0
    // on entry.
    if (c.Initialise) CoInitialize(nullptr);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(c.Clsid, c.Outer, CLSCTX_INPROC_SERVER, c.Iid, &object), c.Expected);
    if (SUCCEEDED(c.Expected)) {
      ASSERT_NE(object, nullptr);
      // A release count of 0 shows that CoCreateInstance handed over the object's only reference.
      EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
    } else {
      EXPECT_EQ(object, nullptr);
    }
    if (c.Initialise) CoUninitialize();
  }
  CoInitialize(nullptr);
  // A null out pointer is refused with E_POINTER even when every other argument is valid.
  EXPECT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, IID_IMMDeviceEnumerator,
                             nullptr),
            E_POINTER);
  CoUninitialize();
  // This test is outside the fixture, so it uninstalls the backend itself.
  SetAudioBackend(nullptr);
}

}  // namespace
