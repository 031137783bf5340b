#include "desktop/win32/Win32Window.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <system_error>
#include <thread>

#include "BuildConstants.h"
#include "app/MainWindow.h"
#include "platform/win32/ProgramFolder.h"
#include "platform/win32/Win32NotifyArea.h"
#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Postclock";
using platform::kFrameHeight;
using platform::kFrameWidth;
constexpr UINT_PTR kFirstControlId = 100;
constexpr UINT_PTR kFirstTimerId = 1;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;
// A size the system imposed, handed to the form once the system has finished imposing it.
constexpr UINT kResizeLater = WM_APP + 1;

COLORREF ToColorRef(Colour c) { return RGB(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

// A font of `points` at the screen's vertical resolution; character set 0 is ANSI_CHARSET.
HFONT Arial(double points, int dpiY) {
  const int height = -static_cast<int>(std::lround(points * dpiY / 72.0));
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
}

}  // namespace

struct Win32Window::Mirror {
  Control* control;
  HWND hwnd;
  Label* label = nullptr;
  TextBox* textBox = nullptr;
  Button* button = nullptr;
  bool strip = false;
  Colour textColour = 0;
  bool ownTextColour = false;
  Colour backColour = 0;
  bool ownBackColour = false;
  HBRUSH brush = nullptr;
};

Win32Window::Win32Window(platform::Folders folders) : folders_(std::move(folders)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const HDC screen = GetDC(nullptr);
  if (screen) {
    dpiX_ = GetDeviceCaps(screen, LOGPIXELSX);
    dpiY_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  if (dpiX_ <= 0) dpiX_ = 96;
  if (dpiY_ <= 0) dpiY_ = 96;

  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);

  bigIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                           GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  windowBrush_ = CreateSolidBrush(ToColorRef(kLightGrey));
  buttonFont_ = Arial(9.75, dpiY_);
  clockFont_ = Arial(14.25, dpiY_);
  defaultFont_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = bigIcon_;
  wc.hIconSm = smallIcon_;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = windowBrush_;
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);

  const std::wstring title = Wide(build::kTitleLine);
  hwnd_ = CreateWindowExW(kExStyle, kClassName, title.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, nullptr, nullptr, instance, this);
}

// The form may be gone by now: only what is the window's own is touched here.
Win32Window::~Win32Window() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  for (auto& m : mirrors_)
    if (m->brush) DeleteObject(m->brush);
  if (buttonFont_) DeleteObject(buttonFont_);
  if (clockFont_) DeleteObject(clockFont_);
  if (smallClockFont_) DeleteObject(smallClockFont_);
  if (windowBrush_) DeleteObject(windowBrush_);
}

float Win32Window::TwipsPerPixelX() const { return 1440.0f / static_cast<float>(dpiX_); }
float Win32Window::TwipsPerPixelY() const { return 1440.0f / static_cast<float>(dpiY_); }
int Win32Window::PixelsX(Twips t) const { return static_cast<int>(std::lround(t / TwipsPerPixelX())); }
int Win32Window::PixelsY(Twips t) const { return static_cast<int>(std::lround(t / TwipsPerPixelY())); }

