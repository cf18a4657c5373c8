/*
 * Lays out twelve buttons once, in reading order, and later just moves, resizes or restyles those
 * same buttons. A click leaves as keyTapped with the key's text, and nothing typed is kept here.
 * Both setFit and the compact-height watch end in applyLook, while a change of folding also runs
 * placeKeys first.
 */
#include "features/pos/presentation/widgets/checkout_screen/pos_number_pad.h"

#include "features/pos/presentation/widgets/checkout_screen/compact_height_watch.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/panel_parts.h"

#include <QGridLayout>
#include <QPushButton>

namespace {

constexpr int kKeyHeight = 52;
constexpr int kCompactKeyHeight = 40;
constexpr int kColumns = 3;
constexpr int kFoldedColumns = 6;
constexpr int kSpacing = 8;

// The order matters twice: it is the reading order of the grid, and key() uses a position in this
// list as the position in m_keys.
const QStringList& keyTexts() {
  static const QStringList texts{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                 QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                 QStringLiteral("9"), QStringLiteral("."), QStringLiteral("0"), QStringLiteral("⌫")};
  return texts;
}

}  // namespace

PosNumberPad::PosNumberPad(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("posNumberPad"));
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setSpacing(kSpacing);
  for (const QString& text : keyTexts()) {
    auto* key = new QPushButton(text, this);
    key->setObjectName(QStringLiteral("numPadKey"));
    key->setFocusPolicy(Qt::NoFocus);
    key->setCursor(Qt::PointingHandCursor);
    key->setAccessibleName(text == QStringLiteral("⌫") ? QStringLiteral("Backspace") : text);
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(key, &QPushButton::clicked, this, [this, text] { emit keyTapped(text); });
    m_keys.append(key);
  }
  placeKeys();
  // The flag passed in is ignored because applyLook asks keyHeight() afresh.
  m_compactWatch = new CompactHeightWatch(this, [this](bool) { applyLook(); });
  applyLook();
}

QAbstractButton* PosNumberPad::key(const QString& text) const {
  const qsizetype index = keyTexts().indexOf(text);
  return index < 0 ? nullptr : m_keys.at(index);
}

void PosNumberPad::placeKeys() {
  // This takes the key out of the layout alone; the button stays a child of the pad and keeps its
  // connection.
  for (QAbstractButton* key : m_keys) m_grid->removeWidget(key);
  const int columns = m_folded ? kFoldedColumns : kColumns;
  for (qsizetype i = 0; i < m_keys.size(); ++i) {
    // The tenth key, ".", has index 9: row 3, column 0 with three columns, row 1, column 3 with
    // six.
    m_grid->addWidget(m_keys[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
  }
  // All six columns are set on both paths, since columns 3 to 5 would keep their share of the
  // width after unfolding.
  for (int column = 0; column < kFoldedColumns; ++column) m_grid->setColumnStretch(column, column < columns ? 1 : 0);
}

int PosNumberPad::keyHeight() const {
  // A height given by setFit wins over the compact and the usual one.
  if (m_fitHeight > 0) return m_fitHeight;
  return ResponsiveUtils::isCompactHeight(this) ? kCompactKeyHeight : kKeyHeight;
}

// With keys of 52 the open pad needs 4 * 52 + 3 * 8 = 232 and the folded one 2 * 52 + 8 = 112. The
// row counts must agree with the columns used in placeKeys.
int PosNumberPad::heightFor(int keyHeight, bool folded) {
  const int rows = folded ? 2 : 4;
  return rows * keyHeight + (rows - 1) * kSpacing;
}

void PosNumberPad::setFit(int keyHeight, bool folded) {
  if (keyHeight == m_fitHeight && folded == m_folded) return;
  m_fitHeight = keyHeight;
  if (folded != m_folded) {
    // Set before placeKeys, which reads it to choose the number of columns.
    m_folded = folded;
    placeKeys();
  }
  applyLook();
}

void PosNumberPad::showEvent(QShowEvent* event) {
  // The window is known now: its theme and whether it is of compact height.
  m_compactWatch->attach();
  applyLook();
  QWidget::showEvent(event);
}

void PosNumberPad::applyLook() {
  const bool dark = Tokens::of(this).isDark;
  const int height = keyHeight();
  const QString sheet = QStringLiteral(
                            "QPushButton#numPadKey { background: %1; color: %2; border: 1px solid %3;"
                            " border-radius: 10px; font-size: 20px; font-weight: 700; padding: 0; }"
                            "QPushButton#numPadKey:pressed { background: %4; }")
                            .arg((dark ? ThemeColors::Palette::kSlate700 : ThemeColors::Palette::kSlate50).name(),
                                 PanelParts::strongText(dark).name(), PanelParts::neutralBorder(dark).name(),
                                 ThemeColors::inactiveTrack(dark).name());
  setStyleSheet(sheet);
  for (QAbstractButton* key : m_keys) key->setFixedHeight(height);
}
