/*
 * Opens a menu of presets for a text field and rewrites the field's text with the choice. The
 * button stores no selection: the text behind m_read is the only record of it, and
 * RepairItemDialogRules decides what counts as selected and what the text becomes. The menu is
 * built anew on each click, so its marks match the text of that moment. Each entry leads to
 * choose(), which reads the text, writes the new one and then reports the change.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_preset_dropdown.h"

#include "features/repairs/presentation/utils/repair_item_dialog_rules.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon presetMark(bool selected, bool isDark) {
  QPixmap pm(18, 18);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (selected) {
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeColors::Palette::kBrand);
    p.drawEllipse(QRectF(1, 1, 16, 16));
    LineIcons::paint(p, LineIcon::check, QRectF(3, 3, 12, 12), ThemeColors::kOnAccent);
  } else {
    // The 1.5 pen is centred on the outline, so the ring is inset to 1.5 where the disc needs 1;
    // its outer edge then lies 0.75 from the pixmap's edge and is not cut off.
    p.setPen(QPen(PanelParts::mutedText(isDark), 1.5));
    p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
  }
  return QIcon(pm);
}

}  // namespace

RepairPresetDropdown::RepairPresetDropdown(QStringList presets, ReadText read, WriteText write, bool multiple,
                                           bool lineMode, bool isDark, std::function<void()> onChanged, QWidget* parent)
    : QToolButton(parent),
      m_presets(std::move(presets)),
      m_read(std::move(read)),
      m_write(std::move(write)),
      m_multiple(multiple),
      m_lineMode(lineMode),
      m_dark(isDark),
      m_onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("repairPresetDropdown"));
  // A tool button: the application's push-button look would fill it.
  setAutoRaise(true);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(32, 32);
  setIcon(LineIcons::icon(LineIcon::chevronDown, PanelParts::mutedText(isDark), 16));
  setToolTip(QStringLiteral("Select presets"));
  setAccessibleName(QStringLiteral("Select presets"));
  setCursor(Qt::PointingHandCursor);
  PanelParts::showWhen(this, !m_presets.isEmpty());
  connect(this, &QToolButton::clicked, this, [this] {
    QMenu* menu = buildMenu(this);
    // popup() returns at once, so the menu must outlive this handler; deleting it on close keeps
    // used menus from piling up under the button.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Lines up the right edges: for a menu 180 wide under the 32 wide button, x is 32 - 180 =
    // -148, so it extends to the left.
    menu->popup(mapToGlobal(QPoint(width() - menu->sizeHint().width(), height())));
  });
}

QMenu* RepairPresetDropdown::buildMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("repairPresetMenu"));
  menu->setAccessibleName(QStringLiteral("Select presets"));
  const QString text = m_read ? m_read() : QString();
  for (const QString& preset : m_presets) {
    const bool selected = RepairItemDialogRules::presetSelected(preset, text, m_multiple);
    QAction* a = menu->addAction(presetMark(selected, m_dark), preset);
    a->setData(preset);
    a->setCheckable(true);
    a->setChecked(selected);
    if (selected) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
    // The preset is captured by value because setPresets() may replace the list while this menu is
    // open.
    connect(a, &QAction::triggered, this, [this, preset] { choose(preset); });
  }
  if (m_multiple && !RepairItemDialogRules::presetSelection(text).isEmpty()) {
    menu->addSeparator();
    QAction* clear = menu->addAction(LineIcons::icon(LineIcon::close, ThemeColors::Palette::kRed500, 16),
                                     QStringLiteral("Clear selection"));
    clear->setData(QString::fromLatin1(RepairItemDialogRules::kClearAll));
    // Clearing takes the same path as a preset, with a reserved value in place of the preset's
    // name.
    connect(clear, &QAction::triggered, this,
            [this] { choose(QString::fromLatin1(RepairItemDialogRules::kClearAll)); });
  }
  return menu;
}

void RepairPresetDropdown::choose(const QString& value) {
  // The text is read again, not kept from when the menu was built, so the rule works on what the
  // field holds now. The write comes before the report so that a listener finds the new text.
  const QString text = m_read ? m_read() : QString();
  if (m_write) m_write(RepairItemDialogRules::choosePreset(text, value, m_multiple, m_lineMode));
  if (m_onChanged) m_onChanged();
}

void RepairPresetDropdown::setPresets(const QStringList& presets) {
  m_presets = presets;
  PanelParts::showWhen(this, !m_presets.isEmpty());
}