// The child window that shows `c`: the status bar and its light, the clock box or a button.
std::unique_ptr<Win32Window::Mirror> Win32Window::CreateMirror(Control& c, UINT_PTR id, HINSTANCE instance) {
  auto m = std::make_unique<Mirror>();
  m->control = &c;
  const wchar_t* cls = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  std::wstring text;
  HFONT font = defaultFont_;
  const auto strip = form_->StripButtons();
  const auto button = std::find(strip.begin(), strip.end(), &c);
  if (&c == &form_->StatusBarLabel || &c == &form_->LightLabel) {
    cls = L"STATIC";
    style |= SS_LEFT | SS_NOPREFIX;
    // Without it the mouse passes through the bar and its tooltip, the one place that says
    // what is wrong, never shows. The light drawn over the bar lets the mouse through to it.
    if (&c == &form_->StatusBarLabel) style |= SS_NOTIFY;
    m->label = static_cast<Label*>(&c);
  } else if (&c == &form_->ClockBox) {
    cls = L"EDIT";
    // The program alone writes its boxes; a user may still select and copy their text.
    style |= ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | ES_CENTER | (c.TabStop() ? WS_TABSTOP : 0);
    m->textBox = &form_->ClockBox;
    font = clockFont_;
  } else if (button != strip.end()) {
    cls = L"BUTTON";
    style |= BS_PUSHBUTTON | (c.TabStop() ? WS_TABSTOP : 0);
    text = Wide((*button)->Caption());
    m->button = *button;
    m->strip = true;
    font = buttonFont_;
  } else {
    return nullptr;
  }
  m->hwnd = CreateWindowExW(0, cls, text.c_str(), style, PixelsX(c.Left()), PixelsY(c.Top()), PixelsX(c.Width()),
                            PixelsY(c.Height()), hwnd_, reinterpret_cast<HMENU>(id), instance, nullptr);
  SendMessageW(m->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (tooltip_) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(m->hwnd);
    ti.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  return m;
}

void Win32Window::Attach(MainWindow& form) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Created as the canvas, before the form listens; the first resize event cuts the strip from it.
  ApplyClientSize(PixelsX(kCanvasWidth), PixelsY(kCanvasHeight));
  form_ = &form;

  tooltip_ =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance, nullptr);

  // Created in the order of the tab indexes: the dialog keys move the focus in creation order.
  auto all = form.AllControls();
  std::vector<Control*> ordered(all.begin(), all.end());
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
  UINT_PTR id = kFirstControlId;
  for (Control* c : ordered)
    if (auto m = CreateMirror(*c, id, instance)) {
      ++id;
      mirrors_.push_back(std::move(m));
    }

  // Per-control looks that the form does not carry.
  for (auto& m : mirrors_) {
    if (m->textBox == &form.ClockBox) {
      m->textColour = kNavy, m->ownTextColour = true;
      m->backColour = kLightGrey, m->ownBackColour = true;
    }
  }

  for (auto& m : mirrors_) {
    for (Property p : {Property::Text, Property::Caption, Property::BackColour, Property::Visible, Property::Enabled,
                       Property::ToolTip})
      MirrorProperty(*m, p);
    const Mirror* raw = m.get();
    m->control->SetObserver([this, raw](Property p) { MirrorProperty(*raw, p); });
  }

  // The moving light is drawn over the bar.
  for (auto& m : mirrors_)
    if (m->label == &form.LightLabel)
      SetWindowPos(m->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  UINT_PTR timerId = kFirstTimerId;
  for (Timer* t : form.AllTimers()) {
    const platform::TimerPace* leader = nullptr;
    for (const auto& d : timers_)
      if (&d->Driven() == t->KeepsBeatOf()) leader = &d->Pace();
    timers_.push_back(std::make_unique<TimerDriver>(*t, hwnd_, timerId++, leader));
  }
}

const Win32Window::Mirror* Win32Window::MirrorOf(HWND control) const {
  for (const auto& m : mirrors_)
    if (m->hwnd == control) return m.get();
  return nullptr;
}

