#pragma once

// The labelled drop-down the invoice's payment inputs place in a column: the
// form's dropdown field with its caption, each entry carrying its value as item
// data, the current value chosen when it is one of them.

#include "core/widgets/custom_dropdown_field.h"

#include <QComboBox>
#include <QStringList>
#include <QVBoxLayout>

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

}  // namespace InvoicePaymentInputs
