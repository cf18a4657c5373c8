/*
 * Runs a dialog whose state lives in two places: the MonthModel holds the selection and the shown
 * month, while two flags and m_selectedYear say which of three stacked pages is up. The title
 * button leads from days to years, a chosen year leads to the months, and a chosen month leads
 * back to the days. refresh() derives the title, arrows, page, sizes and tab order from that
 * state, so a change has to be followed by it. The tile highlights are set apart, by
 * rebuildYears() and rebuildMonths(). Save passes result() through the OverlayHost to the awaiting
 * pick().
 */
#include "core/widgets/app_calendar_dialog.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/calendar/month_grid.h"
#include "core/widgets/calendar/month_model.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Seven columns of 45 take 315 pixels, which fit in the 320 that kMaxWidth (360) leaves between
// two paddings of 20.
constexpr int kCell = 45;
constexpr int kPadding = 20;

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The month counts from 1 and must be 1 to 12: 3 reads index 2, "March".
QString monthName(int month) { return QString::fromLatin1(kMonthNames[month - 1]); }

// The focus ring of a highlighted tile takes the text colour, because a ring in the brand colour
// would not stand out from its brand fill. The other tiles use the brand for both hover and focus.
QString tileSheet(bool highlighted, bool dark) {
  if (highlighted) {
    return QStringLiteral(
               "QPushButton { background: %1; color: %3; border: 1px solid %1; border-radius: 10px;"
               " font-weight: 700; padding: 0; }"
               "QPushButton:focus { border: 2px solid %2; }")
        .arg(Tokens::light().brand.name(), Tokens::of(dark).text.name(), Tokens::css(ThemeColors::kOnAccent));
  }
  return QStringLiteral(
             "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
             " font-weight: 400; padding: 0; }"
             "QPushButton:hover { border-color: %4; }"
             "QPushButton:focus { border: 2px solid %4; }")
      .arg(ThemeColors::raisedTile(dark).name(), PanelParts::strongText(dark).name(),
           PanelParts::neutralBorder(dark).name(), Tokens::light().brand.name());
}

// A month arrow: its place is kept while it is hidden.
QPushButton* arrowButton(LineIcon icon, const QString& name, bool dark, QWidget* parent) {
  QPushButton* b = PanelParts::iconButton(icon, name, PanelParts::strongText(dark), 36, 22, parent);
  QSizePolicy keep = b->sizePolicy();
  // refresh() hides both arrows while a picker is up. Without this flag the header row would be
  // laid out again around the title alone.
  keep.setRetainSizeWhenHidden(true);
  b->setSizePolicy(keep);
  return b;
}

}  // namespace

