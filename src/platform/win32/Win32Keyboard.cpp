/*
 * Sends keystrokes to the foreground window and records which windows held the focus after a mark.
 * MarkFocus notes the titles of the top-level windows and starts the history; the event hooks then
 * reach Note through g_keyboard, and TakeFocusHistory adds the focus of that moment and ends the
 * recording. The hooks deliver on the thread that constructed the object, which has to run a
 * message loop. The history has no lock, so its methods belong on that same thread.
 */
#include "platform/win32/Win32Keyboard.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <array>

#include "platform/Utf8.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

INPUT KeyInput(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  switch (vk) {
    // Keys of the grey block, which the scan code alone would take for the numeric pad's.
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_SNAPSHOT:
      in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default:
      break;
  }
  if (up) in.ki.dwFlags |= KEYEVENTF_KEYUP;
  return in;
}

// The virtual key stays 0, as KEYEVENTF_UNICODE requires, and the UTF-16 unit travels in the scan
// code field. A character beyond U+FFFF takes two units.
INPUT UnicodeInput(wchar_t unit, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wScan = unit;
  in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return in;
}

std::optional<WORD> VirtualKey(const std::string& name) {
  const auto key = KeyForName(name);
  if (!key) return std::nullopt;
  if (key->virtualKey != 0) return key->virtualKey;
  // VkKeyScanW takes a single UTF-16 unit, so a character that needs two cannot be looked up.
  if (key->character >= 0x10000) return std::nullopt;
  // The key that makes the character on the active layout; Shift and the like are actions of
  // their own.
  const SHORT scan = VkKeyScanW(static_cast<wchar_t>(key->character));
  if (scan == -1) return std::nullopt;
  // The high byte, the shift state the character needs, is dropped: on a US layout "question"
  // gives the key of "/" without Shift.
  return static_cast<WORD>(LOBYTE(scan));
}

Win32Keyboard* g_keyboard = nullptr;  // the one whose history the event hooks feed

std::string Title(HWND w) {
  wchar_t title[512];
  const int n = GetWindowTextW(w, title, static_cast<int>(std::size(title)));
  return Narrow(std::wstring_view(title, n > 0 ? static_cast<std::size_t>(n) : 0));
}

// Fills in what can be learned. No window gives an empty description, and a process that cannot be
// opened leaves just `instance` empty.
platform::FocusInfo Describe(HWND w) {
  platform::FocusInfo info;
  if (!w) return info;
  info.window = reinterpret_cast<std::uintptr_t>(w);
  info.title = Title(w);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  info.pid = pid;
  if (const HANDLE process = pid ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid) : nullptr) {
    wchar_t path[MAX_PATH * 2];
    DWORD size = static_cast<DWORD>(std::size(path));
    if (QueryFullProcessImageNameW(process, 0, path, &size)) {
      std::wstring file = PathFindFileNameW(path);
      std::transform(file.begin(), file.end(), file.begin(),
                     [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
      info.instance = Narrow(file);
    }
    CloseHandle(process);
  }
  wchar_t cls[256];
  const int n = GetClassNameW(w, cls, static_cast<int>(std::size(cls)));
  info.windowClass = Narrow(std::wstring_view(cls, n > 0 ? static_cast<std::size_t>(n) : 0));
  return info;
}

BOOL CALLBACK NoteTopLevel(HWND w, LPARAM into) {
  // Returning TRUE carries the enumeration on; FALSE would stop it and make EnumWindows report
  // failure to MarkFocus.
  reinterpret_cast<std::map<std::uint64_t, std::string>*>(into)->emplace(reinterpret_cast<std::uintptr_t>(w), Title(w));
  return TRUE;
}

}  // namespace

