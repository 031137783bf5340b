#include "desktop/qt/QtWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>

#include "BuildConstants.h"
#include "app/MainWindow.h"
#include "desktop/qt/AppIcon.h"
#include "desktop/qt/QtColour.h"
#include "desktop/qt/StatusBar.h"

namespace postclock::qt {

namespace {

using platform::kFrameHeight;
using platform::kFrameWidth;

QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QFont Arial(double points) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace

struct QtWindow::Mirror {
  Control* control;
  QWidget* widget;
  Label* label = nullptr;
  TextBox* textBox = nullptr;
  Button* button = nullptr;
};

QtWindow::QtWindow(platform::Folders folders) : icon_(AppIcon()), folders_(std::move(folders)) {
  setWindowTitle(QString::fromUtf8(build::kTitleLine));
  setWindowIcon(icon_);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(kLightGrey));
  setPalette(pal);
  setAutoFillBackground(true);
}

QtWindow::~QtWindow() = default;

void QtWindow::Attach(MainWindow& form) {
  form_ = &form;
  // Created as the canvas; the first resize event cuts the strip from it.
  setFixedSize(PixelsX(kCanvasWidth), PixelsY(kCanvasHeight));

  statusBar_ = std::make_unique<StatusBar>(*this, form.StatusBarLabel, form.LightLabel);
  // In the order they are drawn.
  for (Control* c : form.AllControls()) {
    if (c == &form.LightLabel)
      c->SetObserver([this](Property p) { statusBar_->LightChanged(p); });
    else
      AddMirror(*c);
  }
  StyleClockBox();
  SetTabOrder();
  for (Timer* t : form.AllTimers()) ticks_.Drive(*t);
}

// The widget that shows `c`, as the strip has it: the status bar, the clock box or a button.
void QtWindow::AddMirror(Control& c) {
  auto m = std::make_unique<Mirror>();
  m->control = &c;
  if (&c == &form_->StatusBarLabel) {
    // Painted by the status bar; the mirror keeps its name, place, visibility and tooltip.
    m->widget = statusBar_->BarWidget();
  } else if (&c == &form_->ClockBox) {
    auto* w = new QLineEdit(this);
    // The program alone writes its boxes; a user may still select and copy their text.
    w->setReadOnly(true);
    m->textBox = &form_->ClockBox;
    m->widget = w;
  } else if (Button* button = StripButton(c)) {
    auto* w = new QPushButton(ToQString(button->Caption()), this);
    // Enter clicks the focused button, as Space does.
    w->setAutoDefault(true);
    QObject::connect(w, &QPushButton::clicked, [button] { button->Click(); });
    w->setFont(Arial(9.75));
    w->setCursor(Qt::PointingHandCursor);
    m->button = button;
    m->widget = w;
  } else {
    return;
  }
  m->widget->setObjectName(ToQString(c.Name()));
  m->widget->setGeometry(PixelsX(c.Left()), PixelsY(c.Top()), PixelsX(c.Width()), PixelsY(c.Height()));
  for (Property p : {Property::Text, Property::Caption, Property::BackColour, Property::Visible, Property::Enabled,
                     Property::ToolTip})
    MirrorProperty(*m, p);
  const Mirror* raw = m.get();
  if (&c == &form_->StatusBarLabel)
    c.SetObserver([this, raw](Property p) {
      MirrorProperty(*raw, p);
      statusBar_->BarChanged(p);
    });
  else
    c.SetObserver([this, raw](Property p) { MirrorProperty(*raw, p); });
  mirrors_.push_back(std::move(m));
}

Button* QtWindow::StripButton(Control& c) const {
  for (Button* b : form_->StripButtons())
    if (b == &c) return b;
  return nullptr;
}

// The clock's looks, which the control does not carry.
void QtWindow::FitClockFont(QLineEdit& clock) {
  // A time copied from the clock must be the whole time: a text wider than the box would be
  // scrolled, its first or last characters hidden. The box keeps its size; the font shrinks.
  constexpr double kPoints = 14.25, kSmallest = 6.0, kStep = 0.25;
  QStyleOptionFrame option;
  option.initFrom(&clock);
  option.lineWidth = clock.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &clock);
  // QLineEdit keeps 2 px of margin at each side of its contents, and a pixel for its cursor.
  const double room = clock.style()->subElementRect(QStyle::SE_LineEditContents, &option, &clock).width() - 4 - 1;
  const QString text = clock.text();
  double points = kPoints;
  while (points > kSmallest && QFontMetricsF(Arial(points)).horizontalAdvance(text) > room) points -= kStep;
  if (clock.font().pointSizeF() != points) clock.setFont(Arial(points));
}

