// The pulse backend against a real audio server: what the interfaces read
// and write must be what the server (as pactl shows it) has.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/os/pulse/PulseAudioBackend.h"
#include "tests/support/AudioServer.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// A text in task memory, taken over and released.
std::string Take(char* Text) {
  std::string s = Text ? Text : "";
  CoTaskMemFree(Text);
  return s;
}

// The raw server volume for a scalar level, as the backend must write it.
uint32_t Raw(double Level) { return static_cast<uint32_t>(std::lround(Level * 65536)); }

double Milliseconds(TClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

class PulseBackend : public TAudioServerTest {
 protected:
  void SetUp() override {
    TAudioServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Backend = CreatePulseAudioBackend(Options());
  }
  void TearDown() override {
    Backend.reset();
    TAudioServerTest::TearDown();
  }

  virtual TPulseAudioOptions Options() {
    TPulseAudioOptions options;
    options.ClientName = "Mixer under test";
    options.Counters = &Counters;
    return options;
  }

  TComPtr<IMMDeviceEnumerator> Enumerator() {
    TComPtr<IMMDeviceEnumerator> e;
    EXPECT_EQ(Backend->CreateDeviceEnumerator(e.Put()), S_OK);
    return e;
  }

  TComPtr<IMMDevice> Device() {
    TComPtr<IMMDevice> device;
    EXPECT_EQ(Enumerator()->GetDefaultAudioEndpoint(eRender, eMultimedia, device.Put()), S_OK);
    return device;
  }

  TComPtr<IAudioEndpointVolume> Volume() {
    TComPtr<IAudioEndpointVolume> volume;
    if (auto device = Device()) {
      EXPECT_EQ(device->Activate(IID_IAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr, volume.PutVoid()), S_OK);
    }
    return volume;
  }

  TComPtr<IAudioSessionManager2> Manager() {
    TComPtr<IAudioSessionManager2> manager;
    if (auto device = Device()) {
      EXPECT_EQ(device->Activate(IID_IAudioSessionManager2, CLSCTX_INPROC_SERVER, nullptr, manager.PutVoid()), S_OK);
    }
    return manager;
  }

  // The sessions of the default device, in the enumerator's order.
  std::vector<TComPtr<IAudioSessionControl2>> Sessions(IAudioSessionManager2* Manager) {
    std::vector<TComPtr<IAudioSessionControl2>> sessions;
    TComPtr<IAudioSessionEnumerator> list;
    if (Manager->GetSessionEnumerator(list.Put()) != S_OK) return sessions;
    int count = 0;
    EXPECT_EQ(list->GetCount(&count), S_OK);
    for (int i = 0; i < count; ++i) {
      TComPtr<IAudioSessionControl> control;
      EXPECT_EQ(list->GetSession(i, control.Put()), S_OK);
      TComPtr<IAudioSessionControl2> control2;
      EXPECT_EQ(control->QueryInterface(IID_IAudioSessionControl2, control2.PutVoid()), S_OK);
      sessions.push_back(control2);
    }
    return sessions;
  }
  std::vector<TComPtr<IAudioSessionControl2>> Sessions() {
    auto manager = Manager();
    return manager ? Sessions(manager.Get()) : std::vector<TComPtr<IAudioSessionControl2>>{};
  }

  // The sessions' names, or nothing while the device cannot be reached.
  std::optional<std::vector<std::string>> TryNames() {
    TComPtr<IMMDevice> device;
    TComPtr<IAudioSessionManager2> manager;
    if (Enumerator()->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()) != S_OK ||
        device->Activate(IID_IAudioSessionManager2, CLSCTX_INPROC_SERVER, nullptr, manager.PutVoid()) != S_OK)
      return std::nullopt;
    return Names(Sessions(manager.Get()));
  }

  // The session named Client; streams started together may reach the server in any order.
  static TComPtr<IAudioSessionControl2> Named(const std::vector<TComPtr<IAudioSessionControl2>>& Sessions,
                                              const std::string& Client) {
    for (const auto& s : Sessions)
      if (Name(s.Get()) == Client) return s;
    ADD_FAILURE() << "no session " << Client;
    return {};
  }

  static TComPtr<ISimpleAudioVolume> SimpleVolume(IAudioSessionControl2* Session) {
    TComPtr<ISimpleAudioVolume> volume;
    EXPECT_EQ(Session->QueryInterface(IID_ISimpleAudioVolume, volume.PutVoid()), S_OK);
    return volume;
  }

  static std::string Name(IAudioSessionControl2* Session) {
    char* text = nullptr;
    EXPECT_EQ(Session->GetDisplayName(&text), S_OK);
    return Take(text);
  }

  static std::vector<std::string> Names(const std::vector<TComPtr<IAudioSessionControl2>>& Sessions) {
    std::vector<std::string> names;
    for (const auto& s : Sessions) names.push_back(Name(s.Get()));
    return names;
  }

  // Starts streams and waits until the server lists all of them; a stream
  // that does not come fails the test with what its player said.
  std::vector<TServerStream> Play(const std::vector<std::string>& Clients, const std::string& Role = "music") {
    std::vector<TServerStream> streams;
    for (const auto& client : Clients) streams.push_back(Server->PlayStream(client, Role));
    Server->WaitStreams(streams, 20s);
    return streams;
  }

  float Level(IAudioEndpointVolume* Volume) {
    float level = -1;
    EXPECT_EQ(Volume->GetMasterVolumeLevelScalar(&level), S_OK);
    return level;
  }

  TPulseAudioCounters Counters;
  std::shared_ptr<IAudioBackend> Backend;
};

INSTANTIATE_TEST_SUITE_P(Servers, PulseBackend, testing::ValuesIn(AudioServerKinds), AudioServerTestName);

// --- The endpoint ---------------------------------------------------------

TEST_P(PulseBackend, DefaultEndpointIsTheDefaultSinkForEveryRenderRole) {
  for (ERole role : {eConsole, eMultimedia, eCommunications}) {
    TComPtr<IMMDevice> device;
    ASSERT_EQ(Enumerator()->GetDefaultAudioEndpoint(eRender, role, device.Put()), S_OK) << role;
    char* id = nullptr;
    ASSERT_EQ(device->GetId(&id), S_OK);
    EXPECT_EQ(Take(id), "speakers");
  }
  TComPtr<IMMDevice> device;
  EXPECT_EQ(Enumerator()->GetDefaultAudioEndpoint(eCapture, eConsole, device.Put()), E_NOTFOUND);
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(E_NOTFOUND));
  EXPECT_FALSE(device);

  uint32_t channels = 0;
  ASSERT_EQ(Volume()->GetChannelCount(&channels), S_OK);
  EXPECT_EQ(channels, Server->DefaultSink().Volume.size());
  EXPECT_EQ(channels, 2u);
}

