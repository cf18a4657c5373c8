/*
 * Builds the status card of a document page and the bottom sheet in which a new status is chosen.
 * The card only runs the callback it was given; opening the sheet and acting on the answer are
 * left to the caller. In the sheet, a click on a row pops the overlay with that row's wire value,
 * and choose hands this value back to whoever awaits it.
 */
#include "features/document_kit/presentation/widgets/document_status_sheet.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/status_pill.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One status of the sheet: its icon on a tinted circle, the label (bold and
// in its colour when current) over the description, a check mark when current
// or a chevron.
class DocumentStatusRow : public QAbstractButton {
 public:
  // The accent colour is taken from the light palette whatever the theme; for the title,
  // paintEvent adjusts it against the actual surface. The label is also set as the button's text,
  // which serves both the accessible name and the painted title.
  DocumentStatusRow(const DocumentStatusChoice& choice, bool current, bool dark, QWidget* parent)
      : QAbstractButton(parent),
        m_choice(choice),
        m_color(StatusLooks::color(choice.look.role, false)),
        m_current(current),
        m_dark(dark) {
    setText(choice.look.label);
    setAccessibleName(text());
    setAccessibleDescription(choice.description + (current ? QStringLiteral(" (current)") : QString()));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse test in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setFixedHeight(64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {360, 64}; }

 protected:
  // Paints everything by hand from the row's current size. At 360 by 64 the badge covers x 12 to
  // 52, the text starts at 66 and is 360 - 66 - 40 = 254 wide, so it ends at 320, 8 pixels before
  // the mark at 328.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(hasFocus() ? QPen(Tokens::light().brand, 2) : Qt::NoPen);
    p.setBrush(underMouse() ? PanelParts::fieldFill(m_dark) : PanelParts::surface(m_dark));
    p.drawRoundedRect(box, 12, 12);
    const QRectF badge(12, (height() - 40) / 2.0, 40, 40);
    QColor tint = m_color;
    tint.setAlphaF(0.12);
    // Drops the focus pen, which would otherwise draw a ring around the badge too.
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(badge);
    // Ten pixels off each side of the 40 pixel circle leave a 20 pixel icon in its middle.
    LineIcons::paint(p, m_choice.look.icon, badge.adjusted(10, 10, -10, -10), m_color);
    const double x = badge.right() + 14;
    const double w = width() - x - 40;
    TextStyle title = AppTextStyles::bodyLarge(m_dark);
    if (m_current) {
      // The accent is passed through readable because the title sits on the panel surface, which
      // may be dark while the accent comes from the light palette.
      title = title.withWeight(700).withColor(TextColors::readable(m_color, PanelParts::surface(m_dark)));
    }
    p.setFont(title.font());
    p.setPen(title.color);
    p.drawText(QRectF(x, 10, w, 22), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(w)));
    const TextStyle muted = AppTextStyles::bodySmall(m_dark, true);
    p.setFont(muted.font());
    p.setPen(muted.color);
    p.drawText(QRectF(x, 34, w, 20), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_choice.description, Qt::ElideRight, static_cast<int>(w)));
    LineIcons::paint(p, m_current ? LineIcon::check : LineIcon::chevronRight,
                     QRectF(width() - 32, (height() - 18) / 2.0, 18, 18),
                     m_current ? m_color : PanelParts::mutedText(m_dark));
  }

 private:
  DocumentStatusChoice m_choice;
  QColor m_color;
  bool m_current;
  bool m_dark;
};

// Lists the kind's choices in the order the spec gives them. The spec is read only during
// construction and each row copies its choice, so the sheet does not depend on the spec
// afterwards.
class DocumentStatusSheet : public SurfacePanel {
 public:
  DocumentStatusSheet(const DocumentKindSpec& spec, const QString& current, bool dark)
      : SurfacePanel(PanelParts::surface(dark), 24, true) {
    setObjectName(spec.objectName("StatusSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 10, 20, 22);
    col->setSpacing(6);
    auto* handle = new QHBoxLayout;
    handle->addStretch();
    handle->addWidget(new DragHandle(dark, this));
    handle->addStretch();
    col->addLayout(handle);
    col->addWidget(PanelParts::label(spec.words("Update ", " Status"), AppTextStyles::h3(dark), this));
    QList<QWidget*> chain;
    for (const DocumentStatusChoice& choice : spec.statusChoices()) {
      // A copy of its own for the click handler, which runs long after the loop variable is gone.
      const QString value = choice.wire;
      // Only the current status is lowercased, the wire value is compared as it stands: "SENT"
      // marks the choice whose wire is "sent". A status that matches no choice leaves all rows
      // unmarked.
      auto* row = new DocumentStatusRow(choice, value == current.toLower(), dark, this);
      connect(row, &QAbstractButton::clicked, this, [this, value] { OverlayHost::pop(this, value); });
      col->addWidget(row);
      chain << row;
    }
    PanelParts::setTabChain(chain);
  }
};

}  // namespace

namespace DocumentStatusParts {

// The frame is created without a parent, so the caller has to place it in a layout or give it one.
// Without a callback there is no button, and the returned change pointer stays null.
Card card(const DocumentKindSpec& spec, const ShownStatus& status, bool dark, std::function<void()> onChange) {
  Card out;
  auto* card = new QFrame;
  out.card = card;
  const QString name = spec.objectName("StatusCard");
  card->setObjectName(name);
  // Scoped to the frame's object name, so the label and badge inside do not inherit the border.
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(name, PanelParts::surface(dark).name(), PanelParts::neutralBorder(dark).name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 10, 10, 10);
  row->setSpacing(8);
  row->addWidget(PanelParts::label(QStringLiteral("Status: "), AppTextStyles::bodyMedium(dark, true), card));
  Pill::Look look;
  look.radius = 6;
  look.padding = QStringLiteral("3px 10px");
  look.fontWeight = 700;
  auto* badge = new Pill(StatusPill::textOf(status, true), StatusLooks::color(status.role, dark), look, card);
  badge->setObjectName(spec.objectName("StatusBadge"));
  row->addWidget(badge);
  row->addStretch();
  if (onChange) {
    out.change = PanelParts::textButton(QStringLiteral("Change Status"), Tokens::light().brand, card);
    out.change->setObjectName(QStringLiteral("changeStatusButton"));
    out.change->setIcon(LineIcons::icon(LineIcon::pencil, Tokens::light().brand, 16));
    // With the card as context object, the connection ends when the card is destroyed. The
    // callback is moved away here and must not be used below this line.
    QObject::connect(out.change, &QPushButton::clicked, card, std::move(onChange));
    row->addWidget(out.change);
  }
  return out;
}

// The result is empty when the overlay ends without a row's value. The spec is a reference and is
// used only before the wait, while the current status is taken by value.
QCoro::Task<std::optional<QString>> choose(QWidget* over, const DocumentKindSpec& spec, QString current, bool dark) {
  OverlayOptions options;
  options.title = spec.words("Update ", " Status");
  auto* sheet = new DocumentStatusSheet(spec, current, dark);
  // The result type has to agree with what a row passes to pop, a QString.
  QCoro::Task<std::optional<QString>> shown = OverlayHost::showBottomSheet<QString>(over, sheet, options);
  co_return co_await std::move(shown);
}

}  // namespace DocumentStatusParts