// The pages must be added in the order days, years, months, since refresh() selects them by the
// indexes 0, 1 and 2. The two rebuild calls stand near the end because they put their tiles into
// grids made here, and refresh() comes last because it touches the title, arrows, pages and
// buttons.
AppCalendarDialog::AppCalendarDialog(std::optional<DateTimeRange> initialDateRange, QDate firstDate, QDate lastDate,
                                     bool isRange, bool isDark, QDateTime now)
    : SurfacePanel(PanelParts::surface(isDark), 20, false),
      m_dark(isDark),
      m_isRange(isRange),
      m_firstDate(firstDate),
      m_lastDate(lastDate) {
  setObjectName(QStringLiteral("appCalendarDialog"));
  setMaximumWidth(kMaxWidth);
  m_model = new MonthModel(this);
  m_model->setSelectionMode(isRange ? MonthModel::Selection::range : MonthModel::Selection::single);
  m_model->setFirstWeekday(Qt::Monday);
  m_model->setBounds(firstDate, lastDate);
  if (initialDateRange) m_model->setSelection(initialDateRange->start, initialDateRange->end);
  // monthChanged is connected further down, so setting the month here cannot reach refresh() while
  // the title and the pages are still null.
  m_model->setMonth(initialDateRange ? initialDateRange->start.date() : now.date());
  m_selectedYear = currentMonth().year();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kPadding, kPadding, kPadding, 16);
  layout->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->setSpacing(4);
  auto* prev = arrowButton(LineIcon::chevronLeft, QStringLiteral("Previous month"), isDark, this);
  m_title = new QPushButton(this);
  m_title->setObjectName(QStringLiteral("calendarTitle"));
  m_title->setLayoutDirection(Qt::RightToLeft);  // the chevron after the text
  m_title->setIconSize(QSize(18, 18));
  m_title->setCursor(Qt::PointingHandCursor);
  m_title->setFont(AppTextStyles::h3(isDark).withSize(16).withWeight(700).font());
  // The border is 2 pixels wide in each state and only its colour changes, so the title does not
  // move when it gains the focus.
  m_title->setStyleSheet(
      QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid transparent;"
                     " border-radius: 10px; padding: 4px 8px; }"
                     "QPushButton:hover { background: %3; }"
                     "QPushButton:focus { border-color: %2; }")
          .arg(PanelParts::strongText(isDark).name(), Tokens::light().brand.name(),
               Tokens::rgba(ThemeColors::quietHover())));
  auto* next = arrowButton(LineIcon::chevronRight, QStringLiteral("Next month"), isDark, this);
  header->addWidget(prev);
  header->addStretch(1);
  header->addWidget(m_title);
  header->addStretch(1);
  header->addWidget(next);
  m_prev = prev;
  m_next = next;
  layout->addLayout(header);
  connect(prev, &QPushButton::clicked, this, [this] { previousMonth(); });
  connect(next, &QPushButton::clicked, this, [this] { nextMonth(); });
  connect(m_title, &QPushButton::clicked, this, [this] { toggleYearPicker(); });

  m_pages = new QStackedWidget(this);
  // The day grid: the weekday names over the days, painted.
  m_dayPage = new QWidget(m_pages);
  auto* dayLayout = new QVBoxLayout(m_dayPage);
  dayLayout->setContentsMargins(0, 0, 0, 0);
  m_grid = new MonthGrid(m_model, isDark, m_dayPage);
  m_grid->setCellSize(QSize(kCell, kCell));
  m_grid->setAccessibleName(QStringLiteral("Days"));
  connect(m_grid, &MonthGrid::picked, this, [this] { refresh(); });
  // This is how an arrow step reaches the title: previousMonth() and nextMonth() call only the
  // model and leave the refresh to its signal.
  connect(m_model, &MonthModel::monthChanged, this, [this] { refresh(); });
  dayLayout->addWidget(m_grid, 0, Qt::AlignTop | Qt::AlignHCenter);
  dayLayout->addStretch(1);
  m_pages->addWidget(m_dayPage);

  // The year picker: newest year first, 4 columns, scrolling.
  m_yearScroll = new QScrollArea(m_pages);
  m_yearScroll->setObjectName(QStringLiteral("yearPicker"));
  m_yearScroll->setFrameShape(QFrame::NoFrame);
  m_yearScroll->setFocusPolicy(Qt::NoFocus);  // the tiles take the focus
  m_yearScroll->setWidgetResizable(true);
  m_yearScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The month page gets the same fixed height, so going from a year to its months does not resize
  // the dialog.
  m_yearScroll->setFixedHeight(kPickerHeight);
  m_yearScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  auto* years = new QWidget;
  years->setObjectName(QStringLiteral("yearTiles"));
  years->setStyleSheet(QStringLiteral("QWidget#yearTiles { background: transparent; }"));
  m_yearGrid = new QGridLayout(years);
  m_yearGrid->setContentsMargins(0, 0, 0, 0);
  m_yearGrid->setHorizontalSpacing(8);
  // The tiles are 36 high, so the gap is 48 - 36 = 12 and one row advances by exactly
  // kYearRowStep. scrollToSelectedYear() multiplies by that step, so a new tile height in
  // rebuildYears() must be matched here.
  m_yearGrid->setVerticalSpacing(kYearRowStep - 36);
  m_yearGrid->setAlignment(Qt::AlignTop);
  m_yearScroll->setWidget(years);
  m_yearScroll->viewport()->setAutoFillBackground(false);
  // QScrollArea::setWidget() turns this fill on, so it can only be switched off after that call.
  years->setAutoFillBackground(false);
  m_pages->addWidget(m_yearScroll);

  // The month picker: 3 columns.
  auto* months = new QWidget(m_pages);
  months->setFixedHeight(kPickerHeight);
  m_monthGrid = new QGridLayout(months);
  m_monthGrid->setContentsMargins(0, 0, 0, 0);
  m_monthGrid->setSpacing(8);
  m_pages->addWidget(months);
  layout->addWidget(m_pages);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch(1);
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), AppTextStyles::bodyMedium(isDark, true).color, this);
  m_save = PanelParts::filledButton(QStringLiteral("Save"), Tokens::light().brand, this);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_save);
  layout->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  connect(m_save, &QPushButton::clicked, this, [this] {
    const std::optional<DateTimeRange> chosen = result();
    if (chosen) {
      OverlayHost::pop(this, *chosen);
    } else {
      OverlayHost::dismiss(this);
    }
  });

  rebuildYears();
  rebuildMonths();
  refresh();
}

