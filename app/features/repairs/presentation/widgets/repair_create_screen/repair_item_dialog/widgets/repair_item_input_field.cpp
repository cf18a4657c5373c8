/*
 * Puts a caption row above a CustomTextField and translates its own options into those of that
 * field. Whether the field has one line or several is worked out once, in the constructor, and
 * decides the line limits, the default keyboard and where the suffix sits. Afterwards text and
 * setText go straight to the inner field, and setMissing drives its error outline.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_item_input_field.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/field_box.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

RepairItemInputField::RepairItemInputField(RepairItemInputFieldOptions options, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("repairItemInputField"));
  const bool dark = options.isDark;
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  auto* labelRow = new QHBoxLayout;
  labelRow->setSpacing(4);
  // The caption is shown as rich text for the sake of the red star, so the label is escaped first;
  // otherwise a "<" or "&" in it would be read as markup.
  QString label = options.label.toHtmlEscaped();
  if (options.required) {
    label += QStringLiteral("<span style=\"color:%1\"> *</span>").arg(ThemeColors::Palette::kRed500.name());
  }
  QLabel* caption = PanelParts::label(label, AppTextStyles::bodyMedium(dark).withWeight(600), this);
  caption->setTextFormat(Qt::RichText);
  labelRow->addWidget(caption);
  labelRow->addStretch();
  if (options.optional) {
    labelRow->addWidget(PanelParts::label(QStringLiteral("Optional"), AppTextStyles::bodySmall(dark, true), this));
  }
  col->addLayout(labelRow);

  const bool multi = options.minLines > 1 || options.maxLines > 1;
  CustomTextFieldOptions o;
  o.hintText = options.hint;
  o.initialText = options.initialText;
  o.isDark = dark;
  // The upper limit never falls below the lower one: minLines 3 with maxLines left at 1 gives 3.
  o.maxLines = std::max(options.maxLines, options.minLines);
  if (multi) o.minLines = options.minLines;
  o.keyboardType = options.keyboard.value_or(multi ? KeyboardKind::multiline : KeyboardKind::text);
  o.textCapitalization = options.capitalization;
  o.inputFormatter = options.formatter;
  o.onChanged = options.onChanged;
  if (options.suffix) {
    if (multi) {
      // On a field of several lines the control keeps to its top right corner.
      auto* box = new QWidget;
      box->setFixedWidth(44);
      auto* boxCol = new QVBoxLayout(box);
      boxCol->setContentsMargins(0, 0, 0, 0);
      boxCol->addWidget(options.suffix, 0, Qt::AlignHCenter | Qt::AlignTop);
      boxCol->addStretch();
      o.suffixIcon = box;
    } else {
      o.suffixIcon = options.suffix;
    }
  }
  m_field = new CustomTextField(o, this);
  // Uses the plain label, without the escapes and the star's markup.
  m_field->input()->setAccessibleName(options.label);
  col->addWidget(m_field);
}

QString RepairItemInputField::text() const { return m_field->text(); }

void RepairItemInputField::setText(const QString& text) { m_field->setText(text); }

// Nothing else in this class changes the mark or the outline, so typing does not clear them; the
// caller must pass false.
void RepairItemInputField::setMissing(bool missing) {
  m_missing = missing;
  m_field->box()->setError(missing);
}
