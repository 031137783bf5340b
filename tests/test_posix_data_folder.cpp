/*
 * Checks how the program picks its data folder and how that folder is filled on the first start.
 * The table test hands made-up facts to posix::ChooseFolders and compares the three paths that
 * come back. The fixture tests run posix::PrepareDataFolder on real folders under a temporary
 * root, whose share folder plays the installed samples. Whether the data folder exists decides the
 * outcome: a missing one is made with an empty schedule and the sample Url.ini, a present one is
 * left alone. Failure is a false result with the reason in a string.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/DataFolder.h"

namespace postclock::testing {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderRule, BesideTheProgramWhenUsableElseTheUsersOwn) {
  struct Case {
    const char* what;
    posix::FolderFacts facts;
    platform::Folders expected;
  };
  // The facts are the program's folder, whether that folder can be used, XDG_DATA_HOME and the
  // home folder. When Data is not beside the program, the last part of the program's folder gives
  // way to share/postclock, so /opt/pc/bin leads to /opt/pc/share/postclock. Data beside the
  // program has no samples folder, hence the empty last string.
  const Case cases[] = {
      {"portable copy or per-user install",
       {"/home/u/.local/lib/postclock", true, "/x", "/home/u"},
       {"/home/u/.local/lib/postclock/Data", "/home/u/.local/lib/postclock/Data/help.htm", ""}},
      {"installed by the package",
       {"/usr/bin", false, "", "/home/u"},
       {"/home/u/.local/share/postclock/Data", "/usr/share/postclock/help.htm", "/usr/share/postclock"}},
      {"XDG_DATA_HOME set",
       {"/usr/bin", false, "/data/u", "/home/u"},
       {"/data/u/postclock/Data", "/usr/share/postclock/help.htm", "/usr/share/postclock"}},
      {"XDG_DATA_HOME relative, which the XDG rules say to ignore",
       {"/usr/bin", false, "rel", "/home/u"},
       {"/home/u/.local/share/postclock/Data", "/usr/share/postclock/help.htm", "/usr/share/postclock"}},
      {"home with a trailing slash",
       {"/opt/pc/bin", false, "", "/home/u/"},
       {"/home/u/.local/share/postclock/Data", "/opt/pc/share/postclock/help.htm", "/opt/pc/share/postclock"}},
      {"program in the root folder", {"/", true, "", "/root"}, {"/Data", "/Data/help.htm", ""}},
      {"no home and no XDG_DATA_HOME: beside the program all the same",
       {"/usr/bin", false, "", ""},
       {"/usr/bin/Data", "/usr/bin/Data/help.htm", ""}},
  };
  for (const Case& c : cases) {
    const platform::Folders f = posix::ChooseFolders(c.facts);
    EXPECT_EQ(f.data, c.expected.data) << c.what;
    EXPECT_EQ(f.helpPage, c.expected.helpPage) << c.what;
    EXPECT_EQ(f.samples, c.expected.samples) << c.what;
  }
}

class PrepareDataFolder : public ::testing::Test {
 protected:
  PrepareDataFolder() {
    // A process id can come round again, so a folder left by an earlier run is removed first. The
    // tests rely on the data folder being absent.
    fs::remove_all(root);
    fs::create_directories(root / "share");
    std::ofstream(root / "share" / "Url.ini", std::ios::binary) << "https://a.example/?u=\n&b=\n";
  }
  ~PrepareDataFolder() override {
    // The overloads that take an error code do not throw for file system errors, which would end
    // the program if it left a destructor.
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, ec);
    fs::remove_all(root, ec);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  platform::Folders Folders(const fs::path& data) const { return {data.string(), "", (root / "share").string()}; }
  const fs::path root = fs::temp_directory_path() / ("postclock-datafolder-" + std::to_string(::getpid()));
};

TEST_F(PrepareDataFolder, FirstStartMakesTheFolderWithTheSampleUrlIniAndAnEmptySchedule) {
  const fs::path data = root / "home" / ".local" / "share" / "postclock" / "Data";
  std::string why;
  ASSERT_TRUE(posix::PrepareDataFolder(Folders(data), why)) << why;
  EXPECT_EQ(Read(data / "Url.ini"), "https://a.example/?u=\n&b=\n");
  ASSERT_TRUE(fs::is_regular_file(data / "Scheduled.db"));
  EXPECT_EQ(fs::file_size(data / "Scheduled.db"), 0u);
}

TEST_F(PrepareDataFolder, AFolderThatIsThereIsTheUsersAndStaysAsItIs) {
  const fs::path data = root / "Data";
  fs::create_directories(data);
  std::ofstream(data / "Scheduled.db", std::ios::binary) << "12:00:00 --- mine\n";
  std::string why;
  ASSERT_TRUE(posix::PrepareDataFolder(Folders(data), why)) << why;
  EXPECT_EQ(Read(data / "Scheduled.db"), "12:00:00 --- mine\n");
  // The share folder does hold a Url.ini here, so its absence from the data folder shows that an
  // existing folder is not topped up.
  EXPECT_FALSE(fs::exists(data / "Url.ini"));
}

TEST_F(PrepareDataFolder, WithoutTheSampleTheScheduleIsMadeAndUrlIniLeftOut) {
  const fs::path data = root / "Data";
  std::string why;
  ASSERT_TRUE(posix::PrepareDataFolder({data.string(), "", (root / "nowhere").string()}, why)) << why;
  EXPECT_TRUE(fs::is_regular_file(data / "Scheduled.db"));
  EXPECT_FALSE(fs::exists(data / "Url.ini"));
}

TEST_F(PrepareDataFolder, AFolderThatCannotBeMadeIsNamed) {
  // A file where a parent folder should be stops root as well.
  std::ofstream(root / "taken") << "x";
  std::string why;
  EXPECT_FALSE(posix::PrepareDataFolder(Folders(root / "taken" / "postclock" / "Data"), why));
  // A reason that names the whole data path passes too, because that path begins with the blocking
  // file's.
  EXPECT_NE(why.find((root / "taken").string()), std::string::npos) << why;
}

}  // namespace
}  // namespace postclock::testing
