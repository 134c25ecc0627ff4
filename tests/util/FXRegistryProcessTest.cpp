// What one process writes through registry locations, another one reads:
// both use the user's settings file, found through XDG_CONFIG_HOME. The
// other process is the registry tool, which uses the default store.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/RegistryStore.h"
#include "tests/platform/os/TestFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/util/RegistryTestSupport.h"
#include "util/FXRegistry.h"

namespace {

using namespace std::chrono_literals;
using utiltest::TBoxSpy;
using utiltest::TStoreScope;

const std::string Shared = "HKEY_CURRENT_USER\\Software\\Shared";

TEST(FXRegistryProcesses, WhatOneProcessWritesTheOtherReads) {
  ostest::TTempDir dir;
  const std::string config = dir.Path().string();
  ostest::TScopedEnv env;
  env.Set("XDG_CONFIG_HOME", config);
  // This process uses the same file the tool's default store will.
  TStoreScope scope(TRegistryStore::OverFile(DefaultRegistryFile(), SystemRegistryInfo()));
  TBoxSpy boxes;
  const std::vector<std::string> childEnv = ChildEnvironment({"XDG_CONFIG_HOME=" + config});
  int runs = 0;
  auto tool = [&](std::vector<std::string> Args) {
    Args.insert(Args.begin(), MIXER_REGISTRY_TOOL);
    return RunTool(Args, childEnv, dir / ("tool-" + std::to_string(runs++) + ".err"), 30s);
  };

  FXRegistry reg;
  ASSERT_TRUE(reg.CreateKey(Shared));
  reg.WriteStringValue(Shared, "FromParent", "written by the test");
  ASSERT_EQ(reg.LastError(), TRegistryError::reNone);

  TToolRun read = tool({"read", Shared, "FromParent"});
  EXPECT_EQ(read.ExitCode, 0) << read.Errors;
  EXPECT_EQ(read.Output, "written by the test\n");

  TToolRun write = tool({"write", Shared, "FromChild", "written by the tool"});
  EXPECT_EQ(write.ExitCode, 0) << write.Errors;
  EXPECT_EQ(reg.GetStringValue(Shared, "FromChild"), "written by the tool");
  EXPECT_TRUE(std::filesystem::exists(config + "/desktop-registry/current-user.reg"));

  // A failure in the other process is its own: its box, its exit code, no key here.
  TToolRun refused = tool({"write", "HKEY_CURRENT_USER\\Software\\Missing", "Name", "x"});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Errors.find("box: Windows Registry Error: Access Denied"), std::string::npos) << refused.Errors;
  EXPECT_FALSE(reg.KeyExists("HKEY_CURRENT_USER\\Software\\Missing"));

  // The value the backdrop asks for: the application-data folder, which
  // the system supplies for the session as the configuration folder.
  TToolRun appData = tool(
      {"read", "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
       "AppData"});
  EXPECT_EQ(appData.ExitCode, 0) << appData.Errors;
  EXPECT_EQ(appData.Output, config + "\n");
  EXPECT_TRUE(boxes.Boxes.empty());
}

}  // namespace
