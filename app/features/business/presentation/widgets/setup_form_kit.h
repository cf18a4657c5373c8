#pragma once

// Pieces the setup step forms share: the labelled text field bound to one text
// of the form, the grid of fields (two columns from 960 logical pixels of window
// width) and the validators.

#include "core/widgets/custom_text_field.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace SetupFormKit {

using Validator = std::function<std::optional<QString>(const QString&)>;

// The trimmed text must not be empty.
[[nodiscard]] Validator required(const QString& message);

struct FieldSpec {
  QString label;
  QString hint;
  KeyboardKind keyboard = KeyboardKind::text;
  Validator validator{};
};

// A single-line field showing `text`; every edit writes it back and calls changed.
CustomTextField* boundField(const FieldSpec& spec, QString& text, const std::function<void()>& changed, bool isDark,
                            QWidget* parent);

// The fields in rows: two a row when the window is 960 logical pixels wide or
// more, else one; 16 between columns and rows.
QWidget* fieldGrid(const QList<QWidget*>& fields, QWidget* context, QWidget* parent);

// Runs every field's validator (so each shows its message); true when all pass.
bool validateAll(const QList<CustomTextField*>& fields);

}  // namespace SetupFormKit
