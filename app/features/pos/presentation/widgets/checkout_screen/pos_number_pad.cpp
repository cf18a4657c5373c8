#include "features/pos/presentation/widgets/checkout_screen/pos_number_pad.h"

#include "features/pos/presentation/widgets/checkout_screen/compact_height_watch.h"

#include "core/theme/app_text_styles.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/panel_parts.h"

#include <QGridLayout>
#include <QPushButton>

namespace {

constexpr int kKeyHeight = 52;
constexpr int kCompactKeyHeight = 40;
constexpr int kColumns = 3;

const QStringList& keyTexts() {
  static const QStringList texts{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                 QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                 QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                                 QStringLiteral("."), QStringLiteral("0"), QStringLiteral("⌫")};
  return texts;
}

}  // namespace

PosNumberPad::PosNumberPad(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("posNumberPad"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(8);
  int index = 0;
  for (const QString& text : keyTexts()) {
    auto* key = new QPushButton(text, this);
    key->setObjectName(QStringLiteral("numPadKey"));
    key->setFocusPolicy(Qt::NoFocus);
    key->setCursor(Qt::PointingHandCursor);
    key->setAccessibleName(text == QStringLiteral("⌫") ? QStringLiteral("Backspace") : text);
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(key, &QPushButton::clicked, this, [this, text] { emit keyTapped(text); });
    grid->addWidget(key, index / kColumns, index % kColumns);
    m_keys.append(key);
    ++index;
  }
  for (int column = 0; column < kColumns; ++column) grid->setColumnStretch(column, 1);
  m_compactWatch = new CompactHeightWatch(this, [this](bool) { applyLook(); });
  applyLook();
}

QAbstractButton* PosNumberPad::key(const QString& text) const {
  const qsizetype index = keyTexts().indexOf(text);
  return index < 0 ? nullptr : m_keys.at(index);
}

void PosNumberPad::showEvent(QShowEvent* event) {
  // The window is known now: its theme and whether it is of compact height.
  m_compactWatch->attach();
  applyLook();
  QWidget::showEvent(event);
}

void PosNumberPad::applyLook() {
  const bool dark = PanelParts::isDark(this);
  const int height = ResponsiveUtils::isCompactHeight(this) ? kCompactKeyHeight : kKeyHeight;
  const QString sheet =
      QStringLiteral("QPushButton#numPadKey { background: %1; color: %2; border: 1px solid %3;"
                     " border-radius: 10px; font-size: 20px; font-weight: 700; padding: 0; }"
                     "QPushButton#numPadKey:pressed { background: %4; }")
          .arg((dark ? QColor(0x33, 0x41, 0x55) : QColor(0xF8, 0xFA, 0xFC)).name(),
               PanelParts::strongText(dark).name(), PanelParts::neutralBorder(dark).name(),
               (dark ? QColor(0x47, 0x55, 0x69) : QColor(0xE2, 0xE8, 0xF0)).name());
  setStyleSheet(sheet);
  for (QAbstractButton* key : m_keys) key->setFixedHeight(height);
}