Win32Keyboard::Win32Keyboard() {
  // A hook callback gets no pointer of the caller's, so it finds the object here. The object
  // constructed last receives the events.
  g_keyboard = this;
  // Out of context: the events come to this thread through its message loop, between others.
  foregroundHook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, &Win32Keyboard::OnEvent,
                                    0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  titleHook_ = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &Win32Keyboard::OnEvent, 0, 0,
                               WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

Win32Keyboard::~Win32Keyboard() {
  if (foregroundHook_) UnhookWinEvent(foregroundHook_);
  if (titleHook_) UnhookWinEvent(titleHook_);
  // A later object may have taken the place over, and its events must go on.
  if (g_keyboard == this) g_keyboard = nullptr;
}

void CALLBACK Win32Keyboard::OnEvent(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG, DWORD, DWORD) {
  // Only the windows themselves, not their parts.
  if (object == OBJID_WINDOW && g_keyboard) g_keyboard->Note();
}

// Adds the focus now to the history when it differs from the last entry.
void Win32Keyboard::Note() {
  if (!marked_) return;
  platform::FocusEntry e;
  e.focus = Describe(GetForegroundWindow());
  // A burst of events for an unchanged focus adds one entry, while a new title in the same window
  // adds another.
  if (!history_.empty() && history_.back().focus == e.focus) return;
  // A window titled "New Tab" at the mark and "Inbox" now has existedAtMark and retitled set and
  // titleAtMark clear. A window opened since the mark has all three clear, unless an earlier entry
  // marks it as retitled.
  const auto was = titlesAtMark_.find(e.focus.window);
  e.existedAtMark = was != titlesAtMark_.end();
  bool retitled = e.existedAtMark && was->second != e.focus.title;
  e.titleAtMark = e.existedAtMark && was->second == e.focus.title;
  // Once changed, a window counts as retitled from then on.
  for (const auto& earlier : history_)
    if (earlier.focus.window == e.focus.window && earlier.retitled) retitled = true;
  e.retitled = retitled;
  history_.push_back(std::move(e));
}

void Win32Keyboard::MarkFocus() {
  titlesAtMark_.clear();
  history_.clear();
  marked_ = true;
  // The titles must be complete before Note runs, since it judges the first entry by them, and
  // `marked_` must be set or Note would return at once.
  markFailed_ = !EnumWindows(NoteTopLevel, reinterpret_cast<LPARAM>(&titlesAtMark_));
  Note();
}

std::optional<std::vector<platform::FocusEntry>> Win32Keyboard::TakeFocusHistory() {
  if (!marked_) return std::nullopt;
  // Events may be missed (another desktop, a hook refused): the focus now closes the history.
  Note();
  // The mark ends even when nullopt follows, so another MarkFocus is needed before the next
  // history.
  marked_ = false;
  if (markFailed_ || history_.empty()) return std::nullopt;
  return std::move(history_);
}

std::optional<std::vector<platform::FocusEntry>> Win32Keyboard::FocusHistory() {
  if (!marked_) return std::nullopt;
  Note();
  if (markFailed_ || history_.empty()) return std::nullopt;
  // A copy, with the mark left open: later events go on adding to the history.
  return history_;
}

std::optional<std::string> Win32Keyboard::WindowTitle(std::uint64_t window) {
  const HWND w = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
  // The window may have closed since its number was noted. That gives nullopt, while an open
  // window without a title gives an empty string.
  if (!w || !IsWindow(w)) return std::nullopt;
  return Title(w);
}

bool InputDesktopLocked(const InputDesktopCalls& calls) {
  // The input desktop of a locked session cannot be opened, or is Winlogon's.
  const HDESK input = calls.open(0, FALSE, DESKTOP_READOBJECTS);
  if (!input) return true;
  wchar_t name[64] = {};
  DWORD needed = 0;
  // One character less than the array holds is offered, so the zero in the last place ends the
  // name in any case.
  const BOOL named = calls.info(input, UOI_NAME, name, sizeof name - sizeof name[0], &needed);
  calls.close(input);
  // A name that cannot be read counts as locked.
  return !named || lstrcmpiW(name, L"Default") != 0;
}

bool Win32Keyboard::ScreenLocked() { return InputDesktopLocked(); }

bool Win32Keyboard::Send(const std::vector<platform::KeyAction>& actions) {
  std::vector<INPUT> inputs;
  // The user's modifiers would turn Tab into Alt+Tab; released before anything else goes out.
  static constexpr std::array<WORD, 8> kModifiers{VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL,
                                                  VK_LMENU,  VK_RMENU,  VK_LWIN,     VK_RWIN};
  // The high bit means that the key is down now. These releases stand first in the list, and the
  // keys are not pressed again afterwards.
  for (WORD vk : kModifiers)
    if (GetAsyncKeyState(vk) & 0x8000) inputs.push_back(KeyInput(vk, true));

  for (const auto& a : actions) {
    if (a.kind == platform::KeyAction::Kind::Char) {
      const std::wstring units = Wide(a.name);
      // Returns before SendInput, so neither the releases nor the actions already queued go out.
      if (units.empty()) return false;
      // All units go down before any comes up, which keeps the two halves of a surrogate pair next
      // to each other.
      for (wchar_t u : units) inputs.push_back(UnicodeInput(u, false));
      for (wchar_t u : units) inputs.push_back(UnicodeInput(u, true));
      continue;
    }
    // A name without a key would leave its key unsent and maybe a modifier held: send none.
    const auto vk = VirtualKey(a.name);
    if (!vk) return false;
    inputs.push_back(KeyInput(*vk, a.kind == platform::KeyAction::Kind::Up));
  }
  if (inputs.empty()) return true;
  // SendInput returns how many events it inserted, so a partly or wholly refused list gives false.
  // True says that the keys were queued, not that the window has acted on them.
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// With no foreground window this is an empty description, not nullopt.
std::optional<platform::FocusInfo> Win32Keyboard::Focused() { return Describe(GetForegroundWindow()); }

std::optional<std::string> Win32Keyboard::ForegroundProgram() {
  const HWND w = GetForegroundWindow();
  DWORD pid = 0;
  if (!w || !GetWindowThreadProcessId(w, &pid) || pid == 0) return std::nullopt;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return std::nullopt;
  wchar_t path[MAX_PATH * 2];
  DWORD size = static_cast<DWORD>(std::size(path));
  // On success `size` becomes the length without the closing null, so it is used below as it is.
  const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
  CloseHandle(process);
  if (!ok) return std::nullopt;
  return Narrow(std::wstring_view(path, size));
}

std::optional<std::string> Win32Keyboard::HttpsBrowser() {
  wchar_t path[MAX_PATH * 2];
  DWORD size = static_cast<DWORD>(std::size(path));
  // With ASSOCF_NOTRUNCATE a path too long for the buffer is an error instead of a cut-off name.
  if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L"https", L"open", path, &size) != S_OK)
    return std::nullopt;
  // Here the size counts the closing null, which is taken off.
  return Narrow(std::wstring_view(path, size > 0 ? size - 1 : 0));
}

}  // namespace postclock::win32