void Win32Window::FitClockFont(HWND clock) {
  // A time copied from the clock must be the whole time: an edit control scrolls a text wider
  // than itself, its first or last characters hidden. The box keeps its size; the font shrinks.
  const int length = GetWindowTextLengthW(clock);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(clock, text.data(), length + 1);
  RECT format{};
  SendMessageW(clock, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  const int room = format.right - format.left - 1;  // a pixel for the caret
  HDC dc = GetDC(clock);
  if (!dc) return;
  auto width = [&](HFONT font) {
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), length, &size);
    SelectObject(dc, old);
    return size.cx;
  };
  auto arial = [](int height) {
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
  };
  // The font's own height when the text fits; else the greatest smaller one that fits, down to
  // 6 points.
  int height = 0;
  if (width(clockFont_) > room) {
    const int smallest = static_cast<int>(std::lround(6.0 * dpiY_ / 72.0));
    height = static_cast<int>(std::lround(14.25 * dpiY_ / 72.0)) - 1;
    for (; height > smallest; --height) {
      HFONT trial = arial(height);
      const bool fits = trial && width(trial) <= room;
      if (trial) DeleteObject(trial);
      if (fits) break;
    }
  }
  ReleaseDC(clock, dc);
  if (height == 0) {
    if (reinterpret_cast<HFONT>(SendMessageW(clock, WM_GETFONT, 0, 0)) != clockFont_)
      SendMessageW(clock, WM_SETFONT, reinterpret_cast<WPARAM>(clockFont_), TRUE);
    return;
  }
  if (height == smallClockHeight_ && smallClockFont_) {
    if (reinterpret_cast<HFONT>(SendMessageW(clock, WM_GETFONT, 0, 0)) != smallClockFont_)
      SendMessageW(clock, WM_SETFONT, reinterpret_cast<WPARAM>(smallClockFont_), TRUE);
    return;
  }
  HFONT smaller = arial(height);
  if (!smaller) return;
  // The control lets go of the old font before it is deleted.
  SendMessageW(clock, WM_SETFONT, reinterpret_cast<WPARAM>(smaller), TRUE);
  if (smallClockFont_) DeleteObject(smallClockFont_);
  smallClockFont_ = smaller;
  smallClockHeight_ = height;
}

void Win32Window::MirrorProperty(const Mirror& m, Property p) {
  switch (p) {
    case Property::Text:
      if (m.textBox) {
        SetWindowTextW(m.hwnd, Wide(m.textBox->Text()).c_str());
        if (m.textBox == &form_->ClockBox) FitClockFont(m.hwnd);
      }
      break;
    case Property::Caption:
      if (m.label) SetWindowTextW(m.hwnd, Wide(m.label->Caption()).c_str());
      break;
    case Property::BackColour:
      if (m.label) {
        auto& mm = const_cast<Mirror&>(m);
        if (mm.brush) DeleteObject(mm.brush);
        mm.brush = CreateSolidBrush(ToColorRef(m.label->BackColour()));
        InvalidateRect(m.hwnd, nullptr, TRUE);
      }
      break;
    case Property::Visible:
      ShowWindow(m.hwnd, m.control->Visible() ? SW_SHOWNA : SW_HIDE);
      break;
    case Property::Left: {
      RECT r;
      GetWindowRect(m.hwnd, &r);
      MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&r), 2);
      SetWindowPos(m.hwnd, nullptr, PixelsX(m.control->Left()), r.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case Property::Enabled:
      if (m.button) EnableWindow(m.hwnd, m.button->Enabled());
      break;
    case Property::ToolTip:
      if (tooltip_) {
        const std::wstring tip = Wide(m.control->ToolTip());
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = hwnd_;
        ti.uId = reinterpret_cast<UINT_PTR>(m.hwnd);
        ti.lpszText = const_cast<wchar_t*>(tip.c_str());
        SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
      }
      break;
  }
}

Twips Win32Window::OuterWidth() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return static_cast<Twips>(r.right - r.left) * TwipsPerPixelX() + kFrameWidth;
}

Twips Win32Window::OuterHeight() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return static_cast<Twips>(r.bottom - r.top) * TwipsPerPixelY() + kFrameHeight;
}

// The client area keeps the size the design gave it inside its own border, whatever frame the
// system draws, so no title bar cuts off the row of buttons.
bool Win32Window::SetOuterWidth(Twips width) {
  if (State() != platform::WindowState::Normal) return false;
  RECT r{};
  GetClientRect(hwnd_, &r);
  const int px = std::max(1, PixelsX(width - kFrameWidth));
  if (px == r.right - r.left) return true;
  return ApplyClientSize(px, r.bottom - r.top);
}

