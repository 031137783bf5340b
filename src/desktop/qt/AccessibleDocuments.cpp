#include "desktop/qt/AccessibleDocuments.h"

#include <QMap>

#include <chrono>

#include "desktop/qt/AtspiBus.h"

namespace postclock::qt {

namespace {

using atspi::Accessible, atspi::Call, atspi::Children, atspi::First, atspi::Has, atspi::Role, atspi::States;

// Bounds on one look: a browser's own controls are some tens of objects, a page's a few
// thousand; past these the look gives up rather than hold the answer back.
constexpr int kMostInFrame = 2000, kMostInDocument = 20000;
// How often a followed program is looked at: the page wait ticks four times a second.
constexpr auto kLookEvery = std::chrono::milliseconds(200);

enum class Step { Take, Pass, Enter };

// The first object under `top`, breadth first, that `step` takes, looking under those it
// enters; nullopt past `most` objects. (The browsers' Collection interface does not reach into
// their pages, so the tree is walked.)
template <typename StepFor>
std::optional<Accessible> Find(const QDBusConnection& bus, const Accessible& top, int most, StepFor step) {
  QList<Accessible> queue = Children(bus, top);
  for (qsizetype next = 0; next < queue.size() && next < most; ++next) {
    const Accessible object = queue[next];
    switch (step(object)) {
      case Step::Take:
        return object;
      case Step::Enter:
        queue.append(Children(bus, object));
        break;
      case Step::Pass:
        break;
    }
  }
  return std::nullopt;
}

// One look, on the accessibility bus, at program `pid`: nullopt when it tells nothing. A
// program's tree is read afresh each look.
class Look {
 public:
  explicit Look(QDBusConnection bus) : bus_(std::move(bus)) {}

  std::optional<platform::DocumentFacts> At(std::int64_t pid) {
    const auto app = Application(pid);
    if (!app) return std::nullopt;
    platform::DocumentFacts facts;
    for (const Accessible& frame : Children(bus_, *app)) {
      if (!Has(States(bus_, frame), atspi::kActive)) continue;
      // Each tab has its document; the one in front is showing.
      const auto document = Find(bus_, frame, kMostInFrame, [this](const Accessible& o) {
        if (Role(bus_, o) != atspi::kRoleDocumentWeb) return Step::Enter;
        return Has(States(bus_, o), atspi::kShowing) ? Step::Take : Step::Pass;
      });
      if (!document) break;
      told_ = true;
      facts.address = Address(*document).toStdString();
      QList<unsigned> focusedStates;
      Find(bus_, *document, kMostInDocument, [&](const Accessible& o) {
        focusedStates = States(bus_, o);
        return Has(focusedStates, atspi::kFocused) ? Step::Take : Step::Enter;
      });
      facts.editableFocus = Has(focusedStates, atspi::kFocused) && Has(focusedStates, atspi::kEditable) &&
                            !Has(focusedStates, atspi::kReadOnly);
      break;
    }
    // A program that never showed a document (Chromium without its renderer's accessibility)
    // tells nothing; one that did and shows none now, in front, has none there.
    if (!told_) return std::nullopt;
    return facts;
  }

 private:
  std::optional<Accessible> Application(std::int64_t pid) {
    if (app_) return app_;
    for (const Accessible& app : atspi::Applications(bus_))
      if (atspi::ProcessOf(bus_, app.service) == pid) return app_ = app;
    return std::nullopt;
  }

  QString Address(const Accessible& document) {
    const auto attributes =
        First<QMap<QString, QString>>(Call(bus_, document.service, document.path.path(),
                                           QStringLiteral("org.a11y.atspi.Document"), QStringLiteral("GetAttributes")));
    if (!attributes) return {};
    // Firefox names it DocURL, Chromium URI.
    for (const char* key : {"DocURL", "URI"})
      if (const auto it = attributes->find(QString::fromLatin1(key)); it != attributes->end()) return it.value();
    return {};
  }

  QDBusConnection bus_;
  std::optional<Accessible> app_;
  bool told_ = false;
};

// The bus as the desktop has it now; nothing when it is off.
std::optional<Look> OpenLook() {
  auto bus = atspi::Connect(QStringLiteral("postclock-accessibility"));
  if (!bus) return std::nullopt;
  return Look(*bus);
}

}  // namespace

AccessibleDocuments::AccessibleDocuments(const platform::Clock& clock) : clock_(clock) {
  atspi::RegisterTypes();
  thread_ = std::thread([this] { Run(); });
}

AccessibleDocuments::~AccessibleDocuments() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void AccessibleDocuments::Follow(std::int64_t pid) {
  {
    std::lock_guard lock(mutex_);
    pid_ = pid;
    ++follow_;
    latest_.reset();
  }
  wake_.notify_all();
}

std::optional<platform::DocumentFacts> AccessibleDocuments::Latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

void AccessibleDocuments::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    wake_.wait(lock, [this] { return stop_ || pid_ != 0; });
    if (stop_) break;
    const std::uint64_t follow = follow_;
    const std::int64_t pid = pid_;
    lock.unlock();
    std::optional<Look> look = OpenLook();
    lock.lock();
    while (!stop_ && follow_ == follow && look) {
      const std::int64_t askedAt = clock_.NowMs();
      lock.unlock();
      std::optional<platform::DocumentFacts> facts = look->At(pid);
      if (facts) facts->askedAtMs = askedAt;
      lock.lock();
      if (follow_ != follow) break;
      latest_ = facts;
      wake_.wait_for(lock, kLookEvery, [this, follow] { return stop_ || follow_ != follow; });
    }
    // Without the bus, nothing to do until the next follow.
    if (!look) wake_.wait(lock, [this, follow] { return stop_ || follow_ != follow; });
  }
}

}  // namespace postclock::qt
