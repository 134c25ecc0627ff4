// The mixer's update logic against a real audio server: rows follow the
// server's streams, and the server follows the rows.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/Mixer.h"
#include "platform/os/pulse/PulseAudioBackend.h"
#include "support/AudioServer.h"
#include "support/HeadlessRows.h"

using namespace std::chrono_literals;

namespace {
class MixerOnServer : public TAudioServerTest {
 protected:
  void SetUp() override {
    TAudioServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A backend of our own: the server's address is this test's.
    SetAudioBackend(CreatePulseAudioBackend());
    CoInitialize(nullptr);
    Rows.OnVolumeChange = [this](IMixerRow& Row) { Mixer->VolumeChange(Row); };
    Mixer = std::make_unique<TMixer>(Rows);
    Mixer->OnAudioLost = [this](const std::string& Message) { Lost.push_back(Message); };
  }
  void TearDown() override {
    Mixer.reset();
    CoUninitialize();
    SetAudioBackend(nullptr);
    TAudioServerTest::TearDown();
  }

  void Tick(int Times = 1) {
    for (int i = 0; i < Times; ++i) Mixer->UpdateDataTimer(nullptr);
  }
  // The next tick, a moment after a change elsewhere: the running mixer's
  // ticks are 500 ms apart, while the server's notice takes about a millisecond.
  void NextTick() {
    std::this_thread::sleep_for(50ms);
    Tick();
  }
  // Ticks until Predicate holds (the server's notices arrive asynchronously).
  // Bounded by time rather than by ticks: PipeWire's session manager takes
  // over 400 ms to act on a new default output when the machine is busy.
  bool TickUntil(const std::function<bool()>& Predicate, std::chrono::milliseconds Timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    for (;;) {
      Tick();
      if (Predicate()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
  }
  // Starts the streams one after the other, so that the server lists them in this order.
  void PlayAndWait(const std::vector<std::string>& Clients) {
    for (const auto& c : Clients) {
      Streams.push_back(Server->PlayStream(c));
      ASSERT_TRUE(Server->WaitStreams({Streams.back()}, 20s)) << c;
    }
  }
  // A position as near to Percent as the server's volume steps allow
  // (one step of the server is about 15 positions).
  static bool Near(int64_t Position, int Percent) { return std::abs(Position - Percent * 10000) < 20; }

  THeadlessRows Rows;
  std::unique_ptr<TMixer> Mixer;
  std::vector<TServerStream> Streams;
  std::vector<std::string> Lost;
};

INSTANTIATE_TEST_SUITE_P(Servers, MixerOnServer, testing::ValuesIn(AudioServerKinds), AudioServerTestName);
}  // namespace

TEST_P(MixerOnServer, RowsFollowTheStreamsAndTheirLevels) {
  PlayAndWait({"Music", "Video", "Game"});
  Mixer->FormCreate();
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"Music", "Video", "Game"}));

  // Moving a row's slider sets that stream's volume on the server.
  Rows.Get(2)->SetPosition(250000);
  EXPECT_EQ(Server->SinkInput("Video")->Percent(), 25);
  EXPECT_EQ(Server->SinkInput("Music")->Percent(), 100);

  // Changes made with pactl show at the next tick.
  Server->Pactl({"set-sink-input-volume", std::to_string(Server->SinkInput("Game")->Index), "40%"});
  Server->Pactl({"set-sink-input-mute", std::to_string(Server->SinkInput("Music")->Index), "1"});
  NextTick();
  EXPECT_TRUE(Near(Rows.Get(3)->Position(), 40));
  EXPECT_TRUE(Rows.Get(1)->StateEnabled());
  EXPECT_TRUE(Server->SinkInput("Music")->Mute) << "a mute from outside stays";

  // A mute click reaches the server.
  Mixer->MuteChange(*Rows.Get(1));
  EXPECT_FALSE(Server->SinkInput("Music")->Mute);

  // A stream that ends removes the last row at the next tick.
  Server->StopStream(Streams[2]);
  NextTick();
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"Music", "Video"}));
  EXPECT_TRUE(Lost.empty());
}

TEST_P(MixerOnServer, TheMasterRowFollowsTheDefaultSink) {
  Mixer->FormCreate();
  Server->Pactl({"set-sink-volume", "@DEFAULT_SINK@", "30%"});
  NextTick();
  EXPECT_TRUE(Near(Rows.Get(0)->Position(), 30));
  Server->Pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
  NextTick();
  EXPECT_TRUE(Rows.Get(0)->StateEnabled());
  // And the other way: the master slider sets the sink.
  Mixer->MuteChange(*Rows.Get(0));
  Rows.Get(0)->SetPosition(650000);
  EXPECT_EQ(Server->DefaultSink().Percent(), 65);
  EXPECT_FALSE(Server->DefaultSink().Mute);
}

TEST_P(MixerOnServer, TheMasterRowMovesWithANewDefaultOutput) {
  Mixer->FormCreate();
  Server->Pactl({"load-module", "module-null-sink", "sink_name=headphones"});
  Server->Pactl({"set-sink-volume", "headphones", "70%"});
  Server->Pactl({"set-sink-mute", "headphones", "1"});
  Server->Pactl({"set-default-sink", "headphones"});
  NextTick();
  EXPECT_TRUE(Near(Rows.Get(0)->Position(), 70));
  EXPECT_TRUE(Rows.Get(0)->StateEnabled());
  // Showing the new output changed nothing on it: still muted.
  EXPECT_TRUE(Server->DefaultSink().Mute);
  Rows.Get(0)->SetPosition(100000);
  EXPECT_EQ(Server->DefaultSink().Percent(), 10);
  EXPECT_NE(Server->Pactl({"get-sink-volume", "speakers"}).find("100%"), std::string::npos);
}

