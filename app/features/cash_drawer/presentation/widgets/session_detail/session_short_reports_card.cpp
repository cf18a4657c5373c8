/*
 * Turns a session's cash flow and shifts into four key figures and shows them as tiles. The static
 * figures function does the calculation without touching a widget, so its result can be checked
 * without building the card. Its first two figures, net variance and counted cash, appear for
 * every session, while the last two depend on whether there are at least two shifts. The
 * constructor calls it once and passes the list to the tiles, so later changes to the session are
 * not picked up.
 */
#include "features/cash_drawer/presentation/widgets/session_detail/session_short_reports_card.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"

#include "core/theme/theme_colors.h"

#include <QVBoxLayout>

#include <cmath>

QList<AuditFigure> SessionShortReportsCard::figures(const CashDrawerSessionDetail& d, const QString& code) {
  namespace P = ThemeColors::Palette;
  const CashFlowSummary& f = d.cashFlow;
  const auto money = [&code](double v) { return auditText::money(v, code); };
  const bool several = d.shifts.size() >= 2;
  int balanced = 0;
  int over = 0;
  int shortage = 0;
  for (const DrawerShiftModel& s : d.shifts) {
    // Balanced is the shift model's own verdict, while over and shortage compare the variance with
    // the threshold here. Both comparisons are strict, so a variance equal to the threshold counts
    // as neither over nor short.
    if (s.isBalanced()) ++balanced;
    if (s.cashVariance() > auditText::kShiftThreshold) ++over;
    if (s.cashVariance() < -auditText::kShiftThreshold) ++shortage;
  }
  const int shifts = static_cast<int>(d.shifts.size());

  // The colour, icon and single-shift wording follow the session's overall variance, not the
  // per-shift counts. A day with one shift over and one short by the same amount can therefore
  // show a small net variance beside "1 Over • 1 Short".
  const auditText::VarianceState state = auditText::varianceState(f.variance);
  const QColor stateColor = auditText::varianceColor(state);
  QString netSubtitle;
  if (several) {
    netSubtitle = QString::number(over) + QStringLiteral(" Over • ") + QString::number(shortage) +
                  QStringLiteral(" Short • ") + QString::number(balanced) + QStringLiteral(" Balanced");
  } else if (state == auditText::VarianceState::balanced) {
    netSubtitle = QStringLiteral("Till count perfectly balanced");
  } else if (state == auditText::VarianceState::over) {
    netSubtitle = QStringLiteral("+") + money(f.variance) + QStringLiteral(" over expected");
  } else {
    // The amount is made positive and the sign written in front, so a variance of -50 reads as
    // "-", the formatted 50, then "short of expected".
    netSubtitle = QStringLiteral("-") + money(std::abs(f.variance)) + QStringLiteral(" short of expected");
  }
  const LineIcon netIcon = auditText::varianceIcon(state);
  QString sessions;
  if (several) {
    // The first match wins: several shifts hide the blind count badge, and a blind count hides the
    // shift number. A shift without a number is shown as #1.
    sessions = QString::number(shifts) + QStringLiteral(" SESSIONS");
  } else if (d.eodInfo.wasBlindCount) {
    sessions = QStringLiteral("BLIND COUNT");
  } else if (d.isShift) {
    sessions = QStringLiteral("SHIFT #") + QString::number(d.shiftNumber.value_or(1));
  } else {
    sessions = QStringLiteral("AUDITED TILL");
  }
  QList<AuditFigure> out{
      {QStringLiteral("NET VARIANCE"), money(std::abs(f.variance)), auditText::netBadge(f.variance), stateColor,
       netIcon, stateColor, netSubtitle},
      {QStringLiteral("PHYSICAL CASH AUDITED"), money(f.physicalCash), sessions, P::kBlue600, LineIcon::dollarCircle,
       P::kBlue600, QStringLiteral("Expected: ") + money(f.expectedCash)},
  };
  if (several) {
    // This branch has at least two shifts, so the division cannot be by zero. The 100.0 keeps it
    // in floating point: 2 balanced of 3 gives about 66.67 instead of a truncated whole number.
    const double rate = balanced * 100.0 / shifts;
    const int discrepancies = over + shortage;
    out.append(
        {QStringLiteral("BALANCE MATCH RATE"), auditText::percent(rate),
         QString::number(balanced) + QStringLiteral(" / ") + QString::number(shifts) + QStringLiteral(" MATCHED"),
         auditText::matchRateColor(rate), LineIcon::pieChart, P::kGreen600,
         QString::number(discrepancies) + QStringLiteral(" discrepancies flagged")});
    out.append(
        {QStringLiteral("AUDIT DISCREPANCIES"), QString::number(discrepancies),
         QString::number(over) + QStringLiteral(" OVER / ") + QString::number(shortage) + QStringLiteral(" SHORT"),
         discrepancies != 0 ? P::kAmber600 : P::kGreen600, LineIcon::exclamationCircle, P::kAmber600,
         QStringLiteral("Across ") + QString::number(shifts) + QStringLiteral(" reconciliation periods")});
  } else {
    out.append({QStringLiteral("TOTAL CASH IN"), money(f.totalCashIn),
                QString::number(d.transactions.size()) + QStringLiteral(" INFLOWS"), P::kGreen600,
                LineIcon::arrowDownLeft, P::kGreen600,
                QStringLiteral("Sales: ") + money(f.cashSalesTotal) + QStringLiteral(" • Float: ") +
                    money(f.floatTopupTotal)});
    out.append({QStringLiteral("TOTAL CASH OUT"), money(f.totalCashOut),
                QString::number(d.cashOuts.size()) + QStringLiteral(" OUTFLOWS"), P::kRed600, LineIcon::arrowUpRight,
                P::kRed600,
                QStringLiteral("GRN: ") + money(f.grnCashOut) + QStringLiteral(" • Drops: ") + money(f.safeDropTotal)});
  }
  return out;
}

SessionShortReportsCard::SessionShortReportsCard(const CashDrawerSessionDetail& d, const QString& code, bool isDark,
                                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("sessionShortReportsCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_tiles = new AuditFigureTiles(figures(d, code), isDark, this);
  outer->addWidget(m_tiles);
}
