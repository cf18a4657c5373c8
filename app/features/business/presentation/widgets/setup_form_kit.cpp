/*
 * Supplies the shared parts of a step form: a required-text rule, a field that writes into a
 * caller's string, a grid and a check over a list of fields.
 */
#include "features/business/presentation/widgets/setup_form_kit.h"

#include "core/utils/responsive_layout.h"
#include "core/utils/responsive_utils.h"

namespace SetupFormKit {

Validator required(const QString& message) {
  return [message](const QString& text) -> std::optional<QString> {
    if (text.trimmed().isEmpty()) return message;
    return std::nullopt;
  };
}

CustomTextField* boundField(const FieldSpec& spec, QString& text, const std::function<void()>& changed, bool isDark,
                            QWidget* parent) {
  CustomTextFieldOptions o;
  o.label = spec.label;
  o.hintText = spec.hint;
  o.initialText = text;
  o.keyboardType = spec.keyboard;
  o.validator = spec.validator;
  o.isDark = isDark;
  o.textCapitalization = TextCapitalization::none;
  // The form's texts outlive the field: the page rebuilds its steps from them.
  QString* target = &text;
  // Captures the callback by value, since the changed reference may be gone when an edit arrives.
  // The string is written first, so changed() already finds the new text there.
  o.onChanged = [target, changed](const QString& typed) {
    *target = typed;
    if (changed) changed();
  };
  return new CustomTextField(std::move(o), parent);
}

QWidget* fieldGrid(const QList<QWidget*>& fields, QWidget* context, QWidget* parent) {
  const DeviceType type = ResponsiveUtils::getDeviceType(context);
  const int columns = type == DeviceType::tabletLandscape || type == DeviceType::desktop ? 2 : 1;
  return new ResponsiveGridRow(fields, 16, 16, columns, parent);
}

bool validateAll(const QList<CustomTextField*>& fields) {
  bool ok = true;
  // validate() stands left of && on purpose: with ok on the left, the first failure would skip the
  // remaining fields and their messages would not appear.
  for (CustomTextField* f : fields) ok = f->validate() && ok;
  return ok;
}

}  // namespace SetupFormKit