TEST_P(PulseBackend, EndpointLevelAndMuteWrittenAreWhatTheServerHas) {
  auto volume = Volume();
  ASSERT_TRUE(volume);
  for (float level : {0.5f, 0.0f, 1.0f, 0.25f, 0.07f}) {
    ASSERT_EQ(volume->SetMasterVolumeLevelScalar(level, nullptr), S_OK) << level;
    const TServerLevel server = Server->DefaultSink();
    EXPECT_EQ(server.Volume, std::vector<uint32_t>(2, Raw(level))) << level;
    EXPECT_FLOAT_EQ(Level(volume.Get()), static_cast<float>(Raw(level)) / 65536) << level;
  }
  for (BOOL mute : {1, 0}) {
    ASSERT_EQ(volume->SetMute(mute, nullptr), S_OK);
    EXPECT_EQ(Server->DefaultSink().Mute, mute != 0);
    BOOL read = -1;
    ASSERT_EQ(volume->GetMute(&read), S_OK);
    EXPECT_EQ(read, mute);
  }
}

TEST_P(PulseBackend, EndpointReadsWhatAnotherProgramSet) {
  auto volume = Volume();
  ASSERT_TRUE(volume);
  Server->Pactl({"set-sink-volume", "speakers", "30%"});
  const uint32_t set = Server->DefaultSink().Loudest();
  ASSERT_NEAR(set, Raw(0.30), 1);
  EXPECT_TRUE(TAudioServer::WaitUntil([&] { return Level(volume.Get()) == static_cast<float>(set) / 65536; }));
  Server->Pactl({"set-sink-mute", "speakers", "1"});
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    BOOL mute = 0;
    return volume->GetMute(&mute) == S_OK && mute;
  }));
}

TEST_P(PulseBackend, DefaultEndpointFollowsTheServersChoice) {
  Server->Pactl({"load-module", "module-null-sink", "sink_name=headphones"});
  auto speakers = Volume();
  ASSERT_TRUE(speakers);
  Server->Pactl({"set-default-sink", "headphones"});
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    char* id = nullptr;
    return Device()->GetId(&id) == S_OK && Take(id) == "headphones";
  }));
  // An endpoint already obtained stays with its own sink.
  ASSERT_EQ(speakers->SetMasterVolumeLevelScalar(0.25f, nullptr), S_OK);
  EXPECT_NE(Server->Pactl({"get-sink-volume", "speakers"}).find("/  25% /"), std::string::npos);
  EXPECT_EQ(Server->DefaultSink().Percent(), 100);
}

// The level is the loudest channel; writing it scales all channels alike.
TEST_P(PulseBackend, EndpointLevelKeepsTheBalance) {
  auto volume = Volume();
  ASSERT_TRUE(volume);
  Server->Pactl({"set-sink-volume", "speakers", "40%", "80%"});
  const uint32_t loudest = Server->DefaultSink().Loudest();
  ASSERT_NEAR(loudest, Raw(0.8), 1);
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return Level(volume.Get()) == static_cast<float>(loudest) / 65536; }));
  ASSERT_EQ(volume->SetMasterVolumeLevelScalar(0.4f, nullptr), S_OK);
  const TServerLevel server = Server->DefaultSink();
  ASSERT_EQ(server.Volume.size(), 2u);
  EXPECT_EQ(server.Volume[1], Raw(0.4));
  EXPECT_NEAR(server.Volume[0], Raw(0.2), 1);
}

TEST_P(PulseBackend, EndpointDecibelsRoundTrip) {
  auto volume = Volume();
  ASSERT_TRUE(volume);
  for (float dB : {0.0f, -6.0f, -20.0f, -45.5f}) {
    ASSERT_EQ(volume->SetMasterVolumeLevel(dB, nullptr), S_OK) << dB;
    float read = 1;
    ASSERT_EQ(volume->GetMasterVolumeLevel(&read), S_OK);
    // One step of the server's volume is well below a hundredth of a decibel here.
    EXPECT_NEAR(read, dB, 0.01) << dB;
    // The server means the same decibels, and the scalar level the same volume.
    char shown[32];
    std::snprintf(shown, sizeof shown, "/ %0.2f dB", dB);
    EXPECT_NE(Server->Pactl({"get-sink-volume", "speakers"}).find(shown), std::string::npos) << shown;
    EXPECT_EQ(Server->DefaultSink().Loudest(), Raw(Level(volume.Get()))) << dB;
  }
  ASSERT_EQ(volume->SetMasterVolumeLevel(-INFINITY, nullptr), S_OK);
  EXPECT_EQ(Server->DefaultSink().Loudest(), 0u);
  float read = 0;
  ASSERT_EQ(volume->GetMasterVolumeLevel(&read), S_OK);
  EXPECT_TRUE(std::isinf(read) && read < 0);
}

TEST_P(PulseBackend, EndpointRejectsLevelsOutsideItsRangeAndLeavesTheServerAlone) {
  auto volume = Volume();
  ASSERT_TRUE(volume);
  ASSERT_EQ(volume->SetMasterVolumeLevelScalar(0.6f, nullptr), S_OK);
  const struct {
    const char* Name;
    std::function<HRESULT()> Call;
  } cases[] = {
      {"above full scale", [&] { return volume->SetMasterVolumeLevelScalar(1.01f, nullptr); }},
      {"negative", [&] { return volume->SetMasterVolumeLevelScalar(-0.01f, nullptr); }},
      {"not a number", [&] { return volume->SetMasterVolumeLevelScalar(NAN, nullptr); }},
      {"amplifying decibels", [&] { return volume->SetMasterVolumeLevel(3.0f, nullptr); }},
      {"decibels not a number", [&] { return volume->SetMasterVolumeLevel(NAN, nullptr); }},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.Call(), E_INVALIDARG) << c.Name;
    EXPECT_EQ(GetLastError(), static_cast<uint32_t>(E_INVALIDARG)) << c.Name;
  }
  EXPECT_EQ(Server->DefaultSink().Loudest(), Raw(0.6f));
}

