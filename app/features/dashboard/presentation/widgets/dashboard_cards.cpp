/*
 * Builds the home page's main cards: the metric tiles, the POS banner, the cash position, profit
 * and loss, the sales trend and the latest POS bills. Each derives from Card, which paints the
 * rounded surface and offers a body layout that the constructors fill from top to bottom. They
 * read ready figures from their options and are not updated afterwards. The trend is the
 * exception: TrendContent listens to the chosen timeframe and tab and builds its inside again on a
 * change. Links capture the router by reference, so it must outlive the cards.
 */
#include "features/dashboard/presentation/widgets/dashboard_cards.h"

#include "features/dashboard/domain/dashboard_figures.h"
#include "features/dashboard/domain/sales_trend.h"
#include "features/dashboard/presentation/providers/chart_providers.h"
#include "features/dashboard/presentation/widgets/dashboard_card_parts.h"
#include "features/dashboard/presentation/widgets/dashboard_palette.h"
#include "features/dashboard/presentation/widgets/interactive_line_chart.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/payment_method_label.h"
#include "core/widgets/app_date_badge.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pl_date_badge.h"
#include "shared/widgets/charts/chart_frame.h"
#include "shared/widgets/charts/donut_view.h"
#include "shared/widgets/charts/stacked_bar_view.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace dashboard_figures;

using namespace dashboardui;

namespace {

using namespace dashboardpalette;

// A small round information mark whose explanation shows as its tooltip.
QLabel* infoMark(const QString& explanation, bool dark, QWidget* parent) {
  auto* mark = text(QStringLiteral("\u24D8"), muted(dark, 12), parent);
  mark->setToolTip(explanation);
  // The symbol alone says nothing to a screen reader, so the explanation is given as a description
  // as well as a tooltip.
  mark->setAccessibleDescription(explanation);
  return mark;
}

// The bar of a share, 6 high, in the accent over a pale track.
ChartFrame* shareBar(const QString& title, double fill, const QColor& accent, bool dark, QWidget* parent) {
  auto view = std::make_unique<StackedBarView>(StackedBarView::Shape::pills, 3);
  // The track has to be set before the view is moved into the frame, as the local pointer is empty
  // after that.
  view->setTrack(dark ? ThemeColors::glow(31) : ThemeColors::Palette::kGray100);
  auto* bar = new ChartFrame(std::move(view), dark, parent);
  bar->setFixedHeight(6);
  bar->setMaximum(1.0);
  bar->setAccessibleName(title);
  // Shares are kept from 0 to 1 and shown as whole percentages: 0.256 reads "26%".
  bar->setValueText([](double v) { return QString::number(v * 100, 'f', 0) + QStringLiteral("%"); });
  // The fill is clamped to the scale, so 1.3 draws a full bar and -0.2 an empty one.
  bar->setData({title}, {ChartSeries{title, accent, {std::clamp(fill, 0.0, 1.0)}}});
  return bar;
}

// The ring of the month's profit against its costs.
ChartFrame* doughnut(double profit, double costs, const QString& symbol, bool dark, QWidget* parent) {
  // Makes a ring of two series with one value each, in a single category. The amounts are drawn as
  // given, so the caller must keep a loss from arriving as a negative slice.
  auto* ring = new ChartFrame(std::make_unique<DonutView>(DonutView::Shape::arcs), dark, parent);
  ring->setFixedSize(130, 130);
  ring->setAccessibleName(QStringLiteral("Net profit against costs"));
  // The symbol is copied into the formatter, which lives on in the ring after this function has
  // returned.
  ring->setValueText([symbol](double v) { return symbol + CurrencyNumExt::toCurrencyFormat(v); });
  ring->setData({QStringLiteral("This month")}, {ChartSeries{QStringLiteral("Costs"), kRed, {costs}},
                                                 ChartSeries{QStringLiteral("Net Profit"), kGreen, {profit}}});
  return ring;
}

}  // namespace

namespace dashboardui {

// Installs the body layout that the derived cards fill. Its margin of 20 is a default; a card may
// narrow it, as MetricCard does on a phone.
Card::Card(bool isDark, std::optional<QColor> accent, int radius, QWidget* parent)
    : QFrame(parent), m_dark(isDark), m_accent(std::move(accent)), m_radius(radius) {
  m_body = new QVBoxLayout(this);
  m_body->setContentsMargins(20, 20, 20, 20);
  m_body->setSpacing(12);
}

// Paints in layers: the surface, a weak tint of the accent if there is one, then the border. The
// half-pixel inset places the 1 wide pen on whole pixels.
void Card::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
  p.fillPath(shape, PanelParts::surface(m_dark));
  // The tint is twice as strong on the dark surface, 6 % against 3 %.
  if (m_accent) p.fillPath(shape, Tokens::withAlpha(*m_accent, m_dark ? 0.06 : 0.03));
  // The border takes the accent only in the light theme. The test for an accent comes first, so
  // the dereference is reached only when there is one.
  const QColor border = m_accent && !m_dark ? Tokens::withAlpha(*m_accent, 0.14) : PanelParts::neutralBorder(m_dark);
  p.setPen(QPen(border, 1));
  p.drawPath(shape);
}

}  // namespace dashboardui

