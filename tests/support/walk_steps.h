#pragma once

// The steps of a person at the screens that the walks and screen tests share:
// typing into a text field, choosing from a drop-down and picking a product
// from the catalogue picker.
// Header-only: it needs the app's widgets, which the support library does not link.

#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_field.h"
#include "pickers/select_product_bottom_sheet.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace testui {

// Empties the field, then types the text into it.
inline void type(CustomTextField* field, const QString& text) {
  field->setText(QString());
  field->input()->setFocus();
  QTest::keyClicks(field->input(), text);
}

// Selects what the field holds and types the text over it, as a person
// replacing a value does (a Delete first, so the field sees the text go).
inline void retype(CustomTextField* field, const QString& text) {
  QLineEdit* line = field->lineEdit();
  line->setFocus();
  line->selectAll();
  QTest::keyClick(line, Qt::Key_Delete);
  QTest::keyClicks(line, text);
}

// Chooses the drop-down's entry of that text, as a person's pick does (the
// field focused, then "activated"); false when the list lacks it.
inline bool choose(ChoiceFormField* field, const QString& text) {
  QComboBox* combo = field->input()->comboBox();
  const int index = combo->findText(text);
  if (index < 0) return false;
  combo->setFocus();
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  return true;
}

// Clicks the catalogue picker's row of that name; false while the list lacks it.
inline bool clickProduct(SelectProductBottomSheet* sheet, const QString& name) {
  QAbstractItemModel* model = sheet->model();
  for (int r = 0; model && r < model->rowCount(); ++r) {
    const QModelIndex index = model->index(r, 0);
    if (index.data().toString() != name) continue;
    QListView* view = sheet->listView();
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
  }
  return false;
}

// The visible button inside `in` whose accessible name is exactly this.
inline QAbstractButton* namedButton(QWidget* in, const QString& name) {
  for (QAbstractButton* b : in ? in->findChildren<QAbstractButton*>() : QList<QAbstractButton*>()) {
    if (b->isVisible() && b->accessibleName() == name) return b;
  }
  return nullptr;
}

}  // namespace testui
