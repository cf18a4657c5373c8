/*
 * Builds the fields of the first step from the given texts and ties the preset menus to them.
 * Nothing is sent back on typing: the owner reads the fields when it needs them, and decides
 * through setMarks which required ones are shown as missing. Each menu is created before the field
 * it sits in, so menus and change handlers hold the address of the member pointer and look the
 * field up when used. The first two fields share a row that turns into a column when the step is
 * narrow.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step1_details.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_item_input_field.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_preset_dropdown.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_scanner_suffix.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/upper_case_text_formatter.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace {

// Compared with the width of the step, not of the window. At 420 px, less the 16 px gap, two equal
// fields get about 202 px each.
constexpr int kStep1SideBySide = 420;

// A field of the step: its label, hint and start text, optional unless said.
RepairItemInputFieldOptions step1Field(const char* label, const char* hint, const QString& initial, bool isDark,
                                       bool required = false) {
  RepairItemInputFieldOptions o;
  o.label = QString::fromUtf8(label);
  o.hint = QString::fromUtf8(hint);
  o.initialText = initial;
  o.required = required;
  o.optional = !required;
  o.isDark = isDark;
  return o;
}

}  // namespace

RepairItemStep1Details::RepairItemStep1Details(const RepairItemStep1Inputs& texts, const RepairConfigModel& presets,
                                               bool isDark, std::function<void()> onSerialScan,
                                               std::function<void()> onRedraw, QWidget* parent)
    : QWidget(parent), m_onRedraw(std::move(onRedraw)) {
  setObjectName(QStringLiteral("repairItemStep1Details"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  // A menu rewrites its field through the pointer set once the field exists.
  const auto menuFor = [this, isDark](int slot, const QStringList& list, RepairItemInputField** field, bool multiple,
                                      bool lineMode) {
    // Capturing the field pointer itself would freeze it at its value before the field was made.
    // Through its address, reading gives empty text and writing does nothing until the member is
    // assigned.
    auto* menu = new RepairPresetDropdown(
        list, [field] { return *field ? (*field)->text() : QString(); },
        [field](const QString& t) {
          if (*field) (*field)->setText(t);
        },
        multiple, lineMode, isDark, m_onRedraw);
    // The slot numbers are shared with setPresets and presetMenu: 0 brands, 1 issues, 2
    // conditions, 3 accessories. Changing one here means changing it there too.
    m_menus[slot] = menu;
    return menu;
  };
  // While a missing mark shows, a filled field asks for a redraw (the mark stays until the next check).
  const auto redrawWhenFilled = [this](RepairItemInputField** field) {
    return [this, field](const QString& t) {
      // The null test comes first, as a change could be reported before the member is assigned.
      // Text of spaces alone does not count as filled, the same rule the dialog's check uses.
      if (*field && (*field)->isMissing() && !t.trimmed().isEmpty() && m_onRedraw) m_onRedraw();
    };
  };

  RepairItemInputFieldOptions name =
      step1Field("Item Name / Model", "e.g. Iphone 18 pro", texts.itemName, isDark, true);
  // The brand menu is the one with multiple choice off; the issue menu below is the one that also
  // works in line mode.
  name.suffix = menuFor(0, presets.brands, &m_name, false, false);
  name.onChanged = redrawWhenFilled(&m_name);
  m_name = new RepairItemInputField(name, this);

  RepairItemInputFieldOptions serial = step1Field("Serial / IMEI Number", "e.g. S/N DX34F90", texts.serial, isDark);
  serial.capitalization = TextCapitalization::characters;
  serial.formatter = new UpperCaseTextFormatter;
  serial.suffix = new RepairScannerSuffix(std::move(onSerialScan), isDark);
  m_serial = new RepairItemInputField(serial, this);
  m_serial->input()->setAccessibleName(serial.label);

  m_firstRow = new QBoxLayout(QBoxLayout::LeftToRight);
  m_firstRow->setSpacing(16);
  m_firstRow->addWidget(m_name, 1);
  m_firstRow->addWidget(m_serial, 1);
  col->addLayout(m_firstRow);

  RepairItemInputFieldOptions issue =
      step1Field("Reported Issue Description", "e.g. Screen cracked, boot loop", texts.issue, isDark, true);
  issue.minLines = 3;
  issue.maxLines = 5;
  issue.suffix = menuFor(1, presets.issues, &m_issue, true, true);
  issue.onChanged = redrawWhenFilled(&m_issue);
  m_issue = new RepairItemInputField(issue, this);
  col->addWidget(m_issue);

  RepairItemInputFieldOptions condition =
      step1Field("Physical Condition Details", "e.g. Scratched corners", texts.condition, isDark);
  condition.suffix = menuFor(2, presets.conditions, &m_condition, true, false);
  m_condition = new RepairItemInputField(condition, this);
  col->addWidget(m_condition);

  RepairItemInputFieldOptions accessories =
      step1Field("Handed-over Accessories", "e.g. Charger, USB cable", texts.accessories, isDark);
  accessories.suffix = menuFor(3, presets.accessories, &m_accessories, true, false);
  m_accessories = new RepairItemInputField(accessories, this);
  col->addWidget(m_accessories);
  // Takes up spare height, so the fields stay together at the top.
  col->addStretch();
}

// Both flags are applied on each call, so false removes an earlier mark.
void RepairItemStep1Details::setMarks(bool itemNameMissing, bool issueMissing) {
  m_name->setMissing(itemNameMissing);
  m_issue->setMissing(issueMissing);
}

// Replaces the choices in the menus and leaves the texts of the fields to the user.
void RepairItemStep1Details::setPresets(const RepairConfigModel& presets) {
  m_menus[0]->setPresets(presets.brands);
  m_menus[1]->setPresets(presets.issues);
  m_menus[2]->setPresets(presets.conditions);
  m_menus[3]->setPresets(presets.accessories);
}

RepairPresetDropdown* RepairItemStep1Details::presetMenu(int field) const {
  return field >= 0 && field < 4 ? m_menus[field] : nullptr;
}

void RepairItemStep1Details::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool side = event->size().width() >= kStep1SideBySide;
  // Resizes arrive in quick succession while a window is dragged; the direction is changed only
  // when the width crosses the limit, 419 px being stacked and 420 px side by side.
  if (side == m_sideBySide) return;
  m_sideBySide = side;
  m_firstRow->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}
