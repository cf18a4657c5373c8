/*
 * Three widgets that arrange themselves by the size class of their top-level window. One holds a
 * single built view, swaps it when another builder is chosen, and watches the window through an
 * event filter. The other two have no QLayout: they set child geometry themselves on resize and on
 * LayoutRequest, and the latter also passes the change on to their parent. Measuring and placing
 * share the same geometry code.
 */
#include "core/utils/responsive_layout.h"

#include <QEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------------------
// ResponsiveLayout

ResponsiveLayout::ResponsiveLayout(Builder mobile, Builder tablet, Builder tabletLandscape, Builder desktop,
                                   QWidget* parent)
    : QWidget(parent),
      m_mobile(std::move(mobile)),
      m_tablet(std::move(tablet)),
      m_tabletLandscape(std::move(tabletLandscape)),
      m_desktop(std::move(desktop)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Builds a first view from the size the window has now; showEvent chooses again.
  refresh();
}

ResponsiveLayout::~ResponsiveLayout() {
  if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
}

// refresh compares the returned address. Without a tabletLandscape builder both tablet classes
// give &m_tablet, so a window going from 900 to 1000 wide keeps its view.
const ResponsiveLayout::Builder* ResponsiveLayout::chooseBuilder() const {
  switch (ResponsiveUtils::getDeviceType(this)) {
    case DeviceType::mobile:
      return &m_mobile;
    case DeviceType::tabletPortrait:
      return &m_tablet;
    case DeviceType::tabletLandscape:
      return m_tabletLandscape ? &m_tabletLandscape : &m_tablet;
    case DeviceType::desktop:
      if (m_desktop) return &m_desktop;
      return m_tabletLandscape ? &m_tabletLandscape : &m_tablet;
  }
  return &m_tablet;
}

void ResponsiveLayout::refresh() {
  const Builder* builder = chooseBuilder();
  // Testing m_current forces a build when the view was deleted elsewhere; a builder that gave no
  // view is therefore called again at each refresh.
  if (builder == m_chosen && m_current) return;
  m_chosen = builder;
  // refresh runs inside event handlers, so the old view is deleted only once control is back in
  // the event loop.
  if (m_current) m_current->deleteLater();
  m_current = (*builder) ? (*builder)(this) : nullptr;
  if (m_current) layout()->addWidget(m_current);
}

// The window can change size while this widget keeps its own, so its resizes are watched too. A
// widget that is itself the window needs no filter: resizeEvent covers it.
void ResponsiveLayout::watchWindow() {
  QWidget* w = window();
  if (w == this || w == m_watchedWindow) return;
  if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
  m_watchedWindow = w;
  w->installEventFilter(this);
}

bool ResponsiveLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_watchedWindow && event->type() == QEvent::Resize) refresh();
  return QWidget::eventFilter(watched, event);
}

void ResponsiveLayout::showEvent(QShowEvent* event) {
  watchWindow();
  refresh();
  QWidget::showEvent(event);
}

void ResponsiveLayout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refresh();
}

// ---------------------------------------------------------------------------
// ResponsiveContentWrapper

ResponsiveContentWrapper::ResponsiveContentWrapper(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), m_child(child), m_options(options) {
  if (m_child) m_child->setParent(this);
  followChildHeightForWidth();
}

// Changes just the one flag of the policy. event calls it again because the child's answer can
// change with its contents.
void ResponsiveContentWrapper::followChildHeightForWidth() {
  const bool follows = m_child && m_child->hasHeightForWidth();
  QSizePolicy policy = sizePolicy();
  if (policy.hasHeightForWidth() == follows) return;
  policy.setHeightForWidth(follows);
  setSizePolicy(policy);
}

void ResponsiveContentWrapper::setOptions(Options options) {
  m_options = options;
  place();
  updateGeometry();
}

