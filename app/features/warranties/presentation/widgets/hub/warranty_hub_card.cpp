/*
 * Builds a row of painted count chips once and afterwards only changes their numbers. The
 * constructor creates the chips in a fixed order and keeps them in m_chips; setFigures() later
 * hands each its count by position. A chip resizes itself to fit its count and stores label and
 * count as its accessible name, which chipTexts() reads back.
 */
#include "features/warranties/presentation/widgets/hub/warranty_hub_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/warranty_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// One figure: the icon and label in the colour on a tint of it, the count in a
// badge filled with the colour.
class WarrantyFigureChip : public QWidget {
 public:
  WarrantyFigureChip(QString label, LineIcon icon, QColor colour, bool dark, QWidget* parent)
      : QWidget(parent), m_label(std::move(label)), m_icon(icon), m_colour(std::move(colour)), m_dark(dark) {
    m_font = AppTextStyles::bodyMedium(false).withSize(13).withWeight(600).font();
    m_badgeFont = AppTextStyles::bodyMedium(false).withSize(12).withWeight(700).font();
    setFixedHeight(40);
    // Must come after the fonts are set, because setValue() measures the label and the badge text
    // to size the chip.
    setValue(0);
  }
  void setValue(int value) {
    m_value = value;
    setAccessibleName(m_label + QStringLiteral(": ") + QString::number(value));
    // Mirrors the x positions in paintEvent(), so change both together. A 90 px label with a 24 px
    // badge gives 176: the badge runs from 140 to 164, leaving 12 px at the right.
    setFixedWidth(16 + 18 + 8 + QFontMetrics(m_font).horizontalAdvance(m_label) + 10 + badgeWidth() + 10);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_colour;
    tint.setAlphaF(m_dark ? 0.2 : 0.1);
    p.setPen(QPen(QColor(m_colour.red(), m_colour.green(), m_colour.blue(), 60), 1));
    p.setBrush(tint);
    // The half-pixel inset keeps the 1 px outline wholly inside the widget instead of clipping its
    // outer half.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    LineIcons::paint(p, m_icon, QRectF(14, 11, 18, 18), m_colour);
    p.setFont(m_font);
    p.setPen(TextColors::onTint(m_colour, tint, m_dark));
    const int labelWidth = QFontMetrics(m_font).horizontalAdvance(m_label);
    p.drawText(QRect(40, 0, labelWidth + 2, height()), Qt::AlignVCenter, m_label);
    const QRect badge(40 + labelWidth + 10, 10, badgeWidth(), 20);
    p.setPen(Qt::NoPen);
    // White reads on the colour's own fill only where it is deep enough (not on
    // amber or green): the badge deepens to the shade that carries it.
    p.setBrush(TextColors::fillUnderWhite(m_colour));
    p.drawRoundedRect(badge, 10, 10);
    p.setFont(m_badgeFont);
    p.setPen(WarrantyColors::kOnFill);
    p.drawText(badge, Qt::AlignCenter, QString::number(m_value));
  }

 private:
  [[nodiscard]] int badgeWidth() const {
    // An 8 px count gives 22 and is raised to 24; a 20 px count gives 34, so longer numbers widen
    // the badge and the chip with it.
    return std::max(24, QFontMetrics(m_badgeFont).horizontalAdvance(QString::number(m_value)) + 14);
  }

  QString m_label;
  LineIcon m_icon;
  QColor m_colour;
  bool m_dark;
  int m_value = 0;
  QFont m_font;
  QFont m_badgeFont;
};

}  // namespace

WarrantyHubCard::WarrantyHubCard(bool isDark, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("warrantyHubCard"));
  auto* row = new QWidget;
  auto* chips = new QHBoxLayout(row);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(10);
  namespace W = WarrantyColors;
  // The order here is the order of values in setFigures(); an entry added or moved in one must be
  // added or moved in the other.
  const std::tuple<const char*, LineIcon, QColor> looks[] = {
      {"Total Claims", LineIcon::document, W::kBrand},    {"Pending Review", LineIcon::hourglass, W::kAmber},
      {"Approved", LineIcon::checkCircle, W::kBlue},      {"Resolved", LineIcon::shieldCheck, W::kGreen},
      {"Defective Stock", LineIcon::archive, W::kViolet},
  };
  for (const auto& [label, icon, colour] : looks) {
    auto* chip = new WarrantyFigureChip(QString::fromLatin1(label), icon, colour, isDark, row);
    chips->addWidget(chip);
    m_chips << chip;
  }
  chips->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 4);
  auto* scroll = new MouseHorizontalScroll(row, {}, this);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Ignored drops the row's own width from the layout's reckoning, so wide chips scroll instead of
  // forcing the page wider.
  scroll->setSizePolicy(QSizePolicy::Ignored, scroll->sizePolicy().verticalPolicy());
  layout->addWidget(scroll);
}

void WarrantyHubCard::setFigures(const WarrantyHubFigures& f) {
  const int values[] = {f.total, f.pending, f.approved, f.resolved, f.defectiveStock};
  for (int i = 0; i < m_chips.size(); ++i) static_cast<WarrantyFigureChip*>(m_chips[i])->setValue(values[i]);
}

QStringList WarrantyHubCard::chipTexts() const {
  QStringList out;
  for (QWidget* chip : m_chips) out << chip->accessibleName();
  return out;
}
