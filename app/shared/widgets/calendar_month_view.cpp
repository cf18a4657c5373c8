/*
 * Shows a month grid next to, or above, the records of the picked day. Arrows, picks and opened
 * records just emit signals; the owner answers with setMonth() and setDays(), and both end in
 * showDay(), which refreshes the day panel. m_model holds the month, selection and marks, while
 * m_dots is read by the grid's painter through a pointer. m_applying separates changes made by
 * setMonth() from those the user makes with the keyboard.
 */
#include "shared/widgets/calendar_month_view.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/calendar/month_grid.h"
#include "core/widgets/calendar/month_model.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_list_model.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>

namespace {

// Up to three 5 px dots under a day's number in its records' colours, white
// on the picked day.
class CalendarMonthViewDots : public MonthGridDelegate {
 public:
  // Borrows the view's own hash and reads it at each painting, so setDays() can replace the
  // contents without a new painter. The hash must outlive this object.
  explicit CalendarMonthViewDots(const QHash<QDate, QList<QColor>>* dots) : m_dots(dots) {}

  void paintMark(QPainter& p, const QRectF& cell, const MonthCell& state, const DayMark&, bool) const override {
    // A date missing from the hash gives an empty list, so days without records get no dots.
    const QList<QColor> colors = m_dots->value(state.date);
    if (colors.isEmpty()) return;
    const double step = 7;
    // Centres the row of dots on the cell: three dots sit at -7, 0 and +7 px from the middle, two
    // at -3.5 and +3.5.
    const double left = cell.center().x() - step * double(colors.size() - 1) / 2;
    p.setPen(Qt::NoPen);
    // Draws as many dots as there are colours; the limit of three has to be kept by whoever fills
    // the hash.
    for (qsizetype i = 0; i < colors.size(); ++i) {
      p.setBrush(state.start || state.end ? ThemeColors::kOnAccent : colors.at(i));
      p.drawEllipse(QPointF(left + step * double(i), cell.bottom() - 6), 2.5, 2.5);
    }
  }

 private:
  const QHash<QDate, QList<QColor>>* m_dots;
};

// A calendar with a plus at its lower right: the empty day.
class CalendarMonthViewEmptyMark : public QWidget {
 public:
  CalendarMonthViewEmptyMark(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) { setFixedSize(48, 48); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor muted = PanelParts::mutedText(m_dark);
    LineIcons::paint(p, LineIcon::calendar, QRectF(2, 2, 38, 38), muted);
    // The disc in the surface colour must come between the two icons: it spans 26 to 46 and clears
    // the corner of the calendar, which reaches 40, so that the plus stands free.
    p.setPen(Qt::NoPen);
    p.setBrush(PanelParts::surface(m_dark));
    p.drawEllipse(QPointF(36, 36), 10, 10);
    LineIcons::paint(p, LineIcon::plus, QRectF(28, 28, 16, 16), muted);
  }

 private:
  bool m_dark;
};

}  // namespace

