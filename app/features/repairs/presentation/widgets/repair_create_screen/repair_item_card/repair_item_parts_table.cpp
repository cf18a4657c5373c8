/*
 * Lays out the parts of one device as rows under a fixed heading and reports an edited row through
 * a callback that carries the changed part. RepairItemPartsTable::setParts gives each part a key,
 * lets the KeyedColumn bring its row widgets in line with those keys, then hands the current
 * number, part and callback to the rows through setPart. A row draws from its own copy of the
 * part, and its editor reads that same copy through a getter, so texts and editing both follow the
 * last setPart. Whether a row holds edit fields or plain labels is settled when it is built.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_parts_table.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/part_row_editor.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/keyed_column.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Shared by the heading and the plain rows, which also use the same 12 px side margins and 8 px
// spacing; change one side alone and the figures no longer stand under their headings. The edit
// fields get no width in this file.
constexpr int kQtyWidth = 76;
constexpr int kPriceWidth = 120;
constexpr int kTotalWidth = 110;

// A part without a product counts as no service; the type is compared in lower case, so "Service"
// matches too.
bool partsTableIsService(const RepairUsedItemModel& part) {
  return part.product && part.product->type.toLower() == QLatin1String("service");
}

QString partsTableName(const RepairUsedItemModel& part) {
  return part.product ? part.product->name : QStringLiteral("Part");
}

}  // namespace

// Builds either m_editor or the pair m_qty and m_price, and the other stays null for the row's
// whole life. The other methods rely on that when they test these pointers.
PartTableRow::PartTableRow(int number, const RepairUsedItemModel& part, const QString& currencySymbol, bool isDark,
                           bool isLast, bool isEditable, OnChanged onChanged, QWidget* parent)
    : QWidget(parent),
      m_number(number),
      m_part(part),
      m_symbol(currencySymbol),
      m_dark(isDark),
      m_last(isLast),
      m_onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("partTableRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(8);
  auto* nameCol = new QVBoxLayout;
  nameCol->setSpacing(2);
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  m_name = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark), this, Qt::AlignLeft, true);
  // render() puts a muted number and a bold name into this one label, which needs markup.
  m_name->setTextFormat(Qt::RichText);
  // The three figure columns keep their widths; the name wraps into what is
  // left and never widens the table past a phone's width.
  m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_name->setMinimumWidth(40);
  line->addWidget(m_name, 1);
  nameCol->addLayout(line);
  // The service mark stands under the name, so that it takes nothing of the
  // name's width.
  m_chip = new Pill(QStringLiteral("SERVICE"), Tokens::light().brand, this);
  nameCol->addWidget(m_chip, 0, Qt::AlignLeft);
  m_serials = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), this, Qt::AlignLeft, true);
  nameCol->addWidget(m_serials);
  row->addLayout(nameCol, 1);

  // Without a callback there is nobody to report an edit to, so the row falls back to labels even
  // when it is marked editable.
  if (isEditable && m_onChanged) {
    // Both lambdas read the members at the time of the call. After setPart the editor therefore
    // works on the new part and reports to the new callback without being built again.
    m_editor = PartRowEditor::reportingPart(
        part, currencySymbol, partsTableName(part), isDark, [this] { return m_part; },
        [this](const RepairUsedItemModel& changed) {
          if (m_onChanged) m_onChanged(changed);
        },
        this);
    row->addWidget(m_editor->quantityField(), 0, Qt::AlignVCenter);
    row->addWidget(m_editor->priceField(), 0, Qt::AlignVCenter);
  } else {
    m_qty = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark), this, Qt::AlignCenter);
    m_qty->setFixedWidth(kQtyWidth);
    m_price = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark), this, Qt::AlignRight | Qt::AlignVCenter);
    m_price->setFixedWidth(kPriceWidth);
    row->addWidget(m_qty);
    row->addWidget(m_price);
  }
  m_total = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(700), this,
                              Qt::AlignRight | Qt::AlignVCenter);
  m_total->setFixedWidth(kTotalWidth);
  row->addWidget(m_total);
  render();
}

// Refreshes a kept row in place. m_part is replaced before setValues runs, so the editor's getter
// already returns the new part, and update() is needed because m_last shows only in paintEvent.
void PartTableRow::setPart(int number, const RepairUsedItemModel& part, bool isLast, OnChanged onChanged) {
  m_number = number;
  m_part = part;
  m_last = isLast;
  m_onChanged = std::move(onChanged);
  if (m_editor) m_editor->setValues(part.quantity, part.unitPrice);
  render();
  update();
}

void PartTableRow::render() {
  // The name is escaped so that a "<" in it shows as text, and it is filled in last so that a "%1"
  // inside it is not taken for a placeholder by a later arg().
  m_name->setText(QStringLiteral("<span style=\"color:%1\">%2. </span><b>%3</b>")
                      .arg(PanelParts::mutedText(m_dark).name())
                      .arg(m_number)
                      .arg(partsTableName(m_part).toHtmlEscaped()));
  // The plain form of the name without markup; shownTexts() reads it back from here.
  m_name->setAccessibleName(QString::number(m_number) + QStringLiteral(". ") + partsTableName(m_part));
  PanelParts::showWhen(m_chip, partsTableIsService(m_part));
  m_serials->setText(QStringLiteral("S/N: ") + m_part.serialNumbers.join(QStringLiteral(", ")));
  PanelParts::showWhen(m_serials, !m_part.serialNumbers.isEmpty());
  if (m_qty) m_qty->setText(QString::number(m_part.quantity));
  if (m_price) m_price->setText(m_symbol + CurrencyUtils::formatNumber(m_part.unitPrice));
  // Worked out from the stored part, not from the text in the edit fields: quantity 3 at a price
  // of 20 gives 60. While someone types, the total changes only once setPart brings the changed
  // part.
  m_total->setText(m_symbol + CurrencyUtils::formatNumber(m_part.quantity * m_part.unitPrice));
}

// Asks the part, not the widgets' visibility, whether the chip and the serials count, so the
// answer is the same while the table is not on screen.
QStringList PartTableRow::shownTexts() const {
  const QString name = m_name->accessibleName();
  const QString qty = m_editor ? m_editor->quantityEdit()->text() : m_qty->text();
  const QString price = m_editor ? m_editor->priceEdit()->text() : m_price->text();
  QStringList out{name};
  if (partsTableIsService(m_part)) out << m_chip->text();
  if (!m_part.serialNumbers.isEmpty()) out << m_serials->text();
  out << qty << price << m_total->text();
  return out;
}

// Draws the separator on the lowest pixel row, height() - 1, as height() itself lies outside the
// widget. The last row has none, because the box border closes the table there.
void PartTableRow::paintEvent(QPaintEvent*) {
  if (m_last) return;
  QPainter p(this);
  p.setPen(ThemeColors::line(m_dark));
  p.drawLine(0, height() - 1, width(), height() - 1);
}

RepairItemPartsTable::RepairItemPartsTable(const QString& currencySymbol, bool isDark, QWidget* parent)
    : QWidget(parent), m_symbol(currencySymbol), m_dark(isDark) {
  setObjectName(QStringLiteral("repairItemPartsTable"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  col->addWidget(PanelParts::label(QStringLiteral("Parts & Materials Used"),
                                   AppTextStyles::bodySmall(isDark).withWeight(700), this));
  TintPanel::Look look;
  look.border = ThemeColors::line(isDark);
  look.radius = 10;
  auto* box = new TintPanel(look, this);
  auto* boxCol = new QVBoxLayout(box);
  // The 1 px margin keeps the heading's fill and the rows off the border, and the heading's radius
  // of 9 is the box's 10 less that pixel.
  boxCol->setContentsMargins(1, 1, 1, 1);
  boxCol->setSpacing(0);
  TintPanel::Look headLook;
  headLook.fill = ThemeColors::quietFill(isDark);
  headLook.radius = 9;
  auto* head = new TintPanel(headLook, box);
  auto* headRow = new QHBoxLayout(head);
  headRow->setContentsMargins(12, 6, 12, 6);
  headRow->setSpacing(8);
  const TextStyle headStyle = AppTextStyles::bodySmall(isDark, true).withWeight(700);
  headRow->addWidget(PanelParts::label(QStringLiteral("Name"), headStyle, head), 1);
  const struct {
    const char* text;
    int width;
    Qt::Alignment align;
  } heads[] = {{"Qty", kQtyWidth, Qt::AlignCenter},
               {"Unit Price", kPriceWidth, Qt::AlignRight | Qt::AlignVCenter},
               {"Total", kTotalWidth, Qt::AlignRight | Qt::AlignVCenter}};
  for (const auto& h : heads) {
    QLabel* l = PanelParts::label(QString::fromLatin1(h.text), headStyle, head, h.align);
    l->setFixedWidth(h.width);
    headRow->addWidget(l);
  }
  boxCol->addWidget(head);
  m_rows = new KeyedColumn(0, box);
  boxCol->addWidget(m_rows);
  col->addWidget(box);
  // Starts hidden; setParts shows the table once there is at least one part.
  hide();
}

// Without an id, product "p7" linked to device "d2" at position 0 gives "p7_d2_0", and with no
// link "p7__0". The position keeps two equal parts apart, but it also means that such a key
// changes when the part moves in the list.
QString RepairItemPartsTable::keyOf(const RepairUsedItemModel& part, int position) {
  if (part.id && !part.id->isEmpty()) return *part.id;
  return part.productId + QLatin1Char('_') + part.repairItemId.value_or(QString()) + QLatin1Char('_') +
         QString::number(position);
}

void RepairItemPartsTable::setParts(const QList<RepairUsedItemModel>& parts, bool isIntake,
                                    OnChanged onUsedItemChanged) {
  const bool editable = isIntake && onUsedItemChanged;
  QList<KeyedColumn::Row> rows;
  // Rebuilt in the order of the parts, since row(i) finds its widget through the key at that
  // index.
  m_keys.clear();
  // A change between editable and plain rows makes every row afresh.
  const QString look = editable ? QStringLiteral("edit") : QStringLiteral("plain");
  for (int i = 0; i < parts.size(); ++i) {
    const QString key = keyOf(parts.at(i), i);
    m_keys << key;
    const RepairUsedItemModel part = parts.at(i);
    const bool last = i == parts.size() - 1;
    // Captures copies, so the maker does not depend on the loop's variables when sync calls it.
    rows.append({key, look, [this, i, part, last, editable, onUsedItemChanged]() -> QWidget* {
                   return new PartTableRow(i + 1, part, m_symbol, m_dark, last, editable, onUsedItemChanged);
                 }});
  }
  m_editable = editable;
  m_rows->sync(rows);
  for (int i = 0; i < parts.size(); ++i) {
    // Kept rows still hold the old number, part and callback, so each one found is refreshed; a
    // row just made gets the same values again.
    if (auto* r = row(i)) r->setPart(i + 1, parts.at(i), i == parts.size() - 1, onUsedItemChanged);
  }
  PanelParts::showWhen(this, !parts.isEmpty());
}

int RepairItemPartsTable::rowCount() const { return int(m_keys.size()); }

// The cast holds because the makers in setParts build nothing but PartTableRow. An index out of
// range gives null.
PartTableRow* RepairItemPartsTable::row(int i) const {
  return i >= 0 && i < m_keys.size() ? static_cast<PartTableRow*>(m_rows->widgetOf(m_keys.at(i))) : nullptr;
}
