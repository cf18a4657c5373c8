/*
 * Draws a sample document page in a template's colours, framed by a card with the template's name,
 * font and colour dots. setInputs() stores the inputs and relayout() turns them, through layOut(),
 * into a list of positioned items in m_laid, on which painting and image placement both work. The
 * picture is stacked in layers: paintEvent() draws the card and page panels, the watermark view
 * lies over them, the Ink child draws the remaining items, and the logo and signature views come
 * on top. Images are child widgets laid over the empty slots the layout reserved for them.
 */
#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_card.h"

#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_header.h"
#include "features/settings/presentation/widgets/pdf_preview/preview_bodies.h"
#include "features/settings/presentation/widgets/pdf_preview/preview_page.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "shared/utils/pdf/documents/pdf_section_kit.h"
#include "shared/widgets/app_network_image.h"

#include <QPainter>
#include <QUrl>

namespace pv = preview;

namespace preview::card_parts {

using ThemeColors::Palette::Vivid::kGrey300;
using ThemeColors::Palette::Vivid::kGrey500;

// These two tags separate the layers: paintEvent() draws just the items that carry one of them,
// and Ink draws just the others. A further panel that belongs behind the watermark needs a tag
// tested in both places.
const QString kCardPanel = QStringLiteral("cardPanel");
const QString kPagePanel = QStringLiteral("pagePanel");
// layOut() subtracts both paddings twice to find the page's inner width, and uses them again for
// the frames, so the two uses have to agree.
constexpr double kCardPad = 16;
constexpr double kPagePad = 14;

// A house icon centred in its view at a share of the view's side: the
// placeholder of the logo and the watermark, in the colour and opacity the card
// gives it now.
class PlaceholderIcon : public QWidget {
 public:
  using Look = std::function<std::pair<QColor, double>()>;
  // The look is a function, not a fixed colour, and is asked again at each paint. A change of
  // template therefore needs just an update() of this widget, not a new one.
  PlaceholderIcon(double share, Look look, QWidget* parent) : QWidget(parent), m_share(share), m_look(std::move(look)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto [colour, opacity] = m_look();
    QPainter p(this);
    p.setOpacity(opacity);
    // The share applies to the shorter side: a 40 × 20 view with a share of 0.5 gets a 10-pixel
    // icon at (15, 5).
    const double side = std::min(width(), height()) * m_share;
    LineIcons::paint(p, LineIcon::house, QRectF((width() - side) / 2, (height() - side) / 2, side, side), colour);
  }

