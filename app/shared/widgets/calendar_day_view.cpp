/*
 * Shows one day as a timeline whose blocks come from the subclass's layoutDay(). The arrows leave
 * m_day alone: they emit dayChanged(), and the owner answers with setDay(). Both setDay() and
 * showHeld() end in relayout(), which brings title and blocks in line with m_day. So new records
 * need a call to showHeld() or relayout() before they appear.
 */
#include "shared/widgets/calendar_day_view.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/calendar/day_timeline.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

// Starts on today's date in Sri Lanka but does not call relayout(): layoutDay() is pure virtual
// and the subclass is not built yet. Title and blocks stay empty until the first setDay() or
// showHeld().
CalendarDayView::CalendarDayView(bool isDark, std::function<void()> onRetry, const CalendarViewParts::StateTexts& texts,
                                 QWidget* parent)
    : QWidget(parent), m_day(TimeSyncService::instance().nowSriLanka().date()) {
  setObjectName(QStringLiteral("dayTimelineView"));
  m_states = CalendarViewParts::states(this, isDark, std::move(onRetry), texts);

  auto* content = new QWidget(m_states);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  const QColor brand = Tokens::of(isDark).brand;
  CalendarViewParts::StepHeader header =
      CalendarViewParts::stepHeader(content, isDark, QStringLiteral("Previous day"), QStringLiteral("Next day"),
                                    AppTextStyles::h3(isDark).withColor(TextColors::onSurface(brand, isDark)));
  header.row->setContentsMargins(12, 8, 12, 8);
  m_previous = header.previous;
  m_next = header.next;
  m_title = header.title;
  m_title->setObjectName(QStringLiteral("timelineTitle"));
  col->addLayout(header.row);
  QFrame* divider = CalendarViewParts::divider(isDark, content);
  divider->setFixedHeight(1);
  col->addWidget(divider);

  m_timeline = new DayTimeline(isDark, content);
  TimelineLook look;
  look.hourHeight = kHourHeight;
  look.pad = 8;
  look.labelLeft = 8;
  look.labelWidth = 48;
  look.labelPixelSize = 11;
  look.labelWeight = 600;
  look.labelAbove = true;
  look.twelveHour = true;
  look.labelLastLine = true;
  look.lineLeft = 60;
  look.lineRight = 16;
  look.axisX = 56;
  look.blocksLeft = 68;
  look.blocksRight = 16;
  look.blockGap = 4;
  look.blockInset = 0;
  // At 80 px an hour, 45 px stand for about 34 minutes. A record of 15 minutes would be 20 px high
  // and is raised to 45.
  look.minBlockHeight = 45;
  look.nowLine = false;
  m_timeline->setLook(look);
  m_timeline->setFocusableBlocks(true);
  col->addWidget(m_timeline, 1);
  m_states->setContentPage(content);
  m_states->showContent();

  connect(m_previous, &QToolButton::clicked, this, [this] { emit dayChanged(m_day.addDays(-1)); });
  connect(m_next, &QToolButton::clicked, this, [this] { emit dayChanged(m_day.addDays(1)); });
  connect(m_timeline, &DayTimeline::blockActivated, this, &CalendarDayView::blockActivated);
}

CalendarDayView::~CalendarDayView() = default;

void CalendarDayView::setBlockPainter(const DayTimelineDelegate* painter) { m_timeline->setDelegate(painter); }

void CalendarDayView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later shows, as after switching back to this view, leave the scroll position alone. The
  // opening position is 7 hours * 80 px = 560.
  if (m_opened) return;
  m_opened = true;
  // Opens on the 7 AM line, once the hours are laid out; the place is kept
  // from then on.
  QTimer::singleShot(0, this, [this] { m_timeline->verticalScrollBar()->setValue(kOpeningScroll); });
}

// An invalid date falls back to today, since the title and layoutDay() need a real day.
void CalendarDayView::setDay(QDate day) {
  if (!day.isValid()) day = TimeSyncService::instance().nowSriLanka().date();
  m_day = day;
  relayout();
}

// The day is laid out even when the error page is up, so the timeline is current once the content
// returns.
void CalendarDayView::showHeld(bool empty, bool failed, const std::optional<QString>& message) {
  CalendarViewParts::showHeldOrFailure(m_states, empty, failed, message);
  relayout();
}

void CalendarDayView::relayout() {
  m_title->setText(QLocale(QLocale::English).toString(m_day, QStringLiteral("dddd, MMMM d, yyyy")));
  QList<TimelineBlock> blocks = layoutDay(m_day);
  // The position is read before the new day and blocks go in and put back after them, so stepping
  // through days keeps the same hours in view.
  const int scroll = m_timeline->verticalScrollBar()->value();
  m_timeline->setDay(m_day);
  m_timeline->setBlocks(std::move(blocks));
  m_timeline->verticalScrollBar()->setValue(scroll);
}
