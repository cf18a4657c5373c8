/*
 * Ranks customers and products from the same invoice records and shows each ranking as a card of
 * numbered rows with bars. For both, the ranking's first entry supplies the total against which
 * the bars are measured. A row whose entry carries an id pushes that record's page when tapped;
 * the others are plain. Along with the widgets, buildCards() refills lists of the rows' texts, the
 * linked rows and the customer bar fractions, so these describe the latest build.
 */
#include "features/analytics/presentation/widgets/leaderboards_tab.h"

#include "features/analytics/presentation/providers/analytics_documents_provider.h"
#include "features/analytics/presentation/utils/analytics_rankings.h"
#include "features/analytics/presentation/widgets/analytics_glass_card.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/card.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tap_frame.h"
#include "shared/widgets/charts/meter_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Turns the page's task into one without a result, as the rows have no use for what the page
// returns. Taking it by value keeps the task alive in the coroutine until the page is done.
QCoro::Task<> leaderboardsAwaitPage(QCoro::Task<std::any> page) { (void)co_await std::move(page); }

// One ranked row: "1. Name" (a link in the card's colour with an arrow when it
// leads somewhere), the total at the right, the bar under them.
AnalyticsTapRow* leaderboardRow(int position, const QString& name, double total, double fraction, const QColor& accent,
                                const QColor& amount, const QColor& bar, bool linked, bool dark, const QString& symbol,
                                std::function<void()> onTap) {
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 4, 0, 4);
  col->setSpacing(6);
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  // Positions count from 0 and ranks from 1, so position 0 gives "1. Name".
  const QString text = QString::number(position + 1) + QStringLiteral(". ") + name;
  auto* label = new ElidedLabel(text, content);
  AppTextStyles::bodyMedium(dark)
      .withSize(13)
      .withWeight(600)
      .withColor(linked ? accent : Tokens::of(dark).text)
      .applyTo(label);
  // Lets the label shrink below the width of its text, so a long name is elided and does not push
  // the amount out of the row.
  label->setMinimumWidth(1);
  line->addWidget(label, 1);
  if (linked) line->addWidget(new IconView(LineIcon::arrowRight, accent, 12, content));
  line->addWidget(new CompactAmountText(total, symbol,
                                        AppTextStyles::bodyMedium(dark).withSize(13).withWeight(800).withColor(amount),
                                        Qt::AlignRight, content));
  col->addLayout(line);
  col->addWidget(new MeterBar(
      MeterBar::Look{bar, dark ? ThemeColors::Palette::kSlate700 : ThemeColors::Palette::Vivid::kGrey100, 3, 6},
      fraction, content));
  // The spoken text carries the whole name, even when the label elides it, and the amount in the
  // full currency format.
  content->setAccessibleName(text + QStringLiteral(", ") + CurrencyNumExt::toCurrencyDisplay(total, symbol));
  // An unlinked row gets an empty function, whatever callback the caller passed. Callers can
  // therefore build the callback without checking the link first.
  auto* row = new AnalyticsTapRow(content, dark, linked ? std::move(onTap) : std::function<void()>{});
  row->setObjectName(QStringLiteral("leaderboardRow"));
  return row;
}

// The fixed wording and icon of one card. The strings are converted as Latin-1, so characters
// beyond that set would come out wrong.
struct LeaderboardCardText {
  const char* title;
  const char* line;
  const char* empty;
  LineIcon icon;
  QColor iconColor;
};

// Builds the frame and heading, and returns through `rows` an empty layout that already sits
// inside the card. The caller adds its rows or its empty message there afterwards.
Card* leaderboardCard(const LeaderboardCardText& t, bool dark, QVBoxLayout*& rows) {
  auto* card = new Card(dark, Card::Look{.radius = 16, .objectName = QStringLiteral("leaderboardCard")});
  card->setAccessibleName(QString::fromLatin1(t.title));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(t.icon, t.iconColor, 18, card));
  head->addWidget(PanelParts::label(QString::fromLatin1(t.title), AppTextStyles::bodyLarge(dark).withWeight(700), card),
                  1);
  col->addLayout(head);
  col->addWidget(
      PanelParts::label(QString::fromLatin1(t.line), AppTextStyles::bodySmall(dark, true), card, Qt::AlignLeft, true));
  col->addSpacing(8);
  rows = new QVBoxLayout;
  rows->setSpacing(4);
  col->addLayout(rows);
  // Takes up spare height below the rows, so they stay at the top when the card is taller than its
  // content.
  col->addStretch(1);
  return card;
}

}  // namespace

