#include "core/widgets/app_calendar_dialog.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCell = 45;
constexpr int kCellGap = 0;  // the range band runs on without seams
constexpr int kPadding = 20;

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdays[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

QString monthName(int month) { return QString::fromLatin1(kMonthNames[month - 1]); }

QDate firstOfMonth(QDate d) { return QDate(d.year(), d.month(), 1); }

QColor accentTint(double alpha) {
  QColor c = Tokens::light().brand;
  c.setAlphaF(alpha);
  return c;
}

// One day of the grid: its number, drawn by the selection tests.
class DayButton : public QAbstractButton {
 public:
  DayButton(const AppCalendarDialog* dialog, QDate date, bool dark, QWidget* parent)
      : QAbstractButton(parent), m_dialog(dialog), m_date(date), m_dark(dark) {
    setText(QString::number(date.day()));
    setAccessibleName(QStringLiteral("%1 %2 %3").arg(date.day()).arg(monthName(date.month())).arg(date.year()));
    setFixedSize(kCell, kCell);
    setFocusPolicy(Qt::TabFocus);  // reached by Tab; a click shows no focus ring
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QDateTime day(m_date, QTime(0, 0));
    const bool start = AppCalendarDialog::isSameDay(day, m_dialog->rangeStart());
    const bool end = AppCalendarDialog::isSameDay(day, m_dialog->rangeEnd());
    const bool between = m_dialog->isInRange(day);
    const QRectF r = QRectF(rect()).adjusted(0, 3, 0, -3);
    const double radius = r.height() / 2;
    QPainterPath shape;
    if (start && end) {
      const double s = r.height();
      shape.addEllipse(QRectF(r.center().x() - s / 2, r.top(), s, s));
    } else if (start) {
      shape.addRoundedRect(r, radius, radius);
      QPainterPath right;
      right.addRect(QRectF(r.center().x(), r.top(), r.width() / 2 + 1, r.height()));
      shape = shape.united(right);
    } else if (end) {
      shape.addRoundedRect(r, radius, radius);
      QPainterPath left;
      left.addRect(QRectF(r.left() - 1, r.top(), r.width() / 2 + 1, r.height()));
      shape = shape.united(left);
    } else if (between) {
      shape.addRect(r.adjusted(-1, 0, 1, 0));
    }
    const bool filled = start || end;
    if (filled) p.fillPath(shape, Tokens::light().brand);
    if (between) p.fillPath(shape, accentTint(0.15));

    QFont f = AppTextStyles::bodyMedium(m_dark).font();
    f.setWeight(filled || between ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(filled ? ThemeColors::kOnAccent : (Tokens::of(m_dark).text));
    p.drawText(rect(), Qt::AlignCenter, text());

    if (hasFocus()) {
      p.setPen(QPen(filled ? ThemeColors::kOnAccent : Tokens::light().brand, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(rect()).adjusted(3, 5, -3, -5), 8, 8);
    }
  }

 private:
  const AppCalendarDialog* m_dialog;
  QDate m_date;
  bool m_dark;
};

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
  keep.setRetainSizeWhenHidden(true);
  b->setSizePolicy(keep);
  return b;
}

}  // namespace

AppCalendarDialog::AppCalendarDialog(std::optional<DateTimeRange> initialDateRange, QDate firstDate, QDate lastDate,
                                     bool isRange, bool isDark, QDateTime now)
    : SurfacePanel(PanelParts::surface(isDark), 20, false),
      m_dark(isDark),
      m_isRange(isRange),
      m_firstDate(firstDate),
      m_lastDate(lastDate) {
  setObjectName(QStringLiteral("appCalendarDialog"));
  setMaximumWidth(kMaxWidth);
  if (initialDateRange) {
    m_rangeStart = initialDateRange->start;
    m_rangeEnd = initialDateRange->end;
  }
  m_currentMonth = firstOfMonth(m_rangeStart ? m_rangeStart->date() : now.date());
  m_selectedYear = m_currentMonth.year();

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
  // The day grid.
  m_dayPage = new QWidget(m_pages);
  auto* dayLayout = new QVBoxLayout(m_dayPage);
  dayLayout->setContentsMargins(0, 0, 0, 0);
  dayLayout->setSpacing(4);
  auto* weekdays = new QHBoxLayout;
  weekdays->setSpacing(kCellGap);
  for (const char* name : kWeekdays) {
    auto* l = PanelParts::label(QString::fromLatin1(name), AppTextStyles::bodySmall(isDark, true).withWeight(600),
                                m_dayPage, Qt::AlignCenter);
    l->setFixedWidth(kCell);
    weekdays->addWidget(l);
  }
  dayLayout->addLayout(weekdays);
  m_dayGrid = new QGridLayout;
  m_dayGrid->setHorizontalSpacing(kCellGap);
  m_dayGrid->setVerticalSpacing(2);
  m_dayGrid->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  dayLayout->addLayout(m_dayGrid);
  dayLayout->addStretch(1);
  m_pages->addWidget(m_dayPage);

  // The year picker: newest year first, 4 columns, scrolling.
  m_yearScroll = new QScrollArea(m_pages);
  m_yearScroll->setObjectName(QStringLiteral("yearPicker"));
  m_yearScroll->setFrameShape(QFrame::NoFrame);
  m_yearScroll->setFocusPolicy(Qt::NoFocus);  // the tiles take the focus
  m_yearScroll->setWidgetResizable(true);
  m_yearScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_yearScroll->setFixedHeight(kPickerHeight);
  m_yearScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  auto* years = new QWidget;
  years->setObjectName(QStringLiteral("yearTiles"));
  years->setStyleSheet(QStringLiteral("QWidget#yearTiles { background: transparent; }"));
  m_yearGrid = new QGridLayout(years);
  m_yearGrid->setContentsMargins(0, 0, 0, 0);
  m_yearGrid->setHorizontalSpacing(8);
  m_yearGrid->setVerticalSpacing(kYearRowStep - 36);
  m_yearGrid->setAlignment(Qt::AlignTop);
  m_yearScroll->setWidget(years);
  m_yearScroll->viewport()->setAutoFillBackground(false);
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

  rebuildGrid();
  rebuildYears();
  rebuildMonths();
  refresh();
}

QCoro::Task<std::optional<DateTimeRange>> AppCalendarDialog::pick(QWidget* context,
                                                                  std::optional<DateTimeRange> initialDateRange,
                                                                  QDate firstDate, QDate lastDate, bool isRange) {
  auto* dialog = new AppCalendarDialog(initialDateRange, firstDate, lastDate, isRange, PanelParts::isDark(context),
                                       TimeSyncService::instance().nowLocal());
  OverlayOptions options;
  options.title = isRange ? QStringLiteral("Select date range") : QStringLiteral("Select date");
  co_return co_await OverlayHost::showDialog<DateTimeRange>(context, dialog, options);
}

std::optional<DateTimeRange> AppCalendarDialog::result() const {
  if (!m_rangeStart || !m_rangeEnd) return std::nullopt;
  return DateTimeRange{*m_rangeStart, *m_rangeEnd};
}

bool AppCalendarDialog::isSameDay(const QDateTime& day, const std::optional<QDateTime>& other) {
  return other && day.date() == other->date();
}

bool AppCalendarDialog::isInRange(const QDateTime& day) const {
  if (!m_rangeStart || !m_rangeEnd) return false;
  return day.date() > m_rangeStart->date() && day.date() < m_rangeEnd->date();
}

void AppCalendarDialog::onDayTapped(QDate date) {
  const QDateTime d(date, QTime(0, 0));
  if (m_isRange && m_rangeStart && m_rangeEnd && *m_rangeEnd == *m_rangeStart && !(d < *m_rangeStart)) {
    m_rangeEnd = d;
  } else {
    // The first tap of a range, an earlier day, a tap after a completed range,
    // and every tap of the single-date form start over at the day.
    m_rangeStart = d;
    m_rangeEnd = d;
  }
  refresh();
}

void AppCalendarDialog::previousMonth() {
  if (m_currentMonth <= firstOfMonth(m_firstDate)) return;
  m_currentMonth = m_currentMonth.addMonths(-1);
  rebuildGrid();
  refresh();
}

void AppCalendarDialog::nextMonth() {
  if (m_currentMonth >= firstOfMonth(m_lastDate)) return;
  m_currentMonth = m_currentMonth.addMonths(1);
  rebuildGrid();
  refresh();
}

void AppCalendarDialog::toggleYearPicker() {
  if (m_showYearPicker || m_showMonthPicker) {
    m_showYearPicker = false;
    m_showMonthPicker = false;
    refresh();
    return;
  }
  m_showYearPicker = true;
  m_selectedYear = m_currentMonth.year();
  rebuildYears();
  refresh();
  scrollToSelectedYear();
}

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
  m_currentMonth = QDate(m_selectedYear, month, 1);
  m_showMonthPicker = false;
  rebuildGrid();
  rebuildMonths();
  refresh();
}

