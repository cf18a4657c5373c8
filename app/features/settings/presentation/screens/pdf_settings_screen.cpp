/*
 * Shows a hub of tappable cards, one for each kind of document whose PDF layout can be set, and
 * hands a tap on to the router. The static table from entries() drives it: build() makes a card
 * per entry in table order, and render() later shows or hides the card at the same index. The
 * constructor builds first, then listens to the module and permission providers, then renders
 * once; a change in those providers just calls render() again. Cards are hidden rather than
 * removed, so the indexes of m_cards and entries() stay matched.
 */
#include "features/settings/presentation/screens/pdf_settings_screen.h"

#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_layout.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/scrolled_page.h"
#include "core/widgets/tap_frame.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Tablets and any device type added later fall to two columns through the default branch.
int pdfHubColumns(DeviceType type) {
  switch (type) {
    case DeviceType::desktop:
      return 3;
    case DeviceType::mobile:
      return 1;
    default:
      return 2;
  }
}

// Builds one card: an icon badge and a chevron on top, the title and the wrapping subtitle below.
// The caller passes what a tap does, so the card knows nothing of routes, and title and subtitle
// double as the accessible name and description.
QWidget* pdfHubCard(const PdfSettingsScreen::Entry& entry, bool dark, std::function<void()> open, QWidget* parent) {
  TapFrame* card = TapFrame::card(QStringLiteral("pdfHubCard"), dark, std::move(open), parent);
  card->setAccessibleName(entry.title);
  card->setAccessibleDescription(entry.subtitle);
  card->setCursor(Qt::PointingHandCursor);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->addWidget(new IconBadge(entry.icon, entry.accent, Tokens::withAlpha(entry.accent, 0.14), 48, 24, false, card));
  top->addStretch(1);
  top->addWidget(new IconView(LineIcon::chevronRight, Tokens::of(dark).mutedText, 20, card), 0, Qt::AlignVCenter);
  column->addLayout(top);
  column->addSpacing(6);
  column->addWidget(PanelParts::label(entry.title, AppTextStyles::h3(dark).withSize(17), card));
  column->addWidget(
      PanelParts::label(entry.subtitle, AppTextStyles::bodyMedium(dark, true), card, Qt::AlignLeft, true));
  column->addStretch(1);
  // Labels and icons let the mouse through, so a click on them lands on the card itself. This has
  // to run after the last child is added, since it reaches just the children that exist by now.
  for (QWidget* child : card->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  return card;
}

}  // namespace

const std::vector<PdfSettingsScreen::Entry>& PdfSettingsScreen::entries() {
  using namespace ThemeColors::Palette;
  // Built on the first call and kept for the life of the program, so references into it stay
  // valid. The order is the order on screen and the index into m_cards. The receipt entry alone
  // carries a route; the others leave it empty and are addressed by title and kind.
  static const std::vector<Entry> all{
      {QStringLiteral("Invoices"),
       QStringLiteral("Configure custom templates, show payment/bank details, balance information, and signature "
                      "blocks."),
       LineIcon::document, kEmerald500, QStringLiteral("invoice"), QStringLiteral("module_invoices"),
       QStringLiteral("invoices"), std::nullopt},
      {QStringLiteral("Quotations"),
       QStringLiteral("Manage quotation layout, hide payment information, and show item discounts or serial numbers."),
       LineIcon::documentChart, kAmber500, QStringLiteral("quotation"), QStringLiteral("module_quotations"),
       QStringLiteral("quotations"), std::nullopt},
      {QStringLiteral("Repair Management"),
       QStringLiteral("Customize repair jobs receipts, toggle serial numbers, and set specific terms."),
       LineIcon::wrench, kRed500, QStringLiteral("repair"), QStringLiteral("module_repairs"), QStringLiteral("repairs"),
       std::nullopt},
      {QStringLiteral("Booking & Appointments"),
       QStringLiteral("Configure booking sheets, set notes, and disable item tables or printer-friendly modes."),
       LineIcon::calendar, kViolet500, QStringLiteral("booking"), QStringLiteral("module_appointments"),
       QStringLiteral("appointments"), std::nullopt},
      {QStringLiteral("POS Thermal Receipts"),
       QStringLiteral("Configure 80mm POS receipt layout, show/hide tax, discount, cashier, return policy, and "
                      "barcodes."),
       LineIcon::printer, kSky400, QStringLiteral("pos"), QStringLiteral("module_pos"), QStringLiteral("pos"),
       QStringLiteral("/pdf-settings/pos")},
  };
  return all;
}

// A route of its own wins over the built address. Otherwise the title is percent-encoded, because
// a bare & in it would end the title parameter: "Booking & Appointments" gives
// /pdf-settings/feature?title=Booking%20%26%20Appointments&type=booking. The kind is appended as
// it stands, so it must hold only characters that are plain in a query.
QString PdfSettingsScreen::targetOf(const Entry& entry) {
  if (entry.route) return *entry.route;
  return QStringLiteral("/pdf-settings/feature?title=") + QString::fromLatin1(QUrl::toPercentEncoding(entry.title)) +
         QStringLiteral("&type=") + entry.kind;
}

