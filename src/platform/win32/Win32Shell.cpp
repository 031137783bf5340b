#include "platform/win32/Win32Shell.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/UriScheme.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Wide.h"

namespace postclock::win32 {

bool Win32Shell::StartWide(const std::wstring& program, const std::wstring& argument) {
  const auto line =
      QuotedCommandLine(std::u16string_view(reinterpret_cast<const char16_t*>(program.data()), program.size()),
                        std::u16string_view(reinterpret_cast<const char16_t*>(argument.data()), argument.size()));
  if (!line) return false;
  // CreateProcessW may write into the command line.
  std::wstring commandLine(line->begin(), line->end());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  // The program path as given, never searched for; nothing inherited.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  // Lets the new program take the foreground, which it may claim only while we hold it.
  AllowSetForegroundWindow(pi.dwProcessId);
  CloseHandle(pi.hThread);
  started_.push_back(pi.hProcess);
  return true;
}

namespace {

// ShellExecuteExW's code of 32 or less, or the system's error, in a few words.
std::string ShellExecuteError(std::intptr_t code) {
  switch (code) {
    case 0:
    case SE_ERR_OOM:
      return "out of memory";
    case ERROR_FILE_NOT_FOUND:
      return "the file was not found";
    case ERROR_PATH_NOT_FOUND:
      return "the path was not found";
    case ERROR_BAD_FORMAT:
      return "the handler is not a valid program";
    case SE_ERR_ACCESSDENIED:
      return "access denied";
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
    case ERROR_NO_ASSOCIATION:
      return "no program is registered to open it";
    case SE_ERR_DDEBUSY:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDETIMEOUT:
      return "the handler did not answer";
    case SE_ERR_DLLNOTFOUND:
      return "a library the handler needs is missing";
    case SE_ERR_SHARE:
      return "a sharing violation";
    default:
      return "ShellExecute error " + std::to_string(code);
  }
}

}  // namespace

std::uint64_t Win32Shell::Open(std::uint64_t owner, const std::string& target) {
  const std::wstring wide = Wide(target);
  SHELLEXECUTEINFOW run{};
  run.cbSize = sizeof run;
  // The process the shell starts for it, when it starts one, to follow what that starts.
  run.fMask = SEE_MASK_NOCLOSEPROCESS;
  run.hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(owner));
  run.lpVerb = L"open";
  run.lpFile = wide.c_str();
  run.nShow = SW_SHOWNORMAL;
  const bool ran = ShellExecuteExW(&run) != 0;
  const auto code = reinterpret_cast<std::intptr_t>(run.hInstApp);
  if (!ran || code <= 32) {
    // Its own code where it gives one, else the system's.
    const std::intptr_t why = code > 0 && code <= 32 ? code : static_cast<std::intptr_t>(GetLastError());
    if (run.hProcess) CloseHandle(run.hProcess);
    launched_.Begin(nullptr);
    lastError_ = "the shell could not open it: " + ShellExecuteError(why);
    return 0;
  }
  launched_.Begin(run.hProcess);
  lastError_.clear();
  return ++requests_;
}

bool Win32Shell::Start(const std::string& program, const std::string& argument) {
  return StartWide(Wide(program), Wide(argument));
}

bool Win32Shell::OpenInTextEditor(const std::string& path) {
  wchar_t editor[MAX_PATH * 2];
  DWORD size = static_cast<DWORD>(std::size(editor));
  if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L".txt", L"open", editor, &size) == S_OK &&
      StartWide(editor, Wide(path)))
    return true;
  // Notepad ships with every Windows.
  wchar_t windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  return StartWide(std::wstring(windows, n) + L"\\notepad.exe", Wide(path));
}

std::vector<std::string> Win32Shell::HandlerWindowNames(const std::string& target) {
  const auto named = platform::SchemeOf(target);
  if (!named) return {};
  const std::wstring scheme = Wide(std::string(*named));
  wchar_t path[MAX_PATH * 2];
  DWORD size = static_cast<DWORD>(std::size(path));
  if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, scheme.c_str(), L"open", path, &size) != S_OK)
    return {};
  std::wstring file = PathFindFileNameW(path);
  std::transform(file.begin(), file.end(), file.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
  if (file.empty()) return {};
  return {Narrow(file)};
}

bool Win32Shell::IsOpenedProcess(std::int64_t pid) {
  return pid > 0 && pid <= 0xFFFFFFFF && launched_.Holds(static_cast<DWORD>(pid));
}

std::vector<std::string> Win32Shell::OpenedProgramNames() { return launched_.Names(); }

bool Win32Shell::IsOwnProcess(std::int64_t pid) {
  if (static_cast<DWORD>(pid) == GetCurrentProcessId()) return true;
  // The programs started that still run; an ended one's id may go to anybody. Not this
  // program's other children: the browser that Open reaches may be one, and it is the user's.
  std::vector<DWORD> own;
  std::erase_if(started_, [&](void* h) {
    if (WaitForSingleObject(static_cast<HANDLE>(h), 0) == WAIT_TIMEOUT) {
      own.push_back(GetProcessId(static_cast<HANDLE>(h)));
      return false;
    }
    CloseHandle(static_cast<HANDLE>(h));
    return true;
  });
  // The process and its parents, as far as they are known, against those.
  std::map<DWORD, DWORD> parents;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    for (BOOL ok = Process32FirstW(snapshot, &e); ok; ok = Process32NextW(snapshot, &e))
      parents[e.th32ProcessID] = e.th32ParentProcessID;
    CloseHandle(snapshot);
  }
  DWORD p = static_cast<DWORD>(pid);
  for (int depth = 0; depth < 64 && p != 0; ++depth) {
    if (std::find(own.begin(), own.end(), p) != own.end()) return true;
    const auto it = parents.find(p);
    if (it == parents.end() || it->second == p) break;
    p = it->second;
  }
  return false;
}

}  // namespace postclock::win32
