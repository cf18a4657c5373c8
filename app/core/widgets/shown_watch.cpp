/*
 * Reports a widget's visibility to ShownViews on behalf of one holder. ShownWatch signs on with
 * the state at construction, follows the widget's show and hide events through an event filter,
 * and signs off when the widget deletes it with its other children.
 */
#include "core/widgets/shown_watch.h"

#include "core/providers/shown_views.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <memory>

namespace {

class ShownWatch final : public QObject {
 public:
  ShownWatch(QWidget* view, std::weak_ptr<ShownViews> views, const ProviderBase* holder)
      : QObject(view), m_view(view), m_views(std::move(views)), m_holder(holder), m_shown(view->isVisible()) {
    if (const std::shared_ptr<ShownViews> v = m_views.lock()) v->added(m_holder, m_shown);
    view->installEventFilter(this);
  }
  ~ShownWatch() override {
    // Passes the last state told, not a fresh isVisible(): the view is already being torn down
    // here, and the sign-off has to agree with the earlier reports.
    if (const std::shared_ptr<ShownViews> v = m_views.lock()) v->removed(m_holder, m_shown);
  }
  ShownWatch(const ShownWatch&) = delete;
  ShownWatch& operator=(const ShownWatch&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) follow();
    return QObject::eventFilter(watched, event);
  }

 private:
  // Whether the view is shown now, told once per change (a window's own show
  // and the one its system sends count once).
  void follow() {
    const bool now = m_view->isVisible();
    if (now == m_shown) return;
    m_shown = now;
    const std::shared_ptr<ShownViews> v = m_views.lock();
    if (!v) return;
    if (now) {
      v->shown(m_holder);
    } else {
      v->hidden(m_holder);
    }
  }

  QWidget* m_view;
  // Weak, as the view may outlive the ShownViews; reports are then skipped.
  std::weak_ptr<ShownViews> m_views;
  const ProviderBase* m_holder;
  bool m_shown;
};

}  // namespace

void watchShown(QWidget* view, ProviderContainer& container, const ProviderBase& holder) {
  new ShownWatch(view, container.readShared(shownViewsProvider), &holder);
}
