#include "desktop/win32/SingleInstance.h"

#include <cstdint>

#include "platform/Fnv1a.h"
#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

constexpr wchar_t kListenerClass[] = L"PostclockInstance";
constexpr UINT kBringForward = WM_APP + 1;
constexpr DWORD kWaitMs = 10000;
constexpr DWORD kStepMs = 50;
constexpr DWORD kAnswerMs = 3000;
constexpr UINT_PTR kLockTimer = 1;
constexpr UINT kLockEveryMs = 1000;

}  // namespace

namespace {

std::wstring Hex(std::uint64_t value, int digits) {
  std::wstring hex(static_cast<std::size_t>(digits), L'0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    hex[static_cast<std::size_t>(i)] = L"0123456789abcdef"[value & 0xF];
  return hex;
}

// The folder's path as Windows compares paths: full, without a trailing separator, letter
// case folded. Only for a folder that cannot be opened.
std::wstring PathKey(const std::string& dataFolder) {
  std::wstring path = Wide(dataFolder);
  if (const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr)) {
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (got > 0 && got < n) path.assign(full.data(), got);
  }
  // The 8.3 spelling of a folder names the same path as its long one.
  if (const DWORD n = GetLongPathNameW(path.c_str(), nullptr, 0)) {
    std::wstring longPath(n, L'\0');
    const DWORD got = GetLongPathNameW(path.c_str(), longPath.data(), n);
    if (got > 0 && got < n) path.assign(longPath.data(), got);
  }
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  if (!path.empty()) CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  // FNV-1a over the UTF-16 units: a name without the path's separators, which a kernel object
  // name may not hold.
  return L"path-" + Hex(platform::Fnv1a(std::wstring_view(path)), 16);
}

}  // namespace

std::wstring SingleInstance::KeyOf(const std::string& dataFolder) {
  // The folder itself rather than its spelling: an 8.3 name, a UNC path, a subst drive or a
  // link all reach the same volume and file index.
  HANDLE folder = CreateFileW(Wide(dataFolder).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info;
    const bool got = GetFileInformationByHandle(folder, &info) != 0;
    CloseHandle(folder);
    if (got && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      return L"postclock-" + Hex(info.dwVolumeSerialNumber, 8) + L"-" +
             Hex((std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, 16);
  }
  return L"postclock-" + PathKey(dataFolder);
}

SingleInstance::SingleInstance(const std::string& dataFolder)
    : key_(KeyOf(dataFolder)),
      pathKey_(L"postclock-" + PathKey(dataFolder)),
      lockPath_(Wide(dataFolder) + L"\\.postclock.lock") {}

SingleInstance::~SingleInstance() {
  if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
  for (HWND listener : listeners_)
    if (listener) DestroyWindow(listener);
  for (HANDLE mutex : mutexes_)
    if (mutex) CloseHandle(mutex);
}

bool SingleInstance::TakeMutex(int i, const std::wstring& key) {
  // In the global namespace, so that a copy in another logon session counts too; another
  // user's copy holds a mutex this user may not open, which counts as taken.
  mutexes_[i] = CreateMutexW(nullptr, FALSE, (L"Global\\" + key).c_str());
  const DWORD error = GetLastError();
  return mutexes_[i] ? error != ERROR_ALREADY_EXISTS : error != ERROR_ACCESS_DENIED;
}

HWND SingleInstance::Listen(const std::wstring& key) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kListenerClass;
  RegisterClassW(&wc);
  HWND listener =
      CreateWindowExW(0, kListenerClass, key.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (listener) SetWindowLongPtrW(listener, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return listener;
}

SingleInstance::Lock SingleInstance::TakeLock() {
  // Written by this process only, read by any later start, and gone with the last handle,
  // however the process ends. Open with another share mode, it turns away every other writer.
  lock_ = CreateFileW(lockPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (lock_ != INVALID_HANDLE_VALUE) return Lock::Taken;
  return GetLastError() == ERROR_SHARING_VIOLATION ? Lock::Held : Lock::CannotMake;
}

void SingleInstance::SignLock() {
  // The name a later start asks for, once the window it names is there.
  DWORD written = 0;
  if (lock_ != INVALID_HANDLE_VALUE)
    if (WriteFile(lock_, key_.data(), static_cast<DWORD>(key_.size() * sizeof(wchar_t)), &written, nullptr))
      SetEndOfFile(lock_);
}

void SingleInstance::RenewLock() {
  if (GetFileAttributesW(lockPath_.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND) return;
  // The handle held is in the folder that went away, where closing it deletes its file.
  if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
  lock_ = INVALID_HANDLE_VALUE;
  if (TakeLock() == Lock::Taken) SignLock();
}

std::wstring SingleInstance::HolderKey() const {
  HANDLE h = CreateFileW(lockPath_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  wchar_t text[128];
  DWORD got = 0;
  const bool read = ReadFile(h, text, sizeof text - sizeof(wchar_t), &got, nullptr) != 0;
  CloseHandle(h);
  if (!read) return {};
  return std::wstring(text, got / sizeof(wchar_t));
}

SingleInstance::Outcome SingleInstance::Claim() {
  // The folder's identity catches its other spellings; its path catches the same folder deleted
  // and made again, which has a new identity and has lost its lock file.
  std::wstring holder;
  if (!TakeMutex(0, key_))
    holder = key_;
  else if (pathKey_ != key_ && !TakeMutex(1, pathKey_))
    holder = pathKey_;
  // Both mutexes free, but a copy that named the folder otherwise may hold the lock inside it
  // (the file system, unlike a name, knows the folder however it is reached). Where no lock can
  // be made (a read-only folder) the mutexes alone guard.
  if (holder.empty() && TakeLock() != Lock::Held) {
    listeners_[0] = Listen(key_);
    if (pathKey_ != key_) listeners_[1] = Listen(pathKey_);
    SignLock();
    // A data folder deleted or moved away and put back has lost the lock: it is made again,
    // as the Linux program does, so that a start by another spelling still finds this copy.
    if (listeners_[0]) SetTimer(listeners_[0], kLockTimer, kLockEveryMs, nullptr);
    return Outcome::Run;
  }
  for (HANDLE& mutex : mutexes_) {
    if (mutex) CloseHandle(mutex);
    mutex = nullptr;
  }
  // The running copy may still be starting: its message window comes a moment after the mutex,
  // and it answers once its message loop runs.
  for (DWORD waited = 0; waited <= kWaitMs; waited += kStepMs) {
    if (holder.empty()) holder = HolderKey();
    if (HWND running =
            holder.empty() ? nullptr : FindWindowExW(HWND_MESSAGE, nullptr, kListenerClass, holder.c_str())) {
      DWORD pid = 0;
      GetWindowThreadProcessId(running, &pid);
      // Only the process the user just started may hand the foreground on.
      AllowSetForegroundWindow(pid);
      DWORD_PTR answer = 0;
      if (SendMessageTimeoutW(running, kBringForward, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &answer) && answer == 1)
        return Outcome::Forwarded;
    }
    Sleep(kStepMs);
  }
  return Outcome::NoAnswer;
}

LRESULT CALLBACK SingleInstance::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kLockTimer) {
    if (auto* self = reinterpret_cast<SingleInstance*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) self->RenewLock();
    return 0;
  }
  if (message == kBringForward) {
    auto* self = reinterpret_cast<SingleInstance*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && self->bringForward_) {
      self->bringForward_();
      return 1;
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace postclock::win32
