#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace postclock::testing {

// A fresh folder, removed with everything in it at the end of the test; its name holds a
// space, as users' folders often do.
class TempDir {
 public:
  explicit TempDir(const std::string& what = "test") {
    std::string pattern = (std::filesystem::temp_directory_path() / ("postclock " + what + " XXXXXX")).string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes `text` to `path`, making its folders; `executable` for the owner when asked.
inline void WriteFile(const std::filesystem::path& path, const std::string& text, bool executable = false) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  if (executable) std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

}  // namespace postclock::testing