// The dialog is created without a parent and handed to the OverlayHost together with the context.
// The theme is read from the context once, because the dialog takes its dark flag at construction.
QCoro::Task<std::optional<DateTimeRange>> AppCalendarDialog::pick(QWidget* context,
                                                                  std::optional<DateTimeRange> initialDateRange,
                                                                  QDate firstDate, QDate lastDate, bool isRange) {
  auto* dialog = new AppCalendarDialog(initialDateRange, firstDate, lastDate, isRange, PanelParts::isDark(context),
                                       TimeSyncService::instance().nowLocal());
  OverlayOptions options;
  options.title = isRange ? QStringLiteral("Select date range") : QStringLiteral("Select date");
  co_return co_await OverlayHost::showDialog<DateTimeRange>(context, dialog, options);
}

// A set string must be an ISO date. If only one of the two is set, it is ignored and nothing is
// preselected. The days become local midnights and only their date parts are read back, so no
// conversion to UTC can move a day.
QCoro::Task<std::optional<std::pair<QString, QString>>> AppCalendarDialog::pickDays(QWidget* context, QString from,
                                                                                    QString to) {
  std::optional<DateTimeRange> initial;
  if (!from.isEmpty() && !to.isEmpty()) {
    initial = DateTimeRange{QDateTime(QDate::fromString(from, Qt::ISODate), QTime(0, 0), Qt::LocalTime),
                            QDateTime(QDate::fromString(to, Qt::ISODate), QTime(0, 0), Qt::LocalTime)};
  }
  // This adds 365 days, not a calendar year: from 10 January 2024 the last day is 9 January 2025,
  // because 2024 has a 29 February.
  const QDate last = TimeSyncService::instance().nowLocal().addDays(365).date();
  QCoro::Task<std::optional<DateTimeRange>> dialog = pick(context, initial, QDate(2020, 1, 1), last, true);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  if (!picked) co_return std::nullopt;
  co_return std::pair<QString, QString>(picked->start.date().toString(Qt::ISODate),
                                        picked->end.date().toString(Qt::ISODate));
}

// Empty until the model has both ends. A range with only one end set therefore counts as no
// selection, and Save then closes the dialog as Cancel does.
std::optional<DateTimeRange> AppCalendarDialog::result() const {
  if (!rangeStart() || !rangeEnd()) return std::nullopt;
  return DateTimeRange{*rangeStart(), *rangeEnd()};
}

QDate AppCalendarDialog::currentMonth() const { return m_model->month(); }
const std::optional<QDateTime>& AppCalendarDialog::rangeStart() const { return m_model->rangeStart(); }
const std::optional<QDateTime>& AppCalendarDialog::rangeEnd() const { return m_model->rangeEnd(); }
int AppCalendarDialog::leadingEmptyCells() const { return m_model->leadingDays(); }

