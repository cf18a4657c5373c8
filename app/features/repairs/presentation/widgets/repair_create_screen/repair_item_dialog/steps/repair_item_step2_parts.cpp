/*
 * Builds the step as one column of two searches, the added rows and a cost field, and splits the
 * catalogue between the searches by product type. Choices, scans and tile edits go out through the
 * callbacks in m_ops; nothing here changes the rows by itself. The owner answers by calling
 * setRows and setCatalogue, which bring the tiles and the search lists up to date. m_keys holds
 * the key of the row at each position and so links a row number to its tile.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step2_parts.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_item_input_field.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_part_dropdown.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/step2_part_tile.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/keyed_column.h"
#include "core/widgets/panel_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

bool step2IsService(const ProductModel& p) { return p.type.toLower() == QLatin1String("service"); }

}  // namespace

// Falls back to the full list when the filter leaves nothing: a catalogue of three services and no
// parts gives all three here, the same three as servicesOf. An empty catalogue stays empty.
QList<ProductModel> RepairItemStep2Parts::partsOf(const QList<ProductModel>& catalogue) {
  QList<ProductModel> out;
  for (const ProductModel& p : catalogue) {
    if (!step2IsService(p)) out.append(p);
  }
  return out.isEmpty() ? catalogue : out;
}

QList<ProductModel> RepairItemStep2Parts::servicesOf(const QList<ProductModel>& catalogue) {
  QList<ProductModel> out;
  for (const ProductModel& p : catalogue) {
    if (step2IsService(p)) out.append(p);
  }
  return out;
}

// The body reads the callbacks from m_ops, because operations has already been moved from by then.
RepairItemStep2Parts::RepairItemStep2Parts(const QString& currencySymbol, const QString& initialCost, bool isDark,
                                           RepairItemStep2Operations operations, QWidget* parent)
    : QWidget(parent), m_symbol(currencySymbol), m_dark(isDark), m_ops(std::move(operations)) {
  setObjectName(QStringLiteral("repairItemStep2Parts"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  const TextStyle heading = AppTextStyles::bodyMedium(isDark).withWeight(700);

  col->addWidget(PanelParts::label(QStringLiteral("Select Parts / Materials"), heading, this));
  RepairPartDropdownOptions parts;
  parts.hintText = QStringLiteral("Search or select part / material...");
  parts.emptyText = QStringLiteral("No parts or materials available");
  parts.currencySymbol = currencySymbol;
  parts.isDark = isDark;
  parts.showScanner = true;
  parts.onSelect = m_ops.onAdd;
  parts.onScan = m_ops.onScan;
  parts.onSearch = m_ops.onSearch;
  parts.onReturnedCode = m_ops.onReturnedCode;
  m_parts = new RepairPartDropdown(parts, this);
  col->addWidget(m_parts);

  col->addSpacing(4);
  col->addWidget(PanelParts::label(QStringLiteral("Select Services"), heading, this));
  RepairPartDropdownOptions services;
  services.hintText = QStringLiteral("Search or select service...");
  services.emptyText = QStringLiteral("No services available in catalog");
  services.currencySymbol = currencySymbol;
  services.isDark = isDark;
  // With no onReturnedCode set, Return in this search with no row chosen is left to the normal key
  // handling.
  services.onSelect = m_ops.onAdd;
  services.onSearch = m_ops.onSearch;
  m_services = new RepairPartDropdown(services, this);
  col->addWidget(m_services);

  col->addSpacing(4);
  m_heading = PanelParts::label(QString(), heading, this);
  col->addWidget(m_heading);
  m_tiles = new KeyedColumn(8, this);
  col->addWidget(m_tiles);

  col->addSpacing(4);
  RepairItemInputFieldOptions cost;
  cost.label = QStringLiteral("Estimated Repair Cost");
  cost.hint = QStringLiteral("0.00");
  cost.initialText = initialCost;
  cost.optional = true;
  cost.isDark = isDark;
  cost.keyboard = KeyboardKind::decimal;
  m_cost = new RepairItemInputField(cost, this);
  col->addWidget(m_cost);
  col->addStretch();
  // Needs m_heading and m_tiles in place, so it comes last; the step starts with no tiles and no
  // heading.
  setRows({});
}

void RepairItemStep2Parts::setRows(const QList<RepairUsedItemModel>& rows) {
  m_heading->setText(QStringLiteral("Added Items & Services (") + QString::number(rows.size()) + QLatin1Char(')'));
  PanelParts::showWhen(m_heading, !rows.isEmpty());
  Step2PartTileOperations ops;
  ops.onQuantityChanged = m_ops.onQuantityChanged;
  ops.onUnitPriceChanged = m_ops.onUnitPriceChanged;
  ops.onRemove = m_ops.onRemove;
  ops.onAssignSerials = m_ops.onAssignSerials;
  QList<KeyedColumn::Row> keyed;
  m_keys.clear();
  for (int i = 0; i < rows.size(); ++i) {
    const RepairUsedItemModel& part = rows.at(i);
    // A row without an id takes its position into the key, so the same product added twice still
    // gives two keys, such as P7_0 and P7_1.
    const QString key =
        part.id && !part.id->isEmpty() ? *part.id : part.productId + QLatin1Char('_') + QString::number(i);
    m_keys << key;
    // The builder holds its own copy of part, so it does not depend on rows outliving this call.
    keyed.append({key, QStringLiteral("tile"),
                  [this, i, part, ops]() -> QWidget* { return new Step2PartTile(i, part, m_symbol, m_dark, ops); }});
  }
  m_tiles->sync(keyed);
  // A tile kept from an earlier call may hold an old position and old data. When row 0 is removed,
  // a row 1 with an id keeps its key but now stands at 0, so position and part are set again.
  for (int i = 0; i < rows.size(); ++i) {
    if (Step2PartTile* t = tile(i)) t->setPart(i, rows.at(i));
  }
}

void RepairItemStep2Parts::setCatalogue(const QList<ProductModel>& catalogue) {
  m_parts->setItems(partsOf(catalogue));
  m_services->setItems(servicesOf(catalogue));
}

// The cast holds because setRows builds nothing but Step2PartTile in this column. A position out
// of range gives null.
Step2PartTile* RepairItemStep2Parts::tile(int i) const {
  return i >= 0 && i < m_keys.size() ? static_cast<Step2PartTile*>(m_tiles->widgetOf(m_keys.at(i))) : nullptr;
}

// Asks isHidden and not isVisible, so the heading is reported even while the step itself is not on
// screen.
QString RepairItemStep2Parts::rowsHeading() const { return m_heading->isHidden() ? QString() : m_heading->text(); }
