/*
 * Sums up what is owed on a goods received note and leads to paying it or to its payment history.
 * Everything is laid out once in the constructor from the note, the payments and the given `now`;
 * a click only calls back, so new figures need a new card. Two facts steer the layout: whether a
 * balance is owed brings the due day and the record button, and whether there are payments brings
 * the two ways to the history.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_card.h"

#include "features/grn/data/models/grn_model.h"
#include "features/grn/presentation/utils/grn_detail_rules.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_detail_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace R = GrnDetailRules;

namespace {

// One figure: a muted caption above its amount. The amount alone carries the object name, while
// its accessible name holds both, as in "Remaining Due" followed by the sum.
QWidget* grnPaymentFigure(const QString& caption, const QString& value, const QColor& color, bool isDark,
                          QWidget* parent, const char* objectName) {
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(Spacing::xs);
  col->addWidget(PanelParts::label(caption, AppTextStyles::bodySmall(isDark, true), box));
  QLabel* amount = GrnDetailParts::tinted(value, AppTextStyles::bodyLarge(isDark).withWeight(700), color, isDark, box);
  amount->setObjectName(QString::fromLatin1(objectName));
  amount->setAccessibleName(caption + QLatin1Char(' ') + value);
  col->addWidget(amount);
  return box;
}

}  // namespace

GrnPaymentCard::GrnPaymentCard(const GrnModel& grn, const QList<VendorPaymentModel>& payments, bool isDark,
                               std::function<void()> onRecord, std::function<void()> onHistory, const QDateTime& now,
                               QWidget* parent)
    : QWidget(parent) {
  using namespace GrnDetailParts;
  setObjectName(QStringLiteral("grnPaymentCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(Spacing::sm);
  auto* head = new QHBoxLayout;
  head->addWidget(heading(QStringLiteral("Payment & Accounts Payable"), isDark, this), 1);
  // Shared by the link in the heading and the button in the card, so both state the same number.
  const QString count = QString::number(payments.size());
  if (!payments.isEmpty()) {
    // Made only when there are payments, so historyLink() is null for a note without one. The same
    // holds for historyButton() further down.
    m_link = PanelParts::textButton(QStringLiteral("History (") + count + QLatin1Char(')'), primary(isDark), this);
    m_link->setObjectName(QStringLiteral("grnHistoryLink"));
    m_link->setIcon(LineIcons::icon(LineIcon::history, primary(isDark), 16));
    m_link->setFixedHeight(kHeadingRowHeight);
    connect(m_link, &QPushButton::clicked, this, [onHistory] {
      if (onHistory) onHistory();
    });
    head->addWidget(m_link);
  }
  // Holds the row at the height the link would give it, so the card below starts at the same level
  // with or without a link.
  head->addStrut(kHeadingRowHeight);
  outer->addLayout(head);

  CardFrame frame = card(isDark, "grnPaymentFrame", this);
  outer->addWidget(frame.card);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(PanelParts::label(QStringLiteral("Payment Status:"),
                                         AppTextStyles::bodyMedium(isDark).withWeight(600), frame.card));
  // The badge and the overdue test below use the same `now`, so both judge the note at one moment.
  const R::PaymentBadge badge = R::paymentBadge(grn, now);
  Pill::Look look;
  look.padding = QStringLiteral("4px 12px");
  look.radius = Radius::pill;
  look.fontWeight = 700;
  auto* chip = new Pill(R::paymentBadgeText(badge), badgeColor(badge, isDark), look, frame.card);
  chip->setObjectName(QStringLiteral("grnPaymentBadge"));
  statusRow->addWidget(chip);
  statusRow->addStretch(1);
  frame.column->addLayout(statusRow);
  frame.column->addWidget(PanelParts::divider(isDark, frame.card));

  auto* figures = new QHBoxLayout;
  figures->setSpacing(Spacing::md);
  // One answer decides the colour of the remaining sum, the due day and the record button, so
  // these can't contradict each other.
  const bool owes = R::owes(grn.balanceAmount);
  // The three figures have stretch 1 each and share the width evenly, however long the amounts
  // are.
  figures->addWidget(grnPaymentFigure(QStringLiteral("Total Cost"), CurrencyNumExt::toCurrencyFormat(grn.totalAmount),
                                      PanelParts::strongText(isDark), isDark, frame.card, "grnTotalCost"),
                     1);
  figures->addWidget(grnPaymentFigure(QStringLiteral("Paid to Date"), CurrencyNumExt::toCurrencyFormat(grn.paidAmount),
                                      green(isDark), isDark, frame.card, "grnPaidToDate"),
                     1);
  // A sum still owed stands out in dark amber; a settled one fades to grey.
  figures->addWidget(
      grnPaymentFigure(QStringLiteral("Remaining Due"), CurrencyNumExt::toCurrencyFormat(grn.balanceAmount),
                       owes ? darkAmber(isDark) : grey(isDark), isDark, frame.card, "grnRemainingDue"),
      1);
  frame.column->addLayout(figures);

  if (owes) {
    // A missing or invalid date drops only this row; the record button below depends on the
    // balance alone.
    if (grn.dueDate && grn.dueDate->isValid()) {
      const bool overdue = grn.isOverdue(now);
      auto* due = new QHBoxLayout;
      due->setSpacing(Spacing::sm);
      // Icon and colour turn together, a red warning once overdue and a calendar in the primary
      // colour before that, so the state isn't told by colour alone.
      const QColor color = overdue ? red(isDark) : primary(isDark);
      due->addWidget(new IconView(overdue ? LineIcon::warning : LineIcon::calendar, color, 16, frame.card));
      // The wording is the same in both cases. Overdue text is tinted and heavier, while a date
      // still to come keeps the plain body style.
      QLabel* text = overdue
                         ? tinted(QStringLiteral("Credit Due: ") + R::dayText(grn.dueDate, "dd MMM yyyy"),
                                  AppTextStyles::bodyMedium(isDark).withWeight(600), color, isDark, frame.card)
                         : PanelParts::label(QStringLiteral("Credit Due: ") + R::dayText(grn.dueDate, "dd MMM yyyy"),
                                             AppTextStyles::bodyMedium(isDark), frame.card);
      text->setObjectName(QStringLiteral("grnCreditDue"));
      due->addWidget(text, 1);
      frame.column->addLayout(due);
    }
    // The fill is the light theme's brand colour in both themes, which keeps it matched with the
    // fixed accent ink of its icon. recordButton() stays null when nothing is owed.
    m_record =
        PanelParts::filledButton(QStringLiteral("Record Payment / Installment"), Tokens::light().brand, frame.card);
    m_record->setObjectName(QStringLiteral("grnRecordPayment"));
    m_record->setIcon(LineIcons::icon(LineIcon::creditCard, ThemeColors::kOnAccent, 18));
    m_record->setMinimumHeight(44);
    // The callback is held by value in the connection, so it lives as long as the button can be
    // clicked.
    connect(m_record, &QPushButton::clicked, this, [onRecord] {
      if (onRecord) onRecord();
    });
    frame.column->addWidget(m_record);
  }
  // Independent of the balance: a note paid in full has no record button but still leads to its
  // history.
  if (!payments.isEmpty()) {
    m_history = PanelParts::outlinedButton(QStringLiteral("View Payment History (") + count + QLatin1Char(')'),
                                           primary(isDark), primary(isDark), frame.card);
    m_history->setObjectName(QStringLiteral("grnViewHistory"));
    m_history->setIcon(LineIcons::icon(LineIcon::history, primary(isDark), 18));
    m_history->setMinimumHeight(42);
    connect(m_history, &QPushButton::clicked, this, [onHistory] {
      if (onHistory) onHistory();
    });
    frame.column->addWidget(m_history);
  }
}