PdfSettingsScreen::PdfSettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("pdfSettingsScreen"));
  // Read before build(), because the widgets take their colours for light or dark as they are
  // made.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  build();
  for (const Entry& entry : entries()) {
    if (entry.moduleKey) {
      m_watches.push_back(container.listen(businessModuleProvider(*entry.moduleKey), [this] { render(); }));
    }
    if (entry.permissionKey) {
      m_watches.push_back(container.listen(featureProvider(*entry.permissionKey), [this] { render(); }));
    }
  }
  render();
}

PdfSettingsScreen::~PdfSettingsScreen() = default;

void PdfSettingsScreen::build() {
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("PDF Settings & Layouts");
  ScrolledPage::Options frame;
  frame.scrollName = QStringLiteral("pdfHubScroll");
  frame.limits = ResponsiveContentOptions{};
  frame.limits->maxWidth = 1200;
  frame.margins = QMargins(0, 24, 0, 24);
  frame.spacing = 0;
  const ScrolledPage::Parts parts = ScrolledPage::build(this, new CustomAppBar(m_container, bar, this), frame);
  QWidget* body = parts.body;
  QVBoxLayout* column = parts.column;
  column->addWidget(PanelParts::label(QStringLiteral("Select a document module to customize its PDF design, template "
                                                     "override, and layout visibility options."),
                                      AppTextStyles::bodyMedium(m_dark, true), body, Qt::AlignLeft, true));
  column->addSpacing(24);

  QList<QWidget*> cards;
  for (const Entry& entry : entries()) {
    // Copied into the tap handler, which outlives this loop and can't refer to the local.
    const QString target = targetOf(entry);
    QWidget* card = pdfHubCard(
        entry, m_dark, [this, target] { (void)m_router.push(target); }, body);
    m_cards.push_back(card);
    cards << card;
  }
  m_grid = new ResponsiveGridRow(cards, 20, 20, pdfHubColumns(ResponsiveUtils::getDeviceType(this)), body);
  column->addWidget(m_grid);

  m_empty = new Card(m_dark, QStringLiteral("pdfHubEmpty"), body);
  m_empty->setAccessibleName(QStringLiteral("No Document Sections Available"));
  auto* empty = new QVBoxLayout(m_empty);
  empty->setContentsMargins(32, 32, 32, 32);
  empty->setSpacing(10);
  empty->addWidget(new IconView(LineIcon::padlock, Tokens::of(m_dark).mutedText, 40, m_empty), 0, Qt::AlignHCenter);
  empty->addWidget(PanelParts::label(QStringLiteral("No Document Sections Available"),
                                     AppTextStyles::bodyLarge(m_dark).withWeight(700), m_empty, Qt::AlignCenter));
  empty->addWidget(PanelParts::label(QStringLiteral("You do not have active user permissions or module access to edit "
                                                    "PDF settings for any document types."),
                                     AppTextStyles::bodyMedium(m_dark, true), m_empty, Qt::AlignCenter, true));
  column->addSpacing(40);
  column->addWidget(m_empty);
  column->addStretch(1);
  ScrolledPage::finish(parts);
}

// Decides afresh which cards show. A missing key counts as allowed, and both conditions must hold:
// with module_pos on but the pos permission off, the receipt card is hidden. If no entry passes,
// the grid gives way to the empty box, so exactly one of the two shows.
void PdfSettingsScreen::render() {
  bool any = false;
  for (size_t i = 0; i < entries().size(); ++i) {
    const Entry& entry = entries()[i];
    const bool moduleOn = !entry.moduleKey || m_container.read(businessModuleProvider(*entry.moduleKey));
    const bool permitted = !entry.permissionKey || m_container.read(featureProvider(*entry.permissionKey));
    m_cards[i]->setVisible(moduleOn && permitted);
    any = any || (moduleOn && permitted);
  }
  m_grid->setVisible(any);
  m_empty->setVisible(!any);
  // Hiding cards changes the height the grid needs, so the layout is told to ask for it again.
  m_grid->updateGeometry();
}

void PdfSettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_grid->setColumns(pdfHubColumns(ResponsiveUtils::getDeviceType(this)));
}

QStringList PdfSettingsScreen::shownTitles() const {
  QStringList titles;
  for (size_t i = 0; i < m_cards.size(); ++i) {
    // isHidden() looks at the card's own flag, not at its parents, so the answer holds even before
    // the window is shown.
    if (!m_cards[i]->isHidden()) titles << entries()[i].title;
  }
  return titles;
}

QWidget* PdfSettingsScreen::card(const QString& title) const {
  for (size_t i = 0; i < m_cards.size(); ++i) {
    if (entries()[i].title == title) return m_cards[i];
  }
  return nullptr;
}

int PdfSettingsScreen::gridColumns() const { return m_grid->columnCount(); }
bool PdfSettingsScreen::showsEmptyBox() const { return !m_empty->isHidden(); }
