/*
 * Gives list screens their access-denied page and a record list that asks for more as it nears its
 * end. Setting up the list stores the view and the page callback, then ties both scroll movement
 * and wheel turns to checkPaging, the one place that calls it.
 */
#include "core/widgets/record_list_screen.h"

#include "core/theme/app_text_styles.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/panel_parts.h"

#include <QEvent>
#include <QLayout>
#include <QListView>
#include <QScrollBar>
#include <QTimer>

RecordListScreen::RecordListScreen(QWidget* parent) : QWidget(parent) {}

bool RecordListScreen::widthChangesForm(bool& wide) const {
  // Every device type but mobile counts as wide. The caller's flag is updated together with the
  // true result, so a rebuild is asked for once per crossing and not at each resize.
  const bool now = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  if (now == wide) return false;
  wide = now;
  return true;
}

void RecordListScreen::buildDeniedPage(ProviderContainer& container, QWidget* icon, const QString& line, bool isDark) {
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Access Denied");
  // The screen must have set its layout before this call, since layout() is null until then.
  layout()->addWidget(new CustomAppBar(container, bar, this));
  auto* heading =
      PanelParts::label(QStringLiteral("Access Denied"), AppTextStyles::h2(isDark), nullptr, Qt::AlignCenter);
  auto* text = PanelParts::label(line, AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  layout()->addWidget(CentredColumn::build(this, {icon, heading, text}));
}

void RecordListScreen::setUpRecordList(QListView* view, const QString& objectName, const QString& accessibleName,
                                       QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                                       std::function<void()> nextPage) {
  view->setObjectName(objectName);
  view->setAccessibleName(accessibleName);
  view->setModel(model);
  view->setItemDelegate(delegate);
  setUpCardList(view);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_recordList = view;
  m_nextPage = std::move(nextPage);
  connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkPaging(); });
  view->viewport()->installEventFilter(this);
}

void RecordListScreen::checkPaging() {
  if (!m_recordList || !m_nextPage) return;
  QScrollBar* bar = m_recordList->verticalScrollBar();
  // With a maximum of 1000, a value of 799 stops here and 800 goes on. A list too short to scroll
  // has a maximum of 0, so it always passes. Each scroll step within reach calls again, so
  // nextPage has to cope with repeated calls.
  if (bar->value() < bar->maximum() - kPagingReach) return;
  m_nextPage();
}

bool RecordListScreen::eventFilter(QObject* watched, QEvent* event) {
  // A list that does not fill its area cannot scroll: a wheel turn near the
  // end still asks for the next page.
  if (m_recordList && watched == m_recordList->viewport() && event->type() == QEvent::Wheel) {
    // Put off to the next turn of the event loop, because the filter runs before the view has
    // handled the wheel and the bar would still show its old value.
    QTimer::singleShot(0, this, [this] { checkPaging(); });
  }
  return QWidget::eventFilter(watched, event);
}
