#include "desktop/win32/SingleInstance.h"

#include <cstdint>

#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

constexpr wchar_t kListenerClass[] = L"PostclockInstance";
constexpr UINT kBringForward = WM_APP + 1;
constexpr DWORD kWaitMs = 10000;
constexpr DWORD kStepMs = 50;

}  // namespace

std::wstring SingleInstance::KeyOf(const std::string& dataFolder) {
  std::wstring path = Wide(dataFolder);
  if (const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr)) {
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (got > 0 && got < n) path.assign(full.data(), got);
  }
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  if (!path.empty()) CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  // FNV-1a over the UTF-16 units: a name without the path's separators, which a kernel object
  // name may not hold.
  std::uint64_t h = 14695981039346656037ull;
  for (const wchar_t c : path) {
    h ^= static_cast<std::uint16_t>(c);
    h *= 1099511628211ull;
  }
  wchar_t hex[17];
  for (int i = 15; i >= 0; --i, h >>= 4) hex[i] = L"0123456789abcdef"[h & 0xF];
  hex[16] = L'\0';
  return L"postclock-" + std::wstring(hex);
}

SingleInstance::SingleInstance(const std::string& dataFolder) : key_(KeyOf(dataFolder)) {}

SingleInstance::~SingleInstance() {
  if (listener_) DestroyWindow(listener_);
  if (mutex_) CloseHandle(mutex_);
}

SingleInstance::Outcome SingleInstance::Claim() {
  mutex_ = CreateMutexW(nullptr, FALSE, (L"Local\\" + key_).c_str());
  const bool taken = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
  if (!taken) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kListenerClass;
    RegisterClassW(&wc);
    listener_ = CreateWindowExW(0, kListenerClass, key_.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
    if (listener_) SetWindowLongPtrW(listener_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return Outcome::Run;
  }
  CloseHandle(mutex_);
  mutex_ = nullptr;
  // The running copy may still be starting: its message window comes a moment after the mutex.
  for (DWORD waited = 0; waited <= kWaitMs; waited += kStepMs) {
    if (HWND running = FindWindowExW(HWND_MESSAGE, nullptr, kListenerClass, key_.c_str())) {
      DWORD pid = 0;
      GetWindowThreadProcessId(running, &pid);
      // Only the process the user just started may hand the foreground on.
      AllowSetForegroundWindow(pid);
      DWORD_PTR answer = 0;
      if (SendMessageTimeoutW(running, kBringForward, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &answer) && answer == 1)
        return Outcome::Forwarded;
      return Outcome::NoAnswer;
    }
    Sleep(kStepMs);
  }
  return Outcome::NoAnswer;
}

LRESULT CALLBACK SingleInstance::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
