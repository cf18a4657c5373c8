/*
 * Stacks a caption, a framed combo box and an error line into one form field; the combo box paints
 * its own closed state. Entries are plain texts and a selection is an index. A user's pick goes to
 * chosen and then out as the edited signal, while setEntries and selectIndex move the index
 * without either. Colours follow m_dark, which is resolved at construction and again at each show,
 * and applyColors passes it on to the parts.
 */
#include "core/widgets/custom_dropdown_field.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/field_box.h"
#include "core/widgets/line_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace {

// The combo box drawn flat inside the field box: the text (or the hint in its
// muted colour) and a grey chevron at the end.
class FlatComboBox : public QComboBox {
 public:
  FlatComboBox(bool dark, QWidget* parent) : QComboBox(parent), m_dark(dark) {}
  void setDark(bool dark) {
    m_dark = dark;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An index of -1 means nothing is chosen; the hint is then drawn in place of an entry.
    const bool none = currentIndex() < 0;
    const QString text = none ? placeholderText() : currentText();
    p.setFont(font());
    p.setPen(none ? FieldBox::hintColor(m_dark) : FieldBox::textColor(m_dark));
    // Keeps the last 32 px free for the chevron. In a box 200 wide the text may run to 168 and the
    // chevron takes 174 to 194, so a long entry is elided before it reaches the chevron.
    const QRect textRect = rect().adjusted(0, 0, -32, 0);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    LineIcons::paint(p, LineIcon::chevronDown, QRectF(width() - 26, (height() - 20) / 2.0, 20, 20),
                     ThemeColors::Palette::Vivid::kGrey500);
  }

 private:
  bool m_dark;
};

}  // namespace

CustomDropdownFieldBase::CustomDropdownFieldBase(const QString& label, const std::optional<QString>& hintText,
                                                 std::optional<bool> isDark, QWidget* parent)
    : QWidget(parent), m_isDarkOption(isDark), m_dark(ThemeBrightness::resolve(isDark, parent)) {
  setObjectName(QStringLiteral("customDropdownField"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  m_caption = FieldBox::makeCaption(label, m_dark, this);
  column->addWidget(m_caption);

  m_box = new FieldBox(m_dark, this);
  auto* row = new QHBoxLayout(m_box);
  row->setContentsMargins(14, 0, 6, 0);
  m_combo = new FlatComboBox(m_dark, m_box);
  m_combo->setObjectName(QStringLiteral("fieldInput"));
  m_combo->setFont(AppTextStyles::bodyMedium(m_dark).withSize(15).font());
  m_combo->setPlaceholderText(hintText.value_or(QString()));
  m_combo->setAccessibleName(label);
  m_combo->setMinimumHeight(46);
  m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_combo->setStyleSheet(QStringLiteral("QComboBox { background: transparent; border: none; padding: 0; }"));
  auto* popup = new QListView(m_combo);
  m_combo->setView(popup);
  m_box->watchFocusOf(m_combo);
  // Focus given to the field as a whole lands in the combo box, which can take the keys.
  setFocusProxy(m_combo);
  row->addWidget(m_combo, 1);
  column->addWidget(m_box);

  m_errorLabel = FieldBox::makeErrorLine(m_dark, this);
  column->addWidget(m_errorLabel);

  // activated comes from a user's choice and not from setCurrentIndex, so filling the field from
  // code does not count as an edit. chosen runs first, so the index has been handled before any
  // listener of edited is called.
  connect(m_combo, &QComboBox::activated, this, [this](int index) {
    chosen(index);
    emit edited();
  });
  applyColors();
}

void CustomDropdownFieldBase::applyColors() {
  FieldBox::styleCaption(m_caption, m_dark);
  m_box->setDark(m_dark);
  // The cast relies on the constructor having made m_combo a FlatComboBox; a combo box of another
  // type here would be undefined behaviour.
  static_cast<FlatComboBox*>(m_combo)->setDark(m_dark);
  // The popup's selected row uses the light theme's brand colour in both modes; its other colours
  // follow m_dark.
  m_combo->view()->setStyleSheet(QStringLiteral("QListView { background: %1; color: %2; border: 1px solid %3; }"
                                                "QListView::item { padding: 8px 12px; }"
                                                "QListView::item:selected { background: %4; color: %5; }")
                                     .arg(FieldBox::fillColor(m_dark).name(), FieldBox::textColor(m_dark).name(),
                                          (Tokens::of(m_dark).border).name(), Tokens::light().brand.name(),
                                          ThemeColors::kOnAccent.name()));
}

void CustomDropdownFieldBase::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The field's place among its ancestors can change between construction and showing, so the
  // brightness is resolved again, now from the field itself. The parts are restyled only if it
  // differs.
  const bool dark = ThemeBrightness::resolve(m_isDarkOption, this);
  if (dark != m_dark) {
    m_dark = dark;
    applyColors();
  }
}

int CustomDropdownFieldBase::currentIndex() const { return m_combo->currentIndex(); }

void CustomDropdownFieldBase::setEntries(const std::vector<QString>& texts, int selected) {
  m_combo->clear();
  for (const QString& t : texts) m_combo->addItem(t);
  // Set last, because clearing drops the selection and adding the first item may make it current.
  // Passing -1 leaves nothing chosen and brings up the hint.
  m_combo->setCurrentIndex(selected);
}

void CustomDropdownFieldBase::selectIndex(int index) { m_combo->setCurrentIndex(index); }

void CustomDropdownFieldBase::setKeepsErrorRoom(bool keeps) { m_keepsErrorRoom = keeps; }

void CustomDropdownFieldBase::showError(std::optional<QString> error) {
  // Room is kept from the first error on, not before it: once the policy is set, the hidden line
  // still takes its height, so clearing the error does not pull up what stands below.
  if (m_keepsErrorRoom && error) {
    QSizePolicy policy = m_errorLabel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_errorLabel->setSizePolicy(policy);
  }
  // The argument is moved from here, so the lines below must read m_error.
  m_error = std::move(error);
  m_box->setError(m_error.has_value());
  m_errorLabel->setText(m_error.value_or(QString()));
  m_errorLabel->setVisible(m_error.has_value());
  // Puts the message on the combo box too, since that is the widget with the focus and assistive
  // tools describe it; without an error the description is emptied.
  m_combo->setAccessibleDescription(m_error.value_or(QString()));
}