// Builds the panels and connections but leaves the title and the day's heading empty; they get
// their text from the first setMonth().
CalendarMonthView::CalendarMonthView(bool isDark, std::function<void()> onRetry,
                                     const CalendarViewParts::StateTexts& texts, DocumentListModel* dayModel,
                                     QStyledItemDelegate* card, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("monthGridView"));
  // Reparenting makes this view the owner of the model and the delegate. The lambda below that
  // captures dayModel relies on the model living as long as the view.
  dayModel->setParent(this);
  card->setParent(this);
  m_states = CalendarViewParts::states(this, isDark, std::move(onRetry), texts);

  auto* content = new QWidget(m_states);
  m_split = new QBoxLayout(QBoxLayout::LeftToRight, content);
  m_split->setContentsMargins(0, 0, 0, 0);
  m_split->setSpacing(0);

  // The calendar panel: the month's title between its arrows, the grid.
  m_calendar = new QWidget(content);
  m_calendar->setObjectName(QStringLiteral("calendarPanel"));
  auto* cal = new QVBoxLayout(m_calendar);
  cal->setContentsMargins(20, 16, 20, 16);
  cal->setSpacing(12);
  CalendarViewParts::StepHeader header = CalendarViewParts::stepHeader(
      m_calendar, isDark, QStringLiteral("Previous month"), QStringLiteral("Next month"), AppTextStyles::h3(isDark));
  m_previous = header.previous;
  m_next = header.next;
  m_title = header.title;
  m_title->setObjectName(QStringLiteral("monthTitle"));
  cal->addLayout(header.row);
  m_model = new MonthModel(this);
  m_model->setFirstWeekday(Qt::Sunday);
  m_model->setSelectionMode(MonthModel::Selection::single);
  m_grid = new MonthGrid(m_model, isDark, m_calendar);
  m_grid->setCellSize(QSize(kCell, kCell));
  // The grid is handed a plain pointer, so m_marks has to keep the painter alive while the grid
  // uses it.
  m_marks = std::make_unique<CalendarMonthViewDots>(&m_dots);
  m_grid->setDelegate(m_marks.get());
  cal->addWidget(m_grid, 0, Qt::AlignHCenter);
  // Takes up the spare height of the wide form, so the grid stays at the top of its panel.
  cal->addStretch(1);
  m_split->addWidget(m_calendar);

  m_divider = CalendarViewParts::divider(isDark, content);
  m_split->addWidget(m_divider);

  // The day panel: its heading and its records.
  auto* day = new QWidget(content);
  day->setObjectName(QStringLiteral("dayPanel"));
  auto* dayCol = new QVBoxLayout(day);
  dayCol->setContentsMargins(16, 16, 16, 0);
  dayCol->setSpacing(12);
  m_dayHeading = PanelParts::label(QString(), AppTextStyles::h3(isDark), day);
  m_dayHeading->setObjectName(QStringLiteral("dayHeading"));
  dayCol->addWidget(m_dayHeading);
  m_dayBody = new QStackedWidget(day);
  m_dayList = new QListView(m_dayBody);
  m_dayList->setObjectName(QStringLiteral("dayList"));
  m_dayList->setModel(dayModel);
  m_dayList->setItemDelegate(card);
  setUpCardList(m_dayList);
  m_dayList->setUniformItemSizes(false);
  m_dayBody->addWidget(m_dayList);
  m_dayEmptyText =
      PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  m_dayEmptyText->setObjectName(QStringLiteral("dayEmptyText"));
  m_dayEmpty = CentredColumn::build(m_dayBody, {new CalendarMonthViewEmptyMark(isDark, nullptr), m_dayEmptyText});
  m_dayBody->addWidget(m_dayEmpty);
  dayCol->addWidget(m_dayBody, 1);
  // With stretch 1 the day panel gets the space that the calendar and the divider leave.
  m_split->addWidget(day, 1);
  m_states->setContentPage(content);
  m_states->showContent();

  // Counts from the month shown and leaves the model as it is, so the grid moves once the owner
  // calls setMonth(). Stepping back from January gives December of the year before.
  const auto step = [this](int months) { emit monthChanged(m_model->month().addMonths(months)); };
  connect(m_previous, &QToolButton::clicked, this, [step] { step(-1); });
  connect(m_next, &QToolButton::clicked, this, [step] { step(1); });
  connect(m_grid, &MonthGrid::picked, this, [this](QDate picked) { emit dayPicked(picked); });
  // The keyboard walking out of the month moves the month as the arrows do.
  connect(m_model, &MonthModel::monthChanged, this, [this](QDate month) {
    // Without this test the owner would be told of month changes that its own setMonth() call
    // made, and could answer them with another one.
    if (!m_applying) emit monthChanged(month);
  });
  // The progress row stands for no record, so opening it is ignored.
  const auto open = [this, dayModel](const QModelIndex& index) {
    if (index.isValid() && !dayModel->isProgressRow(index.row())) emit dayRecordActivated(index.row());
  };
  connect(m_dayList, &QListView::clicked, this, open);
  connect(m_dayList, &QListView::activated, this, open);
  applyForm();
}

CalendarMonthView::~CalendarMonthView() = default;