bool Win32Window::SetOuterHeight(Twips height) {
  if (State() != platform::WindowState::Normal) return false;
  RECT r{};
  GetClientRect(hwnd_, &r);
  const int px = std::max(1, PixelsY(height - kFrameHeight));
  if (px == r.bottom - r.top) return true;
  return ApplyClientSize(r.right - r.left, px);
}

// The outer size for a client area of width x height; SetWindowPos raises WM_SIZE, and with it
// the form's resize event, before it returns.
bool Win32Window::ApplyClientSize(int width, int height) {
  RECT before{};
  GetClientRect(hwnd_, &before);
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
  ++ownChanges_;
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  --ownChanges_;
  RECT after{};
  GetClientRect(hwnd_, &after);
  return after.right != before.right || after.bottom != before.bottom;
}

platform::WindowState Win32Window::State() const {
  if (IsIconic(hwnd_)) return platform::WindowState::Minimized;
  if (IsZoomed(hwnd_)) return platform::WindowState::Maximized;
  return platform::WindowState::Normal;
}

void Win32Window::SetState(platform::WindowState state) {
  if (state == State()) return;
  // The change raises WM_SIZE, and with it the form's resize event, before ShowWindow returns.
  // A hidden window comes back into view with its new state; the callers show it next anyway.
  ++ownChanges_;
  switch (state) {
    case platform::WindowState::Normal:
      ShowWindow(hwnd_, SW_RESTORE);
      break;
    case platform::WindowState::Minimized:
      ShowWindow(hwnd_, SW_MINIMIZE);
      break;
    case platform::WindowState::Maximized:
      ShowWindow(hwnd_, SW_MAXIMIZE);
      break;
  }
  --ownChanges_;
}

bool Win32Window::IsVisible() const { return IsWindowVisible(hwnd_) != FALSE; }

void Win32Window::Hide() { ShowWindow(hwnd_, SW_HIDE); }

void Win32Window::Show() {
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
}

void Win32Window::Activate() {
  BringWindowToTop(hwnd_);
  SetForegroundWindow(hwnd_);
}

