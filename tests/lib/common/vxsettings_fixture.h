// A sandbox for settings-store tests: a temporary folder holding the
// registry database, the special folders (through the XDG variables and
// HOME) and a pretend program file at <dir>/opt/app/demo, so that default
// INI names resolve inside the sandbox. Everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/core/fileutils.h"
#include "host/core/registry.h"
#include "lib/common/VxCommon.h"

class SettingsSandbox : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vx-settings-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
    SetRegistryDatabasePath(Dir + "/vexa/registry.db");
    Exe = Dir + "/opt/app/demo";
    ASSERT_TRUE(ForceDirectories(Dir + "/opt/app"));
    SetVxSettingsExecutablePath(Exe);
    SetEnv("HOME", Dir + "/home");
    SetEnv("XDG_CONFIG_HOME", Dir + "/config");
    SetEnv("XDG_DATA_HOME", Dir + "/data");
    SetEnv("XDG_CONFIG_DIRS", "relative/ignored:" + Dir + "/xdg:/etc/xdg");
  }

  void TearDown() override {
    for (auto& [name, value] : FSavedEnv) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    SetVxSettingsExecutablePath("");
    SetRegistryDatabasePath("");
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }

  void SetEnv(const std::string& name, const std::string& value) {
    if (!FSavedEnv.count(name)) {
      const char* old = getenv(name.c_str());
      FSavedEnv[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name.c_str(), value.c_str(), 1);
  }

  static std::string FileText(const std::string& path) {
    if (!FileExists(path)) return "<missing>";
    return ReadFileBytes(path);
  }

  static std::vector<std::string> Lines(const TStrings& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.Count(); ++i) out.push_back(s[i]);
    return out;
  }

  std::string Dir;
  std::string Exe;

private:
  std::map<std::string, std::optional<std::string>> FSavedEnv;
};