TEST_P(PulseBackend, VolumeStepsMoveByTwoPercentWithinTheRange) {
  auto volume = Volume();
  ASSERT_TRUE(volume);
  const struct {
    const char* Name;
    float From;
    bool Up;
    float To;
  } cases[] = {
      {"up from half", 0.5f, true, 0.52f},
      {"down from half", 0.5f, false, 0.48f},
      {"up near the top", 0.99f, true, 1.0f},
      {"up at the top", 1.0f, true, 1.0f},
      {"down near silence", 0.01f, false, 0.0f},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(volume->SetMasterVolumeLevelScalar(c.From, nullptr), S_OK) << c.Name;
    ASSERT_EQ(c.Up ? volume->VolumeStepUp(nullptr) : volume->VolumeStepDown(nullptr), S_OK) << c.Name;
    EXPECT_NEAR(Server->DefaultSink().Loudest(), Raw(c.To), 1) << c.Name;
  }
}

// Amplification set elsewhere reads as the top of the range.
TEST_P(PulseBackend, EndpointLevelAboveFullScaleReadsAsFull) {
  auto volume = Volume();
  ASSERT_TRUE(volume);
  Server->Pactl({"set-sink-volume", "speakers", "150%"});
  // The level reads 1.0 already at 100 %, so only the level in dB tells
  // that the change has arrived.
  float dB = 0;
  EXPECT_TRUE(TAudioServer::WaitUntil([&] { return volume->GetMasterVolumeLevel(&dB) == S_OK && dB > 0.0f; }))
      << "the level in dB stayed at " << dB;
  EXPECT_EQ(Level(volume.Get()), 1.0f);
}

// A mixer writes back the level it shows when its slider moved. Writing the
// level a control reports must not change anything, also when the server's
// value is above full scale and reads as 1.0; any other level is written.
TEST_P(PulseBackend, WritingBackTheReportedLevelKeepsAmplification) {
  auto volume = Volume();
  ASSERT_TRUE(volume);
  Play({"Loud"});
  Play({"Alarm"}, "event");
  Server->Pactl({"set-sink-volume", "speakers", "150%"});
  Server->Pactl({"set-sink-input-volume", std::to_string(Server->SinkInput("Loud")->Index), "150%"});
  // The stored level of event sounds follows a playing event sound.
  Server->Pactl({"set-sink-input-volume", std::to_string(Server->SinkInput("Alarm")->Index), "150%"});
  const uint32_t loud = Raw(1.5);

  std::vector<TComPtr<IAudioSessionControl2>> sessions;
  ASSERT_TRUE(TAudioServer::WaitUntil([&] {
    sessions = Sessions();
    float level = 0;
    return sessions.size() == 2 && Level(volume.Get()) == 1.0f &&
           SimpleVolume(sessions[0].Get())->GetMasterVolume(&level) == S_OK && level == 1.0f;
  })) << "the system-sounds session and the stream, both at full level";
  auto system = SimpleVolume(sessions[0].Get());
  auto stream = SimpleVolume(Named(sessions, "Loud").Get());
  // The stored level of event sounds, as a fresh connection reads it.
  auto systemLevel = [&] {
    auto other = CreatePulseAudioBackend();
    TComPtr<IMMDeviceEnumerator> enumerator;
    TComPtr<IMMDevice> device;
    TComPtr<IAudioSessionManager2> manager;
    float level = -1;
    if (other->CreateDeviceEnumerator(enumerator.Put()) == S_OK &&
        enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()) == S_OK &&
        device->Activate(IID_IAudioSessionManager2, CLSCTX_INPROC_SERVER, nullptr, manager.PutVoid()) == S_OK) {
      auto seen = Sessions(manager.Get());
      if (!seen.empty()) SimpleVolume(seen[0].Get())->GetMasterVolume(&level);
    }
    return level;
  };
  ASSERT_EQ(Server->SinkInput("Alarm")->Loudest(), loud);

  const struct {
    const char* Name;
    std::function<HRESULT(float)> Write;
    std::function<uint32_t()> Server;
  } controls[] = {
      {"sink", [&](float L) { return volume->SetMasterVolumeLevelScalar(L, nullptr); },
       [&] { return Server->DefaultSink().Loudest(); }},
      {"stream", [&](float L) { return stream->SetMasterVolume(L, nullptr); },
       [&] { return Server->SinkInput("Loud")->Loudest(); }},
      {"system sounds", [&](float L) { return system->SetMasterVolume(L, nullptr); },
       [&] { return Server->SinkInput("Alarm")->Loudest(); }},
  };
  for (const auto& c : controls) {
    EXPECT_EQ(c.Server(), loud) << c.Name;
    EXPECT_EQ(c.Write(1.0f), S_OK) << c.Name;
    EXPECT_EQ(c.Server(), loud) << c.Name << ": the reported level written back changes nothing";
  }
  EXPECT_EQ(volume->VolumeStepUp(nullptr), S_OK);
  EXPECT_EQ(Server->DefaultSink().Loudest(), loud) << "no step above the top of the range";
  for (const auto& c : controls) {
    EXPECT_EQ(c.Write(0.5f), S_OK) << c.Name;
    EXPECT_EQ(c.Server(), Raw(0.5)) << c.Name << ": another level is written";
  }
  EXPECT_FLOAT_EQ(systemLevel(), static_cast<float>(Raw(0.5)) / 65536);
}

// --- Sessions -------------------------------------------------------------

TEST_P(PulseBackend, SessionsAreTheStreamsOnTheDefaultSinkInServerOrder) {
  auto streams = Play({"Alpha", "Beta", "Gamma"});
  const auto server = Server->SinkInputs();
  ASSERT_EQ(server.size(), 3u);
  auto sessions = Sessions();
  ASSERT_EQ(sessions.size(), 3u);

  std::set<std::string> identifiers;
  for (size_t i = 0; i < sessions.size(); ++i) {
    IAudioSessionControl2* s = sessions[i].Get();
    EXPECT_EQ(Name(s), server[i].Client) << i;
    uint32_t pid = 0;
    ASSERT_EQ(s->GetProcessId(&pid), S_OK);
    EXPECT_EQ(pid, server[i].ProcessId);
    AudioSessionState state = AudioSessionStateExpired;
    ASSERT_EQ(s->GetState(&state), S_OK);
    EXPECT_EQ(state, AudioSessionStateActive);
    EXPECT_EQ(s->IsSystemSoundsSession(), S_FALSE);
    char* id = nullptr;
    ASSERT_EQ(s->GetSessionIdentifier(&id), S_OK);
    identifiers.insert(Take(id));
  }
  EXPECT_EQ(identifiers.size(), 3u) << "each stream has an identifier of its own";
  // The process ids are those of the programs playing.
  for (size_t i = 0; i < sessions.size(); ++i) {
    uint32_t pid = 0;
    ASSERT_EQ(sessions[i]->GetProcessId(&pid), S_OK);
    auto stream = std::find_if(streams.begin(), streams.end(), [&](auto& s) { return s.Client == server[i].Client; });
    ASSERT_NE(stream, streams.end());
    EXPECT_EQ(pid, static_cast<uint32_t>(stream->Pid)) << stream->Client;
  }

  // The same stream keeps its identifier in the next enumeration.
  auto again = Sessions();
  ASSERT_EQ(again.size(), 3u);
  char *first = nullptr, *second = nullptr;
  ASSERT_EQ(sessions[1]->GetSessionIdentifier(&first), S_OK);
  ASSERT_EQ(again[1]->GetSessionIdentifier(&second), S_OK);
  EXPECT_EQ(Take(first), Take(second));
}

