/*
 * Supplies the quotation-specific parts of the AnalyticsListTab frame. The list methods read and
 * drive the shared quotationProvider, and buildFigures draws the two cards at the top from
 * dashboardProvider. Requests are started detached, and their outcome is seen through the
 * provider's state, not through a return value. m_held and m_rows are kept in step, entry for
 * entry, so that a row number from the list finds its quotation.
 */
#include "features/analytics/presentation/widgets/quotations_tab.h"

#include "features/analytics/domain/pl_figures.h"
#include "features/analytics/presentation/utils/analytics_figures.h"
#include "features/analytics/presentation/widgets/analytics_document_list.h"
#include "features/analytics/presentation/widgets/analytics_glass_card.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"
#include "features/dashboard/presentation/providers/dashboard_provider.h"
#include "features/quotations/presentation/providers/quotation_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/card.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/shown_watch.h"
#include "shared/widgets/charts/value_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The draft value card: a deep-to-bright blue gradient.
class QuotationsDraftCard : public QWidget {
 public:
  explicit QuotationsDraftCard(QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName(QStringLiteral("draftValueCard"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(rect().topLeft(), rect().bottomRight());
    fill.setColorAt(0, ChartColors::kNavy);
    fill.setColorAt(1, ChartColors::kRoyalBlue);
    p.setPen(QPen(Tokens::withAlpha(ChartColors::kNavy, 0.5), 1));
    p.setBrush(fill);
    // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps its outer half
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
  }
};

// Rejected leaves the switch and shares the final return, which also gives a colour for a value
// outside the enum. With no default case, the compiler can warn when a tone is added and not
// handled.
QColor quotationsTabTone(AnalyticsFigures::FunnelRow::Tone tone) {
  switch (tone) {
    case AnalyticsFigures::FunnelRow::Tone::accepted:
      return analyticspalette::kAzure;
    case AnalyticsFigures::FunnelRow::Tone::draft:
      return analyticspalette::kVoid;
    case AnalyticsFigures::FunnelRow::Tone::sent:
      return analyticspalette::kBlue;
    case AnalyticsFigures::FunnelRow::Tone::rejected:
      break;
  }
  return analyticspalette::kBad;
}

}  // namespace

QuotationsTab::QuotationsTab(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : AnalyticsListTab(
          container, router,
          Texts{QStringLiteral("quotationsTab"), QStringLiteral("Quotations in this Period"),
                QStringLiteral("Search quotations by number, client, phone..."),
                QStringLiteral("No quotations found for this range."), QStringLiteral("Quotations"), QString()},
          parent) {
  // Called from this constructor's body because the overrides below can be reached by now; virtual
  // calls made while a base class is being constructed would not arrive here.
  start();
}

// Defined here and not in the header, where AnalyticsDocumentRow is only declared: destroying the
// QList of rows needs the complete type.
QuotationsTab::~QuotationsTab() = default;

AnalyticsListSnapshot QuotationsTab::snapshot() const {
  const QuotationState& s = m_container.read(quotationProvider).state();
  // The values are given by position, so their order has to follow the fields of
  // AnalyticsListSnapshot.
  return {s.status,     s.hasMore,  int(s.quotations.size()), s.errorMessage, s.dateFrom, s.dateTo,
          s.customerId, s.createdBy};
}

// Converts only what is new when the list has merely grown: with 20 quotations held and 40 now,
// rows 20 to 39 are built and the first 20 reused. When the list does not extend the held one, or
// the two members differ in length, all rows are built again.
void QuotationsTab::syncRows(AnalyticsDocumentModel& model) {
  const QuotationState& s = m_container.read(quotationProvider).state();
  if (s.quotations.extends(m_held) && m_rows.size() == m_held.size()) {
    for (qsizetype i = m_held.size(); i < s.quotations.size(); ++i) {
      m_rows << AnalyticsDocumentRow::of(s.quotations.at(i));
    }
  } else {
    m_rows.clear();
    m_rows.reserve(s.quotations.size());
    for (const QuotationModel& q : s.quotations) m_rows << AnalyticsDocumentRow::of(q);
  }
  // Stored only after the comparison above, which needs the previous list. From here on openRow
  // resolves row numbers against this copy and not against the provider's current state.
  m_held = s.quotations;
  model.setRecords(m_rows, s.hasMore);
}

// Passes the hub's range, customer and employee on; the employee goes into createdBy. The search
// text is left as QuotationFilters creates it.
void QuotationsTab::applyFilters(const AnalyticsTabInputs& inputs) {
  QuotationFilters filters;
  filters.dateFrom = inputs.dateFrom;
  filters.dateTo = inputs.dateTo;
  filters.customerId = inputs.customerId;
  filters.createdBy = inputs.employeeId;
  runDetached(m_container.read(quotationProvider).applyFilters(filters), "[QuotationsTab] filters");
}

// Sets the search text alone; the date, customer and employee fields stay as QuotationFilters
// creates them.
void QuotationsTab::applySearch(const QString& text) {
  QuotationFilters filters;
  filters.searchQuery = text;
  runDetached(m_container.read(quotationProvider).applyFilters(filters), "[QuotationsTab] search");
}

void QuotationsTab::fetchNext() {
  runDetached(m_container.read(quotationProvider).fetchNextQuotations(), "[QuotationsTab] next page");
}

void QuotationsTab::reloadList() {
  runDetached(m_container.read(quotationProvider).fetchQuotations(), "[QuotationsTab] reload");
}

// A row outside the held list is ignored. The quotation travels with the route as a copy inside
// std::any, so the receiver has to ask for exactly QuotationModel to get it out.
void QuotationsTab::openRow(int row) {
  if (row < 0 || row >= m_held.size()) return;
  const QuotationModel& q = m_held.at(row);
  m_router.go(QStringLiteral("/quotations/") + q.id, std::any(q));
}

Subscription QuotationsTab::listenList(std::function<void()> changed) {
  watchShown(this, m_container, quotationProvider);
  return m_container.listen(quotationProvider, std::move(changed));
}

// Both texts are empty until buildFigures has created the labels.
QString QuotationsTab::rateText() const { return m_rate ? m_rate->text() : QString(); }
QString QuotationsTab::draftValueText() const { return m_draftValue ? m_draftValue->text() : QString(); }

// Appends the draft card and the funnel card to the column. Each call makes new widgets and points
// the members at them, so pointers from ring() or funnelRows() are valid only until the next
// build.
void QuotationsTab::buildFigures(QVBoxLayout* column) {
  const AnalyticsTabInputs& in = inputs();
  const bool dark = m_dark;
  // The figures come from the dashboard record, so they do not depend on how many pages of the
  // quotation list have been loaded.
  const AnalyticsFigures::Funnel f =
      AnalyticsFigures::funnel(m_container.read(dashboardProvider).state().dashboardData);
  // Emptied before the new rows are added; otherwise the list would keep pointers from an earlier
  // build.
  m_funnelRows.clear();

  auto* draft = new QuotationsDraftCard;
  auto* dc = new QVBoxLayout(draft);
  dc->setContentsMargins(20, 18, 20, 18);
  dc->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(LineIcon::barChart, ThemeColors::kOnAccent, 18, draft));
  TextStyle caption = AppTextStyles::bodySmall(true).withSize(11).withWeight(800).withColor(ThemeColors::glow(178));
  caption.letterSpacing = 1;
  head->addWidget(PanelParts::label(QStringLiteral("QUOTATION VALUE IN DRAFT"), caption, draft), 1);
  dc->addLayout(head);
  m_draftValue = new CompactAmountText(
      f.draftValue, in.currencySymbol,
      AppTextStyles::bodyLarge(true).withSize(28).withWeight(900).withColor(ThemeColors::kOnAccent), std::nullopt,
      draft);
  m_draftValue->setObjectName(QStringLiteral("draftValue"));
  dc->addWidget(m_draftValue);
  dc->addWidget(
      PanelParts::label(QStringLiteral("Estimates awaiting client approval response."),
                        AppTextStyles::bodySmall(true).withSize(12).withWeight(500).withColor(ThemeColors::glow(178)),
                        draft, Qt::AlignLeft, true));
  column->addWidget(draft);

  auto* funnel = new Card(dark, Card::Look{.radius = 16, .objectName = QStringLiteral("funnelCard")});
  auto* fc = new QVBoxLayout(funnel);
  fc->setContentsMargins(16, 16, 16, 12);
  fc->setSpacing(6);
  fc->addWidget(PanelParts::label(QStringLiteral("Funnel Conversion Rate"),
                                  AppTextStyles::bodyLarge(dark).withWeight(700), funnel));
  fc->addWidget(PanelParts::label(QStringLiteral("Ratio of accepted quotation drafts over total count."),
                                  AppTextStyles::bodySmall(dark, true), funnel, Qt::AlignLeft, true));
  fc->addSpacing(8);
  m_ring =
      new ValueRing(ValueRing::Look{140, 12, analyticspalette::kAzure,
                                    dark ? ThemeColors::Palette::kSlate700 : ThemeColors::Palette::Vivid::kGrey100},
                    f.conversionRate / 100, funnel);
  m_ring->setObjectName(QStringLiteral("conversionRing"));
  m_rate = PanelParts::label(PLFigures::percentText(f.conversionRate),
                             AppTextStyles::h2(dark).withSize(24).withWeight(900).withColor(
                                 dark ? ThemeColors::kOnAccent : ThemeColors::kDeepSlate),
                             m_ring, Qt::AlignCenter);
  m_rate->setObjectName(QStringLiteral("conversionRate"));
  m_ring->centre()->addWidget(m_rate);
  m_ring->centre()->addWidget(
      PanelParts::label(QStringLiteral("Acceptance"), AppTextStyles::bodySmall(dark, true), m_ring, Qt::AlignCenter));
  // Reads the label's text, so it must come after m_rate is set; screen readers then hear the same
  // figure that is drawn.
  m_ring->setAccessibleName(QStringLiteral("Funnel conversion rate ") + m_rate->text());
  fc->addWidget(m_ring, 0, Qt::AlignHCenter);
  fc->addSpacing(8);
  // The tap callbacks hold the router's address and a copy of the path, because `r` ends with its
  // loop pass. They do not use this tab, but the router has to outlive the rows.
  AppRouter* router = &m_router;
  for (const AnalyticsFigures::FunnelRow& r : AnalyticsFigures::funnelRows(f, in.dateFrom, in.dateTo)) {
    // Each status count is measured against the same total, so the bars can be compared with one
    // another.
    auto* metric = new AnalyticsProgressMetricRow(dark, r.label, r.count, f.total, quotationsTabTone(r.tone));
    const QString path = r.path;
    auto* row = new AnalyticsTapRow(
        metric, dark, [router, path] { router->go(path); }, funnel);
    row->setObjectName(r.label);
    fc->addWidget(row);
    m_funnelRows << row;
  }
  column->addWidget(funnel);
}
