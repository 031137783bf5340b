#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "BuildConstants.h"
#include "SimFixture.h"

namespace postclock::testing {
namespace {

namespace fs = std::filesystem;

class Viewers : public SimFixture {
 protected:
  // Moves the program to `relative` under the test folder (spaces and all).
  void UseApplicationFolder(const std::string& relative) {
    form.reset();
    appFolder = folder / relative;
    fs::create_directories(appFolder / "Data");
    sim = std::make_unique<sim::SimDesktop>(files, appFolder.string(), kStartMs);
  }
  void InstallEditor(fs::perms perms = fs::perms::owner_all) {
    fs::create_directories(appFolder / "Data" / "Notepad2");
    const fs::path editor = AppPath("/Data/Notepad2/Notepad2");
    std::ofstream(editor) << "#!/bin/sh\n";
    fs::permissions(editor, perms);
  }
  // A path under the application folder as the program forms it on this system: with
  // backslashes, and the editor's name ending in .exe, on Windows.
  std::string AppPath(std::string relative) const {
#ifdef _WIN32
    std::replace(relative.begin(), relative.end(), '/', '\\');
    if (relative.ends_with("\\Notepad2")) relative += ".exe";
#endif
    return appFolder.string() + relative;
  }

  // A log with a post in it, as the first post not sent leaves it.
  void WriteErrorLog() {
    std::ofstream(appFolder / "Data" / "Errors.db", std::ios::binary) << "Hello\thttp://l.example/\r\n";
  }

  fs::path appFolder = folder;
};

TEST_F(Viewers, EditorGetsTheWholePathOfTheScheduleOrTheLog) {
  struct Case {
    const char* folder;
    Button MainWindow::*button;
    const char* file;
  };
  const Case cases[] = {
      {"plain", &MainWindow::ScheduleButton, "/Data/Scheduled.db"},
      {"plain", &MainWindow::ErrorsButton, "/Data/Errors.db"},
      {"My Programs/Post clock", &MainWindow::ScheduleButton, "/Data/Scheduled.db"},
      {"My Programs/Post clock", &MainWindow::ErrorsButton, "/Data/Errors.db"},
  };
  for (const Case& c : cases) {
    UseApplicationFolder(c.folder);
    InstallEditor();
    WriteErrorLog();
    Boot();
    (form.get()->*c.button).Click();
    ASSERT_EQ(sim->started.size(), 1u) << c.folder << c.file;
    EXPECT_EQ(sim->started[0].program, AppPath("/Data/Notepad2/Notepad2"));
    EXPECT_EQ(sim->started[0].argument, AppPath(c.file));
    EXPECT_TRUE(sim->edited.empty());
  }
}

TEST_F(Viewers, ScheduledPausesFirstAndErrorsLeavesTheSchedulerRunning) {
  InstallEditor();
  WriteErrorLog();
  Boot();
  form->StartButton.Click();
  ASSERT_TRUE(form->Scan.ScanTimer.Enabled());
  form->ErrorsButton.Click();
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled());
  EXPECT_TRUE(form->Light.LightTimer.Enabled());
  form->ScheduleButton.Click();
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());
  EXPECT_FALSE(form->Light.LightTimer.Enabled());
  EXPECT_FALSE(form->LightLabel.Visible());
  EXPECT_EQ(form->StatusBarLabel.BackColour(), kDarkRed);
  EXPECT_EQ(sim->started.size(), 2u);
}

