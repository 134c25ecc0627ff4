// Event sounds through a real audio server: a system sound shows up there as
// a stream with the event role and our name, so mixers list it among the
// system sounds; a synchronous one returns once it has ended.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/os/Com.h"
#include "platform/os/Sound.h"
#include "support/AudioServer.h"

using namespace std::chrono_literals;

namespace {

TEST(EventSoundNames, AliasesMapToTheSoundThemesNames) {
  struct Row {
    const char* Name;
    const char* Alias;
    const char* EventId;
  } rows[] = {
      {"exclamation", "SYSTEMEXCLAMATION", "dialog-warning"},
      {"any case", "SystemExclamation", "dialog-warning"},
      {"error", "SYSTEMHAND", "dialog-error"},
      {"unknown", "SYSTEMNOTHING", ""},
      {"empty", "", ""},
      {"a file name is no alias", "/usr/share/sounds/freedesktop/stereo/bell.oga", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(EventSoundForAlias(row.Alias), row.EventId);
  }
  EXPECT_FALSE(PlaySound("SYSTEMNOTHING", SndAsync | SndSystem));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(EINVAL));
}

class EventSoundOnServer : public TAudioServerTest {};

TEST_P(EventSoundOnServer, ASystemSoundPlaysAsAnEventStreamOfOurs) {
  ASSERT_TRUE(PlaySound("SYSTEMEXCLAMATION", SndAsync | SndSystem)) << "error " << GetLastError();
  std::optional<TServerSinkInput> stream;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!stream && std::chrono::steady_clock::now() < deadline) {
    for (const TServerSinkInput& s : Server->SinkInputs())
      if (s.Client == "Volume Mixer") stream = s;
    if (!stream) std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(stream) << Server->StreamReport();
  EXPECT_EQ(stream->Role, "event");
}

TEST_P(EventSoundOnServer, ASynchronousSoundReturnsWhenItHasEnded) {
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(PlaySound("SYSTEMEXCLAMATION", SndSystem)) << "error " << GetLastError();
  // The theme's warning lasts about half a second.
  EXPECT_GT(std::chrono::steady_clock::now() - start, 100ms);
  for (const TServerSinkInput& s : Server->SinkInputs()) EXPECT_NE(s.Client, "Volume Mixer") << "still playing";
}

INSTANTIATE_TEST_SUITE_P(Servers, EventSoundOnServer, testing::ValuesIn(AudioServerKinds), AudioServerTestName);

}  // namespace