void AppCalendarDialog::scrollToSelectedYear() {
  const int position = m_lastDate.year() - m_selectedYear;
  if (position < 0 || m_selectedYear < m_firstDate.year()) return;
  // After the next frame, and only while the list is on screen.
  QPointer<AppCalendarDialog> self(this);
  QTimer::singleShot(0, this, [self, position] {
    if (!self || !self->m_showYearPicker) return;
    QScrollBar* bar = self->m_yearScroll->verticalScrollBar();
    bar->setValue(std::min((position / 4) * kYearRowStep, bar->maximum()));
  });
}

int AppCalendarDialog::yearScrollOffset() const { return m_yearScroll->verticalScrollBar()->value(); }

QString AppCalendarDialog::titleText() const {
  if (m_showMonthPicker) return QString::number(m_selectedYear);
  return QStringLiteral("%1 %2").arg(monthName(m_currentMonth.month())).arg(m_currentMonth.year());
}

QAbstractButton* AppCalendarDialog::previousButton() const { return static_cast<QAbstractButton*>(m_prev); }
QAbstractButton* AppCalendarDialog::nextButton() const { return static_cast<QAbstractButton*>(m_next); }

QAbstractButton* AppCalendarDialog::dayButton(int day) const {
  return day >= 1 && day <= m_dayButtons.size() ? m_dayButtons[day - 1] : nullptr;
}

