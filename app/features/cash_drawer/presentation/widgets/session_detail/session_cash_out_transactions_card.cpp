/*
 * Builds a framed card of a session's cash payments once, in the constructor: a header with count
 * and total, the list, and a text for a session without payments. The payments reach the line
 * model as a count and a function, and the view gets its rows through that model. The header and
 * the choice between list and text are fixed here, so a changed record needs a new card.
 */
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_out_transactions_card.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_line_list.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SessionCashOutTransactionsCard::SessionCashOutTransactionsCard(const CashDrawerSessionDetail& d, const QString& code,
                                                               bool isDark, Open onOpen, QWidget* parent)
    : QWidget(parent), m_open(std::move(onOpen)) {
  namespace P = ThemeColors::Palette;
  setObjectName(QStringLiteral("sessionCashOutCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("sessionCashOutFrame", isDark, this);
  outer->addWidget(card);
  // The amount is the record's own totalCashOut, not a sum over the rows listed below.
  auto* total = PanelParts::label(
      QStringLiteral("-") + auditText::money(d.cashFlow.totalCashOut, code),
      AppTextStyles::bodyLarge(isDark).withWeight(800).withColor(TextColors::onSurface(P::kRed600, isDark)), card,
      Qt::AlignRight);
  total->setObjectName(QStringLiteral("cashOutTotal"));
  QHBoxLayout* head =
      auditui::header(LineIcon::arrowUpRight, P::kRed600,
                      QStringLiteral("CASH-OUT TRANSACTIONS (") + QString::number(d.cashOuts.size()) + QLatin1Char(')'),
                      isDark, card, total);
  // Relies on the header layout holding its title label as the second item; a widget there that is
  // no QLabel would leave m_header null.
  m_header = qobject_cast<QLabel*>(head->itemAt(1)->widget());
  card->column()->addLayout(head);

  m_model = new SessionLineModel(this);
  // The lambda keeps its own copies of the payments and the code, because rows are made long after
  // the constructor's references may have ended.
  m_model->setSource(static_cast<int>(d.cashOuts.size()),
                     [lines = d.cashOuts, code](int row) { return sessionLines::cashOut(lines.at(row), code); });
  m_list = sessionLineView(m_model, QStringLiteral("Cash-out transactions"), isDark, card, m_open);
  m_list->setObjectName(QStringLiteral("cashOutList"));
  card->column()->addWidget(m_list);
  m_empty = PanelParts::label(QStringLiteral("No cash outflows recorded in this session"),
                              AppTextStyles::bodyMedium(isDark, true), card, Qt::AlignCenter);
  card->column()->addWidget(m_empty);
  PanelParts::showWhen(m_list, !d.cashOuts.isEmpty());
  PanelParts::showWhen(m_empty, d.cashOuts.isEmpty());
}