// A client may claim any process id. The backend believes a claim only when
// that process runs the program the client names; otherwise the process is
// unknown (0) rather than another program, which the mixer would show the
// name and icon of, or end on the user's request.
TEST_P(PulseBackend, ClaimedProcessIdsAreCheckedAgainstTheRunningProcesses) {
  const uint32_t own = static_cast<uint32_t>(::getpid());
  const struct {
    const char* Client;
    uint32_t Claim;        // 0: the player's own, as libpulse fills it in
    bool WithoutProgram;   // the client gives no program name
    bool Believed;
  } cases[] = {
      {"Honest", 0, false, true},
      {"Claims the test", own, false, false},
      {"Claims no process", 4194304, false, false},
      // Without a program name, an existing process is taken at its word.
      {"Claims without a program", own, true, true},
  };
  std::vector<TServerStream> streams;
  for (const auto& c : cases) {
    std::string properties;
    if (c.Claim) properties += "application.process.id='" + std::to_string(c.Claim) + "' ";
    if (c.WithoutProgram) properties += "application.process.binary=''";
    std::vector<std::string> environment;
    if (!properties.empty()) environment.push_back("PULSE_PROP=" + properties);
    streams.push_back(Server->PlayStream(c.Client, "music", environment));
  }
  ASSERT_TRUE(Server->WaitStreams(streams, 20s));
  auto sessions = Sessions();
  ASSERT_EQ(sessions.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const uint32_t claimed = c.Claim ? c.Claim : static_cast<uint32_t>(streams[i].Pid);
    auto server = Server->SinkInput(c.Client);
    ASSERT_TRUE(server) << c.Client;
    ASSERT_EQ(server->ProcessId, claimed) << c.Client << ": the server passes the claim on as it is";
    uint32_t pid = 1;
    ASSERT_EQ(Named(sessions, c.Client)->GetProcessId(&pid), S_OK) << c.Client;
    EXPECT_EQ(pid, c.Believed ? claimed : 0u) << c.Client;
  }
}

TEST_P(PulseBackend, SessionsLeaveOutOtherSinksAndEventSounds) {
  Server->Pactl({"load-module", "module-null-sink", "sink_name=headphones"});
  Play({"Stays", "Moves"});
  Play({"Alarm"}, "event");
  ASSERT_TRUE(Server->MoveStream("Moves", "headphones"));
  // The event stream is covered by the system-sounds session, never listed itself.
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    return Names(Sessions()) == std::vector<std::string>{SystemSoundsDisplayName, "Stays"};
  })) << testing::PrintToString(Names(Sessions()));
}

// PipeWire's pulse server lists a new stream at silence for a moment, before
// its volume arrives. A mixer that showed it then would show it muted by its
// level (and, coupling mute to a level of zero, mute it): new streams, and
// the system-sounds session for a new event sound, show their volume from
// the first read on.
TEST_P(PulseBackend, ANewStreamNeverShowsSilenceWhileItsVolumeIsOnItsWay) {
  auto manager = Manager();
  ASSERT_TRUE(manager);
  std::set<std::string> silent;
  auto poll = [&] {
    std::set<std::string> seen;
    for (const auto& s : Sessions(manager.Get())) {
      const std::string name = Name(s.Get());
      float level = -1;
      if (SimpleVolume(s.Get())->GetMasterVolume(&level) == S_OK && level == 0.0f) silent.insert(name);
      seen.insert(name);
    }
    return seen;
  };
  std::vector<TServerStream> streams;
  for (const char* client : {"First", "Second"}) {
    streams.push_back(Server->PlayStream(client));
    const auto deadline = TClock::now() + 20s;
    while (!poll().count(client) && TClock::now() < deadline) {
    }
  }
  streams.push_back(Server->PlayStream("Alarm", "event"));
  const auto deadline = TClock::now() + 20s;
  while (!poll().count(SystemSoundsDisplayName) && TClock::now() < deadline) {
  }
  const auto settled = TClock::now() + 100ms;
  while (TClock::now() < settled) poll();
  EXPECT_EQ(poll(), (std::set<std::string>{SystemSoundsDisplayName, "First", "Second"}));
  EXPECT_TRUE(silent.empty()) << "read at silence: " << testing::PrintToString(silent);
}

TEST_P(PulseBackend, SessionAnswersItsInterfacesWithOneIdentity) {
  Play({"Alpha"});
  auto sessions = Sessions();
  ASSERT_EQ(sessions.size(), 1u);
  IAudioSessionControl2* session = sessions[0].Get();
  TComPtr<IUnknown> identity;
  ASSERT_EQ(session->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
  for (const TGUID& iid : {IID_IUnknown, IID_IAudioSessionControl, IID_IAudioSessionControl2, IID_ISimpleAudioVolume}) {
    TComPtr<IUnknown> answer;
    ASSERT_EQ(session->QueryInterface(iid, answer.PutVoid()), S_OK) << iid.ToString();
    TComPtr<IUnknown> back;
    ASSERT_EQ(answer->QueryInterface(IID_IUnknown, back.PutVoid()), S_OK);
    EXPECT_EQ(back.Get(), identity.Get()) << iid.ToString();
  }
  void* none = &none;
  EXPECT_EQ(session->QueryInterface(IID_IMMDevice, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
}

TEST_P(PulseBackend, SessionWritesChangeOnlyTheirStream) {
  Play({"Alpha", "Beta", "Gamma"});
  auto sessions = Sessions();
  ASSERT_EQ(sessions.size(), 3u);
  auto alpha = SimpleVolume(Named(sessions, "Alpha").Get());
  auto beta = SimpleVolume(Named(sessions, "Beta").Get());
  auto gamma = SimpleVolume(Named(sessions, "Gamma").Get());
  ASSERT_EQ(beta->SetMasterVolume(0.3f, nullptr), S_OK);
  ASSERT_EQ(gamma->SetMute(1, nullptr), S_OK);
  EXPECT_EQ(beta->SetMasterVolume(1.5f, nullptr), E_INVALIDARG);

  const struct {
    const char* Client;
    uint32_t Volume;
    bool Mute;
  } expected[] = {{"Alpha", Raw(1.0), false}, {"Beta", Raw(0.3), false}, {"Gamma", Raw(1.0), true}};
  for (const auto& e : expected) {
    auto input = Server->SinkInput(e.Client);
    ASSERT_TRUE(input) << e.Client;
    EXPECT_EQ(input->Volume, std::vector<uint32_t>(2, e.Volume)) << e.Client;
    EXPECT_EQ(input->Mute, e.Mute) << e.Client;
  }
  float level = 0;
  ASSERT_EQ(beta->GetMasterVolume(&level), S_OK);
  EXPECT_FLOAT_EQ(level, static_cast<float>(Raw(0.3)) / 65536);
  BOOL mute = 0;
  ASSERT_EQ(gamma->GetMute(&mute), S_OK);
  EXPECT_TRUE(mute);

  // And what another program sets, the session reads.
  Server->Pactl({"set-sink-input-volume", std::to_string(Server->SinkInput("Alpha")->Index), "45%"});
  const uint32_t set = Server->SinkInput("Alpha")->Loudest();
  ASSERT_NEAR(set, Raw(0.45), 1);
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    return alpha->GetMasterVolume(&level) == S_OK && level == static_cast<float>(set) / 65536;
  }));
}