void QtWindow::StyleClockBox() {
  for (auto& m : mirrors_) {
    if (m->textBox != &form_->ClockBox) continue;
    auto* clock = static_cast<QLineEdit*>(m->widget);
    clock->setFont(Arial(14.25));
    clock->setAlignment(Qt::AlignCenter);
    FitClockFont(*clock);
    QPalette pal = clock->palette();
    pal.setColor(QPalette::Text, ToQColor(kNavy));
    pal.setColor(QPalette::Base, ToQColor(kLightGrey));
    clock->setPalette(pal);
  }
}

// Keyboard focus only for the form's tab chain, in its order; the rest take none, neither by
// Tab nor by a click.
void QtWindow::SetTabOrder() {
  for (auto& m : mirrors_)
    if (!m->control->TabStop()) m->widget->setFocusPolicy(Qt::NoFocus);
  std::vector<QWidget*> order;
  for (Control* c : form_->TabChain())
    for (auto& m : mirrors_)
      if (m->control == c) order.push_back(m->widget);
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void QtWindow::MirrorProperty(const Mirror& m, Property p) {
  switch (p) {
    case Property::Text:
      if (m.textBox) {
        auto* box = static_cast<QLineEdit*>(m.widget);
        box->setText(ToQString(m.textBox->Text()));
        if (m.textBox == &form_->ClockBox) FitClockFont(*box);
      }
      break;
    case Property::Caption:
      if (m.label) static_cast<QLabel*>(m.widget)->setText(ToQString(m.label->Caption()));
      break;
    case Property::BackColour:
      if (m.label) {
        QPalette pal = m.widget->palette();
        pal.setColor(QPalette::Window, ToQColor(m.label->BackColour()));
        m.widget->setPalette(pal);
      }
      break;
    case Property::Visible:
      m.widget->setVisible(m.control->Visible());
      break;
    case Property::Left:
      m.widget->move(PixelsX(m.control->Left()), m.widget->y());
      break;
    case Property::Enabled:
      if (m.button) m.widget->setEnabled(m.button->Enabled());
      break;
    case Property::ToolTip:
      m.widget->setToolTip(ToQString(m.control->ToolTip()));
      break;
  }
}

float QtWindow::TwipsPerPixelX() const { return 1440.0f / static_cast<float>(logicalDpiX()); }
float QtWindow::TwipsPerPixelY() const { return 1440.0f / static_cast<float>(logicalDpiY()); }
int QtWindow::PixelsX(Twips t) const { return static_cast<int>(std::lround(t / TwipsPerPixelX())); }
int QtWindow::PixelsY(Twips t) const { return static_cast<int>(std::lround(t / TwipsPerPixelY())); }

Twips QtWindow::OuterWidth() const { return static_cast<Twips>(width()) * TwipsPerPixelX() + kFrameWidth; }
Twips QtWindow::OuterHeight() const { return static_cast<Twips>(height()) * TwipsPerPixelY() + kFrameHeight; }

// The client area keeps the size the design gave it inside its own border, whatever frame the
// window manager draws, so no title bar cuts off the row of buttons.
bool QtWindow::SetOuterWidth(Twips width) {
  if (State() != platform::WindowState::Normal) return false;
  const int px = std::max(1, PixelsX(width - kFrameWidth));
  if (px == this->width()) return true;
  return ApplyClientSize(px, this->height());
}

bool QtWindow::SetOuterHeight(Twips height) {
  if (State() != platform::WindowState::Normal) return false;
  const int px = std::max(1, PixelsY(height - kFrameHeight));
  if (px == this->height()) return true;
  return ApplyClientSize(this->width(), px);
}

bool QtWindow::ApplyClientSize(int width, int height) {
  const QSize before = size();
  ++ownChanges_;
  // The limits alone do not shrink a window that the window system made larger.
  setFixedSize(width, height);
  resize(width, height);
  --ownChanges_;
  // Nothing changed, nothing to tell; this also ends the nesting if the size would not take.
  if (size() == before) return false;
  RaiseResize();
  return true;
}

platform::WindowState QtWindow::State() const {
  // A hidden window keeps the state it was hidden in; the window manager's withdrawal of it
  // tells Qt "normal", which is not what the program set.
  if (!isVisible() && shown_) return lastState_;
  const Qt::WindowStates s = windowState();
  if (s & Qt::WindowMinimized) return platform::WindowState::Minimized;
  if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return platform::WindowState::Maximized;
  return platform::WindowState::Normal;
}

void QtWindow::Show() {
  ++ownChanges_;
  if (!isVisible() && lastState_ == platform::WindowState::Normal) {
    // The withdrawal left the iconic hint of the earlier minimise in place; only a real change
    // of state makes Qt write the hint again.
    setWindowState(Qt::WindowMinimized);
    setWindowState(Qt::WindowNoState);
  }
  switch (lastState_) {
    case platform::WindowState::Normal:
      showNormal();
      break;
    case platform::WindowState::Minimized:
      showMinimized();
      break;
    case platform::WindowState::Maximized:
      showMaximized();
      break;
  }
  --ownChanges_;
}

void QtWindow::SetState(platform::WindowState state) {
  if (state == State()) return;
  ++ownChanges_;
  if (isVisible()) {
    // showNormal, not show: only it brings a minimised window back.
    switch (state) {
      case platform::WindowState::Normal:
        showNormal();
        break;
      case platform::WindowState::Minimized:
        showMinimized();
        break;
      case platform::WindowState::Maximized:
        showMaximized();
        break;
    }
  } else {
    // A hidden window takes the state with it when it is next shown.
    static constexpr std::array<Qt::WindowState, 3> kStates{Qt::WindowNoState, Qt::WindowMinimized,
                                                            Qt::WindowMaximized};
    setWindowState(kStates[static_cast<std::size_t>(state)]);
    lastState_ = state;
  }
  --ownChanges_;
  lastState_ = State();
  RaiseResize();
}

void QtWindow::Activate() {
  // On Wayland a window is given the focus only with a token from the compositor, and Qt 6.4
  // asks for none here; a window that maps is given it (sway), so one that is there but not in
  // front is shown again. One just being shown (from the tray) is not exposed yet and gets the
  // focus as it maps.
  const QWindow* native = windowHandle();
  if (QGuiApplication::platformName() == QLatin1String("wayland") && isVisible() && native && native->isExposed() &&
      !isActiveWindow()) {
    hide();
    Show();
    return;
  }
  raise();
  activateWindow();
}

void QtWindow::Tell(std::string_view message) {
  // Not modal: exec() would run the program's timers inside a loop of its own.
  auto* box =
      new QMessageBox(QMessageBox::Information, QStringLiteral("Postclock"),
                      QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

std::uint64_t QtWindow::NativeHandle() const { return static_cast<std::uint64_t>(winId()); }

std::uint64_t QtWindow::IconHandle() const { return static_cast<std::uint64_t>(icon_.cacheKey()); }

void QtWindow::RaiseResize() {
  if (form_) form_->OnResize();
}

void QtWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // Whether the window can be seen is the native window's expose state: withdrawn to the tray,
  // minimised (the window manager unmaps it) or never mapped, it is not exposed.
  if (QWindow* native = windowHandle()) native->installEventFilter(this);
  // The first resize event comes before the window reaches the screen, so the window manager
  // sees the strip and never the canvas.
  RaiseResize();
  CentreOnScreen();
  for (auto& m : mirrors_)
    if (form_ && m->button == &form_->ConnectButton) m->widget->setFocus();
}

// Centres the frame. Until the window manager has framed the window its margins are unknown,
// and the client area is centred instead.
void QtWindow::CentreOnScreen() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->geometry();
  QWindow* native = windowHandle();
  const QMargins m = native ? native->frameMargins() : QMargins();
  const QSize frame = size().grownBy(m);
  const QPoint client(area.x() + (area.width() - frame.width()) / 2 + m.left(),
                      area.y() + (area.height() - frame.height()) / 2 + m.top());
  // Once framed, the client's own position, whatever Qt last heard of the frame's.
  if (native && !m.isNull())
    native->setPosition(client);
  else
    move(client);
}

bool QtWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The frame's size is known once the window manager has put the window in it and handed it
  // the focus; earlier moves may still be overtaken by the manager's own placement.
  if (event->type() == QEvent::WindowActivate && !centredWithFrame_ && windowHandle() &&
      !windowHandle()->frameMargins().isNull()) {
    centredWithFrame_ = true;
    CentreOnScreen();
  }
  return handled;
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) NoteSeen();
  return QWidget::eventFilter(watched, event);
}

void QtWindow::NoteSeen() {
  const QWindow* native = windowHandle();
  const bool seen = native && native->isExposed();
  if (seen == seen_) return;
  seen_ = seen;
  if (form_) form_->OnSeen(seen);
}

void QtWindow::paintEvent(QPaintEvent* event) {
  if (!statusBar_) return;
  QPainter painter(this);
  statusBar_->PaintOverWindow(painter, event->rect());
}

void QtWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Sizes the window system imposes; the ones the program makes raise the event themselves.
  if (event->spontaneous() && ownChanges_ == 0 && event->size() != event->oldSize()) RaiseResize();
}

void QtWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || ownChanges_ != 0) return;
  if (State() == lastState_) return;
  lastState_ = State();
  RaiseResize();
}

void QtWindow::closeEvent(QCloseEvent* event) {
  // Closing the window ends the program, whether or not a tray icon is there.
  event->accept();
  if (form_) form_->OnClose();
  QCoreApplication::quit();
}

}  // namespace postclock::qt
