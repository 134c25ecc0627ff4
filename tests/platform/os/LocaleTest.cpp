#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/os/Locale.h"
#include "tests/platform/os/TestFiles.h"

using namespace ostest;

namespace {

TEST(DecimalSeparator, FollowsTheEnvironmentWithoutChangingOurLocale) {
  TScopedEnv env;
  env.Set("LC_NUMERIC", std::nullopt);
  env.Set("LANG", std::nullopt);

  env.Set("LC_ALL", "C");
  EXPECT_EQ(DecimalSeparator(), '.');
  env.Set("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(DecimalSeparator(), '.');

  // A German locale, built for the test where the machine has none installed.
  TTempDir dir;
  const std::string build =
      "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8") + "' >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "cannot build a German locale here";
  env.Set("LOCPATH", dir.Path().string());
  env.Set("LC_ALL", std::nullopt);
  env.Set("LC_NUMERIC", "de_DE.UTF-8");
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  // The answer follows a change of the environment.
  env.Set("LC_NUMERIC", "C");
  EXPECT_EQ(DecimalSeparator(), '.');
}

}  // namespace
