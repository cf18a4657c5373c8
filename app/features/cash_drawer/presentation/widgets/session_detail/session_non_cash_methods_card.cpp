/*
 * Shows a session's non-cash takings as four tinted pills under a heading and a note that they
 * leave the till balance alone. The constructor does the work once: it looks up each pill's total
 * through totalOf, formats it with the currency code and places the box in a two-column grid. The
 * same label and amount text becomes the box's accessible name and an entry in m_texts. Nothing is
 * refreshed later, so a changed session needs a new card.
 */
#include "features/cash_drawer/presentation/widgets/session_detail/session_non_cash_methods_card.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

double SessionNonCashMethodsCard::totalOf(const QJsonObject& byMethod, const QString& method) {
  const QJsonValue entry = byMethod.value(method);
  if (!entry.isObject()) return 0;
  // A missing "total" gives an undefined value, which isDouble rejects, so presence needs no check
  // of its own. A total stored as the text "1500" also counts as 0, since strings are not
  // converted.
  const QJsonValue total = entry.toObject().value(QStringLiteral("total"));
  return total.isDouble() ? total.toDouble() : 0;
}

SessionNonCashMethodsCard::SessionNonCashMethodsCard(const CashDrawerSessionDetail& d, const QString& code, bool isDark,
                                                     QWidget* parent)
    : QWidget(parent) {
  namespace P = ThemeColors::Palette;
  setObjectName(QStringLiteral("sessionNonCashCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("sessionNonCashFrame", isDark, this);
  outer->addWidget(card);
  card->column()->addLayout(auditui::header(LineIcon::creditCard, P::kSlate500,
                                            QStringLiteral("NON-CASH PAYMENT METHODS (REFERENCE ONLY)"), isDark, card));
  card->column()->addWidget(PanelParts::label(
      QStringLiteral("Non-cash receipts are routed directly to bank/clearing and do not impact physical till cash "
                     "balance."),
      AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true));
  struct Pill {
    const char* label;
    const char* method;
    QColor color;
    LineIcon icon;
  };
  // The label is what the pill shows and the method is the key looked up in byMethod. They differ
  // for two pills: "Card POS" reads "Card" and "Cheques" reads "Cheque". A key that matches no
  // entry shows as 0 rather than as an error.
  const Pill pills[] = {{"Card POS", "Card", P::kBlue600, LineIcon::creditCard},
                        {"Bank Transfer", "Bank Transfer", P::kPurple500, LineIcon::swapArrows},
                        {"Cheques", "Cheque", P::kAmber600, LineIcon::document},
                        {"Other", "Other", P::kSlate500, LineIcon::ellipsis}};
  auto* grid = new QGridLayout;
  grid->setSpacing(10);
  int i = 0;
  for (const Pill& pill : pills) {
    const QString label = QString::fromLatin1(pill.label);
    const QString amount = auditText::money(totalOf(d.byMethod, QString::fromLatin1(pill.method)), code);
    const QColor ink = TextColors::onSurface(pill.color, isDark);
    auto* box = new AuditTintBox(pill.color, 0.1, card, 10);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(8);
    line->addWidget(new IconView(pill.icon, ink, 16, box));
    line->addWidget(PanelParts::label(label, AppTextStyles::bodySmall(isDark).withWeight(700), box), 1);
    line->addWidget(PanelParts::label(amount, AppTextStyles::bodyMedium(isDark).withWeight(800).withColor(ink), box,
                                      Qt::AlignRight | Qt::AlignVCenter));
    const QString text = label + QStringLiteral(": ") + amount;
    box->setAccessibleName(text);
    m_texts << text;
    // Fills the grid row by row: the third pill has i = 2 and lands in row 1, column 0.
    grid->addWidget(box, i / 2, i % 2);
    ++i;
  }
  card->column()->addLayout(grid);
}