// In a 1000x700 window without given padding this is 60 left and right, or nothing with
// compactMonitor on.
QMargins ResponsiveContentWrapper::effectivePadding(QSize windowSize) const {
  if (m_options.compactMonitor && ResponsiveUtils::isCompactMonitor(windowSize)) {
    return m_options.padding.value_or(QMargins());
  }
  if (m_options.padding) return *m_options.padding;
  const int margin = ResponsiveUtils::sideMargin(ResponsiveUtils::deviceTypeForWidth(windowSize.width()));
  return QMargins(margin, 0, margin, 0);
}

// The window size picks the limits, the available size is divided. With no options, 2200x900
// available in a window of that size gives a box 1920 wide at x 140; margins of 80 put the child
// at x 220 with width 1760.
QRect ResponsiveContentWrapper::childRect(QSize available, QSize windowSize) const {
  const QMargins padding = effectivePadding(windowSize);
  const bool fill = m_options.compactMonitor && ResponsiveUtils::isCompactMonitor(windowSize);
  int maxWidth = 0;  // unlimited
  if (!fill) {
    maxWidth = m_options.maxWidth.value_or(
        ResponsiveUtils::maxContentWidth(ResponsiveUtils::deviceTypeForWidth(windowSize.width())));
  }
  // The maximum width holds the padded box; the child sits inside the padding.
  int boxWidth = available.width();
  if (maxWidth > 0) boxWidth = std::min(boxWidth, maxWidth);
  const int boxX = (available.width() - boxWidth) / 2;
  // Padding wider than the box gives the child width 0, not a negative one.
  const int childWidth = std::max(0, boxWidth - padding.left() - padding.right());
  const int childHeight = std::max(0, available.height() - padding.top() - padding.bottom());
  return QRect(boxX + padding.left(), padding.top(), childWidth, childHeight);
}

void ResponsiveContentWrapper::place() {
  if (!m_child) return;
  m_child->setGeometry(childRect(size(), ResponsiveUtils::windowSize(this)));
}

QSize ResponsiveContentWrapper::sizeHint() const {
  if (!m_child) return {};
  const QMargins p = effectivePadding(ResponsiveUtils::windowSize(this));
  return m_child->sizeHint().grownBy(p);
}

QSize ResponsiveContentWrapper::minimumSizeHint() const {
  if (!m_child) return {};
  const QMargins p = effectivePadding(ResponsiveUtils::windowSize(this));
  return m_child->minimumSizeHint().grownBy(p);
}

bool ResponsiveContentWrapper::hasHeightForWidth() const { return m_child && m_child->hasHeightForWidth(); }

// Asks the child at the width childRect gives it: by default, 1000 in a window 1000 wide becomes
// 880. The available height is 0 because only the width is used.
int ResponsiveContentWrapper::heightForWidth(int width) const {
  if (!m_child) return 0;
  const QSize window = ResponsiveUtils::windowSize(this);
  const QRect r = childRect(QSize(width, 0), window);
  const QMargins p = effectivePadding(window);
  return m_child->heightForWidth(r.width()) + p.top() + p.bottom();
}

void ResponsiveContentWrapper::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

bool ResponsiveContentWrapper::event(QEvent* event) {
  // A child filled after it was wrapped tells of its new rows only once shown.
  if (event->type() == QEvent::Show) followChildHeightForWidth();
  if (event->type() == QEvent::LayoutRequest) {
    followChildHeightForWidth();
    place();
    // The child asks for another size: so does the wrapper, to its own parent.
    updateGeometry();
  }
  return QWidget::event(event);
}

// ---------------------------------------------------------------------------
// ResponsiveGridRow

void ResponsiveGridRow::setColumns(std::optional<int> columns) {
  if (columns == m_columns) return;
  m_columns = columns;
  layoutCells(width(), true);
  updateGeometry();
}

