/*
 * Tests the master-device wrapper and the per-session wrapper directly against the in-memory
 * backend. Failing backend calls surface as EOSError, with the system code and its text. CreateApp
 * runs a predicate over session controls and connects to the first session it accepts. The fixture
 * initializes COM once, so the depth checks show that the wrappers balance their own
 * initialization. The parameterized cases change the devices after the master wrapper is built and
 * check what FollowDefaultDevice rebinds it to.
 */
#include <gtest/gtest.h>

#include <functional>

#include "audio/AppAudioManager.h"
#include "audio/SystemAudioManager.h"
#include "platform/core/Exceptions.h"
#include "platform/os/memory/MemoryAudioBackend.h"
#include "platform/os/Processes.h"

namespace {
class AudioManagersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAudioBackend(Audio);
    CoInitialize(nullptr);
  }
  void TearDown() override {
    CoUninitialize();
    SetAudioBackend(nullptr);
  }
  std::shared_ptr<TMemoryAudio> Audio = std::make_shared<TMemoryAudio>();
};

bool AcceptNothing(IAudioSessionControl2*) { return false; }
bool AcceptNamedB(IAudioSessionControl2* Control) {
  char* name = nullptr;
  // GetDisplayName hands back a COM-allocated string, which the caller must free with
  // CoTaskMemFree.
  Control->GetDisplayName(&name);
  bool yes = std::string(name) == "B";
  CoTaskMemFree(name);
  return yes;
}
}  // namespace

TEST_F(AudioManagersTest, TheMasterWrapperReadsAndWritesTheDevice) {
  TSystemAudioManager master;
  ASSERT_TRUE(master.HasEndpoint());
  master.SetVolume(0.75f);
  EXPECT_FLOAT_EQ(Audio->Volume, 0.75f);
  EXPECT_FLOAT_EQ(master.Volume(), 0.75f);
  master.SetMute(true);
  EXPECT_TRUE(master.Mute());
  EXPECT_EQ(master.Channels(), 2u);
  master.SetVolumeNonScalar(-6.0f);
  EXPECT_NEAR(master.VolumeNonScalar(), -6.0f, 1e-4);
  master.SetVolume(0.5f);
  // VolumeUp raises 0.5 to 0.52, and each VolumeDown lowers it by the same 0.02, so two calls
  // reach 0.48.
  master.VolumeUp();
  EXPECT_NEAR(master.Volume(), 0.52f, 1e-6);
  master.VolumeDown();
  master.VolumeDown();
  EXPECT_NEAR(master.Volume(), 0.48f, 1e-6);
}

TEST_F(AudioManagersTest, WithoutADeviceTheMasterWrapperIsEmptyAndRaises) {
  Audio->HasDevice = false;
  // Building the wrapper with no device yields an empty wrapper; only its calls throw.
  TSystemAudioManager master;  // does not raise
  EXPECT_FALSE(master.HasEndpoint());
  EXPECT_THROW(master.Volume(), EOSError);
}

