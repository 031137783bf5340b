// What ShellExecuteEx starts for an address and the thread's execution state, as Windows (here
// Wine) reports them.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32SleepGuard.h"

namespace postclock::win32 {
namespace {

// A scheme registered to a launcher, cmd.exe, which starts the real program, ping.exe, and
// ends; removed again at the end.
class LauncherScheme {
 public:
  LauncherScheme() {
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring dir(system, n);
    const std::wstring command = L"\"" + dir + L"\\cmd.exe\" /c \"" + dir + L"\\ping.exe\" -n 4 127.0.0.1 & rem \"%1\"";
    HKEY key = nullptr;
    ok_ = RegCreateKeyExW(HKEY_CLASSES_ROOT, L"postclock-launcher-test\\shell\\open\\command", 0, nullptr, 0,
                          KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS;
    if (ok_) {
      ok_ = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
      RegCloseKey(key);
    }
    HKEY scheme = nullptr;
    if (ok_ && RegOpenKeyExW(HKEY_CLASSES_ROOT, L"postclock-launcher-test", 0, KEY_WRITE, &scheme) == ERROR_SUCCESS) {
      RegSetValueExW(scheme, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
      RegCloseKey(scheme);
    }
  }
  ~LauncherScheme() { RegDeleteTreeW(HKEY_CLASSES_ROOT, L"postclock-launcher-test"); }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

DWORD ProcessNamed(const wchar_t* file) {
  DWORD pid = 0;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32FirstW(snapshot, &e); ok; ok = Process32NextW(snapshot, &e))
    if (_wcsicmp(e.szExeFile, file) == 0) pid = e.th32ProcessID;
  CloseHandle(snapshot);
  return pid;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(Win32OpenWatch, TheProgramALauncherStartsCountsAsTheHandler) {
  LauncherScheme scheme;
  ASSERT_TRUE(scheme.ok());
  Win32Shell shell;
  EXPECT_EQ(shell.OpenedProgramNames(), std::vector<std::string>{}) << "nothing opened yet";
  ASSERT_TRUE(shell.Open(0, "postclock-launcher-test:compose?text=a"));
  DWORD browser = 0;
  for (int i = 0; i < 1000 && !(browser = ProcessNamed(L"ping.exe")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(browser, 0u) << "the launcher started nothing";
  EXPECT_TRUE(shell.IsOpenedProcess(browser));
  EXPECT_FALSE(shell.IsOpenedProcess(GetCurrentProcessId()));
  EXPECT_FALSE(shell.IsOpenedProcess(0));
  for (int i = 0; i < 500 && !Contains(shell.OpenedProgramNames(), "ping.exe"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(Contains(shell.OpenedProgramNames(), "ping.exe")) << ::testing::PrintToString(shell.OpenedProgramNames());
  EXPECT_TRUE(Contains(shell.OpenedProgramNames(), "cmd.exe"));

  // An open that reaches no handler follows nothing.
  EXPECT_FALSE(shell.Open(0, "postclock-no-such-scheme:x"));
  EXPECT_FALSE(shell.IsOpenedProcess(browser));
  EXPECT_EQ(shell.OpenedProgramNames(), std::vector<std::string>{});
  if (const HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, browser)) {
    TerminateProcess(p, 0);
    CloseHandle(p);
  }
}

// What the thread asked for shows as the state that the next call replaces.
EXECUTION_STATE Replace(EXECUTION_STATE with) { return SetThreadExecutionState(with); }

TEST(Win32SleepGuard, TheSystemIsRequiredWhileHeldAndNoLonger) {
  Win32SleepGuard guard;
  Replace(ES_CONTINUOUS);
  guard.Hold();
  EXPECT_EQ(Replace(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
  guard.Hold();  // held already
  guard.Release();
  EXPECT_EQ(Replace(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(ES_CONTINUOUS)) << "cleared at the pause";
  guard.Hold();
  EXPECT_EQ(Replace(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), ES_CONTINUOUS | ES_SYSTEM_REQUIRED) << "asked again";
  guard.Release();
  guard.Release();
  EXPECT_EQ(Replace(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(ES_CONTINUOUS));
}

}  // namespace
}  // namespace postclock::win32