LeaderboardsTab::LeaderboardsTab(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : RankingTabBase(container, router, false, QStringLiteral("leaderboardsTab"), parent) {
  // Runs once the base is complete, when virtual calls already reach this class's buildCards().
  start();
}

LeaderboardsTab::~LeaderboardsTab() = default;

void LeaderboardsTab::buildCards(QVBoxLayout* column) {
  const bool dark = m_dark;
  const QString& symbol = inputs().currencySymbol;
  const QList<InvoiceModel>& invoices = m_container.read(analyticsDocumentsProvider).state().invoices.records;
  // The lists are appended to below, so without clearing them a second build would add its entries
  // to those of the first.
  m_customerTexts.clear();
  m_productTexts.clear();
  m_customerLinks.clear();
  m_productLinks.clear();
  m_customerBars.clear();
  // The tap callbacks capture this pointer and not the tab, so they use none of the tab's members.
  AppRouter* router = &m_router;

  QVBoxLayout* customerRows = nullptr;
  Card* customers =
      leaderboardCard({"Top Customers by Revenue", "Clients generating the highest volume of invoiced sales.",
                       "No active customer transactions.", LineIcon::star, analyticspalette::kAmber},
                      dark, customerRows);
  const QList<AnalyticsRankings::CustomerSalesEntry> top = AnalyticsRankings::topCustomers(invoices);
  // Taking the first entry as the measure relies on the ranking putting the largest total first.
  // The 1 covers an empty ranking, where first() must not be called and the loop does not run.
  const double customerLead = top.isEmpty() ? 1 : top.first().total;
  for (int i = 0; i < top.size(); ++i) {
    const AnalyticsRankings::CustomerSalesEntry& e = top.at(i);
    const bool linked = e.customerId.has_value();
    const double fraction = AnalyticsRankings::barFraction(e.total, customerLead);
    // An id of "c7" gives "/customers/c7". Without an id the path ends at the slash, but it is
    // never pushed, since leaderboardRow() drops the callback of an unlinked row.
    const QString path = QStringLiteral("/customers/") + e.customerId.value_or(QString());
    // Copied for the callback, because `e` refers into a list that ends with this function while
    // the tap comes later. If there is no record, the page is pushed with an empty extra value and
    // has the id in the path.
    const std::optional<CustomerModel> record = e.customer;
    auto* row =
        leaderboardRow(i, e.name, e.total, fraction, analyticspalette::kRevenue, analyticspalette::kRevenue,
                       analyticspalette::kAmber, linked, dark, symbol, [router, path, record] {
                         runDetached(leaderboardsAwaitPage(router->push(path, record ? std::any(*record) : std::any())),
                                     "[LeaderboardsTab] customer");
                       });
    customerRows->addWidget(row);
    // Repeats the row as plain text with the compact amount, whereas the accessible name uses the
    // full one.
    m_customerTexts << QString::number(i + 1) + QStringLiteral(". ") + e.name + QStringLiteral(" ") +
                           CurrencyNumExt::toCompactCurrencyDisplay(e.total, symbol);
    m_customerBars << fraction;
    if (linked) m_customerLinks << row;
  }
  if (top.isEmpty()) {
    customerRows->addWidget(PanelParts::label(QStringLiteral("No active customer transactions."),
                                              AppTextStyles::bodyMedium(dark, true), customers, Qt::AlignCenter));
  }

  QVBoxLayout* productRows = nullptr;
  Card* products = leaderboardCard(
      {"Top Selling Products / Services", "Pre-defined products or services generating top collections.",
       "No product metrics available.", LineIcon::cube, ThemeColors::Palette::Vivid::kPurple500},
      dark, productRows);
  const QList<AnalyticsRankings::ProductSalesEntry> sold = AnalyticsRankings::topProducts(invoices);
  // Products have a lead of their own, so bar lengths compare within a card and not across the
  // two.
  const double productLead = sold.isEmpty() ? 1 : sold.first().total;
  const QColor teal = ThemeColors::Palette::Vivid::kTeal500;
  for (int i = 0; i < sold.size(); ++i) {
    const AnalyticsRankings::ProductSalesEntry& e = sold.at(i);
    const bool linked = e.productId.has_value();
    const QString path = QStringLiteral("/products/") + e.productId.value_or(QString());
    // The same teal serves as link, amount and bar colour; the customer rows set their bar apart
    // in amber.
    auto* row = leaderboardRow(i, e.name, e.total, AnalyticsRankings::barFraction(e.total, productLead), teal, teal,
                               teal, linked, dark, symbol, [router, path] {
                                 // Only the path is passed on here; unlike a customer row, no
                                 // record goes with it.
                                 runDetached(leaderboardsAwaitPage(router->push(path)), "[LeaderboardsTab] product");
                               });
    productRows->addWidget(row);
    m_productTexts << QString::number(i + 1) + QStringLiteral(". ") + e.name + QStringLiteral(" ") +
                          CurrencyNumExt::toCompactCurrencyDisplay(e.total, symbol);
    if (linked) m_productLinks << row;
  }
  if (sold.isEmpty()) {
    productRows->addWidget(PanelParts::label(QStringLiteral("No product metrics available."),
                                             AppTextStyles::bodyMedium(dark, true), products, Qt::AlignCenter));
  }
  // Side by side in two columns when wide, otherwise one column with the customers first.
  column->addWidget(new ResponsiveGridRow({customers, products}, 16, 20, isWide() ? 2 : 1));
}
