#include "core/widgets/overlay_host.h"

#include "core/widgets/accessible_adoption.h"
#include "core/widgets/keyboard_conventions.h"
#include "core/widgets/toast_card.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

OverlayHostKey appOverlayHostKey;

namespace {

bool isInside(const QObject* object, const QWidget* container) {
  for (const QObject* o = object; o; o = o->parent()) {
    if (o == container) return true;
  }
  return false;
}

// A control that takes typed text: where a dialog's first focus goes.
bool isTextInput(const QWidget* w) {
  if (auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
  if (auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
  return false;
}

bool isInToast(const QObject* object) {
  for (const QObject* o = object; o; o = o->parent()) {
    if (qobject_cast<const ToastCard*>(o)) return true;
  }
  return false;
}

}  // namespace

// The panel that holds one overlay's content; assistive technology sees it as a
// dialog named by the overlay's title. A bottom sheet is dragged down by it.
class OverlayPanel : public QWidget {
 public:
  OverlayPanel(QWidget* parent, QWidget* content, OverlayKind kind, const OverlayOptions& options)
      : QWidget(parent), m_kind(kind), m_enableDrag(options.enableDrag) {
    setObjectName(kind == OverlayKind::dialog        ? QStringLiteral("overlayDialog")
                  : kind == OverlayKind::bottomSheet ? QStringLiteral("overlaySheet")
                                                     : QStringLiteral("overlayDrawer"));
    setAccessibleName(options.title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
  }

  // Bottom-sheet drag: how far the sheet is pulled down (negative: up), while
  // dragging and at the release.
  std::function<void(int)> onDrag;
  std::function<void(int)> onDragEnd;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();  // a press on the panel is never a press outside it
    if (m_kind == OverlayKind::bottomSheet && m_enableDrag && event->button() == Qt::LeftButton) {
      m_dragFrom = event->globalPosition().y();
      m_dragging = true;
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!m_dragging) return;
    const int offset = static_cast<int>(event->globalPosition().y() - m_dragFrom);
    if (onDrag) onDrag(offset);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!m_dragging) return;
    m_dragging = false;
    const int offset = static_cast<int>(event->globalPosition().y() - m_dragFrom);
    if (onDragEnd) onDragEnd(offset);
  }

 private:
  OverlayKind m_kind;
  bool m_enableDrag;
  bool m_dragging = false;
  double m_dragFrom = 0;
};

namespace {

using AccessibleAdoption::adopt;
using AccessibleAdoption::notify;

// An overlay's panel: a modal dialog named by the overlay's title.
class OverlayPanelAccessible : public QAccessibleWidget {
 public:
  explicit OverlayPanelAccessible(QWidget* panel) : QAccessibleWidget(panel, QAccessible::Dialog) {}
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
  }
};

// A list of child widgets as accessible children.
class FilteredChildren : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;
  [[nodiscard]] int childCount() const override { return static_cast<int>(shownChildren().size()); }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> list = shownChildren();
    return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 protected:
  [[nodiscard]] virtual QList<QWidget*> shownChildren() const = 0;
};

// The widget an overlay host covers (the page's container): its pages, the host
// and the toasts; while an overlay is open only the host and the toasts, so the
// page beneath is out of reach for assistive technology as it is for the mouse.
class OverlayRootAccessible : public FilteredChildren {
 public:
  OverlayRootAccessible(QWidget* root, OverlayHost* host) : FilteredChildren(root), m_host(host) {}
  void setHost(OverlayHost* host) { m_host = host; }
  void setRole(QAccessible::Role role) { m_role = role; }
  [[nodiscard]] QAccessible::Role role() const override { return m_role; }

 protected:
  [[nodiscard]] QList<QWidget*> shownChildren() const override {
    QList<QWidget*> list;
    const bool modal = m_host && m_host->count() > 0;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      if (!child || child->isWindow()) continue;
      if (modal && child != m_host && !qobject_cast<ToastCard*>(child)) continue;
      list.append(child);
    }
    return list;
  }

 private:
  QPointer<OverlayHost> m_host;
  QAccessible::Role m_role = QAccessible::Client;
};