void CalendarMonthView::setMonth(QDate month, QDate selectedDay) {
  // The flag covers both model calls, month and selection, so that a change reported by either is
  // not passed on as the user's.
  m_applying = true;
  m_model->setMonth(month);
  m_selected = selectedDay;
  if (selectedDay.isValid()) {
    // Start and end are the same midnight, which marks a single day; an invalid `selectedDay`
    // clears the selection instead.
    m_model->setSelection(QDateTime(selectedDay, QTime(0, 0)), QDateTime(selectedDay, QTime(0, 0)));
  } else {
    m_model->setSelection(std::nullopt, std::nullopt);
  }
  m_applying = false;
  // Set on each call rather than once, so a view left open past midnight in Sri Lanka marks the
  // new day at the next setMonth().
  m_grid->setToday(TimeSyncService::instance().nowSriLanka().date());
  const QLocale english(QLocale::English);
  // Month names are English whatever the system's language. The grid's accessible name is built
  // from this title, so it has to be set after it.
  m_title->setText(english.toString(m_model->month(), QStringLiteral("MMMM yyyy")));
  m_grid->setAccessibleName(QStringLiteral("Calendar, ") + m_title->text());
  showDay();
}

void CalendarMonthView::setDays(QHash<QDate, DayMark> marks, QHash<QDate, QList<QColor>> dots, bool empty, bool failed,
                                const std::optional<QString>& message) {
  // The dots are replaced before the marks, so that a repaint brought on by setMarks() already
  // finds the new colours.
  m_dots = std::move(dots);
  m_model->setMarks(std::move(marks));
  CalendarViewParts::showHeldOrFailure(m_states, empty, failed, message);
  showDay();
}

// Runs after a change of day as well as of records. The heading is set first because the list's
// accessible name is made from it.
void CalendarMonthView::showDay() {
  const QLocale english(QLocale::English);
  m_dayHeading->setText(m_selected.isValid() ? english.toString(m_selected, QStringLiteral("dddd, MMMM d"))
                                             : QStringLiteral("Select a day"));
  // fillDay() is also called with an invalid date when no day is picked, and has to cope with
  // that. Its count decides between the list and the empty notice.
  const int count = fillDay(m_selected);
  m_dayList->setAccessibleName(m_dayListPrefix + m_dayHeading->text());
  m_dayEmptyText->setText(emptyDayText(m_selected));
  m_dayBody->setCurrentWidget(count == 0 ? m_dayEmpty : static_cast<QWidget*>(m_dayList));
}

void CalendarMonthView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyForm();
}

// Chooses between calendar beside the day panel and calendar above it. It runs on each resize and
// does its work when the form changes.
void CalendarMonthView::applyForm() {
  const bool wide = ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
  // The direction is compared too because the layout is created left to right: a first narrow pass
  // must still go on even if m_wide already says narrow.
  if (wide == m_wide && m_split->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
  m_wide = wide;
  m_split->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (wide) {
    // setFixedWidth() sets both minimum and maximum width, so the narrow branch has to reset the
    // two. The divider's height limits are lifted here for the same reason, after its fixed height
    // of 1 in the narrow form.
    m_calendar->setFixedWidth(kPanelWidth);
    m_calendar->setMaximumHeight(QWIDGETSIZE_MAX);
    m_divider->setFixedWidth(1);
    m_divider->setMinimumHeight(0);
    m_divider->setMaximumHeight(QWIDGETSIZE_MAX);
  } else {
    m_calendar->setMinimumWidth(0);
    m_calendar->setMaximumWidth(QWIDGETSIZE_MAX);
    // Holds the calendar to the height it asks for at the moment of the switch, leaving the rest
    // to the day's records below it.
    m_calendar->setMaximumHeight(m_calendar->sizeHint().height());
    m_divider->setMinimumWidth(0);
    m_divider->setMaximumWidth(QWIDGETSIZE_MAX);
    // Stacked, the divider turns into a horizontal line: its width is freed above and its height
    // is fixed instead.
    m_divider->setFixedHeight(1);
  }
}
