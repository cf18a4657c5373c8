/*
 * Shows three fixed rows of cheque figures that follow a shared provider while the user is allowed
 * to see them. The constructor builds the rows without amounts and hides the card. setData records
 * the permission and starts or stops the subscription, and render fills the rows from the
 * provider's current state. Both a call to setData and a provider change end in render, so the
 * amounts are written in one place.
 */
#include "features/analytics/presentation/widgets/pl/pl_cheques_card.h"

#include "features/analytics/domain/pl_figures.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"
#include "features/analytics/presentation/widgets/pl/pl_link_row.h"
#include "features/cheques/presentation/providers/cheque_provider.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PLChequesCard::PLChequesCard(ProviderContainer& container, bool dark, std::function<void()> onManage, QWidget* parent)
    : QWidget(parent), m_container(container), m_dark(dark), m_onManage(std::move(onManage)) {
  setObjectName(QStringLiteral("plChequesCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(dark, Card::Look{.radius = 12, .objectName = QStringLiteral("plChequesFrame")}, this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(4);
  auto* head = new QHBoxLayout;
  TextStyle title = AppTextStyles::bodySmall(dark, true).withSize(11).withWeight(800);
  title.letterSpacing = 0.6;
  head->addWidget(PanelParts::label(QStringLiteral("CHEQUE LEDGER SUMMARY"), title, card), 1);
  m_manage = PanelParts::textButton(QStringLiteral("Manage"), Tokens::of(dark).brand, card);
  m_manage->setObjectName(QStringLiteral("plChequesManage"));
  m_manage->setIcon(LineIcons::icon(LineIcon::chevronRight, Tokens::of(dark).brand, 12));
  // Right-to-left layout puts the chevron after the word.
  m_manage->setLayoutDirection(Qt::RightToLeft);
  connect(m_manage, &QPushButton::clicked, this, [this] {
    if (m_onManage) m_onManage();
  });
  head->addWidget(m_manage);
  col->addLayout(head);
  // The order here is a contract with render(), which assigns its values to the rows by position.
  const struct {
    const char* label;
    QColor color;
  } rows[] = {{"Pending Received (Inward)", ThemeColors::Palette::Vivid::kGreen500},
              {"Pending Issued (Outward)", analyticspalette::kBlue},
              {"Maturing Today", analyticspalette::kAmber}};
  bool first = true;
  for (const auto& r : rows) {
    if (!first) col->addWidget(PanelParts::divider(dark, card));
    first = false;
    PLLinkRowLook look;
    look.label = QString::fromLatin1(r.label);
    look.labelColor = PanelParts::mutedText(dark);
    look.amountColor = r.color;
    look.height = 32;
    look.size = 13;
    look.dark = dark;
    auto* row = new PLLinkRow(std::move(look), card);
    row->setObjectName(QString::fromLatin1(r.label));
    col->addWidget(row);
    m_rows << row;
  }
  // Hidden until setData says the user is allowed.
  PanelParts::showWhen(this, false);
}

// A repeated call with the same arguments does nothing. A new symbol alone redraws the amounts and
// keeps the subscription, since the watch is already active; losing the permission drops it, and
// regaining it subscribes again.
void PLChequesCard::setData(const QString& currencySymbol, bool allowed) {
  if (m_hasData && currencySymbol == m_symbol && allowed == m_allowed) return;
  m_hasData = true;
  m_symbol = currencySymbol;
  m_allowed = allowed;
  if (allowed && !m_watch.isActive()) {
    // The callback holds a guarded pointer, which turns null when the card is destroyed, so a late
    // notification finds nothing to render.
    const QPointer<PLChequesCard> self(this);
    m_watch = m_container.listen(chequeProvider, [self] {
      if (self) self->render();
    });
    // Asked for after listening, so that a change it causes reaches the callback.
    m_container.read(chequeProvider).ensureSummary();
  } else if (!allowed) {
    m_watch.reset();
  }
  // Draws at once: a summary the provider already holds appears without waiting for a
  // notification.
  render();
}

// Without permission it returns before touching the provider, so hiding the card never reads it.
void PLChequesCard::render() {
  PanelParts::showWhen(this, m_allowed);
  if (!m_allowed) return;
  const std::optional<ChequeSummaryModel>& s = m_container.read(chequeProvider).state().summary;
  // Both branches must give one text per row, in the order of the constructor's table. The
  // placeholders before a summary carry no currency symbol.
  const QStringList values =
      s ? QStringList{PLFigures::chequeAmount(m_symbol, s->totalPendingReceived),
                      PLFigures::chequeAmount(m_symbol, s->totalPendingIssued),
                      QString::number(s->maturingTodayCount) + QStringLiteral(" chq(s) (") +
                          PLFigures::chequeAmount(m_symbol, s->maturingTodayAmount) + QStringLiteral(")")}
        : QStringList{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0 chq(s)")};
  for (qsizetype i = 0; i < m_rows.size(); ++i) m_rows.at(i)->setAmount(values.at(i));
}

// Reads back what the rows hold, not the provider, in row order.
QStringList PLChequesCard::values() const {
  QStringList out;
  for (PLLinkRow* r : m_rows) out << r->look().amount;
  return out;
}