// The host: only the top overlay; the ones beneath wait like the page.
class OverlayHostAccessible : public FilteredChildren {
 public:
  explicit OverlayHostAccessible(OverlayHost* host) : FilteredChildren(host), m_host(host) {}

 protected:
  [[nodiscard]] QList<QWidget*> shownChildren() const override {
    QWidget* top = m_host ? m_host->topLayerWidget() : nullptr;
    return top ? QList<QWidget*>{top} : QList<QWidget*>{};
  }

 private:
  QPointer<OverlayHost> m_host;
};

}  // namespace

// One open overlay: the dimmed barrier over the whole host and the panel on it.
class OverlayLayer : public QWidget {
 public:
  OverlayLayer(OverlayHost* host, QWidget* context, QWidget* content, OverlayKind kind, OverlayOptions options)
      : QWidget(host),
        m_host(host),
        m_kind(kind),
        m_options(std::move(options)),
        m_completion(std::make_shared<overlay_detail::Completion>()),
        m_previousFocus(host->window()->focusWidget()) {
    setFocusPolicy(Qt::ClickFocus);
    m_panel = new OverlayPanel(this, content, kind, m_options);
    adopt(new OverlayPanelAccessible(m_panel));
    m_content = content;
    m_panel->onDrag = [this](int offset) {
      m_dragOffset = offset;
      place();
    };
    m_panel->onDragEnd = [this](int offset) {
      m_dragOffset = 0;
      if (resizable() && m_host) {
        // The sheet keeps the height it was dragged to, within its range; pulled
        // a third of its smallest height below that, it closes.
        const double area = std::max(1, m_host->height());
        const double wanted = m_heightFactor - offset / area;
        if (wanted < m_options.minHeightFactor * 2.0 / 3.0) {
          finish(std::any());
          return;
        }
        m_heightFactor = std::clamp(wanted, m_options.minHeightFactor, m_options.maxDragHeightFactor);
      } else if (offset * 3 >= m_panel->height()) {
        finish(std::any());
        return;
      }
      place();
    };
    m_heightFactor = m_options.heightFactor;
    if (kind == OverlayKind::endDrawer) {
      // The drawer slides in from its edge.
      m_slide = new QVariantAnimation(this);
      m_slide->setDuration(220);
      m_slide->setStartValue(0.0);
      m_slide->setEndValue(1.0);
      m_slide->setEasingCurve(QEasingCurve::OutCubic);
      connect(m_slide, &QVariantAnimation::valueChanged, this, [this] { place(); });
      m_slide->start();
    }
    content->installEventFilter(this);
    if (context) {
      // The page beneath is going: close with no result, touching nothing of it.
      connect(context, &QObject::destroyed, this, [this] { finish(std::any(), false); });
    }
    setGeometry(host->rect());
    place();
    show();
  }

  ~OverlayLayer() override {
    // Host gone (window closed) or any other end: the await always ends.
    if (!m_completion->done) m_completion->complete(std::any());
  }

  [[nodiscard]] overlay_detail::Awaiter awaiter() const { return {m_completion}; }
  [[nodiscard]] QWidget* content() const { return m_content; }
  [[nodiscard]] OverlayPanel* panel() const { return m_panel; }
  [[nodiscard]] bool isFinished() const { return m_completion->done; }
  [[nodiscard]] bool resizable() const {
    return m_kind == OverlayKind::bottomSheet && m_options.heightFactor > 0 && m_options.minHeightFactor > 0 &&
           m_options.maxDragHeightFactor > 0;
  }