ResponsiveGridRow::ResponsiveGridRow(QList<QWidget*> children, int spacing, int rowSpacing, std::optional<int> columns,
                                     QWidget* parent)
    : QWidget(parent), m_spacing(spacing), m_rowSpacing(rowSpacing), m_columns(columns) {
  // Entries must not be null here; a cell deleted later becomes a null QPointer, which layoutCells
  // skips.
  for (QWidget* c : children) {
    c->setParent(this);
    m_children.append(c);
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ResponsiveGridRow::setColumnsForWidth(std::function<int(int width)> columnsFor) {
  m_columnsFor = std::move(columnsFor);
  updateGeometry();
  layoutCells(width(), true);
}

void ResponsiveGridRow::setEvenRows(bool even) {
  m_evenRows = even;
  layoutCells(width(), true);
}

int ResponsiveGridRow::columnCount() const { return columnCountFor(width()); }

// The width matters only to an installed function, which wins over m_columns. Its result is raised
// to at least 1.
int ResponsiveGridRow::columnCountFor(int width) const {
  if (m_columnsFor) return std::max(1, m_columnsFor(width));
  return m_columns.value_or(ResponsiveUtils::gridColumns(ResponsiveUtils::getDeviceType(this)));
}

namespace {
int cellHeight(const QWidget* w, int width) {
  int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
  if (h < 0) h = 0;
  // std::clamp needs its low bound not above its high one, so a maximum below the minimum height
  // is raised to it.
  return std::clamp(h, w->minimumHeight(), std::max(w->minimumHeight(), w->maximumHeight()));
}
}  // namespace

// With apply false nothing moves, so sizeHint and heightForWidth can measure with the code that
// places the cells.
int ResponsiveGridRow::layoutCells(int width, bool apply) const {
  QList<QWidget*> cells;
  for (const auto& c : m_children) {
    // Hidden cells leave no gap. isHidden is used because a cell in a window not shown yet is not
    // visible either, but can still need its place.
    if (c && !c->isHidden()) cells.append(c);
  }
  const int columns = columnCountFor(width);
  if (columns <= 1) {
    int y = 0;
    for (int i = 0; i < cells.size(); ++i) {
      const int h = cellHeight(cells[i], width);
      if (apply) cells[i]->setGeometry(0, y, width, h);
      y += h + (i + 1 < cells.size() ? m_rowSpacing : 0);
    }
    return y;
  }
  // Width 1000 with 3 columns and spacing 16 gives (1000 - 32) / 3 = 322; the cells start at 0,
  // 338 and 676, and the rounding leaves 2 px at the right.
  const int cellWidth = std::max(0, (width - (columns - 1) * m_spacing) / columns);
  int y = 0;
  for (int start = 0; start < cells.size(); start += columns) {
    const int end = std::min<int>(start + columns, cells.size());
    int rowHeight = 0;
    // The tallest cell must be known before any is placed, as even rows stretch all cells of the
    // row to it.
    for (int i = start; i < end; ++i) rowHeight = std::max(rowHeight, cellHeight(cells[i], cellWidth));
    if (apply) {
      for (int i = start; i < end; ++i) {
        cells[i]->setGeometry((i - start) * (cellWidth + m_spacing), y, cellWidth,
                              m_evenRows ? rowHeight : cellHeight(cells[i], cellWidth));
      }
    }
    y += rowHeight;
    if (end < cells.size()) y += m_rowSpacing;
  }
  return y;
}

QSize ResponsiveGridRow::sizeHint() const {
  // A row without a width yet is measured at 400, since wrapping at 0 would give a useless height.
  const int w = width() > 0 ? width() : 400;
  return QSize(w, layoutCells(w, false));
}

QSize ResponsiveGridRow::minimumSizeHint() const { return QSize(0, 0); }

int ResponsiveGridRow::heightForWidth(int width) const { return layoutCells(width, false); }

void ResponsiveGridRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutCells(width(), true);
}

bool ResponsiveGridRow::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) {
    layoutCells(width(), true);
    // A changed cell can change the row's height, so the parent has to ask for it again.
    updateGeometry();
  }
  return QWidget::event(event);
}