// Whoever holds the master wrapper keeps working with the output that is
// the default now: the wrapper rebinds itself instead of being replaced.
TEST_P(MixerOnServer, TheMasterWrapperFollowsTheDefaultOutputAsTheSameObject) {
  Mixer->FormCreate();
  TSystemAudioManager* master = Mixer->SystemAudioManager();
  ASSERT_NE(master, nullptr);
  const std::string first = master->DeviceId();
  Server->Pactl({"load-module", "module-null-sink", "sink_name=headphones"});
  Server->Pactl({"set-default-sink", "headphones"});
  ASSERT_TRUE(TickUntil([&] { return master->DeviceId() == "headphones"; }));
  EXPECT_EQ(Mixer->SystemAudioManager(), master);
  master->SetVolume(0.4f);
  EXPECT_EQ(Server->DefaultSink().Percent(), 40);
  EXPECT_NE(Server->Pactl({"get-sink-volume", first}).find("100%"), std::string::npos);

  Server->Pactl({"set-default-sink", first});
  ASSERT_TRUE(TickUntil([&] { return master->DeviceId() == first; }));
  EXPECT_EQ(Mixer->SystemAudioManager(), master);
  master->SetMute(true);
  EXPECT_TRUE(Server->DefaultSink().Mute);
  EXPECT_TRUE(Lost.empty());
}

TEST_P(MixerOnServer, AnEventSoundShowsUpAsTheSystemSoundsRow) {
  PlayAndWait({"Music"});
  Mixer->FormCreate();
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"Music"}));
  Streams.push_back(Server->PlayEventSound());
  ASSERT_TRUE(TickUntil([&] { return Rows.MixerCount() == 2; }));
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"System Sounds", "Music"}));
  EXPECT_EQ(Rows.Get(1)->Glyph, SystemSoundsGlyph);
  EXPECT_TRUE(Near(Rows.Get(1)->Position(), 100)) << "nothing stored yet: full level";
}

// The row controls event sounds: those playing, and those to come.
TEST_P(MixerOnServer, TheSystemSoundsRowSetsEventSounds) {
  PlayAndWait({"Music"});
  Mixer->FormCreate();
  TServerStream alarm = Server->PlayStream("Alarm", "event");
  ASSERT_TRUE(Server->WaitStreams({alarm}, 20s));
  ASSERT_TRUE(TickUntil([&] { return Rows.MixerCount() == 2; }));
  ASSERT_EQ(Rows.Names(), (std::vector<std::string>{"System Sounds", "Music"}));

  Rows.Get(1)->SetPosition(300000);
  EXPECT_EQ(Server->SinkInput("Alarm")->Percent(), 30);
  EXPECT_EQ(Server->SinkInput("Music")->Percent(), 100);
  Mixer->MuteChange(*Rows.Get(1));
  EXPECT_TRUE(Server->SinkInput("Alarm")->Mute);
  EXPECT_FALSE(Server->SinkInput("Music")->Mute);
  Mixer->MuteChange(*Rows.Get(1));
  EXPECT_FALSE(Server->SinkInput("Alarm")->Mute);

  // The row stays when the event sound has ended, with the level stored.
  Server->StopStream(alarm);
  ASSERT_TRUE(TAudioServer::WaitUntil([&] { return !Server->SinkInput("Alarm"); }));
  NextTick();
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"System Sounds", "Music"}));
  EXPECT_TRUE(Near(Rows.Get(1)->Position(), 30)) << Rows.Get(1)->Position();
  EXPECT_FALSE(Rows.Get(1)->StateEnabled());

  // The next event sound plays at that level.
  Streams.push_back(Server->PlayStream("Chime", "event"));
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    auto chime = Server->SinkInput("Chime");
    return chime && chime->Percent() == 30 && !chime->Mute;
  })) << "the stored level applies to a new event sound";
  NextTick();
  EXPECT_TRUE(Near(Rows.Get(1)->Position(), 30)) << Rows.Get(1)->Position();
  EXPECT_TRUE(Lost.empty());
}

TEST_P(MixerOnServer, AServerRestartIsReportedOnceAndTheRowsComeBack) {
  PlayAndWait({"Music"});
  Mixer->FormCreate();
  ASSERT_EQ(Rows.MixerCount(), 1);
  Server->Stop();
  Tick(4);
  EXPECT_EQ(Lost.size(), 1u);
  ASSERT_TRUE(Server->Start());
  Streams.clear();
  PlayAndWait({"Radio", "Podcast"});
  // Within two ticks once the server answers (the backend waits a little
  // between connection attempts, hence the pause).
  std::this_thread::sleep_for(300ms);
  Tick(2);
  EXPECT_EQ(Rows.Names(), (std::vector<std::string>{"Radio", "Podcast"}));
  EXPECT_FALSE(Mixer->AudioLost());
  EXPECT_EQ(Lost.size(), 1u);
  Rows.Get(1)->SetPosition(500000);
  EXPECT_EQ(Server->SinkInput("Radio")->Percent(), 50);
}

TEST_P(MixerOnServer, WithNoServerAtAllTheMixerStartsAndSaysSoOnce) {
  Server->Stop();
  Mixer->FormCreate();
  Tick(3);
  EXPECT_EQ(Rows.MixerCount(), 0);
  EXPECT_EQ(Lost.size(), 1u);
  ASSERT_TRUE(Server->Start());
  std::this_thread::sleep_for(300ms);
  Server->Pactl({"set-sink-volume", "@DEFAULT_SINK@", "20%"});
  EXPECT_TRUE(TickUntil([&] { return Near(Rows.Get(0)->Position(), 20); }));
  EXPECT_FALSE(Mixer->AudioLost());
}
