/*
 * Builds the parts of a document preview: the sheet, the wide and narrow layouts, the converted
 * amounts and the states of two buttons. For the amounts, displayCurrency decides once whether to
 * convert, and its result goes to both displayLines and totalsSummary, so that lines and totals
 * use the same rate and symbol. The layout functions take over the widgets they are given by
 * giving them new parents. The button functions take the state as flags and can be called again on
 * the same button whenever it changes.
 */
#include "shared/widgets/document_preview_page.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DocumentPreviewPage {

// A missing text gives false before it is read. The pattern is built on the first call and reused.
bool isRawMongoId(const std::optional<QString>& text) {
  static const QRegularExpression id(QStringLiteral("^[0-9a-fA-F]{24}$"));
  return text && id.match(*text).hasMatch();
}

QScrollArea* scrolling(QWidget* content, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  // The content follows the viewport's width, which matters because the horizontal bar is off:
  // whatever is still too wide is cut off, not scrolled to.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(content);
  area->viewport()->setAutoFillBackground(false);
  // Must come after setWidget, which turns the content's background filling on; set earlier, it
  // would be undone and the pane would hide what is behind it.
  content->setAutoFillBackground(false);
  return area;
}

Sheet documentSheet(const std::optional<SheetBusiness>& business, const QString& title, const QString& number,
                    QWidget* content, bool dark, QWidget* parent) {
  Sheet out;
  auto* paper = new QFrame(parent);
  paper->setObjectName(QStringLiteral("documentSheet"));
  // The selector names this one frame, since a bare QFrame rule would also put the border on the
  // labels inside, QLabel being a QFrame.
  paper->setStyleSheet(QStringLiteral("QFrame#documentSheet { background: %1; border: 1px solid %2; "
                                      "border-radius: 16px; }")
                           .arg(PanelParts::surface(dark).name(), PanelParts::neutralBorder(dark).name()));
  auto* paperCol = new QVBoxLayout(paper);
  paperCol->setContentsMargins(28, 26, 28, 28);
  paperCol->setSpacing(18);
  auto* head = new QHBoxLayout;
  auto* biz = new QVBoxLayout;
  biz->setSpacing(3);
  if (business) {
    biz->addWidget(PanelParts::label(business->businessName, AppTextStyles::h2(dark), paper));
    const TextStyle muted = AppTextStyles::bodySmall(dark, true);
    if (!business->email.isEmpty()) biz->addWidget(PanelParts::label(business->email, muted, paper));
    if (!business->phone.isEmpty()) biz->addWidget(PanelParts::label(business->phone, muted, paper));
    // The city appears only together with an address.
    if (!business->address.isEmpty()) {
      biz->addWidget(PanelParts::label(business->address + QStringLiteral(", ") + business->city, muted, paper,
                                       Qt::AlignLeft, true));
    }
  }
  // Added even when it is empty: its stretch takes the spare width and keeps the title at the
  // right edge without a business.
  head->addLayout(biz, 1);
  auto* docTitle = new QVBoxLayout;
  docTitle->setSpacing(4);
  TextStyle big = AppTextStyles::h1(dark).withColor(Tokens::light().brand).withWeight(800);
  big.letterSpacing = 4;
  docTitle->addWidget(PanelParts::label(title, big, paper, Qt::AlignRight));
  out.number = PanelParts::label(number.isEmpty() ? QStringLiteral("Draft") : number,
                                 AppTextStyles::bodyLarge(dark, true).withWeight(700), paper, Qt::AlignRight);
  docTitle->addWidget(out.number);
  head->addLayout(docTitle);
  paperCol->addLayout(head);
  paperCol->addWidget(PanelParts::divider(dark, paper));
  content->setParent(paper);
  paperCol->addWidget(content);
  out.frame = paper;
  return out;
}

// The body must not have a layout yet, as a widget accepts only one. The stretch under each pane's
// widget keeps it at the top when the pane is taller.
void wideBody(QWidget* body, QWidget* sheet, QWidget* side) {
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(16, 12, 16, 16);
  row->setSpacing(20);
  auto* left = new QWidget;
  auto* leftCol = new QVBoxLayout(left);
  leftCol->setContentsMargins(0, 0, 6, 0);
  sheet->setParent(left);
  leftCol->addWidget(sheet);
  leftCol->addStretch();
  row->addWidget(scrolling(left, body), 3);
  auto* right = new QWidget;
  auto* rightCol = new QVBoxLayout(right);
  rightCol->setContentsMargins(0, 0, 6, 0);
  side->setParent(right);
  rightCol->addWidget(side);
  rightCol->addStretch();
  row->addWidget(scrolling(right, body), 2);
}

void narrowBody(QWidget* body, QWidget* column) {
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scrolling(column, body));
}