 private:
  double m_share;
  Look m_look;
};

// The dotted signature line: 90 × 1, blank on pre-printed stationery.
BlockPtr signatureLine(const PreviewPage& page) {
  // The transparent box has the same size as the dotted line, so the caption keeps its place when
  // the line is left out.
  if (page.pre) return box(90, 1, QColor(Qt::transparent));
  return custom(90, 1, previewparts::dashes(90, 3, 0.5, kGrey500, QStringLiteral("signatureDash")));
}

// Stacks the signing area, the line and the caption. Both callers pass an area of 90 × 16, which
// keeps the two lines of the page level with each other.
BlockPtr signatureColumn(const PreviewPage& page, BlockPtr area, const QString& caption) {
  return column({std::move(area), spacer(2), signatureLine(page), spacer(3),
                 withTag(page.txt(caption, 5.5, QFont::Normal, page.hide(faded(page.text, 0.5)), Qt::AlignHCenter),
                         QStringLiteral("signatureCaption"))},
                Cross::center);
}

// Returns null when the block is to be left out: on pre-printed stationery, with company details
// switched off, or with neither a switch on nor a social chip to show. pageContents() tests for
// that before adding it. Chips alone are enough to bring up the block with its heading.
BlockPtr companyBlock(const PreviewPage& page, const PdfSettingsModel& s, double width) {
  const bool anyToggle = s.showCompanyName || s.showCompanyCategory || s.showCompanyAddress || s.showCompanyEmail ||
                         s.showCompanyPhone || s.showCompanyRegistration || s.showCompanyTaxNumber;
  if (page.pre || !s.showCompanyDetails || (!anyToggle && page.chips.empty())) return nullptr;
  Blocks items;
  // The preview stays a single page, so a separate page is shown as a labelled dotted divider
  // across the inner width, with the block following below it.
  if (s.showCompanyOnSeparatePage) {
    items.push_back(spacer(10));
    items.push_back(DottedDivider::build(page, QStringLiteral("Page Break (Company Details)"), page.primary, width));
    items.push_back(spacer(10));
  } else {
    items.push_back(spacer(14));
  }
  items.push_back(rule(1, page.primary));
  items.push_back(spacer(6));
  items.push_back(page.txt(QStringLiteral("COMPANY IDENTIFICATION DETAILS"), 7.5, QFont::Bold, page.primary));
  items.push_back(spacer(4));
  const struct {
    bool on;
    const char* label;
    QString value;
  } lines[] = {
      {s.showCompanyName, "Business entity name", page.companyName},
      {s.showCompanyCategory, "Category / Classification", page.companyCategory},
      {s.showCompanyRegistration, "Registration credentials ref", page.companyReg},
      {s.showCompanyTaxNumber, "Tax Number", page.companyTax},
      {s.showCompanyAddress, "Registered location", page.companyAddressSingle},
      {s.showCompanyEmail, "Email", page.companyEmail},
  };
  for (const auto& line : lines) {
    if (!line.on) continue;
    items.push_back(withTag(page.txt(QString::fromLatin1(line.label) + QStringLiteral(": ") + line.value, 6.5,
                                     QFont::Normal, faded(page.text, 0.8)),
                            QStringLiteral("companyLine")));
    items.push_back(spacer(2));
  }
  if (!page.chips.empty()) {
    Blocks chips;
    for (const PreviewChip& chip : page.chips) {
      chips.push_back(PdfTemplatePreviewHeader::buildSocialChip(page, chip, page.text));
    }
    items.push_back(spacer(4));
    items.push_back(wrap(std::move(chips), 8, 4));
  }
  return withTag(column(std::move(items), Cross::stretch), QStringLiteral("companyBlock"));
}

// The page's contents in its inner width.
BlockPtr pageContents(const PdfPreviewInputs& in, const PreviewPage& page, double width) {
  const PdfSettingsModel& s = in.settings;
  const BusinessModel* business = in.business ? &*in.business : nullptr;
  const bool repair = in.kind == QLatin1String("repair");
  // The split header is followed by a gap of 10, the other layouts by 14.
  Blocks items{PdfTemplatePreviewHeader::build(page, in.pdfTemplate, s, business, in.kind),
               spacer(in.pdfTemplate.headerLayout == QLatin1String("split") ? 10 : 14)};
  if (repair) {
    const QString symbol = business ? CurrencyUtils::getSymbol(business->currency) : QStringLiteral("Rs.");
    items.push_back(RepairPreviewBody::build(page, s, business, symbol));
  } else {
    items.push_back(InvoicePreviewBody::build(page, s, in.kind));
  }

  // Signatures.
  const bool signature = s.showSignature && business && business->signature && !business->signature->isEmpty();
  items.push_back(spacer(14));
  items.push_back(
      row({signatureColumn(page, box(90, 16, QColor()), QStringLiteral("Customer Signature")),
           signatureColumn(page, signature ? slot(QStringLiteral("signature"), 90, 16) : box(90, 16, QColor()),
                           QStringLiteral("Authorized Signature"))},
          Main::spaceBetween, Cross::start));

  // Footer.
  items.push_back(spacer(8));
  items.push_back(withTag(rule(0.5, page.hide(kGrey300)), QStringLiteral("footerRule")));
  items.push_back(spacer(4));
  const TextStyle small = page.style(5.0, QFont::Normal, kGrey500);
  // On pre-printed stationery an empty box stands in for the brand line. The row keeps two
  // children that way, and the page number stays at the right end.
  const BlockPtr brand =
      page.pre
          ? box(0, 0, QColor())
          : withTag(text(QStringLiteral("Powered by Kavori  |  ") + QUrl(pdfdoc::productWebAddress()).host(), small),
                    QStringLiteral("brandLine"));
  items.push_back(row({brand, text(QStringLiteral("Page 1 of 1"), small)}, Main::spaceBetween, Cross::center));

  // A repair page ends with its footer and, if shown, the company block; notes and terms belong to
  // the other kinds. Pre-printed stationery drops the terms but keeps the notes.
  if (!repair) {
    if (s.showNotes) {
      items.push_back(spacer(10));
      items.push_back(page.txt(QStringLiteral("Notes / Remarks:"), 7.5, QFont::Bold, page.hide(page.primary)));
      items.push_back(spacer(2));
      items.push_back(
          page.txt(QStringLiteral("Thank you for choosing Example Company. We appreciate your partnership!"), 6.5,
                   QFont::Normal, faded(page.text, 0.7)));
    }
    if (s.showTermsConditions && !page.pre) {
      items.push_back(spacer(10));
      if (s.showTermsOnSeparatePage) {
        items.push_back(
            DottedDivider::build(page, QStringLiteral("Page Break (Terms & Conditions)"), page.primary, width));
        items.push_back(spacer(10));
      }
      items.push_back(page.txt(QStringLiteral("Terms & Conditions"), 10, QFont::Bold, page.primary));
      items.push_back(spacer(2));
      items.push_back(rule(1, page.secondary));
      items.push_back(spacer(4));
      items.push_back(
          page.txt(QStringLiteral(
                       "Payments must be completed within 14 days. 2.5% penalty interest applies to overdue amounts."),
                   6.5, QFont::Normal, faded(page.text, 0.8)));
    }
  }
  // The width is handed through for the dotted divider, which needs to know how far to run.
  if (BlockPtr company = companyBlock(page, s, width)) items.push_back(std::move(company));
  return column(std::move(items), Cross::stretch);
}

BlockPtr colourDot(const QString& label, QColor colour, bool dark) {
  const TextStyle look = style(AppTextStyles::bodyMedium(dark).family, 11, QFont::Medium, Tokens::of(dark).mutedText);
  return row({withTag(ellipse(14, colour, dark ? ThemeColors::Palette::kSlate500 : ThemeColors::Palette::kGray400, 0.5),
                      QStringLiteral("colourDot")),
              hspacer(6), text(label, look)},
             Main::start, Cross::center);
}

}  // namespace preview::card_parts

