// Where the portal's restore token is kept between runs, and how.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "PosixTempDir.h"
#include "platform/portal/TokenFile.h"

namespace postclock::testing {
namespace {

TEST(PortalTokenFile, TheUsersStateFolder) {
  const struct {
    const char* xdgStateHome;
    const char* home;
    // An empty XDG_STATE_HOME counts as unset, as the XDG base directory rules have it, and a
    // relative one is ignored; both fall back to .local/state under the home. Without a home
    // either, the result is empty and not a path from the root.
    std::string folder;
  } cases[] = {
      {"/home/ann/.state", "/home/ann", "/home/ann/.state/postclock"},
      {nullptr, "/home/ann", "/home/ann/.local/state/postclock"},
      {"", "/home/ann", "/home/ann/.local/state/postclock"},
      {"relative/state", "/home/ann", "/home/ann/.local/state/postclock"},  // not absolute: ignored
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(portal::StateFolder(c.xdgStateHome, c.home), c.folder)
        << (c.xdgStateHome ? c.xdgStateHome : "(unset)") << ", " << (c.home ? c.home : "(unset)");
}

TEST(PortalTokenFile, KeptForTheUserAloneAndReplacedWhole) {
  TempDir dir("token");
  // Neither folder exists yet, so the first Save has to make both.
  const auto path = dir.path() / "state" / "postclock" / "restore-token";
  portal::TokenFile file(path.string());
  EXPECT_EQ(file.Load(), std::nullopt);  // the first run
  EXPECT_EQ(file.Save("first-token"), "");
  EXPECT_EQ(file.Load(), "first-token");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Shorter than the first on purpose of the check: written over it in place without cutting, the
  // file would read "secondtoken".
  EXPECT_EQ(file.Save("second"), "");
  EXPECT_EQ(file.Load(), "second");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".new"));
}

TEST(PortalTokenFile, WhatIsNoToken) {
  TempDir dir("token");
  const auto path = dir.path() / "restore-token";
  const struct {
    const char* what;
    std::string bytes;
    // nullopt stands for no usable token, the same result as for a file that does not exist.
    std::optional<std::string> token;
  } cases[] = {
      {"empty", "", std::nullopt},
      {"a line end alone", "\n", std::nullopt},
      {"written elsewhere with CR LF", "abc\r\n", "abc"},
      {"two lines: not one token", "abc\ndef\n", std::nullopt},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.bytes);
    EXPECT_EQ(portal::TokenFile(path.string()).Load(), c.token) << c.what;
  }
}

TEST(PortalTokenFile, AFolderThatCannotBeMadeIsSaid) {
  TempDir dir("token");
  // A plain file takes the folder's name, so making the folder fails whatever rights the user
  // running the test has.
  WriteFile(dir.path() / "state", "a file where the folder would be");
  portal::TokenFile file((dir.path() / "state" / "postclock" / "restore-token").string());
  const std::string error = file.Save("token");
  EXPECT_NE(error.find("restore-token"), std::string::npos) << error;
  EXPECT_EQ(file.Load(), std::nullopt);
  // Without a state folder at all, nothing is written anywhere, and that is said.
  portal::TokenFile nowhere("");
  EXPECT_NE(nowhere.Save("token"), "");
  EXPECT_EQ(nowhere.Load(), std::nullopt);
}

}  // namespace
}  // namespace postclock::testing
