/*
 * Supplies the shared look of the product detail cards and builds several of them. The DetailUi
 * helpers turn a tone into a theme colour and produce panels, header rows, notices and paired
 * boxes, which the card constructors then stack in a column. Figures come from the product model
 * and from DetailFigures, and most end up in a StatBox. The cards are filled once and watch
 * nothing, so changed data needs a new card. The profit and insights cards hide themselves and
 * stay empty when their flags deny them content.
 */
#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"

#include "features/invoices/data/models/invoice_model.h"
#include "features/quotations/data/models/quotation_model.h"
#include "features/warranties/data/models/warranty_claim_model.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace P = ThemeColors::Palette;

namespace DetailUi {

// Most tones use a lighter shade on dark backgrounds, while red, purple and grey are the same in
// both themes. The switch has no default, so a compiler can warn when a new tone is not handled;
// the return after it covers a value outside the enum.
QColor toneColor(DetailTone tone, bool isDark) {
  switch (tone) {
    case DetailTone::muted:
      return PanelParts::mutedText(isDark);
    case DetailTone::teal:
      return isDark ? P::kTeal400 : P::kTeal600;
    case DetailTone::red:
      return P::kRed500;
    case DetailTone::orange:
      return isDark ? P::kOrange400 : P::kOrange600;
    case DetailTone::amber:
      return isDark ? P::kAmber500 : P::kAmber600;
    case DetailTone::brand:
      return isDark ? ThemeColors::kBrandOnDark : P::kBrand;
    case DetailTone::green:
      return isDark ? P::kGreen400 : P::kGreen600;
    case DetailTone::indigo:
      return isDark ? P::kIndigo300 : P::kIndigo500;
    case DetailTone::purple:
      return P::kPurple500;
    case DetailTone::blue:
      return isDark ? P::kBlue400 : P::kBlue600;
    case DetailTone::grey:
      return P::Vivid::kGrey500;
  }
  return PanelParts::mutedText(isDark);
}

// The caller fills the card through `column`, which is written without a check and so must not be
// null. The layout already belongs to the panel and must not be installed again.
TintPanel* card(bool isDark, QWidget* parent, QBoxLayout** column) {
  auto* panel = new TintPanel(TintPanel::outlined(Tokens::of(isDark).raisedSurface, isDark, Radius::large), parent);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  *column = col;
  return panel;
}

// Shows its text on a click as well as offering it to assistive tools, so the hint does not depend
// on hovering. The text is captured by value because the button outlives this call.
QPushButton* infoTip(const QString& text, bool isDark, QWidget* parent) {
  QPushButton* info = PanelParts::iconButton(LineIcon::infoCircle, QStringLiteral("More information"),
                                             PanelParts::mutedText(isDark), 22, 14, parent);
  info->setAccessibleDescription(text);
  // QToolTip expects screen coordinates, so the button's lower left corner is mapped first. The
  // empty rectangle ties the tip to no area of the button, and it is shown for 4000 ms, or four
  // seconds.
  QObject::connect(info, &QPushButton::clicked, info, [info, text] {
    QToolTip::showText(info->mapToGlobal(QPoint(0, info->height())), text, info, {}, 4000);
  });
  return info;
}

// The row is returned without an owner, and the caller must add it to a layout. The icon is item 0
// and the title item 1; ProfitLossCard inserts by index and depends on that order.
QBoxLayout* header(LineIcon icon, const QColor& iconColor, const QString& title, bool isDark, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(new IconView(icon, iconColor, 20, parent));
  QLabel* t = PanelParts::label(title, AppTextStyles::bodyLarge(isDark).withWeight(700), parent);
  // An explicit minimum replaces the one Qt derives from the text, so a long title can be squeezed
  // instead of forcing the whole card wider.
  t->setMinimumWidth(40);
  row->addWidget(t, 1);
  return row;
}

// One colour drives fill, border, icon and text, so a caller sets the severity with a single
// argument. The fill is stronger on dark, 0.16 against 0.08, and the icon is held at the top so it
// stays level with the start of a tall text.
TintPanel* notice(LineIcon icon, const QColor& color, const QString& text, bool isDark, QWidget* parent) {
  TintPanel::Look look;
  look.fill = Tokens::withAlpha(color, isDark ? 0.16 : 0.08);
  look.border = Tokens::withAlpha(color, 0.4);
  look.radius = Radius::control;
  auto* panel = new TintPanel(look, parent);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(10);
  row->addWidget(new IconView(icon, color, 18, panel), 0, Qt::AlignTop);
  row->addWidget(PanelParts::label(text, AppTextStyles::bodySmall(isDark).withColor(color).withWeight(600), panel,
                                   Qt::AlignLeft, true),
                 1);
  return panel;
}

// Hands back the value label, so a caller can restyle it, and the outer row, so a caller can add
// something to the right of the texts. Both pointers are written without a check and must not be
// null.
TintPanel* headline(const QString& caption, const QString& value, const QColor& color, bool isDark, QWidget* parent,
                    QLabel** valueLabel, QBoxLayout** row) {
  TintPanel::Look look;
  look.fill = Tokens::withAlpha(color, isDark ? 0.14 : 0.06);
  look.radius = Radius::card;
  auto* panel = new TintPanel(look, parent);
  auto* line = new QHBoxLayout(panel);
  line->setContentsMargins(14, 12, 14, 12);
  auto* texts = new QVBoxLayout;
  texts->addWidget(PanelParts::label(caption, AppTextStyles::bodySmall(isDark, true).withWeight(700), panel));
  QLabel* shown = PanelParts::label(value, AppTextStyles::h2(isDark).withWeight(800).withColor(color), panel);
  texts->addWidget(shown);
  // The texts take the spare width, which pushes a widget added later to the right edge.
  line->addLayout(texts, 1);
  *valueLabel = shown;
  *row = line;
  return panel;
}

// Equal stretch shares the spare width evenly between the two. `right` may be null, and `left`
// then fills the row; `left` itself is required. As with header, the returned row must be added to
// a layout.
QBoxLayout* pair(QWidget* left, QWidget* right) {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(left, 1);
  if (right) row->addWidget(right, 1);
  return row;
}

}  // namespace DetailUi