// Compares the date parts only, so 00:00 and 23:59 of one day match. An unset second value matches
// no day.
bool AppCalendarDialog::isSameDay(const QDateTime& day, const std::optional<QDateTime>& other) {
  return other && day.date() == other->date();
}

bool AppCalendarDialog::isInRange(const QDateTime& day) const { return m_model->isBetween(day.date()); }

void AppCalendarDialog::onDayTapped(QDate date) {
  m_model->pick(date);
  refresh();
}

// The arrows stop at the months of the first and last dates (the model's bounds).
void AppCalendarDialog::previousMonth() { m_model->stepMonth(-1); }

void AppCalendarDialog::nextMonth() { m_model->stepMonth(1); }

// From either picker this goes back to the days and leaves the model alone, so a year chosen
// without a month is dropped. With May 2024 shown, choosing 2022 and tapping the title shows May
// 2024 again, and the next opening marks 2024 because m_selectedYear is read anew from the shown
// month.
void AppCalendarDialog::toggleYearPicker() {
  if (m_showYearPicker || m_showMonthPicker) {
    m_showYearPicker = false;
    m_showMonthPicker = false;
    refresh();
    return;
  }
  m_showYearPicker = true;
  m_selectedYear = currentMonth().year();
  rebuildYears();
  refresh();
  scrollToSelectedYear();
}

// Only remembers the year; the model keeps its month until selectMonth() joins the two. The month
// tiles are restyled as well, since their highlight depends on the selected year.
void AppCalendarDialog::selectYear(int year) {
  m_selectedYear = year;
  m_showYearPicker = false;
  m_showMonthPicker = true;
  rebuildYears();
  rebuildMonths();
  refresh();
}

void AppCalendarDialog::selectMonth(int month) {
  // Not held against the first and last dates: those bind the arrows only.
  m_showMonthPicker = false;
  // The picker flag is already cleared at this point, because setMonth() can run refresh() through
  // monthChanged and that run must find the day page chosen. The direct refresh() below covers the
  // case where no signal comes.
  m_model->setMonth(QDate(m_selectedYear, month, 1));
  rebuildMonths();
  refresh();
}

// The tiles run from the newest year down, so a year's distance from the last year is its index.
// With a last year of 2025, 2018 has index 7, which is row 1 at four per row, and scrolls to 48. A
// year outside the two dates has no tile and is left alone.
void AppCalendarDialog::scrollToSelectedYear() {
  const int position = m_lastDate.year() - m_selectedYear;
  if (position < 0 || m_selectedYear < m_firstDate.year()) return;
  // After the next frame, and only while the list is on screen.
  QPointer<AppCalendarDialog> self(this);
  QTimer::singleShot(0, this, [self, position] {
    if (!self || !self->m_showYearPicker) return;
    QScrollBar* bar = self->m_yearScroll->verticalScrollBar();
    // The limit is read inside the delayed call because it is right only once the page has been
    // laid out. Rows near the end cannot reach the top, so the value stops at the maximum.
    bar->setValue(std::min((position / 4) * kYearRowStep, bar->maximum()));
  });
}

int AppCalendarDialog::yearScrollOffset() const { return m_yearScroll->verticalScrollBar()->value(); }

// While the months are up the title shows the chosen year, which the model does not know yet.
// Otherwise, also over the year list, it names the model's month.
QString AppCalendarDialog::titleText() const {
  if (m_showMonthPicker) return QString::number(m_selectedYear);
  return QStringLiteral("%1 %2").arg(monthName(currentMonth().month())).arg(currentMonth().year());
}

// The cast holds because the constructor stores QPushButtons in m_prev and m_next.
QAbstractButton* AppCalendarDialog::previousButton() const { return static_cast<QAbstractButton*>(m_prev); }
QAbstractButton* AppCalendarDialog::nextButton() const { return static_cast<QAbstractButton*>(m_next); }

