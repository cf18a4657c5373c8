/*
 * Lays out the summary card of a session in its constructor, from top to bottom: a row with badge,
 * texts and variance pill, a divider, then a row of chips. The record's variance is sorted into a
 * state once, and the badge's icon and the colour shared by badge and pill come from that state.
 * Nothing is updated later, so another record needs another card.
 */
#include "features/cash_drawer/presentation/widgets/session_detail/session_hero_card.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The approval flag decides alone: a name on a record that isn't approved is ignored. A missing
// name and an empty one both end as "Manager".
QString SessionHeroCard::approvalText(const SessionEODInfo& info) {
  if (!info.isApproved) return QStringLiteral("Pending Approval");
  const QString name = info.approvedBy.value_or(QString());
  return QStringLiteral("Approved by ") + (name.isEmpty() ? QStringLiteral("Manager") : name);
}

SessionHeroCard::SessionHeroCard(const CashDrawerSessionDetail& d, const QString& code, bool isDark, QWidget* parent)
    : QWidget(parent) {
  namespace P = ThemeColors::Palette;
  setObjectName(QStringLiteral("sessionHeroCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("sessionHeroFrame", isDark, this);
  outer->addWidget(card);
  const double v = d.cashFlow.variance;
  // Icon and colour must come from the same state, while the pill's text is written from the
  // variance itself.
  const auditText::VarianceState state = auditText::varianceState(v);
  const QColor color = auditText::varianceColor(state);

  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  // The badge's background is the state colour at 14 % opacity, set on a copy because the pill
  // below needs the full colour.
  QColor tint = color;
  tint.setAlphaF(0.14);
  top->addWidget(
      new IconBadge(auditText::varianceIcon(state), TextColors::onSurface(color, isDark), tint, 46, 24, false, card), 0,
      Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  auto* date = PanelParts::label(d.drawerDate, AppTextStyles::h3(isDark), card);
  date->setObjectName(QStringLiteral("heroDate"));
  first->addWidget(date);
  // A shift without a number is shown as "SHIFT #1".
  if (d.isShift) {
    first->addWidget(new AuditTag(QStringLiteral("SHIFT #") + QString::number(d.shiftNumber.value_or(1)), P::kIndigo500,
                                  isDark, std::nullopt, card));
  }
  // Takes up the spare width, so the date and the shift tag stay together at the left.
  first->addStretch(1);
  texts->addLayout(first);
  auto* second = new QHBoxLayout;
  second->setSpacing(6);
  second->addWidget(new IconView(LineIcon::mapPin, PanelParts::mutedText(isDark), 14, card));
  QString where = d.locationName;
  // Without a cashier the separator goes too, and the location stands alone.
  if (!d.cashierName.isEmpty()) where += QStringLiteral(" • Cashier: ") + d.cashierName;
  auto* place = PanelParts::label(where, AppTextStyles::bodyMedium(isDark, true), card, Qt::AlignLeft, true);
  place->setObjectName(QStringLiteral("heroPlace"));
  second->addWidget(place, 1);
  texts->addLayout(second);
  // The texts take the width that the badge and the pill leave, which keeps the pill at the right
  // edge.
  top->addLayout(texts, 1);
  m_pill = new AuditTag(auditText::variancePill(v, code), color, isDark, std::nullopt, card, 12);
  m_pill->setObjectName(QStringLiteral("heroPill"));
  top->addWidget(m_pill, 0, Qt::AlignTop);
  card->column()->addLayout(top);
  card->column()->addWidget(PanelParts::divider(isDark, card));

  // The chips get a widget of their own to carry the flow layout, which places them apart from the
  // card's column.
  auto* chips = new QWidget(card);
  auto* flow = new FlowLayout(chips);
  const SessionEODInfo& info = d.eodInfo;
  // This chip is added in either case, so the row is never empty; the blind count and closing time
  // follow only when the record has them.
  flow->addWidget(new AuditTag(approvalText(info), info.isApproved ? P::kGreen600 : P::kAmber600, isDark,
                               info.isApproved ? LineIcon::shieldCheck : LineIcon::clock, chips));
  if (info.wasBlindCount) {
    flow->addWidget(new AuditTag(QStringLiteral("Blind Reconciled"), P::kPurple500, isDark, LineIcon::eyeSlash, chips));
  }
  // Only the time of day is shown, so a session closed after midnight doesn't show the change of
  // date here.
  if (d.closedAt) {
    flow->addWidget(
        new AuditTag(QStringLiteral("Audited: ") + AppDateUtils::formatWith(*d.closedAt, QStringLiteral("hh:mm a")),
                     P::kSlate500, isDark, LineIcon::clock, chips));
  }
  card->column()->addWidget(chips);
}