// Stacks the parts of a tile: badge and title, the figure, the trend with the subtitle, and a
// share bar if a progress is given. The options are read only here, so a temporary will do.
MetricCard::MetricCard(const MetricCardOptions& o, QWidget* parent) : Card(o.isDark, o.accent, 20, parent) {
  setObjectName(QStringLiteral("metricCard"));
  setAccessibleName(o.title);
  // Two cards share a phone's width and four a desktop row: a narrower padding
  // on the phone keeps the figures whole, and titles and subtitles wrap instead
  // of being cut.
  if (!o.wide) body()->setContentsMargins(14, 14, 14, 14);
  auto* header = new QHBoxLayout;
  header->setSpacing(o.wide ? 8 : 6);
  // The icon is half the badge: 16 in 32 on a wide layout, 14 in 28 on a phone.
  const int badge = o.wide ? 32 : 28;
  header->addWidget(
      new IconBadge(LineIcon::document, o.accent, Tokens::withAlpha(o.accent, 0.14), badge, badge / 2, true, this));
  QLabel* title = text(o.title, muted(o.isDark, 12, 600), this, true);
  title->setToolTip(QStringLiteral("Calculation range: ") + o.rangeLabel);
  // Without this the title's natural width would hold the card open; now it takes the room between
  // the badge and the mark and wraps there.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->addWidget(title, 1);
  header->addWidget(infoMark(QStringLiteral("Calculation range: ") + o.rangeLabel, o.isDark, this));
  body()->addLayout(header);
  body()->addSpacing(4);

  const TextStyle figure = strong(o.isDark, o.wide ? 22 : 18).withColor(PanelParts::strongText(o.isDark));
  QLabel* value = nullptr;
  // A count takes precedence over the amount and is shown as a plain number, without a currency
  // symbol or shortening.
  if (o.count) {
    value = text(QString::number(*o.count), figure, this);
  } else {
    value = new CompactAmountText(o.amount, o.currencySymbol, figure, std::nullopt, this);
  }
  value->setObjectName(QStringLiteral("metricValue"));
  value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  body()->addWidget(value);

  auto* footer = new QHBoxLayout;
  footer->setSpacing(8);
  // trendText decides whether there is a chip at all. The trend is dereferenced inside this block,
  // so the function must return a text only for a trend that is set. A trend of 12 gives the
  // rising arrow in green, one of -3 the falling arrow in red.
  if (const std::optional<QString> trend = trendText(o.trend)) {
    QLabel* trendChip = chip((*o.trend > 0 ? QStringLiteral("\u2197 ") : QStringLiteral("\u2198 ")) + *trend,
                             *o.trend > 0 ? kGreen : kRed, 11, this);
    trendChip->setObjectName(QStringLiteral("trendChip"));
    footer->addWidget(trendChip);
  }
  QLabel* subtitle = text(o.subtitle, muted(o.isDark, 12), this, !o.wide);
  subtitle->setObjectName(QStringLiteral("metricSubtitle"));
  subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  footer->addWidget(subtitle, 1);
  body()->addLayout(footer);

  // The bar draws the clamped value, while the text beside it is made by progressText from the
  // value as given.
  if (o.progress) {
    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    bar->addWidget(shareBar(o.title, *o.progress, o.accent, o.isDark, this), 1);
    QLabel* share = text(progressText(*o.progress), muted(o.isDark, 11, 700), this);
    share->setObjectName(QStringLiteral("progressText"));
    bar->addWidget(share);
    body()->addLayout(bar);
  }
  // The tiles of a grid row are equally tall; the stretch takes the spare height, so the content
  // stays at the top.
  body()->addStretch(1);
}

// Chooses one of two sets of four tiles by permission, collects them as options and only then
// creates the widgets, so the grid code need not know which set it places.
DashboardMetricsSection::DashboardMetricsSection(const Options& o, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("dashboardMetricsSection"));
  const DashboardMetricsModel& m = o.metrics;
  QList<MetricCardOptions> cards;
  // Fills the fields that the tiles share. Count, trend and progress stay at their defaults; a
  // tile that needs one sets it on the returned copy before appending it.
  const auto card = [&](const QString& title, double amount, const QString& subtitle, const QColor& accent,
                        const QString& range) {
    MetricCardOptions c;
    c.title = title;
    c.amount = amount;
    c.currencySymbol = o.currencySymbol;
    c.subtitle = subtitle;
    c.accent = accent;
    c.isDark = o.isDark;
    c.wide = o.wide;
    c.rangeLabel = range;
    return c;
  };
  // The till's set is for users with POS access but no invoices. Every other combination,
  // including neither permission, gets the monthly set below.
  if (o.posAllowed && !o.invoicesAllowed) {
    // Before the first sale of the day the tile falls back to the month's revenue. Amount,
    // subtitle and range must switch together: with 0 today and 5000 this month it shows 5000,
    // marked "This Month" with the month's range.
    const bool soldToday = m.todayPosRevenue > 0;
    cards.append(card(QStringLiteral("Today's POS Sales"), soldToday ? m.todayPosRevenue : m.thisMonthRevenue,
                      soldToday ? QStringLiteral("Today") : QStringLiteral("This Month"), kGreen,
                      soldToday ? o.todayLabel : o.monthLabel));
    MetricCardOptions bills =
        card(QStringLiteral("Today's POS Bills"), 0, QStringLiteral("Bills Completed"), kBlue, o.todayLabel);
    // The amount of 0 passed above is never shown, because a set count replaces it.
    bills.count = m.todayPosCount;
    cards.append(bills);
    cards.append(card(QStringLiteral("Cash Collection"), m.todayCashCollected, QStringLiteral("Cash Sales Today"),
                      kViolet, o.todayLabel));
    cards.append(card(QStringLiteral("Digital & Card"), m.todayCardCollected, QStringLiteral("Card & Bank Today"),
                      kAmber, o.todayLabel));
  } else {
    MetricCardOptions outstanding = card(QStringLiteral("Outstanding (This Month)"), m.thisMonthOutstanding,
                                         outstandingSubtitle(m.thisMonthOutstandingPercent), kAmber, o.monthLabel);
    // `mobile` and `wide` are separate flags: this one decides about the bar, the other about
    // sizes and wording.
    if (!o.mobile) outstanding.progress = outstandingProgress(m.thisMonthOutstandingPercent);
    cards.append(outstanding);
    MetricCardOptions sales = card(o.wide ? QStringLiteral("Total Sales (This Month)") : QStringLiteral("Total Sales"),
                                   m.thisMonthRevenue, QStringLiteral("vs last month"), kGreen, o.monthLabel);
    sales.trend = m.salesGrowthPercent;
    cards.append(sales);
    MetricCardOptions collected =
        card(o.wide ? QStringLiteral("Total Collected (This Month)") : QStringLiteral("Total Collected"),
             m.thisMonthReceived, QStringLiteral("vs last month"), kBlue, o.monthLabel);
    collected.trend = m.collectedGrowthPercent;
    cards.append(collected);
    MetricCardOptions profit =
        card(o.wide ? QStringLiteral("Profit (This Month)") : QStringLiteral("Net Profit"), m.thisMonthNetProfit,
             o.wide ? QStringLiteral("Net Profit Margin") : QStringLiteral("Margin ratio"), kViolet, o.monthLabel);
    // The trend slot carries the margin here and not a growth rate, so the arrow tells whether the
    // margin is above zero.
    profit.trend = m.thisMonthProfitMargin;
    cards.append(profit);
  }
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(o.wide ? 16 : 12);
  for (qsizetype i = 0; i < cards.size(); ++i) {
    // A wide section puts the tiles in one row, otherwise they go two by two: the tile with index
    // 3 lands in row 1, column 1.
    const int row = o.wide ? 0 : int(i / 2);
    const int column = o.wide ? int(i) : int(i % 2);
    grid->addWidget(new MetricCard(cards[i], this), row, column);
    // Equal stretch gives the columns the same width whatever their figures need; setting it again
    // for a column in a later row changes nothing.
    grid->setColumnStretch(column, 1);
  }
}

