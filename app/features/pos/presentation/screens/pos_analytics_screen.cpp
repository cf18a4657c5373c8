/*
 * Builds the owner's sales report for a chosen period or business day, or a refusal page for
 * anyone who may not open it. The screen keeps no figures of its own: chips, the day sheet, the
 * date picker and pull to refresh only ask the analytics notifier for a change. Its listener then
 * queues render(), which repaints the filter chips and picks the loading, error, no-data or report
 * page. The report is rebuilt from nothing on each render, apart from the trend chart, which is
 * carried from one page to the next. The two dialog flows are static coroutines that check the
 * screen still exists after waiting.
 */
#include "features/pos/presentation/screens/pos_analytics_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/presentation/screens/pos_history_screen.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_page_parts.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/pull_to_refresh.h"
#include "shared/widgets/charts/bar_chart_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// Shows the moment in Sri Lanka time with English month names, whatever the time zone and language
// of the machine, so the day sheet and the report banner print the same time for the same day.
QString dayTime(const QDateTime& t) {
  return QLocale(QLocale::English)
      .toString(TimeSyncService::toSriLanka(t), AppDateUtils::qtPattern(QStringLiteral("dd MMM, hh:mm a")));
}

// The style is bound to the object name because a style sheet also reaches the children, and
// labels are QFrames too: with a plain QFrame selector each label inside the panel would get its
// own border and fill.
QFrame* panel(bool dark, QWidget* parent, const QColor& fill, const QColor& border, int width = 1) {
  auto* f = new QFrame(parent);
  f->setObjectName(QStringLiteral("analyticsPanel"));
  f->setStyleSheet(
      QStringLiteral("QFrame#analyticsPanel { background: %1; border: %3px solid %2; border-radius: 14px; }")
          .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb))
          .arg(width));
  (void)dark;
  return f;
}

// The letter spacing is added to the font the label already has, so the size and weight set by the
// text style stay as they are. A font made from nothing here would lose both.
QLabel* posAnalyticsScreenCaption(const QString& text, bool dark, QWidget* parent) {
  TextStyle s = AppTextStyles::bodySmall(dark, true);
  s.weight = 800;
  QLabel* l = PanelParts::label(text, s, parent);
  QFont f = l->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  l->setFont(f);
  return l;
}

// Picks the singular for exactly 1 and the plural for anything else: 1 gives "1 bill", 0 gives "0
// bills". The words are read as Latin-1, so pass plain ASCII or Latin-1 text.
QString bills(int n, const char* one, const char* many) {
  return QString::number(n) + QStringLiteral(" ") + QString::fromLatin1(n == 1 ? one : many);
}

// The business-day sheet: follows the analytics state while open.
class BusinessDaySheet : public QWidget {
 public:
  // Builds the fixed heading once and leaves m_rows as the only part that changes. render()
  // refills that layout for the state already there and again on each change, so days still
  // loading appear while the sheet is open.
  BusinessDaySheet(ProviderContainer& container, QString symbol, bool dark)
      : m_container(container), m_symbol(std::move(symbol)), m_dark(dark) {
    setObjectName(QStringLiteral("businessDaySheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(10);
    column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    column->addLayout(PanelParts::heading(this, QStringLiteral("Select Business Day"),
                                          QStringLiteral("Reconcile shift transactions & cash drawer balance"), dark));
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    column->addLayout(m_rows);
    column->addStretch(1);
    const QPointer<BusinessDaySheet> self(this);
    // The callback holds a guarded pointer and not a bare this, so a change reported after the
    // sheet has been destroyed does nothing.
    m_watch = container.listen(posAnalyticsProvider, [self] {
      if (self) self->render();
    });
    render();
  }

  // The pointers are good only until the next render(), which deletes the buttons and makes new
  // ones. Ask again after a state change and do not keep the list.
  [[nodiscard]] QList<QPushButton*> rowButtons() const { return m_buttons; }

 private:
  void render() {
    // takeAt hands over the layout item but not its widget, so both are deleted here. Leaving out
    // the widget would keep the old row on the sheet, outside any layout.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    // The buttons listed here were deleted in the loop above, so the list has to be emptied before
    // either early return below. Otherwise rowButtons() would hand out dangling pointers.
    m_buttons.clear();
    const PosAnalyticsState& s = m_container.read(posAnalyticsProvider).state();
    // The ring is shown only when there is nothing else to show. On a reload with days already in
    // the state the old rows stay, and are replaced when the new list arrives.
    if (s.isLoadingBusinessDays && s.businessDays.isEmpty()) {
      m_rows->addWidget(new ProgressRing(QStringLiteral("Loading business days"), 32, Tokens::light().brand, this), 0,
                        Qt::AlignHCenter);
      return;
    }
    if (s.businessDays.isEmpty()) {
      m_rows->addWidget(new IconView(LineIcon::calendar, PanelParts::mutedText(m_dark), 40, this), 0, Qt::AlignHCenter);
      m_rows->addWidget(PanelParts::label(QStringLiteral("No Business Days Found"), AppTextStyles::bodyLarge(m_dark),
                                          this, Qt::AlignCenter));
      m_rows->addWidget(
          PanelParts::label(QStringLiteral("Start a shift or open a business day to record transactions."),
                            AppTextStyles::bodySmall(m_dark, true), this, Qt::AlignCenter, true));
      return;
    }
    // Read once, so that each open day in the list is measured against the same moment.
    const QDateTime now = TimeSyncService::instance().nowSriLanka();
    for (const BusinessDayModel& day : s.businessDays) {
      // Days are matched by id, not by position or sequence number, so the mark stays on the right
      // day when the list is reloaded in another order.
      const bool selected = s.selectedBusinessDay && s.selectedBusinessDay->id == day.id;
      const QColor accent = day.isActive() ? Tokens::light().success : ThemeColors::Palette::kBlue500;
      QString text = QStringLiteral("#%1   Business Day #%1   %2\n").arg(day.sequenceNumber).arg(day.status.wire());
      // A day without a closing time is measured up to now. Opened at 08:00 and looked at at
      // 15:45, it reads "Ongoing (7 hrs)", as wholeHours drops the started hour; the figure moves
      // on only with the next render.
      const QDateTime end = day.closedAt.value_or(now);
      text += dayTime(day.openedAt) + QStringLiteral(" \u2192 ") +
              (day.closedAt ? dayTime(*day.closedAt) : QStringLiteral("Ongoing")) +
              QStringLiteral(" (%1 hrs)").arg(PosAnalyticsScreen::wholeHours(day.openedAt, end));
      // Float and notes share one optional third line. A zero float and empty notes are left out,
      // and with neither the row stays two lines high, without a trailing line break.
      QStringList extra;
      if (day.totalOpeningFloat > 0) {
        extra << QStringLiteral("Float: ") + PosAnalyticsScreen::money(m_symbol, day.totalOpeningFloat);
      }
      if (!day.notes.isEmpty()) extra << day.notes;
      if (!extra.isEmpty()) text += QStringLiteral("\n") + extra.join(QStringLiteral(" \u2022 "));
      if (selected) text += QStringLiteral("   \u2713");
      auto* row = new QPushButton(text, this);
      // The button's own text runs over several lines with arrows and a tick, so a screen reader
      // gets this short name instead. It does not change with the selection.
      row->setAccessibleName(QStringLiteral("Business Day #%1").arg(day.sequenceNumber));
      row->setCursor(Qt::PointingHandCursor);
      // The first arg call fills %1 to %3 together, and the next two fill the lowest number left,
      // so %4 takes the border width and %5 the focus colour. Keep that order when adding a
      // placeholder. Selected rows differ by a 2px border and a stronger fill.
      row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 14px; border-radius: 12px;"
                                        " border: %4px solid %1; background: %2; color: %3; }"
                                        "QPushButton:focus { border: 2px solid %5; }")
                             .arg(Tokens::withAlpha(accent, 0.5).name(QColor::HexArgb),
                                  Tokens::withAlpha(accent, selected ? 0.18 : 0.06).name(QColor::HexArgb),
                                  PanelParts::strongText(m_dark).name())
                             .arg(selected ? 2 : 1)
                             .arg(Tokens::light().brand.name()));
      // The handler keeps its own copy because day refers into the state's list, which may be
      // replaced while the sheet is open.
      const BusinessDayModel chosen = day;
      // Closing the sheet with a value is what hands the day to daySheetFlow, which is waiting for
      // it. The sheet itself selects nothing in the analytics state.
      connect(row, &QPushButton::clicked, this, [this, chosen] { OverlayHost::pop(this, chosen); });
      m_rows->addWidget(row);
      m_buttons << row;
    }
  }

