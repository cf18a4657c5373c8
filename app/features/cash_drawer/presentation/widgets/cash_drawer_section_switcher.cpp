/*
 * Builds a row of chips, one per section, inside a strip that scrolls sideways. The selection is
 * fixed at construction: a click only passes the section's key to the callback and does not
 * restyle the chips. To move the highlight, the owner has to build a new switcher with the new
 * key.
 */
#include "features/cash_drawer/presentation/widgets/cash_drawer_section_switcher.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The order here is the order on screen. The keys are what the callback receives and what iconOf
// and chip() compare, so renaming one affects all of those, while a label is display text only.
const CashDrawerSectionSwitcher::Section CashDrawerSectionSwitcher::kSections[4] = {
    {"overview", "Overview"},
    {"live", "Live Register & Shifts"},
    {"settle", "Settle & Close EOD"},
    {"history", "Reconciliation History"},
};

namespace {

// A key not named here gets the layers icon, and "overview" relies on that.
LineIcon iconOf(const QString& key) {
  if (key == QLatin1String("live")) return LineIcon::dollarCircle;
  if (key == QLatin1String("settle")) return LineIcon::check;
  if (key == QLatin1String("history")) return LineIcon::clock;
  return LineIcon::layers;
}

}  // namespace

// A selectedKey that matches no section leaves all chips unselected.
CashDrawerSectionSwitcher::CashDrawerSectionSwitcher(QString selectedKey,
                                                     std::function<void(const QString&)> onSelected, bool isDark,
                                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("cashDrawerSectionSwitcher"));
  setAccessibleName(QStringLiteral("Cash drawer sections"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 2, 0, 2);
  line->setSpacing(8);
  const QColor text = PanelParts::strongText(isDark);
  for (const Section& section : kSections) {
    const QString key = QLatin1String(section.key);
    const bool selected = key == selectedKey;
    // "&" is written doubled: a single one would mark a mnemonic, not show.
    auto* chip =
        new QPushButton(QString::fromLatin1(section.label).replace(QLatin1Char('&'), QStringLiteral("&&")), row);
    chip->setObjectName(QStringLiteral("sectionChip_") + key);
    chip->setProperty("sectionKey", key);
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setIcon(LineIcons::icon(iconOf(key), selected ? ThemeColors::kOnAccent : text, 16));
    QFont font = AppTextStyles::bodyMedium(isDark).withWeight(selected ? 700 : 500).font();
    chip->setFont(font);
    // The colours depend on `selected` and not on a :checked rule, so the toggle a click causes in
    // a checkable button does not change the look. One argument fills each repeat of its marker:
    // the brand colour serves as both background and border through %1.
    chip->setStyleSheet(
        selected ? QStringLiteral("QPushButton { background: %1; color: %3; border: 1px solid %1; border-radius: "
                                  "18px; padding: 7px 14px; } QPushButton:focus { border: 2px solid %2; }")
                       .arg(Tokens::light().brand.name(), text.name(), Tokens::css(ThemeColors::kOnAccent))
                 : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                                  "border-radius: 18px; padding: 7px 14px; } QPushButton:hover { background: %3; } "
                                  "QPushButton:focus { border: 2px solid %4; }")
                       .arg(text.name(), PanelParts::neutralBorder(isDark).name(), PanelParts::fieldFill(isDark).name(),
                            Tokens::light().brand.name()));
    // Each handler owns copies of the key and the callback, since both originals end with the
    // constructor. A click on the chip already selected is reported too.
    connect(chip, &QPushButton::clicked, this, [onSelected, key] {
      if (onSelected) onSelected(key);
    });
    line->addWidget(chip);
    m_chips.push_back(chip);
  }
  // Takes up the spare width so that the chips stay at the left in their natural size.
  line->addStretch(1);
  outer->addWidget(new MouseHorizontalScroll(row, {}, this));
}

// Returns null for a key that is not in kSections, so the caller has to check.
QPushButton* CashDrawerSectionSwitcher::chip(const QString& key) const {
  for (QPushButton* chip : m_chips) {
    if (chip->property("sectionKey").toString() == key) return chip;
  }
  return nullptr;
}
