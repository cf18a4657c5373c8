/*
 * Lays out one card from left to right: a tinted badge, the count with its total above a short
 * note, and a button at the right. The figures are read once, while the widget is being built, and
 * nothing updates them later, so new figures need a new banner. A click on the button passes the
 * fixed cheque route to the callback the caller supplied.
 */
#include "features/cash_drawer/presentation/widgets/drawer_pending_cheques_banner.h"

#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DrawerPendingChequesBanner::DrawerPendingChequesBanner(const TodayDrawerModel& data, const QString& currencySymbol,
                                                       bool isDark, std::function<void(const QString&)> openRoute,
                                                       QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("drawerPendingChequesBanner"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("pendingChequesFrame", isDark, this);
  outer->addWidget(card);
  auto* line = new QHBoxLayout;
  QColor tint = Tokens::light().warning;
  tint.setAlphaF(0.16);
  line->addWidget(new IconBadge(LineIcon::document, Tokens::light().warning, tint, 40, 20, false, card), 0,
                  Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(drawerui::caption(QStringLiteral("PENDING CHEQUES IN DRAWER"), isDark, card));
  // The count and total are fixed into one string here. A count of 3 starts the line with "3
  // Cheque(s) (Total: ".
  m_line = PanelParts::label(QString::number(data.pendingChequesCount) + QStringLiteral(" Cheque(s) (Total: ") +
                                 CurrencyUtils::formatCurrency(data.pendingChequesTotal, currencySymbol) +
                                 QStringLiteral(")"),
                             AppTextStyles::bodyLarge(isDark).withWeight(700), card);
  texts->addWidget(m_line);
  texts->addWidget(
      PanelParts::label(QStringLiteral("These funds are unrealized. Deposit/clear them in the Cheques module."),
                        AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true));
  // Stretch 1 gives the texts the spare width, which pushes the button to the right edge.
  line->addLayout(texts, 1);
  m_open = PanelParts::iconButton(LineIcon::chevronRight, QStringLiteral("Open Cheques"),
                                  PanelParts::strongText(isDark), 36, 20, card);
  // The lambda keeps its own copy of the callback, since the parameter is gone by the time of a
  // click. Calling an empty std::function throws, hence the test.
  connect(m_open, &QPushButton::clicked, this, [openRoute] {
    if (openRoute) openRoute(QStringLiteral("/cheques"));
  });
  line->addWidget(m_open, 0, Qt::AlignVCenter);
  card->column()->addLayout(line);
}
