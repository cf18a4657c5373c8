/*
 * Lays out the closing card of a session's audit: an optional tinted notes box above two equal
 * columns naming who reconciled and who approved. Everything is built once in the constructor from
 * the session detail, and the value labels are kept in members for the accessors.
 */
#include "features/cash_drawer/presentation/widgets/session_detail/session_audit_sign_off_card.h"

#include "features/cash_drawer/presentation/widgets/audit_parts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SessionAuditSignOffCard::SessionAuditSignOffCard(const CashDrawerSessionDetail& d, bool isDark, QWidget* parent)
    : QWidget(parent) {
  namespace P = ThemeColors::Palette;
  setObjectName(QStringLiteral("sessionSignOffCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("sessionSignOffFrame", isDark, this);
  outer->addWidget(card);
  card->column()->addLayout(
      auditui::header(LineIcon::pencil, P::kSlate500, QStringLiteral("AUDIT SIGN-OFF & NOTES"), isDark, card));
  const SessionEODInfo& info = d.eodInfo;
  // The box exists only when there are notes, so notes() returns null for a session without any.
  if (!info.notes.isEmpty()) {
    auto* box = new AuditTintBox(P::kSlate400, 0.12, card);
    auto* line = new QVBoxLayout(box);
    line->setContentsMargins(14, 10, 14, 10);
    m_notes = PanelParts::label(info.notes, AppTextStyles::bodyMedium(isDark), box, Qt::AlignLeft, true);
    m_notes->setObjectName(QStringLiteral("signOffNotes"));
    // The label's font is copied, changed and set back, which keeps the size and family of the
    // text style.
    QFont italic = m_notes->font();
    italic.setItalic(true);
    m_notes->setFont(italic);
    line->addWidget(m_notes);
    card->column()->addWidget(box);
  }
  auto* columns = new QHBoxLayout;
  columns->setSpacing(16);
  // Adds one caption-over-value column and returns the value label so the caller can keep it. The
  // stretch of 1 gives both columns the same share of the width.
  const auto column = [&](const QString& caption, const QString& name, const TextStyle& style) {
    auto* c = new QVBoxLayout;
    c->setSpacing(2);
    c->addWidget(PanelParts::label(caption, AppTextStyles::bodySmall(isDark, true), card));
    QLabel* value = PanelParts::label(name, style, card, Qt::AlignLeft, true);
    c->addWidget(value);
    columns->addLayout(c, 1);
    return value;
  };
  // A missing name and an empty one are treated alike. The optional is dereferenced only on the
  // branch where it holds non-empty text.
  const QString saver = info.savedBy.value_or(QString()).isEmpty() ? d.cashierName : *info.savedBy;
  m_reconciled = column(QStringLiteral("Reconciled By:"), saver, AppTextStyles::bodyMedium(isDark).withWeight(700));
  const QString approver =
      info.approvedBy.value_or(QString()).isEmpty() ? QStringLiteral("Not Approved") : *info.approvedBy;
  // The style follows the isApproved flag while the text follows approvedBy, so a name that
  // arrives with the flag unset is still drawn in the muted style.
  const TextStyle approvedStyle =
      info.isApproved
          ? AppTextStyles::bodyMedium(isDark).withWeight(700).withColor(TextColors::onSurface(P::kGreen600, isDark))
          : AppTextStyles::bodyMedium(isDark, true).withWeight(700);
  m_approved = column(QStringLiteral("Approved By:"), approver, approvedStyle);
  m_reconciled->setObjectName(QStringLiteral("signOffReconciled"));
  m_approved->setObjectName(QStringLiteral("signOffApproved"));
  card->column()->addLayout(columns);
}
