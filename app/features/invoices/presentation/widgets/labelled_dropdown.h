#pragma once

// The labelled drop-down the invoice's payment inputs place in a column: the
// form's dropdown field with its caption, each entry carrying its value as item
// data, the current value chosen when it is one of them.

#include "core/widgets/custom_dropdown_field.h"
#include "shared/models/cheque_status.h"

#include <QComboBox>
#include <QStringList>
#include <QVBoxLayout>

#include <utility>

namespace InvoicePaymentInputs {

inline QComboBox* labelledDropdown(const QStringList& texts, const QStringList& values, const QString& current,
                                   const QString& name, bool dark, QVBoxLayout* col, QWidget* parent) {
  CustomDropdownField<QString>::Options o;
  o.label = name;
  o.isDark = dark;
  for (int i = 0; i < texts.size(); ++i) o.items.push_back({values.at(i), texts.at(i)});
  if (values.contains(current)) o.value = current;
  auto* field = new CustomDropdownField<QString>(std::move(o), parent);
  col->addWidget(field);
  QComboBox* box = field->comboBox();
  box->setAccessibleName(name);
  for (int i = 0; i < values.size(); ++i) box->setItemData(i, values.at(i));
  return box;
}

// The same over (label, value) pairs, as a status table's chips give them.
inline QComboBox* labelledDropdown(const QList<std::pair<QString, QString>>& choices, const QString& current,
                                   const QString& name, bool dark, QVBoxLayout* col, QWidget* parent) {
  QStringList texts;
  QStringList values;
  for (const auto& [text, value] : choices) {
    texts << text;
    values << value;
  }
  return labelledDropdown(texts, values, current, name, dark, col, parent);
}

// The statuses a cheque taken in payment may be given: pending, cleared, bounced.
inline QList<std::pair<QString, QString>> chequeStatusChoices() {
  return StatusLooks::chipsOf({ChequeStatus::pending, ChequeStatus::cleared, ChequeStatus::bounced});
}

}  // namespace InvoicePaymentInputs