  ProviderContainer& m_container;
  QString m_symbol;
  bool m_dark;
  QVBoxLayout* m_rows = nullptr;
  QList<QPushButton*> m_buttons;
  Subscription m_watch;
};

// One balancing card: caption and icon, the value, the subtitle in the accent
// colour, a divider and the footnote.
QWidget* metricCard(const QString& captionText, const QString& value, const QString& subtitle, const QString& footnote,
                    LineIcon icon, const QColor& accent, bool dark, QStringList* texts) {
  // The card is made without a parent. It gets one when the layout holding it is attached to the
  // report page, so a caller must add the returned widget to a layout or delete it.
  QFrame* card = panel(dark, nullptr, PanelParts::surface(dark), Tokens::withAlpha(accent, 0.35));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->addWidget(posAnalyticsScreenCaption(captionText, dark, card), 1);
  head->addWidget(new IconBadge(icon, accent, Tokens::withAlpha(accent, 0.14), 32, 18, false, card));
  column->addLayout(head);
  TextStyle big = AppTextStyles::h2(dark);
  big.weight = 800;
  column->addWidget(PanelParts::label(value, big, card));
  TextStyle sub = AppTextStyles::bodySmall(dark);
  sub.weight = 700;
  // The accent is shifted towards the readable side of the background: lighter on a dark surface,
  // darker on a light one. The icon badge keeps the accent unchanged.
  sub.color = dark ? accent.lighter(130) : accent.darker(135);
  column->addWidget(PanelParts::label(subtitle, sub, card, Qt::AlignLeft, true));
  column->addWidget(PanelParts::divider(dark, card));
  column->addWidget(PanelParts::label(footnote, AppTextStyles::bodySmall(dark, true), card, Qt::AlignLeft, true));
  *texts << captionText << value << subtitle << footnote;
  return card;
}

}  // namespace

// ---------------------------------------------------------------- trend chart

PosAnalyticsTrendChart::PosAnalyticsTrendChart(QString symbol, bool isDark, QWidget* parent)
    : ChartFrame(std::make_unique<BarChartView>(
                     BarChartView::Look{kBarWidth, 4, 6, QMarginsF(0, kHeight - 28 - kBarScale, 0, 28)}),
                 isDark, parent),
      m_symbol(std::move(symbol)) {
  setObjectName(QStringLiteral("posAnalyticsTrendChart"));
  setAccessibleName(QStringLiteral("Sales trend"));
  // The margins given to the bar view are worked out from this height: 28 below for the labels,
  // and above whatever kHeight leaves after those 28 and kBarScale. The bars thus have exactly
  // kBarScale to grow in, which barHeight() relies on, so the height must stay fixed.
  setFixedHeight(kHeight);
  setPointer(Pointer::tooltip);
  setLabels(Labels::inSlots);
  setEmptyText(QStringLiteral("No trend data available for this range"));
  setItemText([this](int bucket) { return tooltipOf(bucket); });
}

