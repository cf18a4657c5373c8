/*
 * Stands between a request to close a form page and the close itself. A request enters through
 * holdCloseRequest, which decides at once whether the page may go; when it may not, the coroutine
 * askThenClose runs as a detached task, opens the dialog and later calls the caller's close
 * function. The dialog hands its answer back as a bool through OverlayHost::pop. While the
 * question is open, m_asking keeps holdCloseRequest from asking again. As the page can disappear
 * in that time, the guard is held by QPointer and tested again after the wait.
 */
#include "core/widgets/unsaved_changes_guard.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor& kGuardRed = ThemeColors::Palette::kRed500;

// A small red dot before each change's text.
class RedDot : public QWidget {
 public:
  explicit RedDot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 6); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kGuardRed);
    p.drawEllipse(rect());
  }
};

// The question itself. An empty message or keep label falls back to the default wording.
class UnsavedChangesDialog : public SurfacePanel {
 public:
  UnsavedChangesDialog(bool isDark, const std::optional<QStringList>& changes, const QString& message = QString(),
                       const QString& keepLabel = QString())
      : SurfacePanel(PanelParts::surface(isDark), 20, false) {
    setObjectName(QStringLiteral("unsavedChangesDialog"));
    setMaximumWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);

    // Copied because setAlphaF changes a colour in place and kGuardRed is const.
    QColor tint = kGuardRed;
    tint.setAlphaF(0.1);
    layout->addWidget(new IconBadge(LineIcon::warning, kGuardRed, tint, 64, 32, true, this), 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(PanelParts::label(QStringLiteral("Unsaved Changes"), AppTextStyles::h3(isDark).withWeight(700),
                                        this, Qt::AlignCenter, true));
    layout->addSpacing(8);
    layout->addWidget(PanelParts::label(
        message.isEmpty() ? QStringLiteral("You have unsaved changes. Are you sure you want to discard them and exit?")
                          : message,
        AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignCenter, true));

    // An absent list and an empty one both skip the heading and the frame, so the heading never
    // stands above nothing.
    if (changes && !changes->isEmpty()) {
      layout->addSpacing(16);
      auto* heading = PanelParts::label(QStringLiteral("Changes to discard:"),
                                        AppTextStyles::bodySmall(isDark).withWeight(600), this);
      heading->setObjectName(QStringLiteral("changesHeading"));
      layout->addWidget(heading);
      layout->addSpacing(8);
      auto* frame = new QFrame(this);
      frame->setObjectName(QStringLiteral("changesList"));
      QColor fill = kGuardRed;
      fill.setAlphaF(isDark ? 0.12 : 0.05);
      QColor border = kGuardRed;
      border.setAlphaF(0.25);
      // The rule names the frame by its object name, because a QLabel is a QFrame too and a wider
      // rule would draw a border around each text inside. HexArgb puts the alpha first, as style
      // sheets read it: an alpha of 0.25 makes the border colour start with #40.
      frame->setStyleSheet(QStringLiteral("QFrame#changesList { background: %1; border: 1px solid %2;"
                                          " border-radius: 10px; }")
                               .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
      auto* list = new QVBoxLayout(frame);
      list->setContentsMargins(12, 10, 12, 10);
      list->setSpacing(6);
      for (const QString& change : *changes) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new RedDot(frame), 0, Qt::AlignVCenter);
        auto* text = PanelParts::label(change, AppTextStyles::bodySmall(isDark), frame, Qt::AlignLeft, true);
        text->setObjectName(QStringLiteral("change"));
        row->addWidget(text, 1);
        list->addLayout(row);
      }
      layout->addWidget(frame);
    }

    layout->addSpacing(24);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* keep = PanelParts::outlinedButton(keepLabel.isEmpty() ? QStringLiteral("Keep Editing") : keepLabel,
                                            PanelParts::neutralBorder(isDark), PanelParts::strongText(isDark), this);
    auto* discard = PanelParts::filledButton(QStringLiteral("Discard"), kGuardRed, this);
    buttons->addWidget(keep, 1);
    buttons->addWidget(discard, 1);
    layout->addLayout(buttons);
    // Either button ends the showDialog call awaited in showConfirmDialog; the bool says whether
    // to discard.
    connect(keep, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(discard, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  }
};

// Drops the bool, as nobody waits for it on the detached path. The task is taken by value so that
// it lives in this coroutine's frame until it has finished.
QCoro::Task<> ignoreAnswer(QCoro::Task<bool> task) { co_await std::move(task); }

}  // namespace