PosTerminalHeroBanner::PosTerminalHeroBanner(AppRouter& router, bool isDark, bool wide, QWidget* parent)
    : Card(isDark, kBrand, 20, parent) {
  setObjectName(QStringLiteral("posTerminalHeroBanner"));
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  row->addWidget(new IconBadge(LineIcon::qrScanner, kBrand, Tokens::withAlpha(kBrand, 0.14), 48, 24, false, this));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(text(wide ? QStringLiteral("POS Sales Terminal Ready") : QStringLiteral("POS Terminal Ready"),
                        strong(isDark, 17), this));
  texts->addWidget(text(wide ? QStringLiteral("Quickly process customer billing, scan barcodes, and print receipts.")
                             : QStringLiteral("Start customer billing & scan items"),
                        muted(isDark, 13), this, true));
  row->addLayout(texts, 1);
  QPushButton* open = PanelParts::filledButton(QStringLiteral("Open POS Terminal"), kBrand, this);
  // Uses go instead of pushRoute: the terminal is a switch of section and not a page laid over the
  // home page.
  QObject::connect(open, &QPushButton::clicked, this, [&router] { router.go(QStringLiteral("/pos")); });
  if (wide) {
    row->addWidget(open);
    body()->addLayout(row);
  } else {
    // On a narrow card the button goes below the texts, directly in the body, where it gets the
    // full width.
    body()->addLayout(row);
    body()->addWidget(open);
  }
}