// Scales a day's revenue so that the highest day is kBarScale tall: half of the maximum gives half
// of kBarScale. Days with little or no revenue still get a bar of 4, so they can be seen and
// pointed at. The scale must be above zero, which setTrend() sees to.
double PosAnalyticsTrendChart::barHeight(double revenue, double scale) {
  return std::max(4.0, revenue / scale * kBarScale);
}

// Keeps the metrics next to the chart's own data, because the tooltip needs the bill count, which
// the series does not carry. Both are set from the same list in the same order, so a bucket number
// is valid for either.
void PosAnalyticsTrendChart::setTrend(const QList<PosDailyMetric>& trend) {
  m_trend = trend;
  double scale = 0;
  for (const PosDailyMetric& m : trend) scale = std::max(scale, m.revenue);
  // With an empty list, or no day above zero, the maximum would be 0 and barHeight() would divide
  // by it. 1000 stands in, and each such day is drawn at the minimum height.
  setMaximum(scale > 0 ? scale : 1000);
  QStringList labels;
  ChartSeries revenue{QStringLiteral("Revenue"), Tokens::light().brand, {}};
  for (const PosDailyMetric& m : trend) {
    labels << m.label;
    revenue.values << m.revenue;
  }
  setData(labels, {revenue});
}

// Works from the data the chart holds, with the same formula and maximum. Before the first
// setTrend() there is no series, and value(0) then gives an empty one, so the result is an empty
// list.
QList<double> PosAnalyticsTrendChart::barHeights() const {
  QList<double> out;
  for (const double revenue : series().value(0).values) out << barHeight(revenue, maximum());
  return out;
}

// Revenue is rounded to whole units and grouped the English way: a day "Mon" with 1234.5 over 3
// bills reads "Mon: ", the symbol, then "1,235 (3 bills)". A bucket outside the trend gives an
// empty text.
QString PosAnalyticsTrendChart::tooltipOf(int bucket) const {
  if (bucket < 0 || bucket >= m_trend.size()) return {};
  const PosDailyMetric& m = m_trend[bucket];
  return m.label + QStringLiteral(": ") + m_symbol + QStringLiteral(" ") +
         QLocale(QLocale::English).toString(std::round(m.revenue), 'f', 0) + QStringLiteral(" (") +
         QString::number(m.count) + QStringLiteral(" bills)");
}

// ---------------------------------------------------------------- screen

PosAnalyticsScreen::PosAnalyticsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("posAnalyticsScreen"));
  // The theme must be read before either page is built, since both builders pass m_dark on to each
  // part they create.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#posAnalyticsScreen { background: %1; }")
          .arg((m_dark ? AppTheme::darkTheme(nullptr) : AppTheme::lightTheme(nullptr)).scaffoldBackground.name()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Permission is decided before anything is built. A refused user gets a page with no analytics
  // listener and no filter controls, so opening the screen does not read the analytics state for
  // them.
  m_denied = !PosHistoryScreen::mayOpenAnalytics(container);
  if (m_denied) {
    buildDenied();
  } else {
    buildPage();
  }
}

PosAnalyticsScreen::~PosAnalyticsScreen() = default;

QString PosAnalyticsScreen::money(const QString& symbol, double amount) {
  return symbol + QStringLiteral(" ") + CurrencyUtils::formatNumber(amount);
}

// Counts complete hours only, as integer division drops the rest: 7 h 59 min is 28740 seconds, and
// 28740 / 3600 gives 7.
int PosAnalyticsScreen::wholeHours(const QDateTime& from, const QDateTime& to) {
  return static_cast<int>(from.secsTo(to) / 3600);
}

// Leftover seconds are dropped first, then an hour or more is split in two: 59 minutes read "59m",
// 60 read "1h 0m" and 125 read "2h 5m".
QString PosAnalyticsScreen::durationText(const QDateTime& from, const QDateTime& to) {
  const qint64 minutes = from.secsTo(to) / 60;
  if (minutes < 60) return QString::number(minutes) + QStringLiteral("m");
  return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}

// Falls back to LKR both when no business is loaded and when the loaded one has no currency code,
// so amounts never go to getSymbol with an empty code.
QString PosAnalyticsScreen::symbol() const {
  const BusinessState& b = m_container.read(businessProvider).state();
  const QString code = b.business ? b.currencyCode() : QString();
  return CurrencyUtils::getSymbol(code.isEmpty() ? QStringLiteral("LKR") : code);
}

// On this path m_body, m_scroll and the report are not created. shownBody() tells the refused
// state by the missing m_body, and reportTexts() checks for the missing report.
void PosAnalyticsScreen::buildDenied() {
  const QPointer<PosAnalyticsScreen> self(this);
  const QColor iconColor = PanelParts::strongText(m_dark);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Access Denied");
  // The app bar is given a function that makes the button, not the button itself. It may run after
  // this method has returned, so it captures the colour by value and the screen through a guarded
  // pointer.
  bar.leading = makeAppBarElement([self, iconColor]() -> QWidget* {
    auto* back = new AppIconButton(QStringLiteral("Back"), LineIcon::chevronLeft, iconColor, 40, 22);
    back->setObjectName(QStringLiteral("appBarBack"));
    QObject::connect(back, &QAbstractButton::clicked, back, [self] {
      if (self) self->m_router.go(QStringLiteral("/pos/history"));
    });
    return back;
  });
  m_appBar = new CustomAppBar(m_container, bar, this);
  layout()->addWidget(m_appBar);
  TextStyle bold = AppTextStyles::bodyLarge(m_dark);
  bold.weight = 800;
  AppButtonOptions back;
  back.label = QStringLiteral("Back to POS History");
  back.height = 44;
  back.isDark = m_dark;
  back.onPressed = [self] {
    if (self) self->m_router.go(QStringLiteral("/pos/history"));
  };
  auto* button = new AppButton(std::move(back));
  m_backToHistory = button;
  layout()->addWidget(
      CentredColumn::build(this, {new IconView(LineIcon::warning, TextColors::error(m_dark), 56),
                                  PanelParts::label(QStringLiteral("Only Business Owners can view POS Analytics."),
                                                    bold, nullptr, Qt::AlignCenter, true),
                                  button}));
}