namespace {

QColor cardsMuted(bool isDark) { return DetailUi::toneColor(DetailTone::muted, isDark); }

// Appends at the end of the row, so it is called after anything that should stand before the
// badge.
void cardsBadge(QBoxLayout* row, const QString& text, const QColor& color, QWidget* parent) {
  row->addWidget(new Pill(text, color, parent));
}

}  // namespace

// The accessible name joins caption and value, for example "Reorder Point: 5", so the box is
// announced as one fact. It is set once here, together with the value label, and the colour is
// kept in m_color.
StatBox::StatBox(const QString& label, const QString& value, const QColor& valueColor, bool isDark,
                 const QString& tooltip, QWidget* parent)
    : TintPanel(TintPanel::Look{Tokens::withAlpha(PanelParts::strongText(isDark), isDark ? 0.05 : 0.025),
                                Tokens::withAlpha(PanelParts::strongText(isDark), 0.08), 1, Radius::card},
                parent),
      m_color(valueColor) {
  setAccessibleName(label + QStringLiteral(": ") + value);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(12, 10, 12, 12);
  col->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->setSpacing(4);
  QLabel* caption = PanelParts::label(label, AppTextStyles::bodySmall(isDark, true).withWeight(600), this);
  // Lets the caption shrink when two boxes share a narrow card, leaving room for the info button
  // beside it.
  caption->setMinimumWidth(20);
  top->addWidget(caption, 1);
  // Without a tooltip there is no button and m_info keeps its null default.
  if (!tooltip.isEmpty()) {
    m_info = DetailUi::infoTip(tooltip, isDark, this);
    top->addWidget(m_info);
  }
  col->addLayout(top);
  m_value = PanelParts::label(value, AppTextStyles::h3(isDark).withWeight(800).withColor(valueColor), this,
                              Qt::AlignLeft, true);
  m_value->setObjectName(QStringLiteral("statValue"));
  col->addWidget(m_value);
}