// The first call creates the tiles and later calls only restyle them, so pointers handed out by
// yearTiles() stay valid. Index 5 lands in row 1, column 1.
void AppCalendarDialog::rebuildYears() {
  if (m_yearTiles.isEmpty()) {
    int index = 0;
    for (int year = m_lastDate.year(); year >= m_firstDate.year(); --year, ++index) {
      auto* tile = new QPushButton(QString::number(year), m_yearScroll->widget());
      tile->setFixedHeight(36);
      tile->setMinimumWidth(60);
      tile->setCursor(Qt::PointingHandCursor);
      connect(tile, &QPushButton::clicked, this, [this, year] { selectYear(year); });
      m_yearGrid->addWidget(tile, index / 4, index % 4);
      m_yearTiles.append(tile);
    }
  }
  for (QAbstractButton* tile : m_yearTiles) {
    // The tile's text is the only record of its year, so it has to stay a plain number.
    tile->setStyleSheet(tileSheet(tile->text().toInt() == m_selectedYear, m_dark));
  }
}

void AppCalendarDialog::rebuildMonths() {
  if (m_monthTiles.isEmpty()) {
    for (int m = 1; m <= 12; ++m) {
      auto* tile = new QPushButton(monthName(m), m_monthGrid->parentWidget());
      tile->setMinimumHeight(36);
      // The tiles share the fixed page height: four rows with three gaps of 8 in 280 pixels give
      // (280 - 24) / 4 = 64 each.
      tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      tile->setCursor(Qt::PointingHandCursor);
      connect(tile, &QPushButton::clicked, this, [this, m] { selectMonth(m); });
      // August is m = 8: 7 / 3 = 2 and 7 % 3 = 1, so row 2, column 1.
      m_monthGrid->addWidget(tile, (m - 1) / 3, (m - 1) % 3);
      m_monthTiles.append(tile);
    }
  }
  for (int m = 1; m <= 12; ++m) {
    // Lit only when the chosen year is the shown one: with May 2024 on the grid, choosing 2022
    // marks no month.
    const bool highlighted = m_selectedYear == currentMonth().year() && m == currentMonth().month();
    m_monthTiles[m - 1]->setStyleSheet(tileSheet(highlighted, m_dark));
  }
}

// Reads state and changes none of it, so running twice for one action, as selectMonth() may cause,
// does no harm.
void AppCalendarDialog::refresh() {
  const bool picker = m_showYearPicker || m_showMonthPicker;
  m_title->setText(titleText());
  m_title->setIcon(
      LineIcons::icon(picker ? LineIcon::chevronUp : LineIcon::chevronDown, PanelParts::strongText(m_dark), 18));
  m_title->setAccessibleName(titleText());
  m_prev->setVisible(!picker);
  m_next->setVisible(!picker);
  m_pages->setCurrentIndex(m_showYearPicker ? 1 : m_showMonthPicker ? 2 : 0);
  // The stack takes the height of the page on screen.
  for (int i = 0; i < m_pages->count(); ++i) {
    // The stack leaves the height of an Ignored page out of its size hint. With Preferred on each
    // page it would ask for the tallest one.
    m_pages->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                      i == m_pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  }
  m_pages->adjustSize();
  // Reading order for the keyboard: arrows and title, the page on screen (the
  // day grid walks its days with the arrow keys), then the buttons.
  QList<QWidget*> chain{m_prev, m_title, m_next};
  if (m_showYearPicker || m_showMonthPicker) {
    for (QAbstractButton* b : m_showYearPicker ? m_yearTiles : m_monthTiles) chain.append(b);
  } else {
    chain.append(m_grid);
  }
  chain << m_cancel << m_save;
  // The chain is set again on each refresh because the widgets between the title row and the
  // buttons change with the page.
  PanelParts::setTabChain(chain);
  updateGeometry();
}
