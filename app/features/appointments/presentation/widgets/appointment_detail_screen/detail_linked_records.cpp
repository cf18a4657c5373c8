/*
 * Offers two groups of buttons for an appointment. The create tiles come from a fixed table and
 * live as long as the card, while the link rows are thrown away and rebuilt by each
 * setAppointment(). Neither group navigates by itself: a tile passes its route to onCreate and a
 * link row passes its record's path to onOpen. The appointment is not part of the tile's route, so
 * the receiver of onCreate has to know which one is meant.
 */
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_linked_records.h"

#include "features/appointments/data/models/appointment_model.h"

#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/export_actions_bottom_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One quick-create tile: the kind's icon on a tinted circle over its name.
class LinkedRecordTile : public QAbstractButton {
 public:
  LinkedRecordTile(LineIcon icon, const QColor& color, const QString& label, bool dark, QWidget* parent)
      : QAbstractButton(parent), m_icon(icon), m_color(color), m_dark(dark) {
    // The text serves twice: paintEvent() draws it and DetailLinkedRecords::tile() finds the tile
    // by it.
    setText(label);
    setAccessibleName(QStringLiteral("Create ") + label);
    setObjectName(QStringLiteral("linkedRecordTile"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Has Qt repaint on entering and leaving, so the stronger fill of paintEvent() follows the
    // pointer.
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(92);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  [[nodiscard]] QSize sizeHint() const override { return {100, 92}; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Adds Return and Enter to the Space key that the base class handles.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor border = Tokens::withAlpha(m_color, 0.35);
    if (hasFocus()) border = Tokens::of(m_dark).brand;
    p.setPen(QPen(border, hasFocus() ? 2 : 1));
    // Hover or press raises the tint from 0.14 to 0.22 on dark and from 0.07 to 0.14 on light.
    p.setBrush(Tokens::withAlpha(m_color, underMouse() || isDown() ? (m_dark ? 0.22 : 0.14) : (m_dark ? 0.14 : 0.07)));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    // The circle is centred across and spans 12 to 52 from the top; the label's box below spans 58
    // to 82, within the height of 92. In a tile 120 wide the circle starts at x = 40. The icon's
    // inset of 10 leaves it 20 by 20.
    const QRectF circle(width() / 2.0 - 20, 12, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(m_color, 0.18));
    p.drawEllipse(circle);
    LineIcons::paint(p, m_icon, circle.adjusted(10, 10, -10, -10), m_color);
    const TextStyle style = AppTextStyles::bodyMedium(m_dark).withWeight(700);
    p.setFont(style.font());
    p.setPen(TextColors::onSurface(m_color, m_dark));
    p.drawText(QRect(4, 58, width() - 8, 24), Qt::AlignCenter,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 8));
  }

 private:
  LineIcon m_icon;
  QColor m_color;
  bool m_dark;
};

// Joins the two as they are, so the base must end in a slash: "/repairs/" and "42" give
// "/repairs/42".
QString linkedRecordPath(const char* base, const QString& id) { return QString::fromLatin1(base) + id; }

}  // namespace

// onOpen is kept as a member because link rows are made later. onCreate is needed only for the
// tiles made here, so each tile's click handler holds its own copy.
DetailLinkedRecords::DetailLinkedRecords(bool dark, std::function<void(const QString&)> onCreate,
                                         std::function<void(const QString&)> onOpen, QWidget* parent)
    : Card(dark, QStringLiteral("detailLinkedRecords"), parent), m_dark(dark), m_onOpen(std::move(onOpen)) {
  setAccessibleName(QStringLiteral("Create Linked Record"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Create Linked Record"), AppTextStyles::h3(dark), this));
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  struct TileSpec {
    const char* label;
    LineIcon icon;
    QColor color;
    const char* route;
  };
  // The order here is the order of the tiles from left to right.
  const TileSpec specs[] = {
      {"Invoice", LineIcon::document, Tokens::of(dark).brand, "/invoices/create"},
      {"Quotation", LineIcon::listBullet, AccentColors::kViolet, "/quotations/create"},
      {"Repair", LineIcon::wrench, AccentColors::kDeepOrange, "/repairs/create"},
  };
  for (const TileSpec& spec : specs) {
    auto* tile = new LinkedRecordTile(spec.icon, spec.color, QString::fromLatin1(spec.label), dark, this);
    const QString route = QString::fromLatin1(spec.route);
    connect(tile, &QAbstractButton::clicked, this, [onCreate, route] {
      // Calling an empty std::function throws, so a card built without a callback ignores the tap.
      if (onCreate) onCreate(route);
    });
    // Equal stretch gives the tiles equal shares of the row's width.
    row->addWidget(tile, 1);
    m_tiles.append(tile);
  }
  col->addLayout(row);
  // Stays empty until setAppointment() fills it, and sits last so the links come below the tiles.
  m_linkColumn = new QVBoxLayout;
  m_linkColumn->setSpacing(8);
  col->addLayout(m_linkColumn);
}

void DetailLinkedRecords::setAppointment(const AppointmentModel& a) {
  // Starts from nothing, so a record that is no longer linked loses its row, and calling this
  // twice does not double the rows.
  qDeleteAll(m_links);
  m_links.clear();
  // The id and number are references into the appointment, so a Link is valid only during this
  // call. The click handler therefore captures a finished path by value.
  struct Link {
    const char* word;
    const std::optional<QString>& id;
    const std::optional<QString>& number;
    const char* base;
    LineIcon icon;
    QColor color;
  };
  const Link links[] = {
      {"Repair: ", a.linkedRepairId, a.linkedRepairNumber, "/repairs/", LineIcon::wrench, AccentColors::kDeepOrange},
      {"Invoice: ", a.linkedInvoiceId, a.linkedInvoiceNumber, "/invoices/", LineIcon::document,
       Tokens::of(m_dark).brand},
      {"Quotation: ", a.linkedQuotationId, a.linkedQuotationNumber, "/quotations/", LineIcon::listBullet,
       AccentColors::kViolet},
  };
  for (const Link& link : links) {
    // A missing id and an empty one both mean there is no record to open, so no row is made even
    // if a number is present.
    if (!link.id || link.id->isEmpty()) continue;
    // The number is only for reading; the path below uses the id. With number "R-7" and id "42"
    // the row reads "Repair: R-7" and opens "/repairs/42"; without a number it reads "Repair: 42".
    const QString shown = link.number && !link.number->isEmpty() ? *link.number : *link.id;
    auto* row = new MenuCard(link.icon, link.color, QString::fromLatin1(link.word) + shown, m_dark, this);
    row->setObjectName(QStringLiteral("linkedRecordRow"));
    const QString path = linkedRecordPath(link.base, *link.id);
    connect(row, &QAbstractButton::clicked, this, [this, path] {
      if (m_onOpen) m_onOpen(path);
    });
    m_linkColumn->addWidget(row);
    m_links.append(row);
  }
}

QAbstractButton* DetailLinkedRecords::tile(const QString& label) const {
  // Matches the label exactly and returns nullptr when no tile has it.
  for (QAbstractButton* t : m_tiles) {
    if (t->text() == label) return t;
  }
  return nullptr;
}