  // Closes with the value; the focus goes back where it was before the overlay
  // opened, unless the page that opened it is going.
  void finish(std::any value, bool restoreFocus = true) {
    if (m_completion->done) return;
    notify(m_panel, QAccessible::DialogEnd);
    hide();
    const bool wasTop = m_host && m_host->topLayer() == this;
    if (m_host) m_host->layerClosed(this);
    if (restoreFocus && wasTop && m_previousFocus && m_previousFocus->isVisible()) {
      m_previousFocus->setFocus(Qt::OtherFocusReason);
    }
    m_completion->complete(std::move(value));
    deleteLater();
  }

  // The controls that take keyboard focus, in focus-chain (reading) order. A
  // scroll area is no stop of its own (nothing on it shows the focus; the
  // controls inside are scrolled into view as they take it).
  [[nodiscard]] QList<QWidget*> focusables() const {
    QList<QWidget*> list;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
      if (!isAncestorOf(w)) continue;
      if ((w->focusPolicy() & Qt::TabFocus) == 0 || !w->isEnabled() || !w->isVisibleTo(this)) continue;
      if (w->focusProxy() || qobject_cast<QScrollArea*>(w)) continue;
      list.append(w);
    }
    return list;
  }

  // The first field to type into, else the first control, else the layer.
  void focusFirst() {
    const QList<QWidget*> list = focusables();
    const auto input = std::find_if(list.begin(), list.end(), [](QWidget* w) { return isTextInput(w); });
    if (input != list.end()) {
      focusOn(*input, Qt::PopupFocusReason);
    } else if (!list.isEmpty()) {
      focusOn(list.first(), Qt::PopupFocusReason);
    } else {
      setFocus(Qt::PopupFocusReason);
    }
  }

  void place() {
    if (!m_host) return;
    setGeometry(m_host->rect());
    const QRect area = rect();
    if (m_kind == OverlayKind::dialog) {
      const int insetH = m_options.dialogInsetH;
      const int insetV = m_options.dialogInsetV;
      const QRect avail = area.adjusted(insetH, insetV, -insetH, -insetV);
      const QSize hint = m_panel->sizeHint();
      // A dialog with a widest size takes it where there is room; one without
      // takes its content's own width.
      const int wanted = m_content->maximumWidth() < QWIDGETSIZE_MAX ? m_content->maximumWidth() : hint.width();
      int w = std::min(wanted, std::max(avail.width(), 0));
      w = std::max(w, std::min(m_panel->minimumSizeHint().width(), area.width()));
      int h = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(w) : hint.height();
      h = std::min(h, std::max(avail.height(), 0));
      m_panel->setGeometry(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
    } else if (m_kind == OverlayKind::endDrawer) {
      const int w = std::min(area.width(), qRound(OverlayHost::endDrawerWidth(area.width(), m_options)));
      const double shown = m_slide ? m_slide->currentValue().toDouble() : 1.0;
      const int hidden = qRound(w * (1.0 - shown));
      // The trailing edge: the right in a left-to-right layout.
      const bool rtl = layoutDirection() == Qt::RightToLeft;
      const int x = rtl ? -hidden : area.width() - w + hidden;
      m_panel->setGeometry(x, 0, w, area.height());
    } else {
      const int w = std::min(area.width(), m_options.maxWidth);
      int h;
      int drop = std::max(0, m_dragOffset);
      if (resizable()) {
        // Dragging changes the height within the range; below it the sheet
        // follows the pointer down.
        const double wanted = m_heightFactor - static_cast<double>(m_dragOffset) / std::max(1, area.height());
        const double shown = std::clamp(wanted, m_options.minHeightFactor, m_options.maxDragHeightFactor);
        h = static_cast<int>(area.height() * shown);
        drop = std::max(0, static_cast<int>(area.height() * (shown - wanted)));
      } else if (m_options.heightFactor > 0) {
        h = static_cast<int>(area.height() * m_options.heightFactor);
      } else {
        h = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(w) : m_panel->sizeHint().height();
        h = std::min(h, static_cast<int>(area.height() * m_options.maxHeightFactor));
      }
      m_panel->setGeometry((area.width() - w) / 2, area.height() - h + drop, w, h);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), m_options.barrierColor);
  }

  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    m_pressOutside = !m_panel->geometry().contains(event->position().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    const bool outside = !m_panel->geometry().contains(event->position().toPoint());
    if (m_pressOutside && outside && m_options.barrierDismissible) finish(std::any());
    m_pressOutside = false;
  }
  void wheelEvent(QWheelEvent* event) override { event->accept(); }

  void keyPressEvent(QKeyEvent* event) override {
    event->accept();  // nothing below the overlay sees its keys
    if (event->key() == Qt::Key_Escape && m_options.escapeDismissible) finish(std::any());
  }
  void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }

  // Tab and Shift+Tab from any control inside arrive here: go round inside.
  bool focusNextPrevChild(bool next) override {
    const QList<QWidget*> list = focusables();
    if (list.isEmpty()) {
      setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
    const int n = static_cast<int>(list.size());
    const int i = static_cast<int>(list.indexOf(window()->focusWidget()));
    const int target = i < 0 ? (next ? 0 : n - 1) : (i + (next ? 1 : n - 1)) % n;
    focusOn(list[target], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }

  // Focuses the control and scrolls it into view in every scroll area around it.
  void focusOn(QWidget* target, Qt::FocusReason reason) {
    target->setFocus(reason);
    for (QWidget* w = target->parentWidget(); w && w != this; w = w->parentWidget()) {
      if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(target);
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
      QTimer::singleShot(0, this, [this] { place(); });
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  QPointer<OverlayHost> m_host;
  OverlayKind m_kind;
  OverlayOptions m_options;
  std::shared_ptr<overlay_detail::Completion> m_completion;
  QPointer<QWidget> m_previousFocus;
  OverlayPanel* m_panel = nullptr;
  QWidget* m_content = nullptr;
  int m_dragOffset = 0;
  double m_heightFactor = 0;
  bool m_pressOutside = false;
  QVariantAnimation* m_slide = nullptr;
};

void overlay_detail::Completion::complete(std::any result) {
  if (done) return;
  done = true;
  value = std::move(result);
  if (!waiter || !qApp) return;
  const std::coroutine_handle<> handle = std::exchange(waiter, {});
  QMetaObject::invokeMethod(
      qApp, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

OverlayHost::OverlayHost(QWidget* root) : QWidget(root), m_root(root) {
  setObjectName(QStringLiteral("overlayHost"));
  KeyboardConventions::install();
  adopt(new OverlayHostAccessible(this));
  // The root's own interface (a stacked widget's lists only its pages) would
  // leave the host and the toasts out of the tree.
  if (auto* own = dynamic_cast<OverlayRootAccessible*>(QAccessible::queryAccessibleInterface(root))) {
    own->setHost(this);
  } else {
    auto* rootInterface = new OverlayRootAccessible(root, this);
    rootInterface->setRole(adopt(rootInterface));
  }
  setGeometry(root->rect());
  root->installEventFilter(this);
  hide();
}

OverlayHost::~OverlayHost() {
  if (m_root) m_root->removeEventFilter(this);
  if (!m_layers.isEmpty() && qApp) qApp->removeEventFilter(this);
  // The layers are children: destroying them ends every await with no result.
  m_layers.clear();
}

OverlayHost* OverlayHost::of(const QWidget* context) {
  for (const QWidget* w = context; w; w = w->parentWidget()) {
    if (auto* own = qobject_cast<const OverlayHost*>(w)) return const_cast<OverlayHost*>(own);
    if (auto* host = w->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
  }
  return appOverlayHostKey.current();
}

QCoro::Task<std::any> OverlayHost::openOn(QWidget* context, QWidget* content, OverlayKind kind,
                                          OverlayOptions options) {
  OverlayHost* host = of(context);
  if (!host) {
    delete content;
    co_return std::any();
  }
  co_return co_await host->push(context, content, kind, std::move(options));
}

overlay_detail::Awaiter OverlayHost::push(QWidget* context, QWidget* content, OverlayKind kind,
                                          OverlayOptions options) {
  if (m_layers.isEmpty()) qApp->installEventFilter(this);
  auto* layer = new OverlayLayer(this, context, content, kind, std::move(options));
  m_layers.append(layer);
  setGeometry(m_root ? m_root->rect() : geometry());
  show();
  stackOnTop();
  layer->raise();
  layer->focusFirst();
  // The tree under the root changed: the page left it, the dialog came.
  if (m_root) notify(m_root, QAccessible::ObjectReorder);
  notify(layer->panel(), QAccessible::DialogStart);
  return layer->awaiter();
}

bool OverlayHost::popAny(QWidget* inside, std::any value) {
  for (QWidget* w = inside; w; w = w->parentWidget()) {
    if (auto* layer = dynamic_cast<OverlayLayer*>(w)) {
      if (layer->isFinished()) return false;
      layer->finish(std::move(value));
      return true;
    }
  }
  return false;
}

double OverlayHost::endDrawerWidth(double hostWidth, const OverlayOptions& options) {
  if (hostWidth > options.drawerNarrowWidth) return options.drawerWidth;
  return hostWidth * options.drawerNarrowShare;
}

int OverlayHost::count() const { return static_cast<int>(m_layers.size()); }

OverlayLayer* OverlayHost::topLayer() const { return m_layers.isEmpty() ? nullptr : m_layers.last(); }

QWidget* OverlayHost::topContent() const {
  OverlayLayer* top = topLayer();
  return top ? top->content() : nullptr;
}

QWidget* OverlayHost::topPanel() const {
  OverlayLayer* top = topLayer();
  return top ? top->panel() : nullptr;
}

void OverlayHost::layerClosed(OverlayLayer* layer) {
  m_layers.removeAll(layer);
  if (m_layers.isEmpty()) {
    qApp->removeEventFilter(this);
    hide();
  } else {
    m_layers.last()->focusFirst();
  }
  if (m_root) notify(m_root, QAccessible::ObjectReorder);
}

QWidget* OverlayHost::topLayerWidget() const { return topLayer(); }

void OverlayHost::stackOnTop() {
  raise();
  // Toasts of the root view stay above every overlay.
  if (!m_root) return;
  for (ToastCard* toast : m_root->findChildren<ToastCard*>(QString(), Qt::FindDirectChildrenOnly)) toast->raise();
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_root) {
    if (event->type() == QEvent::Resize) {
      setGeometry(m_root->rect());
      for (OverlayLayer* layer : m_layers) layer->place();
    } else if (event->type() == QEvent::ChildAdded && !m_layers.isEmpty()) {
      // A page added to the root later still lies below the open overlays.
      QTimer::singleShot(0, this, [this] {
        if (!m_layers.isEmpty()) stackOnTop();
      });
    }
    return false;
  }
  OverlayLayer* top = topLayer();
  if (!top) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
      // Keys meant for a control beneath (focus moved there by code) go nowhere;
      // the focus comes back into the top overlay.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (!widget || widget->window() != window() || isInside(widget, top) || isInToast(widget)) return false;
      if (event->type() == QEvent::KeyPress) top->focusFirst();
      return true;
    }
    case QEvent::Shortcut: {
      // Shortcuts of the page beneath do not fire while an overlay is open.
      QWidget* owner = nullptr;
      if (auto* shortcut = qobject_cast<QShortcut*>(watched)) {
        owner = qobject_cast<QWidget*>(shortcut->parent());
      } else if (auto* action = qobject_cast<QAction*>(watched)) {
        owner = qobject_cast<QWidget*>(action->parent());
      }
      if (!owner || owner->window() != window() || isInside(owner, top)) return false;
      return true;
    }
    default:
      return false;
  }
}
