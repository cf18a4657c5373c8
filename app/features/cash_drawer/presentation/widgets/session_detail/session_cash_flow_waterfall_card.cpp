/*
 * Shows how a session's cash moved from the opening float to the counted cash, as five rows
 * followed by a tinted box with the net variance. The constructor fills a list of row descriptions
 * from the cash flow summary and turns each into a widget through one helper. The variance is
 * classified once, and that state picks the box's colour and icon. Nothing is refreshed later; a
 * different session needs a new card.
 */
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_flow_waterfall_card.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Filled by position in the constructor's list below, so the order of the members matters. Rows
// that leave out the last value get the default, not bold.
struct WaterfallRow {
  QString label;
  double amount = 0;
  bool minus = false;
  QString detail;
  QColor accent;
  LineIcon icon = LineIcon::dollarCircle;
  bool bold = false;
};

// Builds one row: a badge, the label over its detail line, and the amount at the right. The object
// names are shared by the rows, so a lookup by name finds several widgets.
QWidget* waterfallRow(const WaterfallRow& row, const QString& code, bool isDark, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QStringLiteral("waterfallRow"));
  auto* line = new QHBoxLayout(w);
  line->setContentsMargins(0, 8, 0, 8);
  line->setSpacing(12);
  const QColor ink = TextColors::onSurface(row.accent, isDark);
  // The badge's background is the raw accent at 13% opacity, while the icon and the amount use the
  // ink derived from the accent for the current theme.
  QColor tint = row.accent;
  tint.setAlphaF(0.13);
  line->addWidget(new IconBadge(row.icon, ink, tint, 34, 18, true, w), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(PanelParts::label(row.label,
                                     (row.bold ? AppTextStyles::bodyLarge(isDark) : AppTextStyles::bodyMedium(isDark))
                                         .withWeight(row.bold ? 800 : 600),
                                     w));
  texts->addWidget(PanelParts::label(row.detail, AppTextStyles::bodySmall(isDark, true), w, Qt::AlignLeft, true));
  line->addLayout(texts, 1);
  // The sign is taken from row.minus and the figure from the absolute value, so a cash-out total
  // of 1200 or of -1200 reads the same, with a single minus in front.
  const QString amount = (row.minus ? QStringLiteral("-") : QString()) + auditText::money(std::abs(row.amount), code);
  auto* value = PanelParts::label(amount,
                                  (row.bold ? AppTextStyles::bodyLarge(isDark) : AppTextStyles::bodyMedium(isDark))
                                      .withWeight(row.bold ? 900 : 700)
                                      .withColor(ink),
                                  w, Qt::AlignRight | Qt::AlignVCenter);
  value->setObjectName(QStringLiteral("waterfallAmount"));
  line->addWidget(value);
  // Label and amount are joined, so that a screen reader gets the row as one phrase.
  w->setAccessibleName(row.label + QStringLiteral(": ") + amount);
  return w;
}

}  // namespace

SessionCashFlowWaterfallCard::SessionCashFlowWaterfallCard(const CashDrawerSessionDetail& d, const QString& code,
                                                           bool isDark, QWidget* parent)
    : QWidget(parent) {
  namespace P = ThemeColors::Palette;
  setObjectName(QStringLiteral("sessionWaterfallCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("sessionWaterfallFrame", isDark, this);
  outer->addWidget(card);
  card->column()->addLayout(auditui::header(LineIcon::barChart, P::kBlue600,
                                            QStringLiteral("CASH FLOW RECONCILIATION WATERFALL"), isDark, card));
  const CashFlowSummary& f = d.cashFlow;
  const auto money = [&code](double v) { return auditText::money(v, code); };
  // The rows stand in reading order, with the amounts taken straight from the summary. The parts
  // named in a detail line, such as sales and top-ups, are not checked against the total beside
  // them. The trailing `true` makes the expected and the counted cash bold, setting the results
  // apart from the movements.
  const QList<WaterfallRow> rows{
      {QStringLiteral("1. Opening Float"), f.openingBalance, false,
       QStringLiteral("Confirmed balance at start of session"), P::kBlue600, LineIcon::padlock},
      {QStringLiteral("(+) Total Cash In"), f.totalCashIn, false,
       QStringLiteral("Sales: ") + money(f.cashSalesTotal) + QStringLiteral(" • Top-ups: ") + money(f.floatTopupTotal),
       P::kGreen600, LineIcon::arrowDownLeft},
      {QStringLiteral("(-) Total Cash Out"), f.totalCashOut, true,
       QStringLiteral("GRN: ") + money(f.grnCashOut) + QStringLiteral(" • Exp: ") + money(f.expenseCashOut) +
           QStringLiteral(" • Safe: ") + money(f.safeDropTotal),
       P::kRed600, LineIcon::arrowUpRight},
      {QStringLiteral("(=) Expected Till Cash"), f.expectedCash, false,
       QStringLiteral("Calculated system balance based on all till transactions"), P::kIndigo500, LineIcon::equalsSign,
       true},
      {QStringLiteral("(vs) Physical Counted Cash"), f.physicalCash, false,
       QStringLiteral("Actual cash counted and signed off in drawer"), P::kSky700, LineIcon::dollarCircle, true},
  };
  for (int i = 0; i < rows.size(); ++i) {
    // Dividers go between rows only: five rows get four, with none above the first.
    if (i > 0) card->column()->addWidget(PanelParts::divider(isDark, card));
    card->column()->addWidget(waterfallRow(rows.at(i), code, isDark, card));
  }

  // The state is worked out once from the variance, so the colour and the icon cannot disagree
  // about whether the till is balanced, over or short.
  const auditText::VarianceState state = auditText::varianceState(f.variance);
  const QColor color = auditText::varianceColor(state);
  const QColor ink = TextColors::onSurface(color, isDark);
  auto* box = new AuditTintBox(color, 0.1, card);
  box->setObjectName(QStringLiteral("waterfallVariance"));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(14, 12, 14, 12);
  line->setSpacing(10);
  // The minus icon is the fallback for whatever is neither balanced nor over.
  const LineIcon icon = state == auditText::VarianceState::balanced ? LineIcon::sealCheck
                        : state == auditText::VarianceState::over   ? LineIcon::plusCircle
                                                                    : LineIcon::minusCircle;
  line->addWidget(new IconView(icon, ink, 20, box));
  // The stretch of 1 lets the caption take the spare width and pushes the variance text to the
  // right edge.
  line->addWidget(PanelParts::label(QStringLiteral("Session Net Variance:"),
                                    AppTextStyles::bodyMedium(isDark).withWeight(700), box),
                  1);
  m_variance = PanelParts::label(auditText::varianceLine(f.variance, code),
                                 AppTextStyles::bodyLarge(isDark).withWeight(800).withColor(ink), box, Qt::AlignRight);
  m_variance->setObjectName(QStringLiteral("waterfallVarianceText"));
  line->addWidget(m_variance);
  card->column()->addSpacing(4);
  card->column()->addWidget(box);
}