TEST_P(PulseBackend, SessionOfAnEndedStreamIsInvalidated) {
  auto streams = Play({"Alpha", "Beta"});
  auto sessions = Sessions();
  ASSERT_EQ(sessions.size(), 2u);
  auto endedSession = Named(sessions, "Alpha");
  IAudioSessionControl2* ended = endedSession.Get();
  auto endedVolume = SimpleVolume(ended);
  auto beta = Named(sessions, "Beta");
  Server->StopStream(streams[0]);
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return Server->SinkInputs().size() == 1; }));

  char* text = nullptr;
  uint32_t pid = 0;
  AudioSessionState state{};
  float level = 0;
  BOOL mute = 0;
  const struct {
    const char* Name;
    std::function<HRESULT()> Call;
  } calls[] = {
      {"GetDisplayName", [&] { return ended->GetDisplayName(&text); }},
      {"GetIconPath", [&] { return ended->GetIconPath(&text); }},
      {"GetSessionIdentifier", [&] { return ended->GetSessionIdentifier(&text); }},
      {"GetProcessId", [&] { return ended->GetProcessId(&pid); }},
      {"GetState", [&] { return ended->GetState(&state); }},
      {"GetMasterVolume", [&] { return endedVolume->GetMasterVolume(&level); }},
      {"SetMasterVolume", [&] { return endedVolume->SetMasterVolume(0.5f, nullptr); }},
      {"GetMute", [&] { return endedVolume->GetMute(&mute); }},
      {"SetMute", [&] { return endedVolume->SetMute(1, nullptr); }},
  };
  // The server's notice that the stream ended may still be on its way.
  EXPECT_TRUE(TAudioServer::WaitUntil([&] { return ended->GetState(&state) == AUDCLNT_E_DEVICE_INVALIDATED; }));
  for (const auto& c : calls) {
    SetLastError(0);
    EXPECT_EQ(c.Call(), AUDCLNT_E_DEVICE_INVALIDATED) << c.Name;
    EXPECT_EQ(GetLastError(), static_cast<uint32_t>(AUDCLNT_E_DEVICE_INVALIDATED)) << c.Name;
    EXPECT_EQ(Take(std::exchange(text, nullptr)), "") << c.Name << " gives no text";
  }
  // The other stream is untouched, and the next enumeration lists it alone.
  EXPECT_EQ(Name(beta.Get()), "Beta");
  EXPECT_EQ(Names(Sessions()), std::vector<std::string>{"Beta"});
}

// The names and icons this program gives sessions live in the backend; those
// of streams that ended are let go, or a mixer running for weeks would keep
// one of each for every stream it ever saw.
TEST_P(PulseBackend, LabelsOfEndedStreamsAreLetGo) {
  auto streams = Play({"Alpha", "Beta", "Gamma"});
  auto manager = Manager();
  ASSERT_TRUE(manager);
  auto sessions = Sessions(manager.Get());
  ASSERT_EQ(sessions.size(), 3u);
  for (const char* client : {"Alpha", "Beta"}) {
    auto session = Named(sessions, client);
    ASSERT_EQ(session->SetDisplayName((std::string(client) + " renamed").c_str(), nullptr), S_OK);
    ASSERT_EQ(session->SetIconPath("/icons/x.png", nullptr), S_OK);
  }
  ASSERT_EQ(Named(sessions, "Gamma")->SetIconPath("/icons/y.png", nullptr), S_OK);
  EXPECT_EQ(Counters.LabelledSessions, 3u);

  Server->StopStream(streams[0]);
  Server->StopStream(streams[2]);
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return Sessions(manager.Get()).size() == 1; }));
  EXPECT_EQ(Counters.LabelledSessions, 1u);
  EXPECT_EQ(Names(Sessions(manager.Get())), std::vector<std::string>{"Beta renamed"});
}

// --- System sounds --------------------------------------------------------

TEST_P(PulseBackend, EventSoundBringsTheSystemSoundsSessionFirst) {
  Play({"Alpha"});
  EXPECT_EQ(Names(Sessions()), std::vector<std::string>{"Alpha"}) << "no event sound has played yet";
  Server->PlayEventSound("Bell");
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return Sessions().size() == 2; }));

  auto sessions = Sessions();
  IAudioSessionControl2* system = sessions[0].Get();
  EXPECT_EQ(Name(system), SystemSoundsDisplayName);
  EXPECT_EQ(system->IsSystemSoundsSession(), S_OK);
  uint32_t pid = 1;
  ASSERT_EQ(system->GetProcessId(&pid), S_OK);
  EXPECT_EQ(pid, 0u);
  AudioSessionState state{};
  ASSERT_EQ(system->GetState(&state), S_OK);
  EXPECT_EQ(state, AudioSessionStateActive);
  char* id = nullptr;
  ASSERT_EQ(system->GetSessionIdentifier(&id), S_OK);
  EXPECT_EQ(Take(id), "system-sounds");
  float level = 0;
  ASSERT_EQ(SimpleVolume(system)->GetMasterVolume(&level), S_OK);
  EXPECT_EQ(level, 1.0f) << "no level stored yet";
  EXPECT_EQ(Name(sessions[1].Get()), "Alpha");
}

