/*
 * Builds a small sheet with one card per destination path and turns a click into the result of a
 * coroutine. The constructor stores each path in its card's click handler, which pops the overlay
 * with that path. The static open makes the sheet, shows it through the overlay host and awaits
 * the optional path.
 */
#include "features/analytics/presentation/widgets/payment_target_sheet.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"
#include "shared/widgets/export_actions_bottom_sheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PaymentTargetSheet::PaymentTargetSheet(QString invoicePath, QString repairPath, bool dark)
    : SurfacePanel(PanelParts::surface(dark), 24, true) {
  setObjectName(QStringLiteral("paymentTargetSheet"));
  setAccessibleName(QString::fromLatin1(kTitle));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 10, 20, 22);
  col->setSpacing(12);
  auto* handleRow = new QHBoxLayout;
  handleRow->addStretch();
  handleRow->addWidget(new DragHandle(dark, this));
  handleRow->addStretch();
  col->addLayout(handleRow);
  col->addWidget(PanelParts::label(QString::fromLatin1(kTitle), AppTextStyles::h3(dark), this));
  col->addWidget(PanelParts::divider(dark, this));
  const QColor brand = Tokens::of(dark).brand;
  const struct {
    LineIcon icon;
    const char* title;
    QString path;
  } entries[] = {{LineIcon::document, "View Invoices", std::move(invoicePath)},
                 {LineIcon::wrench, "View Repairs", std::move(repairPath)}};
  for (const auto& e : entries) {
    auto* card = new MenuCard(e.icon, brand, QString::fromLatin1(e.title), dark, this);
    // The handler outlives the local entries array, so it captures its own copy of the path, not a
    // reference into the array.
    const QString path = e.path;
    connect(card, &QAbstractButton::clicked, this, [this, path] { OverlayHost::pop(this, path); });
    col->addWidget(card);
    m_entries << card;
  }
  // Relies on the loop having added exactly two cards, in tab order.
  PanelParts::setTabChain({m_entries.at(0), m_entries.at(1)});
}

// The paths come by value because a coroutine's reference parameters could dangle once it
// suspends.
QCoro::Task<std::optional<QString>> PaymentTargetSheet::open(QWidget* context, QString invoicePath, QString repairPath,
                                                             bool dark) {
  OverlayOptions options;
  options.title = QString::fromLatin1(kTitle);
  options.maxWidth = 560;
  auto* sheet = new PaymentTargetSheet(std::move(invoicePath), std::move(repairPath), dark);
  co_return co_await OverlayHost::showBottomSheet<QString>(context, sheet, std::move(options));
}

// The title must match the card's text exactly, case included; any other title gives nullptr.
MenuCard* PaymentTargetSheet::entry(const QString& title) const {
  for (MenuCard* card : m_entries) {
    if (card->text() == title) return card;
  }
  return nullptr;
}