// Without the editor in the data folder, the files open in the desktop's text editor; with
// neither, nothing shows, and "&Scheduled" has paused all the same.
TEST_F(Viewers, MissingEditorFallsBackToTheDesktopTextEditor) {
  struct Case {
    const char* what;
    bool editorFile;
    bool textEditor;
  };
  const Case cases[] = {
      {"no editor file", false, true},
#ifndef _WIN32
      // Windows has no permission to execute: a file there is started, whatever it holds.
      {"editor not executable", true, true},
#endif
      {"no editor of either kind", false, false},
  };
  for (const Case& c : cases) {
    UseApplicationFolder(c.what);
    if (c.editorFile) InstallEditor(fs::perms::owner_read | fs::perms::owner_write);
    WriteErrorLog();
    sim->hasTextEditor = c.textEditor;
    Boot();
    form->StartButton.Click();
    form->ScheduleButton.Click();
    form->ErrorsButton.Click();
    EXPECT_TRUE(sim->started.empty()) << c.what;
    EXPECT_FALSE(form->Scan.ScanTimer.Enabled()) << c.what;
    EXPECT_FALSE(form->Light.LightTimer.Enabled()) << c.what;
    EXPECT_EQ(form->StatusBarLabel.BackColour(), kDarkRed) << c.what;
    if (c.textEditor) {
      ASSERT_EQ(sim->edited.size(), 2u) << c.what;
      EXPECT_EQ(sim->edited[0].target, AppPath("/Data/Scheduled.db"));
      EXPECT_EQ(sim->edited[1].target, AppPath("/Data/Errors.db"));
    }
  }
}

// Before any post was logged there is no log to edit: an editor would ask to make the file.
TEST_F(Viewers, ErrorsBeforeAnyErrorSaysThereAreNoneYet) {
  InstallEditor();
  Boot();
  form->ErrorsButton.Click();
  EXPECT_TRUE(sim->started.empty());
  EXPECT_TRUE(sim->edited.empty());
  ASSERT_EQ(sim->told.size(), 1u);
  EXPECT_NE(sim->told[0].find("No post has gone to Errors.db yet"), std::string::npos) << sim->told[0];
  WriteErrorLog();
  form->ErrorsButton.Click();
  ASSERT_EQ(sim->started.size(), 1u);
  EXPECT_EQ(sim->started[0].argument, AppPath("/Data/Errors.db"));
  EXPECT_EQ(sim->told.size(), 1u);
}

TEST_F(Viewers, HelpAndConnectOpenTheirPagesForTheWindow) {
  UseApplicationFolder("with space");
  std::ofstream(appFolder / "Data" / "Url.ini", std::ios::binary) << "https://s.example/c?u=\r\n&via=pc\r\n";
  Boot();
  form->HelpButton.Click();
  form->ConnectButton.Click();
  ASSERT_EQ(sim->opened.size(), 2u);
  EXPECT_EQ(sim->opened[0].target, AppPath("/Data/help.htm"));
  if (*build::kHomePage) {
    EXPECT_EQ(sim->opened[1].target, std::string(build::kHomePage));
  } else {
    EXPECT_EQ(sim->opened[1].target, "https://s.example/");
  }
  for (const auto& o : sim->opened) EXPECT_EQ(o.owner, sim->kWindowHandle);
  EXPECT_TRUE(sim->started.empty());
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());
}

// Without a page built in, Connect goes where the posts go: the first part's scheme and host.
TEST_F(Viewers, ConnectOpensTheServiceOfUrlIni) {
  if (*build::kHomePage) GTEST_SKIP() << "built with POSTCLOCK_HOME_PAGE=" << build::kHomePage;
  struct Case {
    const char* firstPart;
    const char* page;  // empty: nothing opens
  };
  const Case cases[] = {
      {"https://post.example/compose?text=", "https://post.example/"},
      {"http://post.example:8080?u=", "http://post.example:8080/"},
      {"https://me:secret@post.example/c#x", "https://post.example/"},
      {"HTTPS://Post.Example", "HTTPS://Post.Example/"},
      {"post.example/compose?u=", ""},
      {"mailto:someone@post.example?body=", ""},
      {"https:///compose", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstPart);
    form.reset();
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kStartMs);
    WriteData("Url.ini", std::string(c.firstPart) + "\r\n&via=pc\r\n");
    Boot();
    form->ConnectButton.Click();
    if (*c.page) {
      ASSERT_EQ(sim->opened.size(), 1u);
      EXPECT_EQ(sim->opened[0].target, c.page);
    } else {
      EXPECT_TRUE(sim->opened.empty());
    }
  }
}

}  // namespace
}  // namespace postclock::testing