// The system-sounds level is the server's stored level for event sounds:
// it applies to one that is playing now and stays for later ones.
TEST_P(PulseBackend, SystemSoundsLevelAndMuteAreStoredForEventSounds) {
  Server->PlayStream("Alarm", "event");
  std::vector<TComPtr<IAudioSessionControl2>> sessions;
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return (sessions = Sessions()).size() == 1; }));
  auto system = SimpleVolume(sessions[0].Get());
  ASSERT_EQ(system->SetMasterVolume(0.4f, nullptr), S_OK);
  ASSERT_EQ(system->SetMute(1, nullptr), S_OK);
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    auto alarm = Server->SinkInput("Alarm");
    return alarm && alarm->Loudest() == Raw(0.4) && alarm->Mute;
  })) << "the playing event sound follows";

  // Another program connecting afresh reads the stored entry.
  auto other = CreatePulseAudioBackend();
  TComPtr<IMMDeviceEnumerator> enumerator;
  ASSERT_EQ(other->CreateDeviceEnumerator(enumerator.Put()), S_OK);
  TComPtr<IMMDevice> device;
  ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()), S_OK);
  TComPtr<IAudioSessionManager2> manager;
  ASSERT_EQ(device->Activate(IID_IAudioSessionManager2, CLSCTX_INPROC_SERVER, nullptr, manager.PutVoid()), S_OK);
  auto seen = Sessions(manager.Get());
  ASSERT_EQ(seen.size(), 1u);
  float level = 0;
  BOOL mute = 0;
  ASSERT_EQ(SimpleVolume(seen[0].Get())->GetMasterVolume(&level), S_OK);
  ASSERT_EQ(SimpleVolume(seen[0].Get())->GetMute(&mute), S_OK);
  EXPECT_FLOAT_EQ(level, static_cast<float>(Raw(0.4)) / 65536);
  EXPECT_TRUE(mute);

  // A new event sound starts at the stored level.
  ASSERT_EQ(system->SetMute(0, nullptr), S_OK);
  auto chime = Server->PlayStream("Chime", "event");
  ASSERT_TRUE(Server->WaitStreams({chime}, 20s));
  EXPECT_TRUE(TAudioServer::WaitUntil([&] { return Server->SinkInput("Chime")->Loudest() == Raw(0.4); }))
      << Server->SinkInput("Chime")->Loudest();
  EXPECT_FALSE(Server->SinkInput("Chime")->Mute);
}

// Another program may give a playing event sound another level, or mute
// it. The server keeps that for the next event sound (PulseAudio in its
// stored entry, PipeWire's session manager for itself while the entry its
// pulse server reports stays as it was), and once the sound has ended the
// session shows what the next one will get.
TEST_P(PulseBackend, SystemSoundsKeepWhatAnotherProgramGaveAPlayingEventSound) {
  Play({"Music"});
  auto alarm = Server->PlayStream("Alarm", "event");
  ASSERT_TRUE(Server->WaitStreams({alarm}, 20s));
  auto manager = Manager();
  ASSERT_TRUE(manager);
  std::vector<TComPtr<IAudioSessionControl2>> sessions;
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return (sessions = Sessions(manager.Get())).size() == 2; }));
  auto system = SimpleVolume(sessions[0].Get());
  auto shows = [&](double Level, bool Mute) {
    float level = -1;
    BOOL mute = !Mute;
    return system->GetMasterVolume(&level) == S_OK && system->GetMute(&mute) == S_OK &&
           level == static_cast<float>(Raw(Level)) / 65536 && (mute != 0) == Mute;
  };
  const std::string index = std::to_string(Server->SinkInput("Alarm")->Index);
  Server->Pactl({"set-sink-input-volume", index, "70%"});
  Server->Pactl({"set-sink-input-mute", index, "1"});
  EXPECT_TRUE(TAudioServer::WaitUntil([&] { return shows(0.7, true); })) << "while it plays";

  Server->StopStream(alarm);
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return !Server->SinkInput("Alarm"); }));
  EXPECT_EQ(Names(Sessions(manager.Get())), (std::vector<std::string>{SystemSoundsDisplayName, "Music"}));
  EXPECT_TRUE(shows(0.7, true)) << "after it ended";

  // The server agrees: the next event sound starts that way.
  auto chime = Server->PlayStream("Chime", "event");
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    auto sound = Server->SinkInput("Chime");
    return sound && sound->Sink != UINT32_MAX && sound->Loudest() == Raw(0.7) && sound->Mute;
  })) << (Server->SinkInput("Chime") ? Server->SinkInput("Chime")->Percent() : -1);
  EXPECT_TRUE(shows(0.7, true));
}

TEST_P(PulseBackend, WithoutTheStreamRestoreModuleThereIsNoSystemSoundsSession) {
  if (OnPipeWire())
    GTEST_SKIP() << "PipeWire's pulse server has the stream-restore database built in; it has no module to unload";
  Server->PlayEventSound("Bell");
  std::vector<TComPtr<IAudioSessionControl2>> sessions;
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return (sessions = Sessions()).size() == 1; }));
  Server->Pactl({"unload-module", "module-stream-restore"});
  EXPECT_TRUE(TAudioServer::WaitUntil([&] { return Sessions().empty(); }));
  EXPECT_EQ(sessions[0]->IsSystemSoundsSession(), AUDCLNT_E_DEVICE_INVALIDATED);
}

// --- The server going away, coming back, hanging --------------------------

TEST_P(PulseBackend, StoppedServerLooksLikeNoDeviceAndIsFoundAgainWhenBack) {
  Play({"Alpha"});
  auto volume = Volume();
  auto sessions = Sessions();
  ASSERT_TRUE(volume);
  ASSERT_EQ(sessions.size(), 1u);

  Server->Stop();
  auto enumerator = Enumerator();
  TComPtr<IMMDevice> device;
  EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()), E_NOTFOUND);
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(E_NOTFOUND));
  // Every later call is cheap: the backend does not try to reconnect on each.
  double slowest = 0;
  for (int i = 0; i < 20; ++i) {
    const auto start = TClock::now();
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()), E_NOTFOUND);
    slowest = std::max(slowest, Milliseconds(TClock::now() - start));
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_LT(slowest, 100.0);
  float level = 0;
  EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(SimpleVolume(sessions[0].Get())->GetMasterVolume(&level), AUDCLNT_E_DEVICE_INVALIDATED);

  ASSERT_TRUE(Server->Start());
  Play({"Omega"});
  const auto back = TClock::now();
  EXPECT_TRUE(TAudioServer::WaitUntil([&] { return TryNames() == std::vector<std::string>{"Omega"}; }, 1s));
  EXPECT_LT(Milliseconds(TClock::now() - back), 1000.0);
  // The endpoint is bound to the sink's name and works again; the old
  // session stays gone even if the new server reused its stream's index.
  EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), S_OK);
  EXPECT_EQ(SimpleVolume(sessions[0].Get())->GetMasterVolume(&level), AUDCLNT_E_DEVICE_INVALIDATED);
}