// Shows one of two views on the same frame. In today mode there are two lines, for cash and card
// receipts of the day; otherwise three, for drawer, vault and bank. Title, chip, link target and
// total all follow the same flag, so a change to one view has to be made at each of these places.
CashFlowOverview::CashFlowOverview(AppRouter& router, const Options& o, QWidget* parent)
    : Card(o.isDark, std::nullopt, 20, parent) {
  setObjectName(QStringLiteral("cashFlowOverview"));
  const double todayCash = o.metrics.todayCashCollected;
  const double todayCard = o.metrics.todayCardCollected;
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(6);
  QPushButton* title =
      linkRow(o.todayMode ? QStringLiteral("Today's Cash Drawer") : QStringLiteral("Cash Flow Overview"), this);
  auto* titleRow = new QHBoxLayout(title);
  titleRow->setContentsMargins(0, 0, 0, 0);
  // The visible title is read back from the button's accessible name, so the two cannot drift
  // apart.
  titleRow->addWidget(text(title->accessibleName(), strong(o.isDark, 15), title));
  titleRow->addWidget(text(QStringLiteral("\u203A"), muted(o.isDark, 15), title));
  titleRow->addStretch(1);
  // Called after the title and the arrow are in place, so that a click on either reaches the
  // button.
  passClicks(title);
  title->setMinimumHeight(24);
  const QString titleTarget =
      o.todayMode ? QStringLiteral("/cash-drawer") : QStringLiteral("/analytics?tab=financials");
  QObject::connect(title, &QPushButton::clicked, this, [&router, titleTarget] { pushRoute(router, titleTarget); });
  titles->addWidget(title);
  AppDateBadgeFromTo badge;
  // The start comes from the cash flow, then from the metrics' start of today, and is left empty
  // when neither has one.
  badge.from = o.cashFlow.startDate ? QVariant(*o.cashFlow.startDate)
                                    : (o.metrics.todayStartDate ? QVariant(*o.metrics.todayStartDate) : QVariant());
  // Without a time from the cash flow the badge shows the moment the card was built.
  badge.to = o.cashFlow.asOfTime ? QVariant(*o.cashFlow.asOfTime) : QVariant(QDateTime::currentDateTime());
  badge.showTime = true;
  badge.isDark = o.isDark;
  badge.fontSize = 10;
  badge.iconSize = 10.5;
  titles->addWidget(new AppDateBadge(badge, this));
  header->addLayout(titles, 1);
  if (o.todayMode) {
    header->addWidget(chip(QStringLiteral("Today"), kSlateGrey, 11, this), 0, Qt::AlignTop);
  } else {
    header->addWidget(chip(QStringLiteral("\u25CF Live Position"),
                           o.isDark ? ThemeColors::Palette::kEmerald300 : ThemeColors::Palette::kEmerald800, 11, this),
                      0, Qt::AlignTop);
  }
  body()->addLayout(header);

  // Adds one line to the body: badge, label, mark and amount. With a target the holder is a link
  // row with an arrow at its end; without one it is a plain widget that cannot take the focus.
  const auto line = [&](LineIcon icon, const QColor& accent, const QString& label, double amount,
                        const QString& explanation, const QString& target) {
    QWidget* holder = target.isEmpty() ? new QWidget(this) : linkRow(label, this);
    holder->setObjectName(QStringLiteral("cashLine"));
    holder->setMinimumHeight(40);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    row->addWidget(new IconBadge(icon, accent, Tokens::withAlpha(accent, 0.12), 32, 16, true, holder));
    row->addWidget(text(label, strong(o.isDark, 13, 600), holder));
    row->addWidget(infoMark(explanation, o.isDark, holder));
    row->addStretch(1);
    row->addWidget(
        new CompactAmountText(amount, o.currencySymbol, strong(o.isDark, 13).withSize(14), std::nullopt, holder));
    if (!target.isEmpty()) {
      row->addWidget(text(QStringLiteral("\u203A"), muted(o.isDark, 14), holder));
      passClicks(holder);
      // The cast holds because a non-empty target is exactly the condition under which the holder
      // was made by linkRow. Keep the two tests the same. The target is captured by value, as the
      // parameter ends with the call.
      QObject::connect(static_cast<QPushButton*>(holder), &QPushButton::clicked, this,
                       [&router, target] { pushRoute(router, target); });
    }
    body()->addWidget(holder);
  };
  // Worked out once for both views; the helper gets the flag and picks the figure that fits.
  const double drawer = cashDrawerAmount(o.cashFlow, o.metrics, o.todayMode, todayCash);
  if (o.todayMode) {
    line(LineIcon::dollarCircle, kGreen, QStringLiteral("Today Cash In Drawer"), drawer,
         QStringLiteral("Current cash collected in drawer from POS transactions today."),
         QStringLiteral("/cash-drawer"));
    line(LineIcon::creditCard, kBlue, QStringLiteral("Today Card & Digital"), todayCard,
         QStringLiteral("Card, bank transfer, and QR payments collected today."), QString());
  } else {
    line(LineIcon::dollarCircle, kGreen, QStringLiteral("Cash Drawer"), drawer,
         QStringLiteral("Real-time cash currently available in the Cash Drawer registers."),
         QStringLiteral("/cash-drawer"));
    line(LineIcon::archive, kAmber, QStringLiteral("Cash Vault & Safe"), o.cashFlow.cashVault,
         QStringLiteral("Physical cash securely stored in the business Cash Safe / Vault."),
         QStringLiteral("/cash-accounts/safe"));
    line(LineIcon::building, kBlue, QStringLiteral("Bank Balance"), o.cashFlow.bankBalance,
         QStringLiteral("Liquid balances available across registered business Bank Accounts."),
         QStringLiteral("/cash-accounts/banks"));
  }
  body()->addWidget(PanelParts::divider(o.isDark, this));
  auto* total = new QHBoxLayout;
  const QString totalLabel =
      o.todayMode ? QStringLiteral("Today's Total Receipts") : QStringLiteral("Total Cash Position");
  total->addWidget(text(totalLabel, strong(o.isDark, 14), this));
  total->addWidget(infoMark(o.todayMode ? QStringLiteral("Total sum of Cash, Card, and Digital POS collections today.")
                                        : QStringLiteral("Total liquid cash across Cash Drawer, Cash Vault & Safe, and "
                                                         "Bank Accounts."),
                            o.isDark, this));
  total->addStretch(1);
  // The total comes from its own helper and is not added up from the lines above. Whoever adds or
  // removes a line must check that totalCashPosition still counts the same parts.
  auto* totalAmount = new CompactAmountText(totalCashPosition(o.cashFlow, o.metrics, o.todayMode, todayCash, todayCard),
                                            o.currencySymbol, strong(o.isDark, 14), std::nullopt, this);
  totalAmount->setObjectName(QStringLiteral("totalCashPosition"));
  totalAmount->setAccessibleName(totalLabel);
  total->addWidget(totalAmount);
  body()->addLayout(total);
}

