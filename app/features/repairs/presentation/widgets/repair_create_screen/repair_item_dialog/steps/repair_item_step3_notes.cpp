/*
 * Stacks two optional note fields in one column, both built by the same local helper so that they
 * differ only in label, hint and starting text. The fields hold the text from then on; this widget
 * keeps no copy and reports no changes.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step3_notes.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_item_input_field.h"

#include <QVBoxLayout>

RepairItemStep3Notes::RepairItemStep3Notes(const QString& diagnosticNotes, const QString& resolutionNotes, bool isDark,
                                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("repairItemStep3Notes"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  const auto make = [&](const char* label, const char* hint, const QString& text) {
    RepairItemInputFieldOptions o;
    o.label = QString::fromLatin1(label);
    o.hint = QString::fromLatin1(hint);
    o.initialText = text;
    o.optional = true;
    o.isDark = isDark;
    // A line count above 1 is what turns RepairItemInputField into a field of several lines.
    o.minLines = 2;
    o.maxLines = 4;
    auto* field = new RepairItemInputField(o, this);
    col->addWidget(field);
    return field;
  };
  m_diagnostic = make("Diagnostic Notes / During Repair", "e.g. Verified dead battery cell", diagnosticNotes);
  m_resolution = make("Resolution Notes / Work Done", "e.g. Replaced battery assembly", resolutionNotes);
  // Takes the spare height, so the fields stay at the top.
  col->addStretch();
}