// Adding the child to the layout also makes the guard its parent, so the child is destroyed with
// the guard.
UnsavedChangesGuard::UnsavedChangesGuard(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child) {
  setObjectName(QStringLiteral("unsavedChangesGuard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
}

// Nests page, guard, content and column in that order. The content widget starts without a parent
// and gets one in the guard's constructor. The returned pointers own nothing; the widget tree
// under the page does.
UnsavedChangesGuard::PageFrame UnsavedChangesGuard::framePage(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* guard = new UnsavedChangesGuard(content, page);
  outer->addWidget(guard);
  return {guard, content, column};
}

QCoro::Task<bool> UnsavedChangesGuard::showConfirmDialog(QWidget* context, bool isDark,
                                                         std::optional<QStringList> changes) {
  OverlayOptions options;
  options.title = QStringLiteral("Unsaved Changes");
  options.barrierDismissible = false;
  const std::optional<bool> answer =
      co_await OverlayHost::showDialog<bool>(context, new UnsavedChangesDialog(isDark, changes), options);
  co_return answer.value_or(false);
}

QCoro::Task<bool> UnsavedChangesGuard::showConfirmDialog(QWidget* context, bool isDark, QString message,
                                                         QString keepLabel) {
  OverlayOptions options;
  options.title = QStringLiteral("Unsaved Changes");
  options.barrierDismissible = false;
  const std::optional<bool> answer = co_await OverlayHost::showDialog<bool>(
      context, new UnsavedChangesDialog(isDark, std::nullopt, message, keepLabel), options);
  co_return answer.value_or(false);
}

void UnsavedChangesGuard::setConfirmTexts(QString message, QString keepLabel) {
  m_message = std::move(message);
  m_keepLabel = std::move(keepLabel);
}

QCoro::Task<bool> UnsavedChangesGuard::requestClose(std::function<void()> close) {
  // Goes through a static function with a QPointer, since a member coroutine would keep a bare
  // this across the wait, and the guard may be deleted meanwhile.
  return askThenClose(QPointer<UnsavedChangesGuard>(this), std::move(close));
}

// The function in close must be callable, as calling an empty std::function throws. The result is
// true only when close has run.
QCoro::Task<bool> UnsavedChangesGuard::askThenClose(QPointer<UnsavedChangesGuard> guard, std::function<void()> close) {
  if (!guard) co_return false;
  if (!guard->hasUnsavedChanges()) {
    close();
    co_return true;
  }
  std::optional<QStringList> changes;
  if (guard->m_summary) changes = guard->m_summary();
  // A message from setConfirmTexts selects the dialog without a change list, and the keep label
  // counts only together with a message. QCoro tasks start when they are called, so the dialog is
  // already being opened here and the co_await below just waits for the answer.
  QCoro::Task<bool> ask = guard->m_message.isEmpty() ? showConfirmDialog(guard, PanelParts::isDark(guard), changes)
                                                     : showConfirmDialog(guard, PanelParts::isDark(guard),
                                                                         guard->m_message, guard->m_keepLabel);
  guard->m_asking = true;
  const bool discard = co_await std::move(ask);
  if (guard) guard->m_asking = false;
  // Even after "Discard" nothing is closed if the guard was deleted or hidden while the question
  // was open, since close could then hit a page the user has moved on to.
  if (!discard || !guard || !guard->isVisible()) co_return false;
  close();
  co_return true;
}

bool UnsavedChangesGuard::holdCloseRequest(QWidget* page, std::function<void()> close, bool backRequest) {
  if (!page) return false;
  // The page may be the guard itself or hold it anywhere below.
  auto* guard = qobject_cast<UnsavedChangesGuard*>(page);
  if (!guard) guard = page->findChild<UnsavedChangesGuard*>();
  if (!guard) return false;
  // Comes before the test for unsaved changes, so a flow can step back on an unchanged page too.
  // In a wizard at index 2 the interceptor shows index 1 and the request ends here.
  if (backRequest && guard->m_intercept && guard->m_intercept()) return true;
  if (!guard->hasUnsavedChanges()) return false;
  // The new close function is dropped; the one given with the open question still runs on
  // "Discard".
  if (guard->m_asking) return true;
  // The true below goes back before the user has answered, so the caller must leave the page alone
  // and let close do the work.
  runDetached(ignoreAnswer(guard->requestClose(std::move(close))), "unsaved-changes guard");
  return true;
}