void Win32Window::Tell(std::string_view message) {
  // A message box runs a loop of its own until it is closed: on a thread of its own, so that
  // the window's loop and its timers go on.
  try {
    std::thread([text = Wide(message)] {
      MessageBoxW(nullptr, text.c_str(), L"Postclock", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    }).detach();
  } catch (const std::system_error&) {}
}

std::uint64_t Win32Window::NativeHandle() const { return reinterpret_cast<std::uintptr_t>(hwnd_); }

std::uint64_t Win32Window::IconHandle() const { return reinterpret_cast<std::uintptr_t>(smallIcon_); }

void Win32Window::RaiseResize() {
  if (form_) form_->OnResize();
}

void Win32Window::NoteSeen(bool shown) {
  const bool seen = shown && !IsIconic(hwnd_);
  if (seen == seen_) return;
  seen_ = seen;
  if (form_) form_->OnSeen(seen);
}

void Win32Window::FirstShow(int showCommand) {
  // The first resize event comes before the window reaches the screen: the strip, never the canvas.
  RaiseResize();
  CentreOnScreen();
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
  for (auto& m : mirrors_)
    if (form_ && m->button == &form_->ConnectButton) SetFocus(m->hwnd);
}

void Win32Window::CentreOnScreen() {
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi)) return;
  const RECT& area = mi.rcMonitor;
  const int w = outer.right - outer.left, h = outer.bottom - outer.top;
  SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - w) / 2,
               area.top + (area.bottom - area.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Window::PreTranslate(MSG& msg) { return hwnd_ && IsDialogMessageW(hwnd_, &msg); }

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<Win32Window*>(create->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

// A button's click, or Enter, which in a window that is not a dialog comes as IDOK: the
// focused button's click. False for other commands.
bool Win32Window::Command(WPARAM wParam, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  const bool clicked = from && HIWORD(wParam) == BN_CLICKED;
  if (!clicked && (from || LOWORD(wParam) != IDOK)) return false;
  if (const Mirror* m = MirrorOf(clicked ? from : GetFocus()); m && m->button) m->button->Click();
  return true;
}

bool Win32Window::FireTimer(WPARAM id) {
  for (auto& t : timers_)
    if (t->Id() == id) {
      t->Fire();
      return true;
    }
  return false;
}

// The brush and colours a control is drawn with.
LRESULT Win32Window::ControlColours(const Mirror& m, UINT message, HDC dc) {
  if (m.label) {
    SetBkColor(dc, ToColorRef(m.label->BackColour()));
    return reinterpret_cast<LRESULT>(m.brush);
  }
  if (m.ownTextColour) SetTextColor(dc, ToColorRef(m.textColour));
  if (m.ownBackColour) {
    SetBkColor(dc, ToColorRef(m.backColour));
    return reinterpret_cast<LRESULT>(windowBrush_);
  }
  // The system's colours for the box itself.
  const int sys = message == WM_CTLCOLORSTATIC ? COLOR_3DFACE : COLOR_WINDOW;
  SetBkColor(dc, GetSysColor(sys));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(sys));
}

// Also reached without WM_CLOSE; a second unload does nothing more.
void Win32Window::Destroyed() {
  if (form_) form_->OnClose();
  // The form is still there while the message loop runs; let go of it before it goes.
  timers_.clear();
  for (auto& m : mirrors_) m->control->SetObserver(nullptr);
  form_ = nullptr;
  PostQuitMessage(0);
}

LRESULT Win32Window::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (Command(wParam, lParam)) return 0;
      break;
    case WM_TIMER:
      if (FireTimer(wParam)) return 0;
      break;
    case WM_SHOWWINDOW:
      // Sent before the change: the window is not visible yet, or still is.
      NoteSeen(wParam != FALSE);
      break;
    case WM_SIZE:
      // Minimised and restored windows come through here, not through WM_SHOWWINDOW.
      NoteSeen(IsWindowVisible(hwnd_) != FALSE);
      // Every change of size or state. The program's own raise the event at once, also while
      // the form's resize procedure runs; one the user or the window manager makes is answered
      // after it is complete, or a size set in the middle of it would be overtaken.
      if (ownChanges_ > 0)
        RaiseResize();
      else
        PostMessageW(hwnd_, kResizeLater, 0, 0);
      return 0;
    case kResizeLater:
      RaiseResize();
      return 0;
    case kTrayMessage:
      if (const auto activation = TrayActivationOf(lParam); activation && form_) form_->OnTrayActivated(*activation);
      return 0;
    case WM_SETCURSOR: {
      // The pointing hand over the strip's buttons; the children ask their parent first.
      const Mirror* m = MirrorOf(reinterpret_cast<HWND>(wParam));
      if (m && m->strip && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (const Mirror* m = MirrorOf(reinterpret_cast<HWND>(lParam)))
        return ControlColours(*m, message, reinterpret_cast<HDC>(wParam));
      break;
    case WM_CLOSE:
      // Closing the window ends the program, whether or not a tray icon is there.
      if (form_) form_->OnClose();
      DestroyWindow(hwnd_);
      return 0;
    case WM_QUERYENDSESSION:
      // Nothing here asks the user anything first: the session may end.
      return TRUE;
    case WM_ENDSESSION:
      // The process may be ended as soon as this returns, without WM_CLOSE or WM_DESTROY: the
      // same ending as closing the window, before that.
      if (wParam) {
        if (form_) form_->OnClose();
        DestroyWindow(hwnd_);
      }
      return 0;
    case WM_DESTROY:
      Destroyed();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace postclock::win32