// Builds the page once: filter bar, the stacked body with its loading, error, no-data and report
// pages, then the listener. The closing render() comes last because it touches the chips, the body
// pages and the chart, which must all exist by then.
void PosAnalyticsScreen::buildPage() {
  const QPointer<PosAnalyticsScreen> self(this);
  const QColor iconColor = PanelParts::strongText(m_dark);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("POS Analytics & Cash Drawer");
  bar.leading = PosPageParts::backButton(&m_router, QStringLiteral("/pos/history"), iconColor);
  m_appBar = new CustomAppBar(m_container, bar, this);
  layout()->addWidget(m_appBar);

  // Filter bar.
  auto* chipRow = new QWidget;
  auto* chips = new QHBoxLayout(chipRow);
  chips->setContentsMargins(16, 10, 16, 10);
  chips->setSpacing(8);
  const QList<std::pair<QString, QString>> periods{{QStringLiteral("Today"), QStringLiteral("today")},
                                                   {QStringLiteral("Yesterday"), QStringLiteral("yesterday")},
                                                   {QStringLiteral("This Week"), QStringLiteral("week")},
                                                   {QStringLiteral("This Month"), QStringLiteral("month")}};
  for (const auto& [label, key] : periods) {
    // A structured binding cannot be captured by a lambda before C++20, so the key goes into a
    // plain local first.
    const QString value = key;
    auto* chip = new AppFilterChip(label, false, m_dark, {}, chipRow);
    chip->setAccessibleName(label);
    // A click only asks for the period. The chip is not marked here: render() sets the selected
    // look from the state, so the chips cannot show a period the state does not have.
    connect(chip, &QAbstractButton::clicked, this, [this, value] {
      runDetached(m_container.read(posAnalyticsProvider).setPeriod(value), "PosAnalytics.period");
    });
    // m_chips and m_chipKeys run in parallel, and render() compares the key at an index with the
    // period to mark the chip at that index. Add to both or to neither.
    m_chips << chip;
    m_chipKeys << key;
    chips->addWidget(chip);
  }
  m_dayChip = new AppFilterChip(QStringLiteral("Business Day"), false, m_dark, {}, chipRow);
  m_dayChip->setAccessibleName(QStringLiteral("Business Day"));
  connect(m_dayChip, &QAbstractButton::clicked, this, [this] { showBusinessDaySelector(); });
  chips->addWidget(m_dayChip);
  m_rangeChip = new AppDateRangeChip(QStringLiteral("Custom Range"), false, m_dark, [self] {
    if (self) self->pickCustomRange();
  });
  m_rangeChip->setAccessibleName(QStringLiteral("Custom Range"));
  chips->addWidget(m_rangeChip);
  chips->addStretch();
  auto* chipScroll = new MouseHorizontalScroll(chipRow, {}, this);
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout()->addWidget(chipScroll);
  layout()->addWidget(PanelParts::divider(m_dark, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading analytics");
  states.ringDiameter = 40;
  states.errorHeading = QStringLiteral("Failed to load analytics");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark, true);
  states.retryLabel = QStringLiteral("Try Again");
  states.onRetry = [self] {
    if (self) runDetached(self->m_container.read(posAnalyticsProvider).refresh(), "PosAnalytics.retry");
  };
  m_body = new AsyncView(std::move(states), this);
  // The stacked pages are remembered because render() switches to them and shownBody() tells the
  // current one by comparing pointers.
  m_loading = m_body->loadingPage();
  m_error = m_body->errorPage();
  m_errorText = m_body->errorLabel();
  m_tryAgain = m_body->retryButton();
  m_noData = CentredColumn::build(
      m_body, {PanelParts::label(QStringLiteral("No analytics data available"), AppTextStyles::bodyLarge(m_dark, true),
                                 nullptr, Qt::AlignCenter)});
  m_body->addWidget(m_noData);
  m_scroll = new QScrollArea(m_body);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  new PullToRefresh(
      m_scroll, [this] { pullToRefresh(); }, this);
  m_report = new QWidget;
  m_report->setObjectName(QStringLiteral("posAnalyticsReport"));
  auto* reportColumn = new QVBoxLayout(m_report);
  reportColumn->setContentsMargins(16, 16, 16, 24);
  reportColumn->setSpacing(0);
  // Centred at the top, at most 960 wide; the page grows with the report so
  // the scroll area scrolls it.
  m_report->setMaximumWidth(960);
  auto* holder = new QWidget;
  auto* holderColumn = new QVBoxLayout(holder);
  holderColumn->setContentsMargins(0, 0, 0, 0);
  auto* centred = new QHBoxLayout;
  // The report has the only stretch, so it takes the width first, and the two spacers share what
  // is left once it reaches its maximum: 1200 of width gives 960 for the report and 120 on each
  // side, while 800 goes wholly to the report.
  centred->addStretch(0);
  centred->addWidget(m_report, 1);
  centred->addStretch(0);
  holderColumn->addLayout(centred);
  holderColumn->addStretch(1);
  m_scroll->setWidget(holder);
  m_body->addWidget(m_scroll);
  layout()->addWidget(m_body);
  // The stretch can be set only after the body has been added, as the call looks the widget up in
  // the layout. It gives the body all the height left under the filter bar.
  static_cast<QVBoxLayout*>(layout())->setStretchFactor(m_body, 1);
  // The chart belongs to the report and not to one page, because it outlives them all. It is
  // hidden until renderReport() places it, as it has no layout yet and would otherwise lie loose
  // over the report's corner.
  m_trend = new PosAnalyticsTrendChart(symbol(), m_dark, m_report);
  m_trend->hide();

  m_analytics = m_container.listen(posAnalyticsProvider, [self] {
    // The redraw waits for the next turn of the event loop, so widgets are not replaced in the
    // middle of the notifier's change. render() reads the state when it runs, not when it was
    // queued, and the timer is dropped if the screen is destroyed first.
    if (self) QTimer::singleShot(0, self, [self] { self->render(); });
  });
  QList<QWidget*> chain;
  for (AppFilterChip* c : m_chips) chain << c;
  chain << m_dayChip << m_rangeChip;
  PanelParts::setTabChain(chain);
  render();
}

// Names the page by comparing the stack's current widget with the remembered pages. Whatever is
// none of the first three counts as the report.
QString PosAnalyticsScreen::shownBody() const {
  if (!m_body) return QStringLiteral("denied");
  QWidget* current = m_body->currentWidget();
  if (current == m_loading) return QStringLiteral("loading");
  if (current == m_error) return QStringLiteral("error");
  if (current == m_noData) return QStringLiteral("nodata");
  return QStringLiteral("report");
}

// Brings the screen in line with the state and may be called at any time. The filter bar is
// updated before the status is looked at, so the choice just made shows at once while its figures
// are still loading.
void PosAnalyticsScreen::render() {
  const PosAnalyticsState& s = m_container.read(posAnalyticsProvider).state();
  for (int i = 0; i < m_chips.size(); ++i) m_chips[i]->setSelected(s.selectedPeriod == m_chipKeys[i]);
  // The day mode stands for a selected day being present: the lines below, and renderReport(),
  // dereference selectedBusinessDay on the strength of it alone.
  const bool dayMode = s.isBusinessDayMode();
  m_dayChip->setSelected(dayMode);
  m_dayChip->setChipText(dayMode ? QStringLiteral("Day #%1 (%2)")
                                       .arg(s.selectedBusinessDay->sequenceNumber)
                                       .arg(s.selectedBusinessDay->status.wire())
                                 : QStringLiteral("Business Day"));
  // A custom period counts only with both dates present. With one missing the chip keeps its plain
  // caption and is not highlighted, and rangeLabel is not called with an empty date.
  const bool custom = s.selectedPeriod == QLatin1String("custom") && !s.dateFrom.isEmpty() && !s.dateTo.isEmpty();
  m_rangeChip->setLabel(custom ? PosHistoryScreen::rangeLabel(s.dateFrom, s.dateTo) : QStringLiteral("Custom Range"));
  m_rangeChip->setActive(custom);
  const QPointer<PosAnalyticsScreen> self(this);
  if (custom) {
    // Clearing the range goes back to today. The handler is set only while a range is active and
    // is removed in the other branch, so an inactive chip has nothing to clear.
    m_rangeChip->setOnClear([self] {
      if (self) {
        runDetached(self->m_container.read(posAnalyticsProvider).setPeriod(QStringLiteral("today")),
                    "PosAnalytics.clearRange");
      }
    });
  } else {
    m_rangeChip->setOnClear({});
  }
  switch (s.status) {
    case PosAnalyticsStatus::initial:
    case PosAnalyticsStatus::loading:
      // Loading and error switch the page and leave the last report built behind it. The chart
      // keeps its bars, so the next report can animate from them.
      m_body->setCurrentWidget(m_loading);
      return;
    case PosAnalyticsStatus::error:
      m_errorText->setText(
          ErrorText::withoutTypePrefixes(s.errorMessage.value_or(QStringLiteral("An error occurred"))));
      m_body->setCurrentWidget(m_error);
      return;
    case PosAnalyticsStatus::loaded:
      break;
  }
  // Loaded without metrics is a state of its own. This check is what allows renderReport() to
  // dereference the metrics unchecked.
  if (!s.metrics) {
    m_body->setCurrentWidget(m_noData);
    return;
  }
  // The report is filled before the stack turns to it, so the figures of the previous period do
  // not flash up first.
  renderReport(s, symbol());
  m_body->setCurrentWidget(m_scroll);
}

void PosAnalyticsScreen::renderReport(const PosAnalyticsState& s, const QString& sym) {
  // A new page each time; the trend chart moves over, so its bars animate from
  // the heights they had.
  m_trend->setParent(nullptr);
  // The chart must have left the old page by now, since deleting a widget deletes its children
  // with it. The page is hidden first because layouts skip hidden widgets: until the delayed
  // deletion runs it takes no room above the new page.
  if (m_reportPage) {
    m_reportPage->hide();
    m_reportPage->deleteLater();
  }
  QWidget* const host = new QWidget(m_report);
  m_reportPage = host;
  static_cast<QVBoxLayout*>(m_report->layout())->addWidget(host);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  // Each text put on the page is also gathered here in reading order, for reportTexts(). When a
  // section is added or moved, its entries belong at the same place in the list.
  QStringList texts;
  const PosPeriodMetrics& m = *s.metrics;
  const bool dark = m_dark;
  // Decides the direction of the cards, the payment rows and the last two sections. It is taken as
  // the page is built, and those layouts keep it for the life of the page.
  const bool mobile = ResponsiveExtensions::isMobile(this);
  const bool dayMode = s.isBusinessDayMode();

  // 1. The business day.
  if (dayMode) {
    const BusinessDayModel& day = *s.selectedBusinessDay;
    const QColor accent = day.isActive() ? Tokens::light().success : PanelParts::mutedText(dark);
    QFrame* banner =
        panel(dark, host, PanelParts::surface(dark),
              day.isActive() ? Tokens::light().success : PanelParts::neutralBorder(dark), day.isActive() ? 2 : 1);
    auto* b = new QVBoxLayout(banner);
    b->setContentsMargins(16, 12, 16, 12);
    auto* top = new QHBoxLayout;
    const QString tag = QStringLiteral("BUSINESS DAY #%1").arg(day.sequenceNumber);
    top->addWidget(posAnalyticsScreenCaption(tag, dark, banner));
    QLabel* status = PanelParts::label(QStringLiteral("\u25CF ") + day.status.wire(),
                                       AppTextStyles::bodySmall(dark).withColor(accent).withWeight(700), banner);
    top->addWidget(status);
    top->addStretch(1);
    QPushButton* switchDay = PanelParts::textButton(QStringLiteral("Switch Day \u25BE"), Tokens::light().brand, banner);
    switchDay->setAccessibleName(QStringLiteral("Switch Day"));
    connect(switchDay, &QPushButton::clicked, this, [this] { showBusinessDaySelector(); });
    top->addWidget(switchDay);
    b->addLayout(top);
    // An open day has no end, so its duration runs to the moment of this render: opened at 08:00
    // and drawn at 10:05, it shows "2h 5m".
    const QDateTime end = day.closedAt.value_or(TimeSyncService::instance().nowSriLanka());
    const QString window = dayTime(day.openedAt) + QStringLiteral(" \u2192 ") +
                           (day.closedAt ? dayTime(*day.closedAt) : QStringLiteral("Ongoing (Active)")) +
                           QStringLiteral(" (") + durationText(day.openedAt, end) + QStringLiteral(")");
    auto* stats = new QHBoxLayout;
    stats->setSpacing(24);
    const auto stat = [&](const QString& cap, const QString& value) {
      auto* c = new QVBoxLayout;
      c->addWidget(posAnalyticsScreenCaption(cap, dark, banner));
      c->addWidget(PanelParts::label(value, AppTextStyles::bodyMedium(dark).withWeight(700), banner));
      stats->addLayout(c);
      texts << cap << value;
    };
    texts << tag << day.status.wire();
    stat(QStringLiteral("TIME WINDOW"), window);
    stat(QStringLiteral("OPENING FLOAT"), money(sym, day.totalOpeningFloat));
    // Counted cash appears only for a closed day with a positive count. An open day, or a closed
    // one with a count of zero, leaves the column out and does not show a zero.
    if (day.isClosed() && day.actualCountedTotal > 0) {
      stat(QStringLiteral("COUNTED CASH"), money(sym, day.actualCountedTotal));
    }
    stats->addStretch(1);
    b->addLayout(stats);
    if (!day.notes.isEmpty()) {
      QLabel* notes = PanelParts::label(day.notes, AppTextStyles::bodySmall(dark, true), banner, Qt::AlignLeft, true);
      QFont f = notes->font();
      f.setItalic(true);
      notes->setFont(f);
      b->addWidget(notes);
    }
    column->addWidget(banner);
  }

  // 2. Balancing cards.
  const double opening = dayMode ? s.selectedBusinessDay->totalOpeningFloat : 0;
  auto* cards = new QBoxLayout(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  cards->setSpacing(12);
  // Chooses the wording of the cash card only. The amount depends on the day mode alone: the
  // expected drawer cash for a day, the plain cash total for a period, also when the day's float
  // is zero.
  const bool withFloat = dayMode && opening > 0;
  cards->addWidget(
      metricCard(dayMode ? QStringLiteral("EXPECTED CASH IN DRAWER") : QStringLiteral("CASH IN DRAWER"),
                 money(sym, dayMode ? s.expectedCashInDrawer() : m.cashTotal),
                 withFloat ? QString::number(m.cashCount) + QStringLiteral(" Cash Bills \u2022 Sales: ") +
                                 money(sym, m.cashTotal)
                           : QString::number(m.cashCount) + QStringLiteral(" Cash ") +
                                 (m.cashCount == 1 ? QStringLiteral("Bill") : QStringLiteral("Bills")),
                 withFloat ? QStringLiteral("Opening Float: ") + money(sym, opening) + QStringLiteral(" + Cash Sales")
                           : QStringLiteral("Cash sales only: pay-ins, pay-outs and drops not counted"),
                 LineIcon::dollarCircle, Tokens::light().success, dark, &texts),
      1);
  // Card and credit are added up on one card and split again in the footnote: 3 card bills and 2
  // credit bills give "5 Non-Cash Bills", with (3) and (2) below.
  cards->addWidget(metricCard(QStringLiteral("NON-CASH REVENUE"), money(sym, m.cardTotal + m.creditTotal),
                              QString::number(m.cardCount + m.creditCount) + QStringLiteral(" Non-Cash Bills"),
                              QStringLiteral("Card: ") + money(sym, m.cardTotal) +
                                  QStringLiteral(" (%1)  \u2022  Credit: ").arg(m.cardCount) +
                                  money(sym, m.creditTotal) + QStringLiteral(" (%1)").arg(m.creditCount),
                              LineIcon::creditCard, ThemeColors::Palette::kBlue500, dark, &texts),
                   1);
  cards->addWidget(metricCard(QStringLiteral("TOTAL SALES VOLUME"), money(sym, m.totalRevenue),
                              QString::number(m.completedCount) + QStringLiteral(" Completed Bills"),
                              QStringLiteral("Avg: ") + money(sym, m.averageBill) + QStringLiteral(" per bill"),
                              LineIcon::desktop, Tokens::light().brand, dark, &texts),
                   1);
  column->addLayout(cards);

  // 3. Audit bar: one line of three texts that wraps as needed.
  auto* audit = new QHBoxLayout;
  audit->setSpacing(8);
  audit->addWidget(new IconView(LineIcon::check, Tokens::light().success, 18, host), 0, Qt::AlignTop);
  const QString voided = QStringLiteral("Voided: ") + bills(m.voidedCount, "bill", "bills") + QStringLiteral(" (") +
                         money(sym, m.voidedTotal) + QStringLiteral(")");
  const QString discounts = QStringLiteral("Total Discounts: ") + money(sym, m.discountTotal);
  const QString gross = QStringLiteral("Gross Sales: ") + money(sym, m.grossSales);
  // One voided bill is enough to turn this part of the line to the error colour; with none it is
  // muted like the rest.
  const QColor voidedColor = m.voidedCount >= 1 ? TextColors::error(dark) : PanelParts::mutedText(dark);
  // The label takes rich text, so the three texts are escaped first: a character such as < or & in
  // the currency symbol would otherwise be read as markup. All four values go in with one arg
  // call, so a percent sign inside one is not taken for a placeholder.
  QLabel* auditText = PanelParts::label(
      QStringLiteral("<span style=\"color:%1\">%2</span> &nbsp;\u2022&nbsp; %3 &nbsp;\u2022&nbsp; <b>%4</b>")
          .arg(voidedColor.name(), voided.toHtmlEscaped(), discounts.toHtmlEscaped(), gross.toHtmlEscaped()),
      AppTextStyles::bodySmall(dark, true), host, Qt::AlignLeft, true);
  auditText->setTextFormat(Qt::RichText);
  auditText->setObjectName(QStringLiteral("analyticsAuditBar"));
  audit->addWidget(auditText, 1);
  column->addLayout(audit);
  texts << voided << discounts << gross;

  // 4. Payment breakdown.
  column->addWidget(posAnalyticsScreenCaption(QStringLiteral("PAYMENT METHOD RECONCILIATION"), dark, host));
  QFrame* breakdown = panel(dark, host, PanelParts::surface(dark), PanelParts::neutralBorder(dark));
  auto* bd = new QVBoxLayout(breakdown);
  bd->setContentsMargins(16, 14, 16, 14);
  bd->setSpacing(10);
  // The whole is the sum of the three methods, not totalRevenue, so that the segments and
  // percentages below describe parts of the same amount and add up to 100 apart from rounding.
  const double total = m.cashTotal + m.cardTotal + m.creditTotal;
  auto* bar = new QHBoxLayout;
  bar->setSpacing(0);
  // The weight is the layout's stretch, so the bar resizes with the panel without any width being
  // worked out here.
  const auto segment = [&](const QColor& c, int weight) {
    auto* seg = new QFrame(breakdown);
    seg->setFixedHeight(12);
    seg->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(c.name(QColor::HexArgb)));
    bar->addWidget(seg, weight);
  };
  // With no payments there is nothing to divide by, so one neutral segment fills the bar.
  if (total <= 0) {
    segment(PanelParts::neutralBorder(dark), 1);
  } else {
    const std::pair<QColor, double> parts[] = {{Tokens::light().success, m.cashTotal},
                                               {ThemeColors::Palette::kBlue500, m.cardTotal},
                                               {AccentColors::kAmber, m.creditTotal}};
    for (const auto& [c, amount] : parts) {
      // Shares are scaled to 1000 as stretch factors are whole numbers. Cash 1500, card 450 and
      // credit 50 make 2000 in total and give 750, 225 and 25. A share that rounds to 0, such as
      // 0.4 in 1000, gets no segment, though its row below still lists it.
      const int weight = static_cast<int>(std::round(amount / total * 1000));
      if (weight > 0) segment(c, weight);
    }
  }
  bd->addLayout(bar);
  const auto methodRow = [&](const QString& label, double amount, int count, const QColor& c) {
    // Name and figures side by side; on a phone the figures go under the name.
    auto* row = new QBoxLayout(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    row->setSpacing(mobile ? 2 : 8);
    auto* name = new QHBoxLayout;
    name->setSpacing(8);
    auto* dot = new QFrame(breakdown);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 5px;").arg(c.name()));
    name->addWidget(dot);
    name->addWidget(PanelParts::label(label, AppTextStyles::bodyMedium(dark), breakdown), 1);
    row->addLayout(name, 1);
    // Guards the same division as the bar: without payments each method shows 0.0%. Otherwise 450
    // of 2000 gives 22.5%.
    const double share = total > 0 ? amount / total * 100 : 0;
    const QString value = money(sym, amount) + QStringLiteral(" (") + QString::number(share, 'f', 1) +
                          QStringLiteral("%)  \u2022  ") + bills(count, "bill", "bills");
    row->addWidget(PanelParts::label(value, AppTextStyles::bodyMedium(dark).withWeight(700), breakdown,
                                     mobile ? Qt::AlignLeft : Qt::AlignRight));
    bd->addLayout(row);
    texts << label << value;
  };
  methodRow(QStringLiteral("Cash (Drawer)"), m.cashTotal, m.cashCount, Tokens::light().success);
  methodRow(QStringLiteral("Card (Terminal)"), m.cardTotal, m.cardCount, ThemeColors::Palette::kBlue500);
  methodRow(QStringLiteral("Pay Later (Customer Debt)"), m.creditTotal, m.creditCount, AccentColors::kAmber);
  column->addWidget(breakdown);

  // 5. Trend and top products.
  auto* pair = new QBoxLayout(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  pair->setSpacing(16);
  auto* trendColumn = new QVBoxLayout;
  trendColumn->addWidget(posAnalyticsScreenCaption(QStringLiteral("SALES TREND"), dark, host));
  QFrame* trendPanel = panel(dark, host, PanelParts::surface(dark), PanelParts::neutralBorder(dark));
  auto* tp = new QVBoxLayout(trendPanel);
  tp->setContentsMargins(8, 8, 8, 8);
  // Adding the chart to this layout makes it a child of the new panel, and so of the new page.
  // That is why the next render has to take it out before the page is deleted.
  tp->addWidget(m_trend);
  m_trend->setTrend(s.trend);
  trendColumn->addWidget(trendPanel);
  trendColumn->addStretch(1);
  pair->addLayout(trendColumn, 1);
  auto* topColumn = new QVBoxLayout;
  topColumn->addWidget(posAnalyticsScreenCaption(QStringLiteral("TOP SELLING PRODUCTS"), dark, host));
  QFrame* topPanel = panel(dark, host, PanelParts::surface(dark), PanelParts::neutralBorder(dark));
  auto* tl = new QVBoxLayout(topPanel);
  tl->setContentsMargins(14, 10, 14, 10);
  if (s.topProducts.isEmpty()) {
    tl->addWidget(PanelParts::label(QStringLiteral("No product sales in this period"),
                                    AppTextStyles::bodyMedium(dark, true), topPanel, Qt::AlignCenter));
    texts << QStringLiteral("No product sales in this period");
  }
  for (int i = 0; i < s.topProducts.size(); ++i) {
    const PosTopProductMetric& p = s.topProducts[i];
    if (i > 0) tl->addWidget(PanelParts::divider(dark, topPanel));
    auto* row = new QHBoxLayout;
    // The rank is the position in the list. Nothing is sorted here, so the order must already be
    // right in the state.
    row->addWidget(PanelParts::label(QStringLiteral("#%1").arg(i + 1),
                                     AppTextStyles::bodySmall(dark).withWeight(800).withColor(Tokens::light().brand),
                                     topPanel));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    QLabel* name = PanelParts::label(p.name, AppTextStyles::bodyMedium(dark).withWeight(700), topPanel);
    // Ignored leaves the name's own width out of the layout's reckoning. A long product name then
    // gets only the room left beside the rank and the revenue, and does not push the whole report
    // wider.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(name);
    names->addWidget(PanelParts::label(QString::number(p.quantity) + QStringLiteral(" items sold"),
                                       AppTextStyles::bodySmall(dark, true), topPanel));
    row->addLayout(names, 1);
    row->addWidget(PanelParts::label(money(sym, p.revenue), AppTextStyles::bodyMedium(dark).withWeight(700), topPanel,
                                     Qt::AlignRight));
    tl->addLayout(row);
    texts << p.name << money(sym, p.revenue);
  }
  topColumn->addWidget(topPanel);
  topColumn->addStretch(1);
  pair->addLayout(topColumn, 1);
  column->addLayout(pair);
  // Stored on the report widget, which stays, and not on the page, which is replaced. The whole
  // list is written in one go, so a reader gets the texts of one complete render.
  m_report->setProperty("reportTexts", texts);
  // A widget is hidden when its parent changes, and the chart was also hidden when it was made, so
  // it has to be shown explicitly once it sits in the new page.
  m_trend->show();
}

// Gives the texts of the last report built, even while the loading or error page is in front. The
// list is empty before the first report and on the refusal page.
QStringList PosAnalyticsScreen::reportTexts() const {
  return m_report ? m_report->property("reportTexts").toStringList() : QStringList();
}

// The flow is given a guarded pointer and the container separately, because it goes on after the
// sheet closes, when the screen may already be gone.
void PosAnalyticsScreen::showBusinessDaySelector() {
  runDetached(daySheetFlow(QPointer<PosAnalyticsScreen>(this), &m_container), "PosAnalytics.daySheet");
}

QCoro::Task<> PosAnalyticsScreen::daySheetFlow(QPointer<PosAnalyticsScreen> self, ProviderContainer* container) {
  if (!self) co_return;
  // The load is started but not waited for, so the sheet opens at once with the days already
  // known, or its ring, and fills in through its own listener.
  runDetached(container->read(posAnalyticsProvider).loadBusinessDays(), "PosAnalytics.days");
  OverlayOptions options;
  options.title = QStringLiteral("Select Business Day");
  options.maxHeightFactor = 0.75;
  auto* sheet = new BusinessDaySheet(*container, self->symbol(), self->m_dark);
  QCoro::Task<std::optional<BusinessDayModel>> shown =
      OverlayHost::showBottomSheet<BusinessDayModel>(self, sheet, options);
  const std::optional<BusinessDayModel> chosen = co_await std::move(shown);
  // Ends without a change when the sheet was closed without choosing a day, or when the screen
  // went away in the meantime.
  if (!self || !chosen) co_return;
  const BusinessDayModel day = *chosen;
  runDetached(container->read(posAnalyticsProvider).selectBusinessDay(day), "PosAnalytics.day");
}

void PosAnalyticsScreen::pickCustomRange() {
  runDetached(rangeFlow(QPointer<PosAnalyticsScreen>(this), &m_container), "PosAnalytics.range");
}

QCoro::Task<> PosAnalyticsScreen::rangeFlow(QPointer<PosAnalyticsScreen> self, ProviderContainer* container) {
  if (!self) co_return;
  const PosAnalyticsState& s = container->read(posAnalyticsProvider).state();
  // The picker starts from the current dates only when they were picked as a custom range; for
  // another period it is given empty ones. The state reference is used only before the wait, as
  // the state may change while the dialog is open.
  const bool custom = s.selectedPeriod == QLatin1String("custom");
  QCoro::Task<std::optional<std::pair<QDate, QDate>>> dialog =
      PosPageParts::pickDays(self, custom ? s.dateFrom : QString(), custom ? s.dateTo : QString());
  const std::optional<std::pair<QDate, QDate>> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  // The range runs from the first moment of the first day to the last millisecond of the last, so
  // both days count in full. Picking the same date twice gives that one day, 00:00 to
  // 23:59:59.999.
  const std::optional<QString> from = PosAnalyticsNotifier::isoText(QDateTime(picked->first, QTime(0, 0)));
  const std::optional<QString> to = PosAnalyticsNotifier::isoText(QDateTime(picked->second, QTime(23, 59, 59, 999)));
  runDetached(container->read(posAnalyticsProvider).setPeriod(QStringLiteral("custom"), from, to),
              "PosAnalytics.custom");
}

// Reloads what is currently selected and leaves the period and dates alone. The result comes back
// through the listener, like any other change.
void PosAnalyticsScreen::pullToRefresh() {
  runDetached(m_container.read(posAnalyticsProvider).refresh(), "PosAnalytics.pull");
}
