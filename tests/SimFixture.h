#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/MainWindow.h"
#include "HostPlatform.h"
#include "desktop/sim/SimDesktop.h"

namespace postclock::testing {

// A fresh application folder with an empty Data folder, the program on the simulated desktop,
// and virtual time that starts at `kStartMs` (12:00:00 UTC).
class SimFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStartMs = 1'781'870'400'000;  // 2026-06-19 12:00:00 UTC

  SimFixture() {
    folder = std::filesystem::temp_directory_path() /
             ("postclock-test-" + std::to_string(ProcessId()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Data");
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kStartMs);
  }
  ~SimFixture() override {
    // An open file keeps its folder on Windows.
    files.CloseAll();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Creates the form and runs start-up; call after the files the start-up reads are written.
  MainWindow& Boot() {
    form = std::make_unique<MainWindow>(sim->desktop());
    sim->Boot(*form);
    return *form;
  }

  void WriteData(const std::string& name, const std::string& bytes) {
    std::ofstream(folder / "Data" / name, std::ios::binary) << bytes;
  }
  std::string ReadData(const std::string& name) const {
    std::ifstream in(folder / "Data" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string DataPath(const std::string& name) const { return (folder / "Data" / name).string(); }

  std::filesystem::path folder;
  HostTextFiles files;
  std::unique_ptr<sim::SimDesktop> sim;
  std::unique_ptr<MainWindow> form;

 private:
  static inline int counter_ = 0;
};

}  // namespace postclock::testing
