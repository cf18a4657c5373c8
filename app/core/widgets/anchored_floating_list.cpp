#include "core/widgets/anchored_floating_list.h"

#include "core/widgets/panel_parts.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kFloatingListRadius = 10;
}

AnchoredFloatingList::AnchoredFloatingList(QWidget* anchor, int offsetY, int maxHeight, int fallbackWidth)
    : QWidget(anchor->window()),
      m_anchor(anchor),
      m_offsetY(offsetY),
      m_maxHeight(maxHeight),
      m_width(anchor->width() > 0 ? anchor->width() : fallbackWidth) {
  setObjectName(QStringLiteral("anchoredFloatingList"));
  setAttribute(Qt::WA_StyledBackground, false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  m_header = new QVBoxLayout;
  m_header->setSpacing(0);
  column->addLayout(m_header);
  m_list = new QListView(this);
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setUniformItemSizes(true);
  m_list->setMouseTracking(true);
  m_list->viewport()->setAutoFillBackground(false);
  m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  column->addWidget(m_list, 1);
  m_below = new QVBoxLayout;
  m_below->setSpacing(0);
  column->addLayout(m_below);
  m_footer = new QVBoxLayout;
  m_footer->setSpacing(0);
  column->addLayout(m_footer);
  // Every widget between the anchor and the window may move it.
  for (QWidget* w = anchor; w; w = w->parentWidget()) {
    w->installEventFilter(this);
    m_watched.append(w);
    if (w->isWindow()) break;
  }
  relayout();
}

AnchoredFloatingList::~AnchoredFloatingList() {
  for (const QPointer<QObject>& w : m_watched) {
    if (w) w->removeEventFilter(this);
  }
}

namespace {
// A row added to the list while it shows is shown with it at once (a layout
// would show it only a turn later, and the list be measured without it), unless
// its owner hid it.
void anchoredListShowRow(QWidget* row) {
  if (!row->testAttribute(Qt::WA_WState_ExplicitShowHide)) row->show();
}
}  // namespace

void AnchoredFloatingList::addHeader(QWidget* row) {
  m_header->addWidget(row);
  anchoredListShowRow(row);
}
void AnchoredFloatingList::addBelowList(QWidget* row) {
  m_below->addWidget(row);
  anchoredListShowRow(row);
}
void AnchoredFloatingList::addFooter(QWidget* row) {
  m_footer->addWidget(row);
  anchoredListShowRow(row);
}

void AnchoredFloatingList::relayout() {
  if (!m_anchor || !m_anchor->isVisible() || !parentWidget()) {
    hide();
    return;
  }
  const int rows = m_list->model() ? m_list->model()->rowCount() : 0;
  // The rows' own heights (a heading row is lower than a result), added up
  // only as far as the limit: a list of thousands scrolls inside anyway.
  int rowsHeight = 0;
  for (int row = 0; row < rows && rowsHeight <= m_maxHeight; ++row) {
    rowsHeight += std::max(1, m_list->sizeHintForRow(row));
  }
  m_list->setVisible(rows > 0);
  // The list as high as its rows, then shortened to keep the whole within the limit.
  m_list->setFixedHeight(rowsHeight);
  layout()->invalidate();
  layout()->activate();
  const int natural = layout()->sizeHint().height();
  if (natural > m_maxHeight) m_list->setFixedHeight(std::max(0, rowsHeight - (natural - m_maxHeight)));
  const int height = std::min(m_maxHeight, natural);
  const QPoint at = m_anchor->mapTo(parentWidget(), QPoint(0, m_offsetY));
  // As wide as the control now: a page laid out again after the list opened
  // (a wider window, a second column) must not leave it at its first width.
  const int width = m_anchor->width() > 0 ? m_anchor->width() : m_width;
  setGeometry(at.x(), at.y(), width, height);
  show();
  raise();
}

bool AnchoredFloatingList::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      if (watched != this) relayout();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void AnchoredFloatingList::paintEvent(QPaintEvent*) {
  const bool dark = PanelParts::isDark(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kFloatingListRadius, kFloatingListRadius);
  p.fillPath(path, PanelParts::surface(dark));
  p.setPen(QPen(PanelParts::neutralBorder(dark), 1));
  p.drawPath(path);
}
