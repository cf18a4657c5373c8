/*
 * Shows or hides a notice according to the pending handover in the handover provider's state. The
 * constructor builds the widgets with empty texts, subscribes to the provider and renders once;
 * after that each notification runs render() again. The button pushes the acknowledge route as a
 * detached task. The container and the router are held by reference, so both must outlive the
 * banner.
 */
#include "features/cash_drawer/presentation/widgets/pending_handover_banner.h"

#include "features/cash_drawer/presentation/providers/handover_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Waits for the pushed route in a coroutine of its own, so the click handler returns at once.
QCoro::Task<> openAcknowledge(AppRouter& router) {
  auto pushed = router.push(QStringLiteral("/cash-drawer/handover/acknowledge"));
  co_await std::move(pushed);
}

}  // namespace

PendingHandoverBanner::PendingHandoverBanner(ProviderContainer& container, AppRouter& router, QString currencySymbol,
                                             QWidget* parent)
    : QWidget(parent), m_container(container), m_symbol(std::move(currencySymbol)) {
  setObjectName(QStringLiteral("pendingHandoverBanner"));
  // The theme is read once, so the colours stay as they were when the banner was built.
  const bool dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* box = new QFrame(this);
  box->setObjectName(QStringLiteral("pendingHandoverBox"));
  QColor fill = Tokens::light().warning;
  fill.setAlphaF(0.10);
  QColor edge = Tokens::light().warning;
  edge.setAlphaF(0.45);
  // HexArgb keeps the alpha set above, which the default colour name would drop. The id selector
  // confines the border to the box; QLabel is a QFrame too, and a plain QFrame rule would frame
  // the labels as well.
  box->setStyleSheet(QStringLiteral("QFrame#pendingHandoverBox { background: %1; border: 1px solid %2; "
                                    "border-radius: 12px; }")
                         .arg(fill.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
  outer->addWidget(box);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  QColor tint = Tokens::light().warning;
  tint.setAlphaF(0.2);
  row->addWidget(new IconBadge(LineIcon::swapArrows, Tokens::light().warning, tint, 40, 20, true, box));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  TextStyle title = AppTextStyles::bodyLarge(dark);
  title.weight = 700;
  m_title = PanelParts::label(QString(), title, box, Qt::AlignLeft, true);
  m_line = PanelParts::label(QString(), AppTextStyles::bodySmall(dark, true), box, Qt::AlignLeft, true);
  texts->addWidget(m_title);
  texts->addWidget(m_line);
  row->addLayout(texts, 1);
  m_review = PanelParts::filledButton(QStringLiteral("Review"), Tokens::light().warning, box);
  m_review->setAccessibleName(QStringLiteral("Review"));
  connect(m_review, &QPushButton::clicked, this,
          [&router] { runDetached(openAcknowledge(router), "PendingHandoverBanner.review"); });
  row->addWidget(m_review);
  // Subscribed only once the labels exist, since render() writes to them. The direct call that
  // follows shows a handover that was already pending.
  m_handover = container.listen(handoverProvider, [this] { render(); });
  render();
}

PendingHandoverBanner::~PendingHandoverBanner() = default;

void PendingHandoverBanner::render() {
  const std::optional<PendingHandoverModel>& h = m_container.read(handoverProvider).state().pendingHandover;
  // Visibility is set before the early return, so a handover that goes away hides the banner; the
  // old texts simply stay in the hidden labels.
  PanelParts::showWhen(this, h.has_value());
  if (!h) return;
  m_title->setText(QStringLiteral("Incoming Shift Handover (Shift #") + QString::number(h->shiftNumber) +
                   QLatin1Char(')'));
  m_line->setText(QStringLiteral("Handed over by ") + h->outgoingCashierName + QStringLiteral(" • Float: ") +
                  CurrencyNumExt::toCurrencyDisplay(h->floatRetainedInDrawer, m_symbol));
}