void AppCalendarDialog::rebuildGrid() {
  for (QAbstractButton* b : m_dayButtons) delete b;
  for (QWidget* w : m_emptyCells) delete w;
  m_dayButtons.clear();
  m_emptyCells.clear();
  m_leadingEmpty = m_currentMonth.dayOfWeek() - 1;  // Monday 1 .. Sunday 7
  for (int i = 0; i < m_leadingEmpty; ++i) {
    auto* empty = new QWidget(m_dayPage);
    empty->setObjectName(QStringLiteral("emptyDayCell"));
    empty->setFixedSize(kCell, kCell);
    m_dayGrid->addWidget(empty, 0, i);
    m_emptyCells.append(empty);
  }
  const int days = m_currentMonth.daysInMonth();
  for (int day = 1; day <= days; ++day) {
    const int index = m_leadingEmpty + day - 1;
    auto* b = new DayButton(this, QDate(m_currentMonth.year(), m_currentMonth.month(), day), m_dark, m_dayPage);
    const QDate date(m_currentMonth.year(), m_currentMonth.month(), day);
    connect(b, &QAbstractButton::clicked, this, [this, date] { onDayTapped(date); });
    m_dayGrid->addWidget(b, index / 7, index % 7);
    m_dayButtons.append(b);
  }
}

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
    tile->setStyleSheet(tileSheet(tile->text().toInt() == m_selectedYear, m_dark));
  }
}

void AppCalendarDialog::rebuildMonths() {
  if (m_monthTiles.isEmpty()) {
    for (int m = 1; m <= 12; ++m) {
      auto* tile = new QPushButton(monthName(m), m_monthGrid->parentWidget());
      tile->setMinimumHeight(36);
      tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      tile->setCursor(Qt::PointingHandCursor);
      connect(tile, &QPushButton::clicked, this, [this, m] { selectMonth(m); });
      m_monthGrid->addWidget(tile, (m - 1) / 3, (m - 1) % 3);
      m_monthTiles.append(tile);
    }
  }
  for (int m = 1; m <= 12; ++m) {
    const bool highlighted = m_selectedYear == m_currentMonth.year() && m == m_currentMonth.month();
    m_monthTiles[m - 1]->setStyleSheet(tileSheet(highlighted, m_dark));
  }
}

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
    m_pages->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                      i == m_pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  }
  m_pages->adjustSize();
  for (QAbstractButton* b : m_dayButtons) b->update();
  // Reading order for the keyboard: arrows and title, the page on screen, then
  // the buttons (the grid is rebuilt for every month, so the chain is set anew).
  QList<QWidget*> chain{m_prev, m_title, m_next};
  const QList<QAbstractButton*>& page = m_showYearPicker    ? m_yearTiles
                                        : m_showMonthPicker ? m_monthTiles
                                                            : m_dayButtons;
  for (QAbstractButton* b : page) chain.append(b);
  chain << m_cancel << m_save;
  PanelParts::setTabChain(chain);
  updateGeometry();
}
