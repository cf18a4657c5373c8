/*
 * Shows used parts as rows that are kept and refreshed rather than rebuilt on each change.
 * setParts() gives every part a key, lets KeyedColumn match the rows to those keys, and then
 * pushes the current part into each row. A row draws its labels from its own copy of the part,
 * while an editable row leaves quantity and price to a PartRowEditor. An edit travels from the
 * editor through the row to the callback, and the row's copy changes only when setPart() is called
 * again.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/preview_used_parts_list.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/part_row_editor.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_parts_table.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/keyed_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString previewPartName(const RepairUsedItemModel& part) {
  return part.product ? part.product->name : QStringLiteral("Unknown Part");
}

}  // namespace

PreviewPartRow::PreviewPartRow(const RepairUsedItemModel& part, const QString& currencySymbol, bool isDark, bool tinted,
                               bool editable, OnChanged onChanged, QWidget* parent)
    : QWidget(parent), m_part(part), m_symbol(currencySymbol), m_onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("previewPartRow"));
  auto* panel = TintPanel::filling(
      this, TintPanel::outlined(tinted ? ThemeColors::raisedTile(isDark) : PanelParts::surface(isDark), isDark, 10));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(8);
  auto* nameCol = new QVBoxLayout;
  nameCol->setSpacing(2);
  m_name = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(700), panel, Qt::AlignLeft, true);
  nameCol->addWidget(m_name);
  m_serials = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), panel, Qt::AlignLeft, true);
  nameCol->addWidget(m_serials);
  row->addLayout(nameCol, 1);
  // The choice between fields and labels is made once, here. Either m_editor is set, or m_qty and
  // m_price are, and the other methods rely on exactly one of the two sets being present.
  if (editable && m_onChanged) {
    // The lambdas read m_part and m_onChanged through the row at the time of the edit, so what
    // setPart() stores is used without making a new editor. The name passed here serves the
    // fields' accessible names and is not updated by setPart().
    m_editor = PartRowEditor::reportingPart(
        part, currencySymbol, previewPartName(part), isDark, [this] { return m_part; },
        [this](const RepairUsedItemModel& changed) {
          if (m_onChanged) m_onChanged(changed);
        },
        panel);
    row->addWidget(m_editor->quantityField(), 0, Qt::AlignVCenter);
    row->addWidget(m_editor->priceField(), 0, Qt::AlignVCenter);
  } else {
    m_qty = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark), panel, Qt::AlignCenter);
    m_qty->setMinimumWidth(40);
    m_price = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark), panel, Qt::AlignRight | Qt::AlignVCenter);
    m_price->setMinimumWidth(90);
    row->addWidget(m_qty);
    row->addWidget(m_price);
  }
  m_total = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(700), panel,
                              Qt::AlignRight | Qt::AlignVCenter);
  m_total->setMinimumWidth(100);
  row->addWidget(m_total);
  render();
}

void PreviewPartRow::setPart(const RepairUsedItemModel& part, OnChanged onChanged) {
  m_part = part;
  m_onChanged = std::move(onChanged);
  if (m_editor) m_editor->setValues(part.quantity, part.unitPrice);
  render();
}

void PreviewPartRow::render() {
  m_name->setText(previewPartName(m_part));
  m_serials->setText(QStringLiteral("S/N: ") + m_part.serialNumbers.join(QStringLiteral(", ")));
  // The label is hidden without serial numbers, since its text would then be a bare "S/N: ".
  PanelParts::showWhen(m_serials, !m_part.serialNumbers.isEmpty());
  if (m_qty) m_qty->setText(QString::number(m_part.quantity));
  if (m_price) m_price->setText(m_symbol + QString::number(m_part.unitPrice, 'f', 2));
  // The total comes from m_part, not from the text in the fields, so it follows an edit only once
  // setPart() has brought the changed part. A quantity of 3 at 4.5 gives the symbol followed by
  // "13.50".
  m_total->setText(m_symbol + QString::number(m_part.quantity * m_part.unitPrice, 'f', 2));
}

QStringList PreviewPartRow::shownTexts() const {
  QStringList out{m_name->text()};
  if (!m_part.serialNumbers.isEmpty()) out << m_serials->text();
  // For an editable row this is the field's text as it stands, which during typing can differ from
  // the part's value. The list has four entries, or five with serial numbers.
  out << (m_editor ? m_editor->quantityEdit()->text() : m_qty->text());
  out << (m_editor ? m_editor->priceEdit()->text() : m_price->text());
  out << m_total->text();
  return out;
}

PreviewUsedPartsList::PreviewUsedPartsList(const QString& currencySymbol, bool isDark, bool tinted, QWidget* parent)
    : QWidget(parent), m_symbol(currencySymbol), m_dark(isDark), m_tinted(tinted) {
  setObjectName(QStringLiteral("previewUsedPartsList"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  col->addWidget(PanelParts::label(QStringLiteral("PARTS & MATERIALS CONSUMED"),
                                   AppTextStyles::bodySmall(isDark, true).withWeight(700), this));
  auto* group = new QHBoxLayout;
  group->setSpacing(6);
  group->addWidget(new IconView(LineIcon::archive, PanelParts::mutedText(isDark), 16, this));
  QLabel* groupText =
      PanelParts::label(QStringLiteral("General / Overall Repair"), AppTextStyles::bodySmall(isDark, true), this);
  QFont italic = groupText->font();
  italic.setItalic(true);
  groupText->setFont(italic);
  group->addWidget(groupText, 1);
  col->addLayout(group);
  m_rows = new KeyedColumn(6, this);
  col->addWidget(m_rows);
  // The list starts hidden, and setParts() shows it once there are parts.
  hide();
}

void PreviewUsedPartsList::setParts(const QList<RepairUsedItemModel>& parts, bool editable, OnChanged onChanged) {
  const bool edits = editable && onChanged;
  // The look is part of the row's description because setPart() cannot turn an editable row into a
  // read-only one or back.
  const QString look = edits ? QStringLiteral("edit") : QStringLiteral("plain");
  QList<KeyedColumn::Row> rows;
  m_keys.clear();
  for (int i = 0; i < parts.size(); ++i) {
    const QString key = RepairItemPartsTable::keyOf(parts.at(i), i);
    m_keys << key;
    // The factory holds its own copy of the part, so it does not depend on the caller's list.
    const RepairUsedItemModel part = parts.at(i);
    rows.append({key, look, [this, part, edits, onChanged]() -> QWidget* {
                   return new PreviewPartRow(part, m_symbol, m_dark, m_tinted, edits, onChanged);
                 }});
  }
  m_rows->sync(rows);
  // A row that was kept still holds its earlier part and callback, so all rows are given the
  // current ones after the sync.
  for (int i = 0; i < parts.size(); ++i) {
    if (auto* r = row(i)) r->setPart(parts.at(i), onChanged);
  }
  PanelParts::showWhen(this, !parts.isEmpty());
}

PreviewPartRow* PreviewUsedPartsList::row(int i) const {
  // The cast relies on the factory in setParts(), which makes nothing but PreviewPartRow widgets.
  // A position out of range gives null.
  return i >= 0 && i < m_keys.size() ? static_cast<PreviewPartRow*>(m_rows->widgetOf(m_keys.at(i))) : nullptr;
}