TEST_F(AudioManagersTest, FailingCallsRaiseTheSystemErrorWithItsText) {
  // "A" is rejected by the predicate, so the first CreateApp does not connect.
  Audio->AddSession({.DisplayName = "A"});
  auto app = TAppAudioManager::CreateApp(AcceptNamedB);
  EXPECT_FALSE(app->Connected());
  Audio->AddSession({.DisplayName = "B", .ProcessId = 77});
  app = TAppAudioManager::CreateApp(AcceptNamedB);
  ASSERT_TRUE(app->Connected());
  EXPECT_EQ(app->ProcessID(), 77u);

  struct Case {
    const char* method;
    std::function<void()> call;
  } cases[] = {
      {"ISimpleAudioVolume::GetMasterVolume", [&] { app->Volume(); }},
      {"ISimpleAudioVolume::SetMute", [&] { app->SetMute(true); }},
      {"IAudioSessionControl::GetDisplayName", [&] { app->DisplayName(); }},
      {"IAudioSessionControl2::GetProcessId", [&] { app->ProcessID(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Audio->FailCall(c.method, 1, E_FAIL);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const EOSError& e) {
      // 2147500037 is 0x80004005, the value of E_FAIL, written in decimal in the message.
      EXPECT_STREQ(e.what(), "System Error.  Code: 2147500037.\nUnspecified error.");
      EXPECT_EQ(e.ErrorCode(), 0x80004005u);
    }
    // Called again without a failure set, the same method must succeed.
    c.call();  // only that one call failed
  }
}

TEST_F(AudioManagersTest, ConnectingLooksFromTheFirstSessionOnAndNeedsAVolumeControl) {
  EXPECT_FALSE(TAppAudioManager::CreateApp(AcceptNothing)->Connected());  // no sessions
  Audio->AddSession({.DisplayName = "B", .Volume = 0.1f});
  Audio->AddSession({.DisplayName = "B", .Volume = 0.2f});
  // Both sessions are named "B"; the level 0.1 shows that the first accepted one is taken.
  EXPECT_FLOAT_EQ(TAppAudioManager::CreateApp(AcceptNamedB)->Volume(), 0.1f);
  EXPECT_FALSE(TAppAudioManager::CreateApp(AcceptNothing)->Connected());
  // The default predicate looks for this program's own session.
  EXPECT_FALSE(TAppAudioManager::CreateApp()->Connected());
  Audio->AddSession({.DisplayName = "self", .ProcessId = GetCurrentProcessId()});
  EXPECT_EQ(TAppAudioManager::CreateApp()->DisplayName(), "self");
  // A session without a volume control cannot be connected to.
  for (int h : Audio->Sessions()) Audio->Session(h).HasSimpleVolume = false;
  // With no volume control available, CreateApp throws instead of returning an unconnected
  // wrapper.
  EXPECT_THROW(TAppAudioManager::CreateApp(AcceptNamedB), EOSError);
}

TEST_F(AudioManagersTest, CallsNestAndBalanceTheComponentServices) {
  EXPECT_EQ(CoInitializeDepth(), 1);
  Audio->AddSession({.DisplayName = "B"});
  TAppAudioManager::CreateApp(AcceptNamedB);
  EXPECT_EQ(CoInitializeDepth(), 1);
  Audio->FailCall("IMMDevice::Activate", 1, E_FAIL);
  // A failed Activate gives an unconnected wrapper and still leaves the COM depth balanced at 1.
  EXPECT_FALSE(TAppAudioManager::CreateApp(AcceptNamedB)->Connected());
  EXPECT_EQ(CoInitializeDepth(), 1);
}

namespace {
// What happens to the devices between creating the master wrapper and
// asking it to follow the default output, and what it holds after.
struct TFollowCase {
  const char* Name;
  bool DeviceAtStart;
  std::function<void(TMemoryAudio&)> Change;
  bool Changed;
  bool HasEndpoint;
  const char* DeviceId;
};

// Changed is what FollowDefaultDevice returns. When the new default's id cannot be read, the
// wrapper still rebinds but reports an empty DeviceId.
const TFollowCase FollowCases[] = {
    {"SameDevice", true, [](TMemoryAudio&) {}, false, true, "memory-output"},
    {"AnotherDefault", true, [](TMemoryAudio& A) { A.DeviceId = "headphones"; }, true, true, "headphones"},
    {"DeviceGone", true, [](TMemoryAudio& A) { A.HasDevice = false; }, true, false, ""},
    {"StillNoDevice", false, [](TMemoryAudio&) {}, false, false, ""},
    {"ADeviceAppears", false, [](TMemoryAudio& A) { A.HasDevice = true; }, true, true, "memory-output"},
    {"DeviceIdUnreadable", true,
     [](TMemoryAudio& A) {
       A.DeviceId = "headphones";
       A.FailCall("IMMDevice::GetId", 1, E_FAIL);
     },
     true, true, ""},
};

class FollowDefaultDevice : public AudioManagersTest, public ::testing::WithParamInterface<TFollowCase> {};
INSTANTIATE_TEST_SUITE_P(Devices, FollowDefaultDevice, ::testing::ValuesIn(FollowCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });
}  // namespace

TEST_P(FollowDefaultDevice, TheMasterWrapperRebindsItselfToTheDefaultOutput) {
  const TFollowCase& c = GetParam();
  Audio->HasDevice = c.DeviceAtStart;
  TSystemAudioManager master;
  c.Change(*Audio);
  EXPECT_EQ(master.FollowDefaultDevice(), c.Changed);
  EXPECT_EQ(master.HasEndpoint(), c.HasEndpoint);
  EXPECT_EQ(master.DeviceId(), c.DeviceId);
  if (c.HasEndpoint) {
    Audio->Volume = 0.3f;
    EXPECT_FLOAT_EQ(master.Volume(), 0.3f);
    master.SetMute(true);
    EXPECT_TRUE(Audio->Mute);
  } else {
    EXPECT_THROW(master.Volume(), EOSError);
  }
  EXPECT_EQ(CoInitializeDepth(), 1);
}
