/*
 * Provides the building blocks of the settings pages: a switch row, a slider row, a titled card
 * that holds rows, and the bar for unsaved changes. Data flows two ways in the rows: a user's
 * action reaches the page through onChanged, while setValue brings a value in with the control's
 * signals blocked, so that the page does not hear its own update as a new edit. Because of that
 * blocking, setValue has to refresh the icon or the label itself. The section card keeps a divider
 * for each row and works out again which ones to show when a row is added or its visibility
 * changes.
 */
#include "features/settings/presentation/widgets/settings_tiles.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_slider.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

SettingsSwitchTile::SettingsSwitchTile(LineIcon icon, const QString& title, const QString& subtitle, bool isDark,
                                       std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("settingsSwitchTile"));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 10, 0, 10);
  line->setSpacing(12);
  m_icon = new IconView(icon, Tokens::of(isDark).mutedText, 20, this);
  line->addWidget(m_icon, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  m_title = PanelParts::label(title, AppTextStyles::bodyMedium(isDark).withWeight(700), this, Qt::AlignLeft, true);
  texts->addWidget(m_title);
  texts->addWidget(PanelParts::label(subtitle, AppTextStyles::bodySmall(isDark, true), this, Qt::AlignLeft, true));
  line->addLayout(texts, 1);
  m_switch = new AppSwitch(this);
  m_switch->setAccessibleName(title);
  m_switch->setAccessibleDescription(subtitle);
  line->addWidget(m_switch, 0, Qt::AlignVCenter);
  // Runs for the user's toggles; setValue blocks this signal. The icon is repainted before the
  // callback, so the tile already looks right when the page reacts.
  QObject::connect(m_switch, &AppSwitch::toggled, this, [this](bool on) {
    paintIcon();
    if (m_onChanged) m_onChanged(on);
  });
  setCursor(Qt::PointingHandCursor);
  paintIcon();
}

// Restores the earlier blocking state instead of simply unblocking, so a caller that had blocked
// the switch itself keeps it blocked.
void SettingsSwitchTile::setValue(bool on) {
  if (m_switch->isChecked() == on) return;
  const bool blocked = m_switch->blockSignals(true);
  m_switch->setChecked(on);
  m_switch->blockSignals(blocked);
  paintIcon();
}

bool SettingsSwitchTile::value() const { return m_switch->isChecked(); }
QString SettingsSwitchTile::title() const { return m_title->text(); }

void SettingsSwitchTile::paintIcon() {
  m_icon->setColor(m_switch->isChecked() ? Tokens::light().brand : Tokens::of(m_dark).mutedText);
}

// The release has to land inside the row, so pressing and then dragging off it cancels the toggle.
// Going through click() makes the switch send its usual signal, and with it onChanged.
void SettingsSwitchTile::mouseReleaseEvent(QMouseEvent* event) {
  // The whole row toggles, as the switch does.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_switch->click();
  QWidget::mouseReleaseEvent(event);
}

SettingsSliderTile::SettingsSliderTile(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_value(m_options.minimum) {
  setObjectName(QStringLiteral("settingsSliderTile"));
  const bool dark = m_options.isDark;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 10, 0, 6);
  column->setSpacing(2);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(
      PanelParts::label(m_options.title, AppTextStyles::bodyMedium(dark).withWeight(700), this, Qt::AlignLeft, true),
      1);
  m_valueLabel =
      PanelParts::label(QString(), AppTextStyles::bodyMedium(dark).withWeight(700).withColor(Tokens::light().brand),
                        this, Qt::AlignRight);
  head->addWidget(m_valueLabel);
  column->addLayout(head);
  column->addWidget(
      PanelParts::label(m_options.subtitle, AppTextStyles::bodySmall(dark, true), this, Qt::AlignLeft, true));
  m_slider = new AppSlider(m_options.steps, this);
  m_slider->setAccessibleName(m_options.title);
  m_slider->setAccessibleDescription(m_options.subtitle);
  column->addWidget(m_slider);
  // A move of the handle replaces m_value with the value of that step, then updates the label and
  // tells the page.
  QObject::connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
    m_value = valueAt(position);
    m_valueLabel->setText(valueText());
    if (m_options.onChanged) m_options.onChanged(m_value);
  });
  // Fills the label and places the handle at the start without calling onChanged.
  setValue(m_options.minimum);
}

// The ends return the exact limits, free of rounding. The two tests also cover steps of 0 for
// every position, so the divisions below are not reached then.
double SettingsSliderTile::valueAt(int position) const {
  if (position >= m_options.steps) return m_options.maximum;
  if (position <= 0) return m_options.minimum;
  // Whole steps give exact values (20 + 5 × 12 = 80, 10 / 100 = 0.1).
  const double span = m_options.maximum - m_options.minimum;
  const double step = span / m_options.steps;
  if (step == std::round(step)) return m_options.minimum + step * position;
  // Multiplying before dividing rounds just once. From 0 to 1 in 10 steps, position 3 gives 3 / 10
  // = 0.3, while 0.1 * 3 would give 0.30000000000000004.
  return m_options.minimum + span * position / m_options.steps;
}