// Reads the label itself rather than a stored copy, so it returns the text the box currently
// holds.
QString StatBox::valueText() const { return m_value->text(); }

// Shows stock and its cost value. Quantities go through formatQty with the product's unit and
// weighted flag, so stock level, reorder point and the warning text are written alike.
InventoryCard::InventoryCard(const ProductModel& p, const QString& symbol, bool isDark, QWidget* parent)
    : TintPanel(TintPanel::outlined(Tokens::of(isDark).raisedSurface, isDark, Radius::large), parent) {
  setObjectName(QStringLiteral("inventoryCard"));
  setAccessibleName(QStringLiteral("Stock & Inventory"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  const QColor brand = DetailUi::toneColor(DetailTone::brand, isDark);
  QBoxLayout* head = DetailUi::header(LineIcon::archive, brand, QStringLiteral("Stock & Inventory"), isDark, this);
  cardsBadge(head, p.trackingMethod,
             p.isSerialized() ? DetailUi::toneColor(DetailTone::blue, isDark)
                              : DetailUi::toneColor(DetailTone::orange, isDark),
             this);
  col->addLayout(head);
  // Asked once and used for both the notice and the colour of the stock figure, so the two cannot
  // disagree.
  const bool low = p.isLowStock();
  const QColor amber = DetailUi::toneColor(DetailTone::amber, isDark);
  if (low) {
    col->addWidget(
        DetailUi::notice(LineIcon::warning, amber,
                         QStringLiteral("Low Stock Alert! Inventory levels have dropped below the reorder point of ") +
                             formatQty(p.measurementUnit, p.isWeighted, p.reorderPoint) + QStringLiteral("."),
                         isDark, this));
  }
  col->addLayout(DetailUi::pair(
      new StatBox(QStringLiteral("In Stock"), formatQty(p.measurementUnit, p.isWeighted, p.stockLevel),
                  low ? amber : DetailUi::toneColor(DetailTone::teal, isDark), isDark, {}, this),
      new StatBox(QStringLiteral("Reorder Point"), formatQty(p.measurementUnit, p.isWeighted, p.reorderPoint),
                  cardsMuted(isDark), isDark, {}, this)));
  // The asset value is stock times average cost: 12 units at 2.50 give 30. ProfitLossCard
  // multiplies by the cost from marginsOf instead, so a change to either source has to consider
  // both cards.
  col->addLayout(
      DetailUi::pair(new StatBox(QStringLiteral("Average Cost"), DetailFigures::money(symbol, p.averageCost),
                                 cardsMuted(isDark), isDark, {}, this),
                     new StatBox(QStringLiteral("Total Asset Value"),
                                 DetailFigures::money(symbol, p.stockLevel * p.averageCost), brand, isDark, {}, this)));
}

namespace ProductDetail {

// Shows cost, profit and margin figures to an owner or admin. The caller decides the role and
// passes it in; nothing here looks it up or follows a later change.
ProfitLossCard::ProfitLossCard(const ProductModel& p, const QString& symbol, bool isDark, bool isOwnerOrAdmin,
                               QWidget* parent)
    : TintPanel(TintPanel::outlined(Tokens::of(isDark).raisedSurface, isDark, Radius::large), parent) {
  setObjectName(QStringLiteral("profitLossCard"));
  setAccessibleName(QStringLiteral("Financial & Margin Analysis"));
  // Returns before any figure is computed or put in a label, so a refused card holds no
  // confidential text even in its child widgets. Showing it later would reveal an empty panel. The
  // explicit hide also keeps it hidden when its parent is shown.
  if (!isOwnerOrAdmin) {
    setVisible(false);
    return;
  }
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  const QColor brand = DetailUi::toneColor(DetailTone::brand, isDark);
  const QColor teal = DetailUi::toneColor(DetailTone::teal, isDark);
  const QColor red = DetailUi::toneColor(DetailTone::red, isDark);
  QBoxLayout* head =
      DetailUi::header(LineIcon::pieChart, brand, QStringLiteral("Financial & Margin Analysis"), isDark, this);
  // Index 2 is the place just after the icon and title that header has added. The badge is
  // appended afterwards and so ends up to the right of the info button.
  head->insertWidget(2, DetailUi::infoTip(QStringLiteral("Confidential profitability calculations, unit profits, cost "
                                                         "margins, and projected assets based on inventory level."),
                                          isDark, this));
  cardsBadge(head, QStringLiteral("OWNER ACCESS"), DetailUi::toneColor(DetailTone::green, isDark), this);
  col->addLayout(head);
  // All tiles below draw on this one result, so price, profit and percentages share the same
  // basis. When a discount applies, the notice names the net price used.
  const DetailFigures::Margins m = DetailFigures::marginsOf(p);
  if (m.discounted) {
    col->addWidget(DetailUi::notice(LineIcon::tag, DetailUi::toneColor(DetailTone::orange, isDark),
                                    QStringLiteral("Calculated based on Net Selling Price: ") +
                                        DetailFigures::money(symbol, m.netPrice) +
                                        QStringLiteral(" (After Product Discount)"),
                                    isDark, this));
  }
  // Saves repeating theme and parent for each box. Captions are decoded as Latin-1, so a caption
  // with other characters needs a different conversion.
  const auto tile = [&](const char* label, const QString& value, const QColor& color, const QString& tip) {
    return new StatBox(QString::fromLatin1(label), value, color, isDark, tip, this);
  };
  const QString pct = QStringLiteral("%");
  // A profit of exactly zero counts as not a loss and stays teal; red starts below zero. The same
  // test colours margin and markup.
  col->addLayout(DetailUi::pair(
      tile("Average Cost Price", DetailFigures::money(symbol, m.cost), cardsMuted(isDark),
           QStringLiteral("The average procurement cost per unit paid to suppliers.")),
      tile("Profit per Unit", DetailFigures::money(symbol, m.profit), m.profit >= 0 ? teal : red,
           m.discounted ? QStringLiteral("Net profit per unit based on discounted price (Net Selling Price - Cost "
                                         "Price).")
                        : QStringLiteral("Net profit per unit (Selling Price - Cost Price)."))));
  // Margin and markup divide the same profit by different bases. By the formulas in the tips, a
  // cost of 80 and a net price of 100 give a profit of 20, a margin of 20.0% and a markup of
  // 25.0%.
  col->addLayout(
      DetailUi::pair(tile("Gross Profit Margin", QString::number(m.margin, 'f', 1) + pct, m.margin >= 0 ? teal : red,
                          QStringLiteral("Percentage of revenue that is profit: (Profit / Net Selling Price) * 100.")),
                     tile("Markup Percentage", QString::number(m.markup, 'f', 1) + pct, m.markup >= 0 ? teal : red,
                          QStringLiteral("Percentage increase over unit cost: (Profit / Cost) * 100."))));
  // A unit profit of 20 with 5 in stock projects 100, and a loss of 3 on 10 units projects -30 in
  // red. The sign also depends on the stock level, so the colour is tested on the product and not
  // on the unit profit.
  const double projected = m.profit * p.stockLevel;
  col->addLayout(DetailUi::pair(
      tile("Total Asset Value", DetailFigures::money(symbol, p.stockLevel * m.cost), cardsMuted(isDark),
           QStringLiteral("Total capital currently tied up in stock (Cost Price * Current Stock).")),
      tile("Projected Total Profit", DetailFigures::money(symbol, projected), projected >= 0 ? brand : red,
           QStringLiteral("Estimated total profit if all current stock is sold at Net Selling Price (Profit per Unit "
                          "* Current Stock)."))));
}

}  // namespace ProductDetail

// Turns invoices, quotations and claims into advice on one product. The three flags choose the
// sections, and `now` comes from the caller, so the calculation does not read the clock here.
InsightsCard::InsightsCard(const ProductModel& p, const QList<InvoiceModel>& invoices,
                           const QList<QuotationModel>& quotations, const QList<WarrantyClaimModel>& claims,
                           bool isDark, bool showQuotations, bool showInvoices, bool showWarranties,
                           const QDateTime& now, QWidget* parent)
    : TintPanel(TintPanel::outlined(Tokens::of(isDark).raisedSurface, isDark, Radius::large), parent) {
  setObjectName(QStringLiteral("insightsCard"));
  setAccessibleName(QStringLiteral("Decision Support & Insights"));
  // With no source allowed the card hides before computing anything and gets no layout. A single
  // allowed source is enough to build it.
  if (!showQuotations && !showInvoices && !showWarranties) {
    setVisible(false);
    return;
  }
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  // The flags are passed on as invoices, quotations, warranties, whereas this constructor takes
  // quotations first. All are bools, so a mix-up would compile without complaint.
  const DetailFigures::Insights in =
      DetailFigures::insightsOf(p, invoices, quotations, claims, {showInvoices, showQuotations, showWarranties}, now);
  const QColor red = DetailUi::toneColor(DetailTone::red, isDark);
  // The title row belongs to the invoice section; a card shown just for quotations or warranties
  // starts directly with its notice or boxes.
  if (showInvoices) {
    QBoxLayout* head = DetailUi::header(LineIcon::sparkles, DetailUi::toneColor(DetailTone::amber, isDark),
                                        QStringLiteral("Decision Support & Insights"), isDark, this);
    head->addWidget(DetailUi::infoTip(QStringLiteral("Operational statistics including recent sales velocity, stock "
                                                     "coverage timelines, pipeline commitments, and quality claims."),
                                      isDark, this));
    col->addLayout(head);
  }
  // The limit for a high rate is decided in insightsOf; this code merely reports it. The same flag
  // turns the claim box red further down, so notice and box agree.
  if (in.highClaimRate) {
    col->addWidget(
        DetailUi::notice(LineIcon::shield, red,
                         QStringLiteral("High failure/claim rate detected: ") + QString::number(in.claimRate, 'f', 1) +
                             QStringLiteral("% (") + QString::number(in.claims) + QStringLiteral(" claims on ") +
                             DetailFigures::whole(in.unitsSoldAll) +
                             QStringLiteral(" sold units). Consider auditing product quality or changing supplier."),
                         isDark, this));
  }
  // This pair stands outside the flag tests and appears whenever the card is shown. With invoices
  // switched off it displays whatever insightsOf returned for that case. The coverage text and its
  // tone come from the same result.
  col->addLayout(DetailUi::pair(
      new StatBox(QStringLiteral("Sales Velocity (30 Days)"),
                  DetailFigures::whole(in.unitsSold30) + QLatin1Char(' ') + p.measurementUnit, cardsMuted(isDark),
                  isDark, QStringLiteral("Total number of units sold over the last 30 days."), this),
      new StatBox(QStringLiteral("Est. Stock Coverage"), in.coverage, DetailUi::toneColor(in.coverageTone, isDark),
                  isDark, QStringLiteral("Run-out timeline in weeks: Current Stock / Weekly Sales Velocity."), this)));
  if (showQuotations || showWarranties) {
    // Both start as null so that the final row can tell which boxes were made.
    StatBox* quoted = nullptr;
    StatBox* claimsBox = nullptr;
    if (showQuotations) {
      quoted = new StatBox(
          QStringLiteral("Pipeline Committed"),
          DetailFigures::whole(in.quotedUnits) + QLatin1Char(' ') + p.measurementUnit + QStringLiteral(" (Quoted)"),
          cardsMuted(isDark), isDark,
          QStringLiteral("Total units currently committed to customers in draft or sent quotations."), this);
    }
    if (showWarranties) {
      // The high rate is tested first, so it wins over the other cases. After that, no claims
      // gives teal and some claims at an acceptable rate give orange.
      const QColor tone = in.highClaimRate ? red
                          : in.claims == 0 ? DetailUi::toneColor(DetailTone::teal, isDark)
                                           : DetailUi::toneColor(DetailTone::orange, isDark);
      claimsBox =
          new StatBox(QStringLiteral("Warranty Claim Count"),
                      QString::number(in.claims) + QStringLiteral(" claims (") + QString::number(in.claimRate, 'f', 1) +
                          QStringLiteral("%)"),
                      tone, isDark,
                      QStringLiteral("Total warranty claims filed vs. claim rate relative to total units sold."), this);
    }
    // pair needs a left widget, so a lone claim box moves to the left and fills the row. When just
    // the quotation box exists, claimsBox is null and pair leaves the right side out.
    col->addLayout(quoted ? DetailUi::pair(quoted, claimsBox) : DetailUi::pair(claimsBox, nullptr));
  }
  // The recommendation appears with the invoice section, like the title. Its wording comes whole
  // from insightsOf; only the panel around it is made here.
  if (showInvoices) {
    const QColor brand = DetailUi::toneColor(DetailTone::brand, isDark);
    TintPanel::Look look;
    look.fill = Tokens::withAlpha(brand, isDark ? 0.14 : 0.06);
    look.border = Tokens::withAlpha(brand, 0.3);
    look.radius = Radius::control;
    auto* panel = new TintPanel(look, this);
    panel->setObjectName(QStringLiteral("recommendation"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 10, 12, 12);
    row->addWidget(new IconView(LineIcon::infoCircle, brand, 18, panel), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(PanelParts::label(QStringLiteral("BUSINESS OWNER RECOMMENDATION"),
                                       AppTextStyles::bodySmall(isDark).withWeight(800).withColor(brand), panel));
    QLabel* text = PanelParts::label(in.recommendation, AppTextStyles::bodyMedium(isDark), panel, Qt::AlignLeft, true);
    text->setObjectName(QStringLiteral("recommendationText"));
    texts->addWidget(text);
    row->addLayout(texts, 1);
    col->addWidget(panel);
  }
}

// Explains how a weighed item is set up on a scale, using the product's own code and price around
// a fixed sample weight of 1.500 kg.
ScaleProductCard::ScaleProductCard(const ProductModel& p, const QString& symbol, bool isDark, QWidget* parent)
    : TintPanel(TintPanel::outlined(Tokens::of(isDark).raisedSurface, isDark, Radius::large), parent) {
  setObjectName(QStringLiteral("scaleProductCard"));
  setAccessibleName(QStringLiteral("Digital Scale Setup"));
  // This one string feeds the headline, the barcode segment and the example sentence, so they show
  // the same code. An empty PLU becomes four dashes there, which keeps the layout filled.
  const QString plu = p.pluCode.isEmpty() ? QStringLiteral("----") : p.pluCode;
  // The fallback to kg is applied once, so the price caption, the price itself and the unit box
  // name the same unit.
  const QString unit = p.measurementUnit.isEmpty() ? QStringLiteral("kg") : p.measurementUnit;
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  const QColor brand = DetailUi::toneColor(DetailTone::brand, isDark);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(new IconView(LineIcon::layers, brand, 22, this));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(
      PanelParts::label(QStringLiteral("Digital Scale Setup"), AppTextStyles::bodyLarge(isDark).withWeight(700), this));
  titles->addWidget(
      PanelParts::label(QStringLiteral("GS1 Variable-Weight EAN-13"), AppTextStyles::bodySmall(isDark, true), this));
  head->addLayout(titles, 1);
  cardsBadge(head, QStringLiteral("SCALE ITEM"), DetailUi::toneColor(DetailTone::purple, isDark), this);
  col->addLayout(head);

  // headline fills both pointers, and they may be used only after that call.
  QLabel* pluText = nullptr;
  QBoxLayout* pluRow = nullptr;
  TintPanel* pluPanel =
      DetailUi::headline(QStringLiteral("SCALE PLU CODE"), plu, brand, isDark, this, &pluText, &pluRow);
  pluText->setObjectName(QStringLiteral("pluText"));
  // Spreads the characters by a fixed 4 px so the code is easier to read digit by digit. As with
  // any QLabel, the changed copy of the font has to be set back.
  QFont spaced = pluText->font();
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  pluText->setFont(spaced);
  m_copy = PanelParts::outlinedButton(QStringLiteral("Copy PLU"), brand, brand, pluPanel);
  // plu is captured by value because it is local to this constructor, while the button can be
  // clicked much later. The clipboard is set before the message that confirms it.
  connect(m_copy, &QPushButton::clicked, this, [plu] {
    QGuiApplication::clipboard()->setText(plu);
    AppToast::showSuccess(QStringLiteral("PLU Code \"") + plu + QStringLiteral("\" copied to clipboard."));
  });
  // The texts in this row have all the stretch, so the button keeps its natural width at the
  // right.
  pluRow->addWidget(m_copy, 0, Qt::AlignVCenter);
  col->addWidget(pluPanel);

  // The cash price is used here, not the card price, and the unit is repeated after the amount, as
  // in "450 / kg" when the formatted price is 450.
  col->addLayout(
      DetailUi::pair(new StatBox(QStringLiteral("Price per ") + unit,
                                 DetailFigures::money(symbol, p.effectiveCashPrice()) + QStringLiteral(" / ") + unit,
                                 brand, isDark, {}, this),
                     new StatBox(QStringLiteral("Measurement Unit"), unit.toUpper(), PanelParts::strongText(isDark),
                                 isDark, {}, this)));
  col->addLayout(DetailUi::pair(new StatBox(QStringLiteral("In-Store Barcode Prefix"),
                                            QStringLiteral("20 (GS1 Standard)"), cardsMuted(isDark), isDark, {}, this),
                                new StatBox(QStringLiteral("POS Auto-Weight"), QStringLiteral("Supported (Grams)"),
                                            DetailUi::toneColor(DetailTone::teal, isDark), isDark, {}, this)));

  col->addWidget(PanelParts::label(QStringLiteral("Scale Printed Barcode Format (GS1 EAN-13)"),
                                   AppTextStyles::bodyMedium(isDark).withWeight(700), this));
  auto* segments = new QHBoxLayout;
  segments->setSpacing(6);
  // The segments stand in the order they are printed. 1.500 kg is 1500 grams, padded to five
  // digits as 01500. With a five-digit PLU the parts add up to 2 + 5 + 5 + 1 = 13 digits, the
  // length of an EAN-13. The C marks the place of the check digit, and no check digit is worked
  // out here.
  const struct {
    QString value;
    const char* label;
    DetailTone tone;
  } parts[] = {{QStringLiteral("20"), "Prefix", DetailTone::purple},
               {plu, "PLU", DetailTone::blue},
               {QStringLiteral("01500"), "1.500 kg", DetailTone::teal},
               {QStringLiteral("C"), "Check", DetailTone::grey}};
  // Value and label share a segment's column, and equal stretch gives the segments equal shares of
  // the spare width whatever their text length.
  for (const auto& part : parts) {
    const QColor c = DetailUi::toneColor(part.tone, isDark);
    TintPanel::Look segLook;
    segLook.fill = Tokens::withAlpha(c, isDark ? 0.18 : 0.1);
    segLook.radius = Radius::small;
    auto* seg = new TintPanel(segLook, this);
    auto* segCol = new QVBoxLayout(seg);
    segCol->setContentsMargins(6, 8, 6, 8);
    segCol->setSpacing(2);
    segCol->addWidget(PanelParts::label(part.value, AppTextStyles::bodyLarge(isDark).withWeight(800).withColor(c), seg,
                                        Qt::AlignCenter));
    segCol->addWidget(PanelParts::label(QString::fromLatin1(part.label), AppTextStyles::bodySmall(isDark, true), seg,
                                        Qt::AlignCenter));
    segments->addWidget(seg, 1);
  }
  col->addLayout(segments);
  // Only the PLU varies in this sentence; the weight matches the fixed segment above, so a change
  // to one sample must be made in the other as well. A PLU of 00042 makes the printed code read
  // "2000042 01500 C".
  QLabel* example = PanelParts::label(QStringLiteral("Example: For 1.500 kg, scale prints \"20") + plu +
                                          QStringLiteral(" 01500 C\". When scanned at POS, item \"") + plu +
                                          QStringLiteral("\" and quantity 1.500 kg are immediately registered."),
                                      AppTextStyles::bodySmall(isDark, true), this, Qt::AlignLeft, true);
  example->setObjectName(QStringLiteral("scaleExample"));
  col->addWidget(example);
}