// Puts the ring and a list of figures side by side, or one above the other when compact. Both
// parts read the same month's model, and the margin shown in the ring is repeated as the last line
// of the list.
ProfitLossCard::ProfitLossCard(AppRouter& router, const DashboardMetricsModel& m, const QString& symbol, bool isDark,
                               bool compact, QWidget* parent)
    : Card(isDark, std::nullopt, 16, parent) {
  setObjectName(QStringLiteral("profitLossCard"));
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->addWidget(text(QStringLiteral("Profit & Loss Summary"), strong(isDark, 15), this));
  // The month the back end reports; without its dates the badge takes no space.
  PLDateBadgeOptions range;
  range.startDate = m.thisMonthStartDate;
  range.endDate = m.thisMonthEndDate;
  range.label = QStringLiteral("This Month: ");
  range.isDark = isDark;
  range.fontSize = 10;
  range.iconSize = 11;
  titles->addWidget(new PLDateBadge(range, this), 0, Qt::AlignLeft);
  header->addLayout(titles, 1);
  QPushButton* report =
      PanelParts::textButton(QStringLiteral("View Full Report"), TextColors::onSurface(kBrand, isDark), this);
  QObject::connect(report, &QPushButton::clicked, this,
                   [&router] { pushRoute(router, QStringLiteral("/business-overview")); });
  // A compact card has no room for the button beside the title, so it moves to a line of its own.
  if (compact) {
    body()->addLayout(header);
    body()->addWidget(report, 0, Qt::AlignLeft);
  } else {
    header->addWidget(report, 0, Qt::AlignTop);
    body()->addLayout(header);
  }
  body()->addSpacing(12);

  // The ring's cost slice joins three kinds of cost: 300 for products, 150 for expenses and 50 for
  // outsourcing make 500.
  const double costs = m.thisMonthProductCost + m.thisMonthExpenses + m.thisMonthOutsourceCost;
  auto* row = new QBoxLayout(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  row->setSpacing(24);
  // A ring cannot show a negative slice, so a loss of 200 is passed as a profit of 0. The text in
  // the centre still states the loss, as it reads the model directly.
  QWidget* ring = doughnut(m.thisMonthNetProfit > 0 ? m.thisMonthNetProfit : 0, costs > 0 ? costs : m.thisMonthExpenses,
                           symbol, isDark, this);
  // The layout sits on the chart widget itself, which places the labels over the hole of the ring.
  auto* centre = new QVBoxLayout(ring);
  centre->setAlignment(Qt::AlignCenter);
  centre->setSpacing(0);
  // A margin of exactly 0 counts as green; red starts below it. The colour is reused for the
  // margin line of the list.
  const QColor marginColor = TextColors::onSurface(m.thisMonthProfitMargin >= 0 ? kGreen : kRed, isDark);
  QLabel* compactProfit = text(symbol + formatCompact(m.thisMonthNetProfit), strong(isDark, 15), ring);
  compactProfit->setObjectName(QStringLiteral("netProfitCompact"));
  // The order in this list is the order on screen: caption, amount, margin. The amount is created
  // beforehand only to be given an object name.
  for (QLabel* l : {text(QStringLiteral("Net Profit"), muted(isDark, 9, 700), ring), compactProfit,
                    text(percentText(m.thisMonthProfitMargin), strong(isDark, 11).withColor(marginColor), ring)}) {
    l->setAlignment(Qt::AlignCenter);
    centre->addWidget(l);
  }
  row->addWidget(ring, 0, compact ? Qt::AlignHCenter : Qt::AlignTop);

  auto* lines = new QVBoxLayout;
  lines->setSpacing(10);
  // Adds a line to the list beside the ring: a dot, the name with its explanation, and the amount
  // pushed to the right. Half the dot's size as radius, 4 of 8, makes it round.
  const auto line = [&](const QString& label, const QColor& color, double amount, const QString& explanation) {
    auto* r = new QHBoxLayout;
    r->setSpacing(8);
    auto* dot = new QLabel(this);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(color.name()));
    r->addWidget(dot);
    QLabel* name = text(label, strong(isDark, 13, 600), this);
    name->setToolTip(explanation);
    r->addWidget(name);
    r->addWidget(infoMark(explanation, isDark, this));
    r->addStretch(1);
    r->addWidget(new CompactAmountText(amount, symbol, strong(isDark, 13), std::nullopt, this));
    lines->addLayout(r);
  };
  line(QStringLiteral("Total Revenue"), kSky, m.thisMonthRevenue,
       QStringLiteral("All money earned from invoices, POS sales, and completed repairs this month before expenses."));
  // Product and outsourcing costs are listed only when there are any; revenue, expenses and net
  // profit keep their lines even at 0.
  if (m.thisMonthProductCost > 0) {
    line(QStringLiteral("Product Cost (COGS)"), kOrange, m.thisMonthProductCost,
         QStringLiteral("Wholesale acquisition cost of inventory items and goods sold this month."));
  }
  line(QStringLiteral("Operating Expenses"), kRed, m.thisMonthExpenses,
       QStringLiteral("All recorded business overhead, operational costs, and rent logged this month."));
  if (m.thisMonthOutsourceCost > 0) {
    line(QStringLiteral("Outsource Costs"), kPurple, m.thisMonthOutsourceCost,
         QStringLiteral("External technician fees paid for repair outsourcing."));
  }
  line(QStringLiteral("Net Profit"), kGreen, m.thisMonthNetProfit,
       QStringLiteral("Actual net earnings this month (Revenue minus Product Cost and Expenses)."));
  auto* marginRow = new QHBoxLayout;
  marginRow->addWidget(text(QStringLiteral("Net Profit Margin"), strong(isDark, 13, 600), this));
  marginRow->addWidget(infoMark(QStringLiteral("The percentage of revenue that remains as net profit after all product "
                                               "costs and expenses are paid."),
                                isDark, this));
  marginRow->addStretch(1);
  marginRow->addWidget(text(percentText(m.thisMonthProfitMargin), strong(isDark, 13).withColor(marginColor), this));
  lines->addLayout(marginRow);
  row->addLayout(lines, 1);
  body()->addLayout(row);
}