// Keeps the value exactly as given and moves the handle to the nearest step. From 0 to 10 in 5
// steps, 3 gives 3 / 10 * 5 = 1.5, rounded to position 2, while the label still shows 3. An empty
// or reversed range puts the handle at 0.
void SettingsSliderTile::setValue(double value) {
  m_value = value;
  const double span = m_options.maximum - m_options.minimum;
  const int position =
      span > 0 ? static_cast<int>(std::lround((value - m_options.minimum) / span * m_options.steps)) : 0;
  // While the user holds the handle it is not moved, so an incoming value cannot pull it out of
  // their hand.
  if (!m_slider->isSliderDown()) {
    // Unblocked, the move to position 2 in the example above would come back as valueChanged,
    // replace 3 with 4 and report that to the page as an edit.
    const bool blocked = m_slider->blockSignals(true);
    m_slider->setValue(position);
    m_slider->blockSignals(blocked);
  }
  m_valueLabel->setText(valueText());
  m_slider->setAccessibleDescription(m_options.subtitle + QStringLiteral(": ") + valueText());
}

QString SettingsSliderTile::valueText() const {
  return m_options.valueText ? m_options.valueText(m_value) : QString::number(m_value);
}

SettingsSectionCard::SettingsSectionCard(const QString& title, bool isDark, QWidget* parent)
    : QFrame(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("settingsSection"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(10);
  m_title = PanelParts::label(title, AppTextStyles::h3(isDark), this, Qt::AlignLeft, true);
  m_title->setAccessibleName(title);
  outer->addWidget(m_title);
  auto* card = new Card(isDark, QStringLiteral("settingsSectionCard"), this);
  m_column = new QVBoxLayout(card);
  m_column->setContentsMargins(16, 4, 16, 4);
  m_column->setSpacing(0);
  outer->addWidget(card);
}

QString SettingsSectionCard::title() const { return m_title->text(); }

// The divider goes above its row and is stored at the same index; placeLines relies on m_rows and
// m_lines staying in step.
void SettingsSectionCard::addRow(QWidget* row) {
  QWidget* line = PanelParts::divider(m_dark, m_column->parentWidget());
  m_column->addWidget(line);
  m_column->addWidget(row);
  m_rows.push_back(row);
  m_lines.push_back(line);
  placeLines();
}

// Rows should be shown and hidden through here, since calling setVisible on a row directly would
// leave the dividers as they were. isHidden reads the row's own flag, which holds even while the
// page is not on screen; isVisible would be false then.
void SettingsSectionCard::setRowShown(QWidget* row, bool shown) {
  if (row->isHidden() == !shown) return;
  row->setVisible(shown);
  placeLines();
}

// A divider shows when its row is shown and another shown row precedes it. With the first of three
// rows hidden, the second gets no line and the third does. A section without a shown row passes
// false to showWhen for the whole section, title included.
void SettingsSectionCard::placeLines() {
  bool first = true;
  bool any = false;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const bool shown = !m_rows[i]->isHidden();
    m_lines[i]->setVisible(shown && !first);
    if (shown) first = false;
    any = any || shown;
  }
  PanelParts::showWhen(this, any);
}

UnsavedChangesBar::UnsavedChangesBar(const QString& subtitle, bool isDark, std::function<void()> onDiscard,
                                     std::function<void()> onSave, QWidget* parent)
    : Card(isDark, Card::Look{.radius = 0, .objectName = QStringLiteral("unsavedChangesBar")}, parent) {
  setAccessibleName(QStringLiteral("Unsaved Changes"));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(24, 12, 24, 12);
  line->setSpacing(12);
  // Both labels sit in one widget so that resizeEvent can hide them together.
  m_texts = new QWidget(this);
  auto* texts = new QVBoxLayout(m_texts);
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(2);
  texts->addWidget(
      PanelParts::label(QStringLiteral("Unsaved Changes"), AppTextStyles::bodyLarge(isDark).withWeight(700), m_texts));
  texts->addWidget(PanelParts::label(subtitle, AppTextStyles::bodySmall(isDark, true), m_texts));
  line->addWidget(m_texts, 1);
  m_discard = new AppButton(AppButtonOptions{.label = QStringLiteral("Discard"),
                                             .onPressed = std::move(onDiscard),
                                             .variant = AppButtonVariant::outline,
                                             .height = 44,
                                             .isDark = isDark},
                            this);
  m_discard->setObjectName(QStringLiteral("discardChanges"));
  m_discard->setMinimumWidth(110);
  m_save = new AppButton(
      AppButtonOptions{
          .label = QStringLiteral("Save Changes"), .onPressed = std::move(onSave), .height = 44, .isDark = isDark},
      this);
  m_save->setObjectName(QStringLiteral("saveChanges"));
  m_save->setMinimumWidth(150);
  line->addWidget(m_discard);
  line->addWidget(m_save);
}

void UnsavedChangesBar::resizeEvent(QResizeEvent* event) {
  Card::resizeEvent(event);
  // On a phone the two buttons take the whole strip (the bar is named
  // "Unsaved Changes" for assistive technology all the same).
  const bool narrow = width() < 520;
  // Sets the visibility just when it differs, as a change here triggers a new layout during a
  // resize. At exactly 520 the texts are still shown.
  if (m_texts->isHidden() != narrow) m_texts->setVisible(!narrow);
  // With their wide minimums the buttons alone would need 48 + 12 + 110 + 150 = 320 pixels,
  // margins and spacing included; dropping the minimums lets them shrink on a narrow bar.
  m_discard->setMinimumWidth(narrow ? 0 : 110);
  m_save->setMinimumWidth(narrow ? 0 : 150);
}

// Both buttons are off during a save, so it can be neither started twice nor discarded halfway.
// The caller has to pass false when the save ends, also after a failure, or the bar stays locked.
void UnsavedChangesBar::setSaving(bool saving) {
  m_discard->setEnabled(!saving);
  m_save->setEnabled(!saving);
  m_save->setLoading(saving);
}
