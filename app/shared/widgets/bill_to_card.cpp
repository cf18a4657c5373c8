/*
 * Builds the whole card in the constructor: a heading over a framed box that takes the name first
 * and then the filled details, top to bottom. Each text is appended to m_lines at the step that
 * puts it in the box, so shownLines() follows the order on screen. The class has no setter, so
 * changed details need a new card.
 */
#include "shared/widgets/bill_to_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/preview_card_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns a row parented to `parent`: the icon stays level with the top of the text and the label
// takes the remaining width. `lines` above 1 chooses the taller, height-capped form.
QWidget* iconLine(LineIcon icon, const QColor& iconColor, const QString& text, const TextStyle& style, int lines,
                  QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  h->addWidget(new IconView(icon, iconColor, 14, row), 0, Qt::AlignTop);
  QLabel* label = PanelParts::label(text, style, row, Qt::AlignLeft, lines > 1);
  if (lines > 1) {
    // Caps the label at the given number of text lines plus 2 px: with a line spacing of 18 and
    // two lines, 18 * 2 + 2 = 38. Taller text is cut off there.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
  } else {
    // An explicit minimum lets the layout squeeze the label below its text's width, which matters
    // when e-mail and phone share a row; the tooltip keeps the full text within reach.
    label->setMinimumWidth(40);
    label->setToolTip(text);
  }
  h->addWidget(label, 1);
  return row;
}

}  // namespace

BillToCard::BillToCard(const QString& title, const BillToDetails& d, std::function<void()> onCustomerTap, bool onSheet,
                       bool dark, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("billToCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(8);
  outer->addWidget(PreviewCardBox::heading(title, dark, this));
  auto* box = new QFrame(this);
  box->setObjectName(QStringLiteral("billToBox"));
  PreviewCardBox::style(box, onSheet, dark);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(6);

  const TextStyle nameStyle = AppTextStyles::bodyLarge(dark).withWeight(700);
  // An empty std::function tests false, so a card without a tap action gets a plain label that
  // takes no focus.
  if (onCustomerTap) {
    auto* link = new QPushButton(PanelParts::shownText(d.customerName), box);
    link->setObjectName(QStringLiteral("billToCustomerLink"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setAccessibleName(d.customerName);
    link->setFont(nameStyle.font());
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; border: none; padding: 0; "
                                       "background: transparent; } QPushButton:focus { text-decoration: underline; }")
                            .arg(Tokens::light().brand.name()));
    // The callback is moved away here, so onCustomerTap must not be used below this line. With the
    // link as context, the connection ends with the button.
    QObject::connect(link, &QPushButton::clicked, link, std::move(onCustomerTap));
    m_name = link;
  } else {
    QLabel* name = PanelParts::label(d.customerName, nameStyle, box);
    name->setObjectName(QStringLiteral("billToCustomerName"));
    m_name = name;
  }
  col->addWidget(m_name);
  // The name is recorded even when it is empty, unlike the details below.
  m_lines << d.customerName;

  const TextStyle small = AppTextStyles::bodySmall(dark, true);
  const QColor muted = PanelParts::mutedText(dark);
  // The shared row is made when at least one of the two has text. Both get stretch 1, so they
  // split the width evenly and a single one takes it whole.
  if (!d.email.isEmpty() || !d.phone.isEmpty()) {
    auto* contact = new QHBoxLayout;
    contact->setSpacing(14);
    if (!d.email.isEmpty()) {
      contact->addWidget(iconLine(LineIcon::mail, muted, d.email, small, 1, box), 1);
      m_lines << d.email;
    }
    if (!d.phone.isEmpty()) {
      contact->addWidget(iconLine(LineIcon::phone, muted, d.phone, small, 1, box), 1);
      m_lines << d.phone;
    }
    col->addLayout(contact);
  }
  if (!d.whatsAppNumber.isEmpty()) {
    col->addWidget(iconLine(LineIcon::chatBubble, Tokens::light().success, d.whatsAppNumber,
                            small.withColor(Tokens::light().success), 1, box));
    m_lines << d.whatsAppNumber;
  }
  if (!d.address.isEmpty()) {
    col->addWidget(iconLine(LineIcon::mapPin, muted, d.address, small, 2, box));
    m_lines << d.address;
  }
  outer->addWidget(box);
}
