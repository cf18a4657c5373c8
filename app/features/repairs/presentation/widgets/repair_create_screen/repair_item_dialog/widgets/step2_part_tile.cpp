/*
 * Shows one used item as an editable row and passes each wanted change to the owner with the row's
 * index. The tile does not apply changes itself: m_part is replaced only by setPart(), which
 * refills the editor and calls render() for the total and the serial button. The owner therefore
 * has to hand the changed part back for the row to follow. The badge, the name and the presence of
 * the serial row are settled in the constructor, so a tile should be kept for the item it was made
 * with.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/step2_part_tile.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/part_row_editor.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/global_keys.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace P = ThemeColors::Palette;

// A part without a product is not a service. The type is compared in any letter case, unlike the
// tracking methods below, which must match exactly.
bool Step2PartTile::isService(const RepairUsedItemModel& part) {
  return part.product && part.product->type.toLower() == QLatin1String("service");
}

bool Step2PartTile::isSerialised(const RepairUsedItemModel& part) {
  return !isService(part) && part.product && part.product->trackingMethod == QLatin1String("SERIALIZED");
}

// Whatever is not exactly "NONE" counts as tracked, serialised items and an empty method included.
// Without a product nothing is tracked, so plus has no limit there.
bool Step2PartTile::isStockTracked(const RepairUsedItemModel& part) {
  return !isService(part) && part.product && part.product->trackingMethod != QLatin1String("NONE");
}

// The 0 for a missing product does not block plus, because stepQuantity() asks isStockTracked()
// first and that is false without a product.
int Step2PartTile::stockCap(const RepairUsedItemModel& part) {
  return part.product ? static_cast<int>(part.product->stockLevel) : 0;
}

QString Step2PartTile::stockCapText(int cap) {
  return QStringLiteral("Cannot exceed available stock (") + QString::number(cap) + QStringLiteral(")");
}

Step2PartTile::Step2PartTile(int index, const RepairUsedItemModel& part, const QString& currencySymbol, bool isDark,
                             Step2PartTileOperations operations, QWidget* parent)
    : QWidget(parent),
      m_index(index),
      m_part(part),
      m_symbol(currencySymbol),
      m_dark(isDark),
      m_ops(std::move(operations)) {
  setObjectName(QStringLiteral("step2PartTile"));
  auto* panel = TintPanel::filling(this, TintPanel::outlined(ThemeColors::raisedTile(isDark), isDark));
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(12, 10, 12, 10);
  col->setSpacing(8);

  const QString name = part.product ? part.product->name : QStringLiteral("Unknown Item");
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  const bool service = isService(part);
  Pill::Look badgeLook;
  badgeLook.fontPixelSize = 10;
  badgeLook.fontWeight = 700;
  m_badge = new Pill(service ? QStringLiteral("SERVICE") : QStringLiteral("PART"),
                     service ? P::kBrand : P::Vivid::kPurple500, badgeLook, panel);
  top->addWidget(m_badge);
  m_name = PanelParts::label(name, AppTextStyles::bodyMedium(isDark).withWeight(600), panel, Qt::AlignLeft, true);
  top->addWidget(m_name, 1);
  m_remove =
      PanelParts::iconButton(LineIcon::trash, QStringLiteral("Remove ") + name, Tokens::light().danger, 30, 16, panel);
  // The index is read at click time. If a row above is removed and setPart(1, ...) renumbers this
  // tile from 2, the bin removes row 1; the other handlers follow in the same way.
  connect(m_remove, &QPushButton::clicked, this, [this] {
    if (m_ops.onRemove) m_ops.onRemove(m_index);
  });
  top->addWidget(m_remove);
  col->addLayout(top);

  // render() takes a null slot to mean that the row has no serial button. The stretch goes in
  // first, and the button is later inserted before it at 0, which keeps it on the left.
  if (isSerialised(part)) {
    m_serialSlot = new QHBoxLayout;
    m_serialSlot->setContentsMargins(0, 0, 0, 0);
    m_serialSlot->addStretch();
    col->addLayout(m_serialSlot);
  }

  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(6);
  bottom->addWidget(PanelParts::label(QStringLiteral("Qty:"), AppTextStyles::bodySmall(isDark, true), panel));
  m_minus = PanelParts::iconButton(LineIcon::minusCircle, QStringLiteral("Less ") + name,
                                   PanelParts::strongText(isDark), 30, 18, panel);
  connect(m_minus, &QPushButton::clicked, this, [this] { stepQuantity(-1); });
  bottom->addWidget(m_minus);
  // The editor supplies the quantity and price fields, which are placed one by one in this row so
  // that minus and plus can stand on either side of the quantity.
  m_editor = new PartRowEditor(
      part.quantity, part.unitPrice, currencySymbol, name, isDark,
      [this](int q) {
        if (m_ops.onQuantityChanged) m_ops.onQuantityChanged(m_index, q);
      },
      [this](double p) {
        if (m_ops.onUnitPriceChanged) m_ops.onUnitPriceChanged(m_index, p);
      },
      panel);
  m_editor->quantityField()->setFixedWidth(64);
  bottom->addWidget(m_editor->quantityField());
  m_plus = PanelParts::iconButton(LineIcon::plusCircle, QStringLiteral("More ") + name, PanelParts::strongText(isDark),
                                  30, 18, panel);
  connect(m_plus, &QPushButton::clicked, this, [this] { stepQuantity(1); });
  bottom->addWidget(m_plus);
  bottom->addSpacing(8);
  bottom->addWidget(PanelParts::label(QStringLiteral("Price:"), AppTextStyles::bodySmall(isDark, true), panel));
  m_editor->priceField()->setFixedWidth(130);
  bottom->addWidget(m_editor->priceField());
  bottom->addStretch();
  m_total = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(700), panel);
  bottom->addWidget(m_total);
  col->addLayout(bottom);
  // Comes last because it fills m_total and the serial slot made above.
  render();
}

void Step2PartTile::setPart(int index, const RepairUsedItemModel& part) {
  m_index = index;
  m_part = part;
  m_editor->setValues(part.quantity, part.unitPrice);
  render();
}

// Only the sign of the step counts: a negative value asks for one less, anything else for one
// more, so -5 at quantity 3 asks for 2.
void Step2PartTile::stepQuantity(int by) {
  if (by < 0) {
    // Minus stops at 1 without a message; taking the item off altogether is left to the bin.
    if (m_part.quantity > 1 && m_ops.onQuantityChanged) m_ops.onQuantityChanged(m_index, m_part.quantity - 1);
    return;
  }
  // With 2 in stock, plus at quantity 1 asks for 2, and plus at 2 shows the message and reports
  // nothing. The step is refused even when there is no host to show the message.
  if (isStockTracked(m_part) && m_part.quantity >= stockCap(m_part)) {
    if (SnackBarHost* host = scaffoldMessengerKey.currentState()) {
      SnackBar bar;
      bar.text = stockCapText(stockCap(m_part));
      host->showSnackBar(bar);
    }
    return;
  }
  // m_part keeps its old quantity here, so until setPart() arrives another click asks for the same
  // number again.
  if (m_ops.onQuantityChanged) m_ops.onQuantityChanged(m_index, m_part.quantity + 1);
}

void Step2PartTile::render() {
  m_total->setText(QStringLiteral("Total: ") + m_symbol +
                   CurrencyUtils::formatNumber(m_part.unitPrice * m_part.quantity));
  if (m_serialSlot) {
    const int have = int(m_part.serialNumbers.size());
    // The match is exact: with 3 serials, lowering the quantity to 2 gives "3/2", which is not
    // complete.
    const bool complete = have == m_part.quantity;
    // The property remembers which look the button was made with. Going from 1/3 to 2/3 only
    // changes the text, while 2/3 to 3/3 needs a new button.
    if (!m_serials || m_serials->property("complete").toBool() != complete) {
      // The outline's colour is fixed when the button is made: green once every unit has its serial.
      const QColor color = complete ? ThemeColors::successText(m_dark) : P::kBrand;
      auto* button = PanelParts::outlinedButton(QString(), color, color, this);
      button->setObjectName(QStringLiteral("assignSerialsButton"));
      button->setIcon(LineIcons::icon(LineIcon::qrScanner, color, 16));
      button->setProperty("complete", complete);
      connect(button, &QPushButton::clicked, this, [this] {
        if (m_ops.onAssignSerials) m_ops.onAssignSerials(m_index);
      });
      // The old button may be the one whose click led here, through onAssignSerials and setPart(),
      // so it is hidden now and deleted only once control is back in the event loop.
      if (m_serials) {
        m_serialSlot->replaceWidget(m_serials, button);
        m_serials->hide();
        m_serials->deleteLater();
      } else {
        m_serialSlot->insertWidget(0, button);
      }
      // serialButton() returns a different pointer from here on, so callers should not hold on to
      // the earlier one.
      m_serials = button;
    }
    m_serials->setText(QStringLiteral("Assign Serials (") + QString::number(have) + QLatin1Char('/') +
                       QString::number(m_part.quantity) + QLatin1Char(')'));
  }
}

QString Step2PartTile::badgeText() const { return m_badge->text(); }
QString Step2PartTile::nameText() const { return m_name->text(); }
QString Step2PartTile::totalText() const { return m_total->text(); }

// Also false for a row that has no serial button.
bool Step2PartTile::serialsComplete() const { return m_serials && m_serials->property("complete").toBool(); }