DisplayCurrency displayCurrency(const std::optional<QString>& foreignCurrency, const std::optional<double>& rate,
                                const QString& baseCurrency) {
  DisplayCurrency c;
  c.baseCurrency = baseCurrency.isEmpty() ? QStringLiteral("LKR") : baseCurrency;
  // Both a currency code and a rate above 0 are needed. Otherwise the rate is 1, so later
  // divisions change nothing and never meet a zero.
  c.foreign = foreignCurrency && !foreignCurrency->isEmpty() && rate && *rate > 0;
  c.rate = c.foreign ? *rate : 1.0;
  c.symbol = CurrencyUtils::getSymbol(c.foreign ? *foreignCurrency : c.baseCurrency);
  return c;
}

QList<DocumentItemModel> displayLines(const QList<DocumentItemModel>& lines, const DisplayCurrency& c) {
  QList<DocumentItemModel> out = lines;
  if (!c.foreign) return out;
  for (DocumentItemModel& line : out) {
    line.unitPrice /= c.rate;
    // Only a fixed discount is an amount of money. At a rate of 300, a price of 4500 becomes 15
    // and a fixed discount of 600 becomes 2, while any other discount type keeps its number.
    if (line.discountType == QLatin1String("fixed")) line.discount /= c.rate;
  }
  return out;
}

// Expects lines that displayLines has already converted, as they are taken unchanged. The tax rate
// and discount percentage are ratios and are not divided. At a rate of 300, a stored grand total
// of 45000 shows as 150, with 45000 as the base total.
TotalsSummary totalsSummary(const QList<DocumentItemModel>& shownLines, const StoredTotals& s,
                            const DisplayCurrency& c) {
  TotalsSummary t;
  t.items = shownLines;
  t.subtotal = s.subtotal / c.rate;
  t.taxRate = s.taxRate;
  t.taxAmount = s.taxAmount / c.rate;
  t.discount = s.discount / c.rate;
  t.discountType = s.discountType;
  t.discountPercentage = s.discountPercentage;
  t.serviceCharge = s.serviceCharge / c.rate;
  t.grandTotal = s.grandTotal / c.rate;
  t.currencySymbol = c.symbol;
  if (c.foreign) {
    t.baseCurrency = c.baseCurrency;
    t.baseGrandTotal = s.grandTotal;
    t.baseTotalLabel = QStringLiteral("Base Currency Total (") + c.baseCurrency + QStringLiteral(")");
  }
  return t;
}

void applySaveState(AppButton* button, bool saving, bool saved, bool edit, const SaveLabels& labels,
                    std::function<void()> onSave) {
  if (!button) return;
  using Paint = std::function<void(QPainter&, const QRectF&, const QColor&)>;
  Paint paint;
  QString label;
  // Saving wins over saved, and saved over edit. The painter stays empty here.
  if (saving) {
    // The kit's turning ring in the icon's place.
    label = QStringLiteral("Saving...");
  } else if (saved) {
    label = edit ? labels.updated : labels.saved;
    paint = [](QPainter& p, const QRectF& box, const QColor& color) {
      LineIcons::paint(p, LineIcon::check, box, color);
    };
  } else if (edit) {
    label = labels.update;
    paint = [](QPainter& p, const QRectF& box, const QColor& color) {
      LineIcons::paint(p, LineIcon::clock, box, color);
    };
  } else {
    label = labels.save;
    // A floppy disk: the body with its label and shutter.
    paint = [](QPainter& p, const QRectF& box, const QColor& color) {
      // In a 24 by 24 box the disk is 20 wide: the shutter starts 5 in and is 10 by 6, and the
      // label starts 4 in and 11 down and is 12 by 9, ending on the bottom edge.
      const QRectF disk = box.adjusted(2, 2, -2, -2);
      p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(disk, 2, 2);
      const double w = disk.width();
      p.drawRect(QRectF(disk.left() + w * 0.25, disk.top(), w * 0.5, disk.height() * 0.3));
      p.drawRect(QRectF(disk.left() + w * 0.2, disk.top() + disk.height() * 0.55, w * 0.6, disk.height() * 0.45));
    };
  }
  button->setLabel(label);
  // The handler is replaced on every call, so onSave has to be passed each time, including when
  // the button returns from saving to a state that can be pressed.
  button->setOnPressed(saving || saved ? std::function<void()>() : std::move(onSave));
  button->setPaintIcon(std::move(paint));
  button->setIconBusy(saving);
}

void applyExportLock(AppButton* button, bool saved, const QString& lockedDescription) {
  if (!button) return;
  // The button's own effect tells whether it is already dimmed, so repeated calls with the same
  // state add nothing. Only the look and the accessible description change here; presses are not
  // blocked.
  auto* dim = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
  if (!saved && !dim) {
    dim = new QGraphicsOpacityEffect(button);
    dim->setOpacity(0.45);
    button->setGraphicsEffect(dim);
  } else if (saved && dim) {
    // The button owns its effect, and replacing it with null deletes it, so no separate delete is
    // needed.
    button->setGraphicsEffect(nullptr);
  }
  button->setAccessibleDescription(saved ? QString() : lockedDescription);
}

}  // namespace DocumentPreviewPage