namespace cp = preview::card_parts;

// The items above the watermark: everything but the two panels.
class PdfTemplatePreviewCard::Ink : public QWidget {
 public:
  explicit Ink(PdfTemplatePreviewCard* card) : QWidget(card), m_card(card) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    pv::DrawnItems ink;
    ink.reserve(m_card->items().size());
    for (const pv::DrawnItem& item : m_card->items()) {
      if (item.tag != cp::kCardPanel && item.tag != cp::kPagePanel) ink.push_back(item);
    }
    pv::paintItems(p, ink);
  }

 private:
  PdfTemplatePreviewCard* m_card;
};

// The height-for-width flag makes the surrounding layout ask heightForWidth(); without it the card
// would be given a height that ignores its width. The default inputs give it a valid layout and
// accessible name before the owner sets real ones.
PdfTemplatePreviewCard::PdfTemplatePreviewCard(QWidget* parent) : QWidget(parent), m_ink(new Ink(this)) {
  setObjectName(QStringLiteral("pdfTemplatePreviewCard"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setInputs(PdfPreviewInputs{});
}

PdfTemplatePreviewCard::~PdfTemplatePreviewCard() = default;

// Decides which address belongs to an image slot, or that there is none; an empty text counts as
// none. Any key other than "logo" and "signature" is treated as the watermark. Pre-printed mode
// drops the logo and the watermark but leaves the signature.
std::optional<QString> PdfTemplatePreviewCard::imageAddress(const PdfPreviewInputs& in, const QString& key) {
  const PdfSettingsModel& s = in.settings;
  const auto nonEmpty = [](const std::optional<QString>& a) -> std::optional<QString> {
    if (a && !a->isEmpty()) return a;
    return std::nullopt;
  };
  const BusinessModel* b = in.business ? &*in.business : nullptr;
  if (key == QLatin1String("logo")) return s.showLogo && !s.prePrintedMode && b ? nonEmpty(b->logoUrl) : std::nullopt;
  if (key == QLatin1String("signature")) return s.showSignature && b ? nonEmpty(b->signature) : std::nullopt;
  if (!s.showBackgroundLogo || s.prePrintedMode) return std::nullopt;
  // A custom watermark that is switched on but has no address falls back to the business logo
  // rather than to no watermark.
  if (s.useCustomWatermarkLogo) {
    if (auto custom = nonEmpty(s.watermarkLogo)) return custom;
  }
  return b ? nonEmpty(b->logoUrl) : std::nullopt;
}

// Works from its arguments alone and changes no state of the card, so heightForWidth() can measure
// another width without disturbing what is on screen.
pv::Laid PdfTemplatePreviewCard::layOut(const PdfPreviewInputs& in, double width) {
  const PreviewPage page = PreviewPage::of(in.pdfTemplate, in.settings, in.business ? &*in.business : nullptr);
  const ColorTokens& tokens = Tokens::of(in.isDark);
  // The width left for the page's contents inside both frames: a card of 420 leaves 420 - 32 - 28
  // = 360. Very narrow cards are held at 0 instead of going negative.
  const double pageInner = std::max(0.0, width - 2 * cp::kCardPad - 2 * cp::kPagePad);

  const TextStyle heading = AppTextStyles::bodyMedium(in.isDark);
  const pv::TextStyle titleStyle = pv::style(heading.family, 14, QFont::Bold, tokens.text);
  // The font's pill in the primary colour, lightened on the dark frame to stay legible.
  const QColor pillInk = in.isDark ? Tokens::blend(page.primary, ThemeColors::kOnAccent, 0.55) : page.primary;
  const pv::BlockPtr pill =
      pv::frame(pv::text(in.pdfTemplate.fontFamily, pv::style(heading.family, 11, QFont::Bold, pillInk)), 8, 3,
                pv::faded(page.primary, in.isDark ? 0.35 : 0.1), {}, 0, 9);
  const pv::BlockPtr titleRow =
      pv::row({pv::withFlex(pv::text(QStringLiteral("Template Palette: ") + in.pdfTemplate.name, titleStyle), 1),
               pv::hspacer(8), pv::withTag(pill, QStringLiteral("fontPill"))},
              pv::Main::start, pv::Cross::center);
  const pv::BlockPtr pagePanel =
      pv::withTag(pv::frame(cp::pageContents(in, page, pageInner), cp::kPagePad, cp::kPagePad, ThemeColors::kPaper,
                            ThemeColors::Palette::kGray200, 1, 8),
                  cp::kPagePanel);
  const pv::BlockPtr dots = pv::wrap({cp::colourDot(QStringLiteral("Primary"), page.primary, in.isDark),
                                      cp::colourDot(QStringLiteral("Secondary"), page.secondary, in.isDark),
                                      cp::colourDot(QStringLiteral("Text"), page.text, in.isDark),
                                      cp::colourDot(QStringLiteral("Header Bg"), page.headerBg, in.isDark)},
                                     18, 8, pv::Main::center);
  const pv::BlockPtr card = pv::withTag(
      pv::frame(
          pv::column({titleRow, pv::spacer(16), pagePanel, pv::spacer(16), pv::withExpand(dots)}, pv::Cross::stretch),
          cp::kCardPad, cp::kCardPad, tokens.raisedSurface, tokens.border, 1, 12),
      cp::kCardPanel);
  pv::Laid laid = pv::layOut(card, width);

  // The watermark, centred over the page, behind everything on it.
  if (imageAddress(in, QStringLiteral("watermark"))) {
    for (const pv::DrawnItem& item : laid.items) {
      if (item.tag != cp::kPagePanel) continue;
      // The mark is drawn smaller than the setting's number: a size of 200 gives a square of 120,
      // centred on the page panel.
      const double side = 0.6 * in.settings.backgroundLogoSize;
      pv::DrawnItem mark;
      mark.kind = pv::DrawnItem::Kind::slot;
      mark.text = QStringLiteral("watermark");
      mark.rect = QRectF(item.rect.center().x() - side / 2, item.rect.center().y() - side / 2, side, side);
      laid.items.push_back(mark);
      // Leaving the loop here is required, not just quicker: push_back() may move the items and
      // would leave the loop's iterator and reference dangling.
      break;
    }
  }
  return laid;
}

void PdfTemplatePreviewCard::setInputs(PdfPreviewInputs inputs) {
  m_inputs = std::move(inputs);
  setAccessibleName(QStringLiteral("Preview: %1 in the %2 template").arg(m_inputs.kind, m_inputs.pdfTemplate.name));
  const double before = m_laid.height;
  // -1 marks both cached layouts as stale, because the inputs changed even if the width did not.
  // relayout() then lays out afresh unless the card has no width yet, in which case m_laidWidth
  // stays at -1 and the geometry is announced below regardless of the height.
  m_laidWidth = -1;
  m_hintWidth = -1;
  relayout();
  // The page's height changes with few inputs (the logo's size, shown blocks):
  // only then does the screen lay out again.
  if (m_laidWidth < 0 || m_laid.height != before) updateGeometry();
}

// Looks up a view without creating it, so the result is null until ensureView() has made one for
// that key.
AppNetworkImage* PdfTemplatePreviewCard::imageView(const QString& key) const {
  if (key == QLatin1String("logo")) return m_logo;
  if (key == QLatin1String("watermark")) return m_watermark;
  if (key == QLatin1String("signature")) return m_signature;
  return nullptr;
}

// Creates the view for a key on first need and returns the same one afterwards. The reference is
// to the member itself, so assigning to it stores the new view. A signature gets no fallback,
// while the logo and watermark show a house icon.
AppNetworkImage* PdfTemplatePreviewCard::ensureView(const QString& key) {
  QPointer<AppNetworkImage>& view = key == QLatin1String("logo")        ? m_logo
                                    : key == QLatin1String("watermark") ? m_watermark
                                                                        : m_signature;
  if (view) return view;
  AppNetworkImage::Options options;
  options.fit = ImageFit::contain;
  // The fallbacks hold a guarded pointer because they look at the card's inputs later, when the
  // icon is painted. With the card gone, both give an opacity of 0.
  QPointer<PdfTemplatePreviewCard> card(this);
  if (key == QLatin1String("logo")) {
    options.fallback = [card](QWidget* parent) {
      return new cp::PlaceholderIcon(
          0.5,
          [card] {
            if (!card) return std::pair<QColor, double>(QColor(), 0);
            return std::pair<QColor, double>(
                previewparts::templateColour(card->inputs().pdfTemplate.secondaryColor, "3B82F6"), 1.0);
          },
          parent);
    };
  } else if (key == QLatin1String("watermark")) {
    options.fallback = [card](QWidget* parent) {
      return new cp::PlaceholderIcon(
          0.4 / 0.6,
          [card] {
            return std::pair<QColor, double>(cp::kGrey300, card ? card->inputs().settings.backgroundLogoOpacity : 0);
          },
          parent);
    };
  }
  options.address = imageAddress(m_inputs, key);
  view = new AppNetworkImage(std::move(options), this);
  view->setAttribute(Qt::WA_TransparentForMouseEvents);
  return view;
}

// Brings items, image views and both painted layers in line with the current width and inputs. The
// layout itself is redone only for a new width or after setInputs() reset m_laidWidth, so a change
// of height alone reuses the items.
void PdfTemplatePreviewCard::relayout() {
  const int w = width();
  if (w <= 0) return;
  if (w != m_laidWidth) {
    m_laid = layOut(m_inputs, w);
    m_laidWidth = w;
  }
  placeImages();
  m_ink->setGeometry(rect());
  update();
  m_ink->update();
}

void PdfTemplatePreviewCard::placeImages() {
  // The keys are the texts of the slot items: the page reserves the slots for logo and signature,
  // and layOut() adds the one for the watermark.
  for (const QString& key : {QStringLiteral("watermark"), QStringLiteral("logo"), QStringLiteral("signature")}) {
    const pv::DrawnItem* place = nullptr;
    for (const pv::DrawnItem& item : m_laid.items) {
      if (item.kind == pv::DrawnItem::Kind::slot && item.text == key) place = &item;
    }
    const std::optional<QString> address = imageAddress(m_inputs, key);
    // An image needs both a slot and an address. A view that lacks one of them is hidden, not
    // deleted, and can be used again when the setting comes back.
    if (!place || !address) {
      if (AppNetworkImage* view = imageView(key)) view->hide();
      continue;
    }
    AppNetworkImage* view = ensureView(key);
    view->setAddress(address);
    // Rounds outwards to whole pixels, so the view covers the full slot: an extent from 10.4 to
    // 50.2 becomes 10 to 51.
    view->setGeometry(place->rect.toAlignedRect());
    const bool watermark = key == QLatin1String("watermark");
    if (watermark) view->setOpacity(m_inputs.settings.backgroundLogoOpacity);
    // The icon takes its colour and opacity from the inputs while painting and does not notice
    // that they changed, so it is asked to repaint here.
    if (QWidget* placeholder = view->fallbackView()) placeholder->update();
    view->show();
  }
  // The watermark lies under the page's ink; the logo and signature over it.
  if (m_watermark) m_watermark->lower();
  if (m_logo) m_logo->raise();
  if (m_signature) m_signature->raise();
}

QSize PdfTemplatePreviewCard::sizeHint() const { return {420, heightForWidth(420)}; }

// Answers from the shown layout when the width matches, otherwise from a one-entry cache for the
// last other width asked about. Layouts tend to ask repeatedly for the same width, and each miss
// costs a complete layout. Heights are rounded up, so 512.3 becomes 513 and the bottom edge is not
// cut off.
int PdfTemplatePreviewCard::heightForWidth(int width) const {
  if (width == m_laidWidth) return static_cast<int>(std::ceil(m_laid.height));
  if (width != m_hintWidth) {
    m_hintWidth = width;
    m_hintHeight = static_cast<int>(std::ceil(layOut(m_inputs, width).height));
  }
  return m_hintHeight;
}

void PdfTemplatePreviewCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// Paints the two panels and nothing else. Items drawn here would end up beneath the watermark.
void PdfTemplatePreviewCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  pv::DrawnItems panels;
  for (const pv::DrawnItem& item : m_laid.items) {
    if (item.tag == cp::kCardPanel || item.tag == cp::kPagePanel) panels.push_back(item);
  }
  pv::paintItems(p, panels);
}
