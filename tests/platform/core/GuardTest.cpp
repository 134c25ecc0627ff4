// The guard that code checks after calling out: it sees the sender and the
// target go, each on its own, and never reports an object it was not given.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Guard.h"

namespace {

TEST(Guard, SeesTheSenderOrTheTargetGo) {
  struct Row {
    const char* Name;
    bool FreeSender, FreeTarget, WithTarget;
    bool Gone, SenderGone, TargetGone;
  };
  const Row rows[] = {
      {"no change", false, false, true, false, false, false},
      {"sender freed", true, false, true, true, true, false},
      {"target freed", false, true, true, true, false, true},
      {"both freed", true, true, true, true, true, true},
      {"no target given", false, false, false, false, false, false},
      {"no target given, sender freed", true, false, false, true, true, false},
  };
  for (const Row& row : rows) {
    auto sender = std::make_unique<TObject>();
    auto target = std::make_unique<TObject>();
    TGuard guard(sender.get(), row.WithTarget ? target.get() : nullptr);
    if (row.FreeSender) sender.reset();
    if (row.FreeTarget) target.reset();
    EXPECT_EQ(guard.Gone(), row.Gone) << row.Name;
    EXPECT_EQ(guard.SenderGone(), row.SenderGone) << row.Name;
    EXPECT_EQ(guard.TargetGone(), row.TargetGone) << row.Name;
  }
}

TEST(Guard, ANullSenderIsNeverGone) {
  TGuard guard(nullptr);
  EXPECT_FALSE(guard.Gone());
}

}  // namespace
