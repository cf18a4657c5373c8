#include "core/routes/back_navigation.h"

#include "core/routes/app_router.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/overlay_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QStackedWidget>

namespace {

// The object name AppBarLeading gives the back button it builds.
const QString kBackButtonName = QStringLiteral("appBarBack");

bool isBackKey(const QKeyEvent& event) {
  // Backspace edits text. Some desktops list it among their back keys, which
  // would leave the page while the user corrects what they type.
  if (event.key() == Qt::Key_Backspace) return false;
  return event.key() == Qt::Key_Back || event.matches(QKeySequence::Back) ||
         (event.key() == Qt::Key_Left && event.modifiers() == Qt::AltModifier);
}

// A list floating open under the control the key went to (a picker's): its
// Escape closes the list, not the page.
bool backNavigationListOpenAt(QObject* watched) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  for (const AnchoredFloatingList* list :
       widget->window()->findChildren<AnchoredFloatingList*>(Qt::FindDirectChildrenOnly)) {
    const QWidget* anchor = list->anchor();
    if (list->isVisible() && anchor && (anchor == widget || anchor->isAncestorOf(widget))) return true;
  }
  return false;
}

}  // namespace

QAbstractButton* BackNavigation::shownBackButton(const AppRouter& router) {
  auto* view = qobject_cast<QStackedWidget*>(router.view());
  QWidget* top = view ? view->currentWidget() : nullptr;
  if (!top) return nullptr;
  for (QAbstractButton* button : top->findChildren<QAbstractButton*>(kBackButtonName)) {
    if (button->isVisible() && button->isEnabled()) return button;
  }
  return nullptr;
}

bool BackNavigation::goBack(AppRouter& router) {
  if (QAbstractButton* button = shownBackButton(router)) {
    button->click();
    return true;
  }
  if (router.canPop()) {
    router.maybePop();
    return true;
  }
  const QString path = router.state().matchedLocation;
  const std::optional<QString> parent = AppBarLeading::getParentPath(path);
  if (BranchShell* shell = router.currentShell()) {
    // The shell's own answer: the parent location, or the dashboard branch.
    if (!parent && shell->currentIndex() == 0) return false;
    router.maybePop();
    return true;
  }
  if (!parent) return false;
  router.go(*parent);
  return true;
}

BackRequestFilter::BackRequestFilter(AppRouter& router, QWidget* view) : QObject(view), m_router(router), m_view(view) {
  QCoreApplication::instance()->installEventFilter(this);
}

BackRequestFilter::~BackRequestFilter() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool BackRequestFilter::meantForView(QObject* watched, bool key) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !m_view || !m_view->isVisible() || !m_view->isEnabled()) return false;
  // Keys go to the window itself only when nothing in it has the focus.
  const bool inView = widget == m_view || m_view->isAncestorOf(widget);
  const bool windowWithoutFocus = key && widget == m_view->window() && !QApplication::focusWidget();
  if (!inView && !windowWithoutFocus) return false;
  const OverlayHost* host = OverlayHost::of(m_view);
  return !host || host->count() == 0;
}

bool BackRequestFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) return false;
    const bool back = isBackKey(*key);
    const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    if (!back && !escape) return false;
    if (!meantForView(watched, true)) return false;
    // Escape closes pushed pages only; on a page reached by replacing the
    // location it stays with the page's own controls.
    if (escape && !m_router.canPop()) return false;
    if (escape && backNavigationListOpenAt(watched)) return false;
    return BackNavigation::goBack(m_router);
  }
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::BackButton || !meantForView(watched, false)) return false;
    BackNavigation::goBack(m_router);
    return true;
  }
  return false;
}
