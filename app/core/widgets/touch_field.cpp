#include "core/widgets/touch_field.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/field_box.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QKeyEvent>

TouchField::TouchField(LineIcon icon, const QString& name, bool dark, QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("touchField"));
  setAccessibleName(name);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_box = new FieldBox(dark, this);
  m_box->setMinimumHeight(48);
  m_box->watchFocusOf(this);
  m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(m_box);
  auto* row = new QHBoxLayout(m_box);
  row->setContentsMargins(14, 0, 12, 0);
  row->setSpacing(10);
  row->addWidget(new IconView(icon, PanelParts::mutedText(dark), 18, m_box));
  m_value = new ElidedLabel(QString(), m_box);
  AppTextStyles::bodyMedium(dark).withColor(FieldBox::textColor(dark)).applyTo(m_value);
  row->addWidget(m_value, 1);
}

void TouchField::setValue(const QString& value) {
  setText(value);
  m_value->setText(value);
  setAccessibleDescription(value);
}

void TouchField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}