class PulseBackendHung : public PulseBackend {
 protected:
  TPulseAudioOptions Options() override {
    TPulseAudioOptions options = PulseBackend::Options();
    options.CallTimeoutMs = CallTimeoutMs;
    return options;
  }
  static constexpr int CallTimeoutMs = 200;
};

INSTANTIATE_TEST_SUITE_P(Servers, PulseBackendHung, testing::ValuesIn(AudioServerKinds), AudioServerTestName);

TEST_P(PulseBackendHung, CallsFailWithinTheTimeoutAndRecoverWhenItAnswersAgain) {
  auto volume = Volume();
  ASSERT_TRUE(volume);
  Server->Freeze();
  auto enumerator = Enumerator();
  auto endpoint = [&] {
    TComPtr<IMMDevice> device;
    return enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put());
  };
  const struct {
    const char* Name;
    std::chrono::milliseconds PauseBefore;
    std::function<HRESULT()> Call;
  } calls[] = {
      {"a write on the connection", 0ms, [&] { return volume->SetMasterVolumeLevelScalar(0.3f, nullptr); }},
      {"right after it", 0ms, endpoint},
      // Past the pause between connection attempts: this one tries again.
      {"a new connection", 300ms, endpoint},
  };
  for (const auto& c : calls) {
    std::this_thread::sleep_for(c.PauseBefore);
    const auto start = TClock::now();
    EXPECT_EQ(c.Call(), AUDCLNT_E_SERVICE_NOT_RUNNING) << c.Name;
    EXPECT_LT(Milliseconds(TClock::now() - start), CallTimeoutMs + 150.0) << c.Name;
  }
  Server->Thaw();
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    float level = 0;
    return volume->GetMasterVolumeLevelScalar(&level) == S_OK;
  }, 2s));
}

// With the default timeout a hung server costs a second per attempt. After
// an attempt timed out the backend waits before the next one, counted from
// the end of the attempt, and longer after every further timeout, so that the
// program stays responsive; calls in between fail at once.
TEST_P(PulseBackend, HungServerIsTriedAgainOnlyAfterAPauseThatGrows) {
  auto volume = Volume();
  ASSERT_TRUE(volume);
  const double timeout = TPulseAudioOptions().CallTimeoutMs;
  Server->Freeze();
  auto enumerator = Enumerator();
  auto call = [&] {
    TComPtr<IMMDevice> device;
    return enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put());
  };
  // Calls that fail without trying, for Span; the slowest one's duration.
  auto failFast = [&](std::chrono::milliseconds Span) {
    double slowest = 0;
    const auto end = TClock::now() + Span;
    while (TClock::now() < end) {
      const auto start = TClock::now();
      EXPECT_EQ(call(), AUDCLNT_E_SERVICE_NOT_RUNNING);
      slowest = std::max(slowest, Milliseconds(TClock::now() - start));
      std::this_thread::sleep_for(50ms);
    }
    return slowest;
  };

  // A call on the open connection times out...
  auto start = TClock::now();
  EXPECT_EQ(volume->SetMasterVolumeLevelScalar(0.3f, nullptr), AUDCLNT_E_SERVICE_NOT_RUNNING);
  EXPECT_GE(Milliseconds(TClock::now() - start), timeout - 50);
  // ... and for about as long again nothing is tried.
  EXPECT_LT(failFast(std::chrono::milliseconds(static_cast<int>(timeout * 0.7))), 25.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(timeout * 0.5)));
  const uint64_t attempts = Counters.ConnectAttempts;
  // Past the pause a connection is tried, and it times out in turn...
  start = TClock::now();
  EXPECT_EQ(call(), AUDCLNT_E_SERVICE_NOT_RUNNING);
  EXPECT_GE(Milliseconds(TClock::now() - start), timeout - 50);
  EXPECT_EQ(Counters.ConnectAttempts, attempts + 1);
  // ... after which the pause is longer: twice the timeout.
  EXPECT_LT(failFast(std::chrono::milliseconds(static_cast<int>(timeout * 1.5))), 25.0);
  EXPECT_EQ(Counters.ConnectAttempts, attempts + 1) << "no attempt within the pause";

  // The server answers again: the next attempt after the pause finds it.
  Server->Thaw();
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    float level = 0;
    return volume->GetMasterVolumeLevelScalar(&level) == S_OK;
  }, std::chrono::milliseconds(static_cast<int>(timeout * 2))));
  EXPECT_EQ(call(), S_OK);
}

// --- Cost -----------------------------------------------------------------

// Counts what announced changes cost: the backend's look now and then for
// what a server leaves unannounced runs on a clock of its own, measured in
// the test after this one.
class PulseBackendCost : public PulseBackend {
 protected:
  TPulseAudioOptions Options() override {
    TPulseAudioOptions options = PulseBackend::Options();
    options.UnannouncedChangeCheckMs = 0;
    return options;
  }
};

INSTANTIATE_TEST_SUITE_P(Servers, PulseBackendCost, testing::ValuesIn(AudioServerKinds), AudioServerTestName);