namespace {

// The trend card's inside, built again on each change of timeframe or tab.
class TrendContent : public QWidget {
 public:
  // Keeps a copy of the options for later builds, so a change of timeframe works on the figures
  // given at the start; fresh figures need a new card. The container is held by reference and must
  // outlive this widget.
  TrendContent(ProviderContainer& container, const TimelineChartCard::Options& o, QWidget* parent)
      : QWidget(parent), m_container(container), m_o(o) {
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // The build is put off to the next turn of the event loop. The change usually comes from a
    // click on a button inside the host, which must not be replaced while its handler is still
    // running. With `this` as context a pending build is dropped if the widget goes first.
    const auto schedule = [this] { QTimer::singleShot(0, this, [this] { build(); }); };
    m_timeframe = container.listen(chartTimeframeProvider, schedule);
    m_tab = container.listen(chartTabProvider, schedule);
    build();
  }

 private:
  // Creates the whole inside for the current state of the two providers: header with switch,
  // series tabs, chart, latest figures and legend. All child widgets hang on a new host, so the
  // next build can drop them together.
  void build() {
    // A fresh inside replaces the old one (deleted once its click has returned).
    if (m_host) {
      // Hidden at once, because the deferred deletion leaves the old host in the layout for a
      // moment, and both would be seen one under the other.
      m_host->hide();
      m_host->deleteLater();
    }
    m_host = new QWidget(this);
    m_outer->addWidget(m_host);
    QWidget* host = m_host;
    m_layout = new QVBoxLayout(host);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    using namespace sales_trend;
    const ChartTimeframe timeframe = m_container.read(chartTimeframeProvider).state();
    QList<ChartSalesData> points;
    if (timeframe == ChartTimeframe::monthly) points = pointsOf(m_o.monthlySales);
    if (timeframe == ChartTimeframe::weekly) points = pointsOf(m_o.weeklySales);
    // The daily points need the current time as well, since they are placed relative to today.
    if (timeframe == ChartTimeframe::daily) points = dailyPoints(m_o.dailySales, QDateTime::currentDateTime());
    const bool dark = m_o.isDark;
    // `all` is the set of series this user may see and feeds the legend; `visible` is what the
    // chosen tab leaves of it and feeds the chart.
    const QList<TrendSeries> all = seriesList(m_o.restricted || m_o.isEmployee, m_o.showOutsource);
    // The stored tab may not fit this card, so it is first turned into a usable one from the
    // restriction and the number of series. Tab 0 means all the series, and tab n the one at index
    // n - 1.
    const int tab = effectiveTab(m_container.read(chartTabProvider).state(), m_o.restricted, int(all.size()));
    const QList<TrendSeries> visible = visibleSeries(all, tab, m_o.restricted);
    const QDate today = QDate::currentDate();

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(text(QStringLiteral("Sales & Receipts Trend"), strong(dark, 15), host));
    QString subtitle = QStringLiteral("Daily performance trend");
    if (!m_o.isEmployee) {
      subtitle = timeframe == ChartTimeframe::daily    ? QStringLiteral("Last 7 days \u00B7 All streams")
                 : timeframe == ChartTimeframe::weekly ? QStringLiteral("Last 8 weeks \u00B7 All streams")
                                                       : QStringLiteral("Last 6 months \u00B7 All streams");
    }
    titles->addWidget(text(subtitle, muted(dark, 12), host));
    header->addLayout(titles, 1);
    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(4);
    // Employees get no switch; they see the timeframe the provider holds, under the general
    // subtitle set above.
    if (!m_o.isEmployee) {
      for (const auto& [label, value] : {std::pair{QStringLiteral("Daily"), ChartTimeframe::daily},
                                         std::pair{QStringLiteral("Weekly"), ChartTimeframe::weekly},
                                         std::pair{QStringLiteral("Monthly"), ChartTimeframe::monthly}}) {
        const bool current = value == timeframe;
        QPushButton* button = current ? PanelParts::filledButton(label, dark ? kSlate : kBrand, host)
                                      : PanelParts::textButton(label, PanelParts::mutedText(dark), host);
        button->setObjectName(QStringLiteral("timeframeTab"));
        button->setCheckable(true);
        button->setChecked(current);
        // A lambda cannot capture a structured binding before C++20, so the value is copied into a
        // plain variable first.
        const ChartTimeframe chosen = value;
        // Only the provider is changed here. Its listener then schedules the build, which marks
        // the new button as current.
        QObject::connect(button, &QPushButton::clicked, this,
                         [this, chosen] { m_container.read(chartTimeframeProvider).select(chosen); });
        switchRow->addWidget(button, 0, Qt::AlignTop);
      }
    }
    if (m_o.compact) {
      switchRow->addStretch(1);
      m_layout->addLayout(header);
      m_layout->addLayout(switchRow);
    } else {
      header->addLayout(switchRow);
      m_layout->addLayout(header);
    }
    // Without points of this timeframe the card shows nothing at all.
    if (parentWidget()) PanelParts::showWhen(parentWidget(), !points.isEmpty());
    // The code below takes the last point, which an empty list does not have. The listeners stay
    // active while the card is hidden, so a timeframe with points brings it back.
    if (points.isEmpty()) return;

    if (!m_o.restricted) {
      // A row that scrolls sideways when the card is narrow (the wheel and a drag
      // move it, and go on to the page at its ends).
      auto* tabRow = new QWidget;
      tabRow->setObjectName(QStringLiteral("seriesTabRow"));
      auto* tabs = new QHBoxLayout(tabRow);
      tabs->setContentsMargins(0, 0, 0, 0);
      tabs->setSpacing(8);
      // The position in this list is the tab number sent to the provider, so "All" has to stay
      // first.
      QStringList names{QStringLiteral("All")};
      for (const TrendSeries& s : seriesList(false, m_o.showOutsource)) names.append(s.name);
      for (int i = 0; i < names.size(); ++i) {
        const bool current = i == tab;
        QPushButton* b = current ? PanelParts::filledButton(names[i], kBrand, tabRow)
                                 : PanelParts::outlinedButton(names[i], PanelParts::neutralBorder(dark),
                                                              PanelParts::mutedText(dark), tabRow);
        b->setObjectName(QStringLiteral("seriesTab"));
        QObject::connect(b, &QPushButton::clicked, this, [this, i] { m_container.read(chartTabProvider).select(i); });
        tabs->addWidget(b);
      }
      tabs->addStretch(1);
      auto* tabScroll = new MouseHorizontalScroll(tabRow, {}, host);
      tabScroll->setObjectName(QStringLiteral("seriesTabScroll"));
      tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      tabScroll->setFixedHeight(48);
      m_layout->addWidget(tabScroll);
    }

    InteractiveLineChartOptions chart;
    chart.points = points;
    chart.series = visible;
    // The scale is worked out from the visible series, so choosing a small one lets it use the
    // height of the chart.
    chart.maxValue = scaleMaximum(points, visible);
    chart.currencySymbol = m_o.currencySymbol;
    chart.isDark = dark;
    chart.showOutsource = m_o.showOutsource && !m_o.restricted;
    chart.revenueOnly = m_o.restricted;
    // `today` is captured by value because the chart keeps calling this after the build has ended.
    // It stays the day of the last build.
    chart.dateLabel = [today](const std::optional<QString>& s, const std::optional<QString>& e, const QString& l) {
      return formatDateRange(s, e, l, today);
    };
    m_layout->addWidget(new InteractiveLineChart(std::move(chart), host));

    // A reference into the local list, good only within this function; the chart has its own copy
    // of the points.
    const ChartSalesData& last = points.last();
    auto* footer = new QBoxLayout(m_o.compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // A month is named by its label alone, while days and weeks go through the same date range
    // text as the chart.
    const QString period = timeframe == ChartTimeframe::monthly
                               ? QStringLiteral("Latest Month (") + last.label + QStringLiteral(")")
                               : QStringLiteral("Latest Period (") +
                                     formatDateRange(last.startDate, last.endDate, last.label, today) +
                                     QStringLiteral(")");
    // The period takes the row's free width, so it wraps only when it must.
    footer->addWidget(text(period, muted(dark, 12, 600), host, true), m_o.compact ? 0 : 1);
    if (last.productCost > 0 && !m_o.restricted) {
      footer->addWidget(
          text(QStringLiteral("COGS: ") + m_o.currencySymbol + CurrencyNumExt::toCurrencyFormat(last.productCost),
               strong(dark, 12, 600).withColor(TextColors::onSurface(kOrange, dark)), host));
    }
    m_layout->addLayout(footer);

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(16);
    figures->setVerticalSpacing(10);
    int placed = 0;
    const int perRow = m_o.compact ? 2 : 5;
    // Places a figure in the next free cell, counting with `placed`. With two per row the third
    // one, index 2, goes to row 1, column 0; with five per row they all share one line.
    const auto figure = [&](const QString& label, const QColor& color, double value) {
      auto* block = new QVBoxLayout;
      block->setSpacing(2);
      block->addWidget(text(QStringLiteral("\u25CF ") + label,
                            muted(dark, 11, 600).withColor(TextColors::onSurface(color, dark)), host));
      block->addWidget(text(m_o.currencySymbol + CurrencyNumExt::toCurrencyFormat(value), strong(dark, 14), host));
      figures->addLayout(block, placed / perRow, placed % perRow);
      ++placed;
    };
    figure(QStringLiteral("Revenue"), kSky, last.sales);
    // A restricted card ends after the revenue, in line with the chart's revenueOnly above.
    if (!m_o.restricted) {
      figure(QStringLiteral("Collected"), kGreen, last.receipts);
      figure(QStringLiteral("Expenses"), kRed, last.expenses);
      if (m_o.showOutsource) figure(QStringLiteral("Outsource"), kPurple, last.outsourceCost);
      figure(QStringLiteral("Net Profit"), last.netProfit >= 0 ? kAmber : kRed, last.netProfit);
    }
    // The column after the last figure is empty and takes the spare width, which keeps the figures
    // together at the left.
    figures->setColumnStretch(perRow, 1);
    m_layout->addLayout(figures);

    if (m_o.showLegend) {
      m_layout->addWidget(PanelParts::divider(dark, host));
      auto* legend = new QHBoxLayout;
      legend->setSpacing(16);
      for (qsizetype k = 0; k < all.size(); ++k) {
        // With tab 0 each entry is at full strength; with tab 2 only the one named like all[1] is,
        // and the others fade to 35 %. The range check comes before the index, so it cannot run
        // past the list.
        const bool opaque = tab == 0 || (tab >= 1 && tab <= all.size() && all[tab - 1].name == all[k].name);
        QColor c =
            TextColors::onSurface(QColor::fromRgba(all[k].argb), dark);  // colour-literal: allowed (the series colour)
        QLabel* entry = text(QStringLiteral("\u25CF ") + all[k].name, muted(dark, 11, 600), host);
        if (!opaque) c.setAlphaF(0.35);
        // The format with alpha is needed, since the default colour name leaves it out and the
        // faded entries would look like the rest.
        entry->setStyleSheet(QStringLiteral("color: %1;").arg(c.name(QColor::HexArgb)));
        legend->addWidget(entry);
      }
      legend->addStretch(1);
      m_layout->addLayout(legend);
    }
  }

  ProviderContainer& m_container;
  TimelineChartCard::Options m_o;
  QVBoxLayout* m_outer = nullptr;
  QVBoxLayout* m_layout = nullptr;
  // A guarded pointer: it becomes null by itself if the host is destroyed, and build() tests it
  // before hiding the old one.
  QPointer<QWidget> m_host;
  // The subscriptions are members so that they are held as long as the widget and not just during
  // the constructor.
  Subscription m_timeframe;
  Subscription m_tab;
};

// Compares without regard to case, so "CARD" is blue like "card". A method not named here, or an
// empty one, falls through to amber.
QColor methodColor(const QString& method) {
  const QString m = method.toLower();
  if (m == QLatin1String("cash")) return kGreen;
  if (m == QLatin1String("card")) return kBlue;
  if (m == QLatin1String("cheque")) return kViolet;
  return kAmber;
}

}  // namespace

TimelineChartCard::TimelineChartCard(ProviderContainer& container, const Options& options, QWidget* parent)
    : Card(options.isDark, std::nullopt, 20, parent) {
  setObjectName(QStringLiteral("timelineChartCard"));
  // The content must be a direct child of the card: build() hides its parent widget when there are
  // no points.
  body()->addWidget(new TrendContent(container, options, this));
}

RecentPosSalesCard::RecentPosSalesCard(AppRouter& router, const QList<PosSaleModel>& sales, const QString& symbol,
                                       bool isDark, QWidget* parent)
    : Card(isDark, std::nullopt, 20, parent) {
  setObjectName(QStringLiteral("recentPosSalesCard"));
  auto* header = new QHBoxLayout;
  header->addWidget(new IconBadge(LineIcon::archive, kGreen, Tokens::withAlpha(kGreen, 0.12), 28, 14, true, this));
  QLabel* title = text(QStringLiteral("Recent POS Bills"), strong(isDark, 15), this, true);
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->addWidget(title, 1);
  QPushButton* history =
      PanelParts::textButton(QStringLiteral("View POS History"), TextColors::onSurface(kBrand, isDark), this);
  QObject::connect(history, &QPushButton::clicked, this,
                   [&router] { pushRoute(router, QStringLiteral("/pos/history")); });
  header->addWidget(history);
  body()->addLayout(header);
  if (sales.isEmpty()) {
    QLabel* none = text(QStringLiteral("No POS sales recorded today"), muted(isDark, 13), this, true);
    none->setAlignment(Qt::AlignCenter);
    body()->addWidget(none);
    return;
  }
  // The element type is named because the literal 5 is an int and std::min needs both arguments to
  // have one type.
  for (qsizetype i = 0; i < std::min<qsizetype>(5, sales.size()); ++i) {
    const PosSaleModel& sale = sales[i];
    if (i > 0) body()->addWidget(PanelParts::divider(isDark, this));
    // A bill without a number is called by the last six characters of its id: "abc123456789" gives
    // "POS #456789". A shorter id is used whole.
    const QString number = sale.saleNumber.isEmpty() ? QStringLiteral("POS #") + sale.id.right(6) : sale.saleNumber;
    QPushButton* row = linkRow(number, this);
    row->setObjectName(QStringLiteral("recentSale"));
    row->setMinimumHeight(44);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(text(number, strong(isDark, 13), row));
    if (!sale.isSynced) first->addWidget(chip(QStringLiteral("Not Synced"), kAmber, 10, row));
    first->addWidget(
        chip(PaymentMethodLabel::of(sale.paymentMethod).toUpper(), methodColor(sale.paymentMethod), 10, row));
    first->addStretch(1);
    left->addLayout(first);
    double quantity = 0;
    for (const PosSaleItem& item : sale.items) quantity += item.quantity;
    // Quantities can be fractions, so they are summed first and cut to a whole number once: 1.5
    // and 1.25 make 2.75, shown as "2 items". Cutting each one would give 2 here as well, but 1.5
    // twice would lose an item.
    const qint64 count = static_cast<qint64>(std::trunc(quantity));
    const QString customer = sale.customerName.isEmpty() ? QStringLiteral("Walk-in Customer") : sale.customerName;
    QLabel* who = text(customer + QStringLiteral(" \u2022 ") + QString::number(count) + QStringLiteral(" item") +
                           (count == 1 ? QString() : QStringLiteral("s")),
                       muted(isDark, 12), row);
    // A long customer name must not widen the row and push the amount out, so the label takes only
    // the width that is left.
    who->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    left->addWidget(who);
    line->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    QLabel* total = text(CurrencyNumExt::toCurrencyDisplay(sale.grandTotal, symbol), strong(isDark, 14), row);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(total);
    QLabel* when = text(billTimeText(sale.createdAt), muted(isDark, 11), row);
    when->setObjectName(QStringLiteral("recentSaleTime"));
    when->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(when);
    line->addLayout(right);
    // Called once both columns are filled, so the chips and labels do not swallow the click.
    passClicks(row);
    // The handler keeps its own copy of the route, since `sale` refers to the caller's list, which
    // may be gone at the click.
    const QString target = QStringLiteral("/pos/history/") + sale.id;
    QObject::connect(row, &QPushButton::clicked, this, [&router, target] { pushRoute(router, target); });
    body()->addWidget(row);
  }
}