// The mixer polls every session's level and mute twice a second; the
// backend answers from its mirror and asks the server only after a change.
TEST_P(PulseBackendCost, PollingManySessionsCostsOneRoundTripPerChange) {
  // One player plays them all over one connection: a hundred clients would
  // pass the server's limit on clients, and many clients connecting at once
  // on a loaded machine are turned away.
  constexpr int Streams = 100;
  std::vector<std::string> names;
  for (int i = 0; i < Streams; ++i) names.push_back("Stream " + std::to_string(i));
  auto playing = Server->PlayStreams(names);
  ASSERT_TRUE(playing.Playing());
  auto manager = Manager();
  ASSERT_TRUE(manager);

  auto poll = [&] {
    auto sessions = Sessions(manager.Get());
    for (const auto& s : sessions) {
      auto volume = SimpleVolume(s.Get());
      float level = 0;
      BOOL mute = 0;
      EXPECT_EQ(volume->GetMasterVolume(&level), S_OK);
      EXPECT_EQ(volume->GetMute(&mute), S_OK);
      Name(s.Get());
    }
    return sessions.size();
  };
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return poll() == Streams; }));
  // Streams of one process are sessions of their own, each under its own
  // name, and all of them name that process.
  std::multiset<std::string> shown;
  for (const auto& s : Sessions(manager.Get())) {
    shown.insert(Name(s.Get()));
    uint32_t pid = 0;
    EXPECT_EQ(s->GetProcessId(&pid), S_OK);
    EXPECT_EQ(pid, static_cast<uint32_t>(playing.Pid()));
  }
  EXPECT_EQ(shown, std::multiset<std::string>(names.begin(), names.end()));
  for (const auto& input : Server->SinkInputs()) EXPECT_EQ(input.Role, "music") << input.Client;
  // New streams are followed by notices of their settling (volumes
  // restored, playback started); let those pass before counting.
  std::this_thread::sleep_for(200ms);
  poll();

  const auto before = Counters.RoundTrips;
  auto start = TClock::now();
  EXPECT_EQ(poll(), static_cast<size_t>(Streams));
  const double quiet = Milliseconds(TClock::now() - start);
  EXPECT_EQ(Counters.RoundTrips - before, 0u) << "nothing changed, nothing to ask";

  // Another program changes one stream. Once the server's notice is in,
  // the next poll refetches (once; twice at most when the server's stored
  // levels announce the change apart) and shows it.
  const uint32_t first = Server->SinkInputs().front().Index;
  Server->Pactl({"set-sink-input-volume", std::to_string(first), "50%"});
  const float set = static_cast<float>(Server->SinkInputs().front().Loudest()) / 65536;
  auto levelOfFirst = [&] {
    float level = -1;
    for (const auto& s : Sessions(manager.Get())) {
      char* id = nullptr;
      if (s->GetSessionIdentifier(&id) == S_OK && Take(id).rfind("sink-input:" + std::to_string(first) + "|", 0) == 0)
        SimpleVolume(s.Get())->GetMasterVolume(&level);
    }
    return level;
  };
  std::this_thread::sleep_for(100ms);
  const auto beforeChange = Counters.RoundTrips;
  start = TClock::now();
  EXPECT_EQ(poll(), static_cast<size_t>(Streams));
  const double changed = Milliseconds(TClock::now() - start);
  EXPECT_TRUE(TAudioServer::WaitUntil([&] { return levelOfFirst() == set; }));
  const uint64_t refetches = Counters.RoundTrips - beforeChange;
  EXPECT_GE(refetches, 1u);
  EXPECT_LE(refetches, 2u);

  std::cout << "[ measure  ] " << AudioServerName(GetParam()) << ": enumerate + read " << Streams
            << " sessions' name, level and mute: " << quiet
            << " ms with nothing changed (no round trip), " << changed << " ms after a change (" << refetches
            << " round trip)\n";
}

class PulseBackendUnannounced : public PulseBackend {
 protected:
  TPulseAudioOptions Options() override {
    TPulseAudioOptions options = PulseBackend::Options();
    options.UnannouncedChangeCheckMs = CheckMs;
    return options;
  }
  static constexpr int CheckMs = 300;
};

INSTANTIATE_TEST_SUITE_P(Servers, PulseBackendUnannounced, testing::ValuesIn(AudioServerKinds), AudioServerTestName);

// PipeWire's pulse server does not tell when another program changed the
// stored level of event sounds; the backend reads it again now and then,
// and only there: on PulseAudio, which tells of every change, a quiet
// server is asked nothing. A stream moved to another output is announced by
// both, and shows without waiting for that look.
TEST_P(PulseBackendUnannounced, ChangesTheServerDoesNotAnnounceShowWithinTheCheck) {
  Server->Pactl({"load-module", "module-null-sink", "sink_name=headphones"});
  Play({"Stays", "Moves"});
  auto alarm = Server->PlayStream("Alarm", "event");
  ASSERT_TRUE(Server->WaitStreams({alarm}, 20s));
  auto manager = Manager();
  ASSERT_TRUE(manager);
  auto names = [&] {
    auto list = Names(Sessions(manager.Get()));
    std::sort(list.begin(), list.end());
    return list;
  };
  ASSERT_TRUE(TAudioServer::WaitUntil([&] {
    return names() == std::vector<std::string>{SystemSoundsDisplayName, "Moves", "Stays"};
  })) << testing::PrintToString(names());
  // Another program that knew event sounds while one played.
  auto other = CreatePulseAudioBackend();
  TComPtr<IMMDeviceEnumerator> enumerator;
  TComPtr<IMMDevice> device;
  TComPtr<IAudioSessionManager2> otherManager;
  ASSERT_EQ(other->CreateDeviceEnumerator(enumerator.Put()), S_OK);
  ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()), S_OK);
  ASSERT_EQ(device->Activate(IID_IAudioSessionManager2, CLSCTX_INPROC_SERVER, nullptr, otherManager.PutVoid()), S_OK);
  auto otherSessions = Sessions(otherManager.Get());
  ASSERT_FALSE(otherSessions.empty());
  auto otherSystem = SimpleVolume(otherSessions[0].Get());
  Server->StopStream(alarm);
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return !Server->SinkInput("Alarm"); }));
  std::this_thread::sleep_for(100ms);
  Sessions(manager.Get());

  // Quiet: nothing is asked of a server that announces its changes, about
  // once per check of one that does not.
  const uint64_t before = Counters.RoundTrips, requestsBefore = Counters.Requests;
  const auto end = TClock::now() + 1s;
  while (TClock::now() < end) {
    Sessions(manager.Get());
    std::this_thread::sleep_for(20ms);
  }
  const uint64_t quiet = Counters.RoundTrips - before;
  if (OnPipeWire()) {
    EXPECT_GE(quiet, 2u);
    EXPECT_LE(quiet, 4u);
    EXPECT_EQ(Counters.Requests - requestsBefore, quiet) << "each look reads the database alone";
  } else {
    EXPECT_EQ(quiet, 0u);
  }

  // A move by another program leaves this output's list at once.
  ASSERT_TRUE(Server->MoveStream("Moves", "headphones"));
  auto start = TClock::now();
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    return names() == std::vector<std::string>{SystemSoundsDisplayName, "Stays"};
  }, 2s)) << testing::PrintToString(names());
  EXPECT_LT(Milliseconds(TClock::now() - start), CheckMs / 2.0) << "sooner than a look would find it";

  // A stored level of event sounds that another program set shows within
  // the check.
  ASSERT_EQ(otherSystem->SetMasterVolume(0.3f, nullptr), S_OK);
  start = TClock::now();
  auto system = Sessions(manager.Get());
  ASSERT_FALSE(system.empty());
  float level = -1;
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    return SimpleVolume(system[0].Get())->GetMasterVolume(&level) == S_OK &&
           level == static_cast<float>(Raw(0.3)) / 65536;
  }, 2s)) << level;
  EXPECT_LT(Milliseconds(TClock::now() - start), CheckMs + 200.0);
}

}  // namespace
