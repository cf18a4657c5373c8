/*
 * Edits the PDF layout, the template and, for document kinds that have it, the numbering of one
 * feature, with a live preview and a bar for unsaved changes. Setting and template changes go into
 * working copies held by providers, while the numbering lives in its two text fields. Provider
 * changes lead to render(), which picks the page, fills the form with the values in effect and
 * decides whether the bar shows. buildForm() makes the form once from a static table, and
 * arrange() lays the same widgets out anew for each device type. Saves and watermark uploads run
 * as detached coroutines that check whether the screen still exists.
 */
#include "features/settings/presentation/screens/feature_pdf_settings_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/business/presentation/utils/image_file_picker.h"
#include "features/settings/presentation/providers/feature_pdf_settings_provider.h"
#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_card.h"
#include "features/settings/presentation/widgets/settings_tiles.h"
#include "features/settings/presentation/widgets/watermark_upload_tile.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

namespace {

// One row of the settings sections.
struct FeaturePdfControlSpec {
  // Compared as text with the section names in buildForm(), so it must be one of the constants
  // below; a row with another name would be built nowhere.
  const char* section;
  // Decides which pointer below is set: flag for a toggle, number for a slider, neither for an
  // upload.
  enum class Kind { toggle, slider, upload } kind;
  LineIcon icon;
  const char* title;
  const char* subtitle;
  // Pointers to members let a single loop and a single lambda per kind read and write whichever
  // setting the row stands for.
  bool PdfSettingsModel::*flag;
  double PdfSettingsModel::*number;
  // Called for each row without a null check, so a row that has no condition uses
  // featurePdfAlways.
  bool (*shownWhen)(const PdfSettingsModel&);
};

bool featurePdfAlways(const PdfSettingsModel&) { return true; }
bool featurePdfLogoOn(const PdfSettingsModel& s) { return s.showLogo; }
bool featurePdfWatermarkOn(const PdfSettingsModel& s) { return s.showBackgroundLogo; }
// Needs both flags: with the background logo off, the upload row hides even while
// useCustomWatermarkLogo is still true.
bool featurePdfCustomWatermarkOn(const PdfSettingsModel& s) { return s.showBackgroundLogo && s.useCustomWatermarkLogo; }
bool featurePdfCompanyOn(const PdfSettingsModel& s) { return s.showCompanyDetails; }

// These are the headings on screen and also the keys by which buildForm() and arrange() find the
// sections, so both uses change together.
const char* const kBranding = "Branding";
const char* const kLineItems = "Line Items";
const char* const kTotals = "Totals & Payment";
const char* const kTerms = "Terms & Conditions";
const char* const kCompany = "Company Details";
const char* const kPrePrinted = "Pre-printed Paper Settings";

using K = FeaturePdfControlSpec::Kind;
using M = PdfSettingsModel;

// The sections' rows in the order shown.
const std::vector<FeaturePdfControlSpec>& featurePdfControls() {
  // Built on first use and never changed afterwards. Each Control keeps a pointer into this
  // vector, so its elements must stay where they are.
  static const std::vector<FeaturePdfControlSpec> controls{
      {kBranding, K::toggle, LineIcon::photo, "Business Logo", "Show logo in the document header", &M::showLogo,
       nullptr, featurePdfAlways},
      {kBranding, K::slider, LineIcon::photo, "Logo Display Width", "Adjust business logo layout width", nullptr,
       &M::logoSize, featurePdfLogoOn},
      {kBranding, K::toggle, LineIcon::qrScanner, "Document Barcode", "Show scannable document barcode in header",
       &M::showDocBarcode, nullptr, featurePdfAlways},
      {kBranding, K::toggle, LineIcon::signature, "Authorized Signature", "Show signature block at the bottom",
       &M::showSignature, nullptr, featurePdfAlways},
      {kBranding, K::toggle, LineIcon::layers, "Background Watermark Logo",
       "Show centered organization logo in background", &M::showBackgroundLogo, nullptr, featurePdfAlways},
      {kBranding, K::slider, LineIcon::layers, "Watermark Opacity", "Set background watermark transparency", nullptr,
       &M::backgroundLogoOpacity, featurePdfWatermarkOn},
      {kBranding, K::slider, LineIcon::layers, "Watermark Size", "Set background watermark display size", nullptr,
       &M::backgroundLogoSize, featurePdfWatermarkOn},
      {kBranding, K::toggle, LineIcon::cloudUpload, "Use Custom Watermark Logo",
       "Upload a separate image file for background watermark", &M::useCustomWatermarkLogo, nullptr,
       featurePdfWatermarkOn},
      {kBranding, K::upload, LineIcon::cloudUpload, "Watermark Image File", "", nullptr, nullptr,
       featurePdfCustomWatermarkOn},
      {kLineItems, K::toggle, LineIcon::listBullet, "Item Description", "Show description text under item titles",
       &M::showDescription, nullptr, featurePdfAlways},
      {kLineItems, K::toggle, LineIcon::dollarCircle, "Item Discounts", "Show per-item discount lines in red",
       &M::showUnitDiscount, nullptr, featurePdfAlways},
      {kLineItems, K::toggle, LineIcon::listNumber, "Serial Numbers", "Show linked serial numbers under items",
       &M::showSerialNumbers, nullptr, featurePdfAlways},
      {kTotals, K::toggle, LineIcon::barChart, "Tax Amount", "Show tax line in the totals summary", &M::showTax,
       nullptr, featurePdfAlways},
      {kTotals, K::toggle, LineIcon::dollarCircle, "Document Discount", "Show document-level discount in totals",
       &M::showDocumentDiscount, nullptr, featurePdfAlways},
      {kTotals, K::toggle, LineIcon::creditCard, "Payment Information", "Show payment status, method, and balance",
       &M::showPaymentInfo, nullptr, featurePdfAlways},
      {kTotals, K::toggle, LineIcon::building, "Payment Details", "Show business payment/bank details at the bottom",
       &M::showPaymentDetails, nullptr, featurePdfAlways},
      {kTotals, K::toggle, LineIcon::pencil, "Notes", "Show additional notes section", &M::showNotes, nullptr,
       featurePdfAlways},
      {kTerms, K::toggle, LineIcon::document, "Show Terms & Conditions", "Include your terms text in the document",
       &M::showTermsConditions, nullptr, featurePdfAlways},
      {kTerms, K::toggle, LineIcon::scissors, "Separate Page for Terms", "Force terms to start on a new page",
       &M::showTermsOnSeparatePage, nullptr, featurePdfAlways},
      {kCompany, K::toggle, LineIcon::building, "Company Details Section",
       "Show company identification details section at the bottom of the PDF", &M::showCompanyDetails, nullptr,
       featurePdfAlways},
      {kCompany, K::toggle, LineIcon::scissors, "Separate Page for Company Info", "Force company details to a new page",
       &M::showCompanyOnSeparatePage, nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::building, "Company Name", "Show business name in header and details",
       &M::showCompanyName, nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::grid, "Business Category", "Show the business category / industry",
       &M::showCompanyCategory, nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::mapPin, "Address details", "Show business physical address",
       &M::showCompanyAddress, nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::mail, "E-mail address", "Show business customer support email address",
       &M::showCompanyEmail, nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::phone, "Phone numbers", "Show business telephone contacts", &M::showCompanyPhone,
       nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::sealCheck, "Registration Number", "Show legally registered business number",
       &M::showCompanyRegistration, nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::document, "Tax Number", "Show business tax identifier (TIN)",
       &M::showCompanyTaxNumber, nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::share, "Facebook Page", "Show organization Facebook handle", &M::showFacebook,
       nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::photo, "Instagram Handle", "Show organization Instagram handle",
       &M::showInstagram, nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::chatBubble, "TikTok Page", "Show organization TikTok page link", &M::showTiktok,
       nullptr, featurePdfCompanyOn},
      {kCompany, K::toggle, LineIcon::openInNew, "YouTube Channel", "Show organization YouTube link", &M::showYoutube,
       nullptr, featurePdfCompanyOn},
      {kPrePrinted, K::toggle, LineIcon::printer, "Pre-printed Paper Mode",
       "Print only dynamic values (hide static titles, borders, & logo)", &M::prePrintedMode, nullptr,
       featurePdfAlways},
  };
  return controls;
}

// Range, steps and value text of a slider, chosen by the setting it writes. The logo runs over 130
// pixels in 26 steps, 5 pixels each; the watermark over 250 pixels in 25 steps, 10 each. Any other
// number falls to the last branch with its range of 0 to 1, so a new slider in pixels needs a
// branch of its own.
SettingsSliderTile::Options featurePdfSlider(const FeaturePdfControlSpec& spec, bool dark) {
  SettingsSliderTile::Options o;
  o.title = QString::fromUtf8(spec.title);
  o.subtitle = QString::fromUtf8(spec.subtitle);
  o.isDark = dark;
  // Rounds to the nearest whole pixel for the text only: 87.6 reads "88px".
  const auto pixels = [](double v) { return QString::number(std::lround(v)) + QStringLiteral("px"); };
  if (spec.number == &M::logoSize) {
    o.minimum = 20;
    o.maximum = 150;
    o.steps = 26;
    o.valueText = pixels;
  } else if (spec.number == &M::backgroundLogoSize) {
    o.minimum = 50;
    o.maximum = 300;
    o.steps = 25;
    o.valueText = pixels;
  } else {
    o.minimum = 0;
    o.maximum = 1;
    o.steps = 100;
    // One decimal is shown although a step is 0.01, so 0.37 reads "0.4".
    o.valueText = [](double v) { return QString::number(v, 'f', 1); };
  }
  return o;
}

QWidget* featurePdfMessagePage(const QList<QWidget*>& items, QWidget* parent) {
  return CentredColumn::build(parent, items);
}

}  // namespace

// The live widgets of one table row. row is set for every kind; toggle or slider is set only for
// its own kind, so both are null for the upload row, which is reached through m_watermark instead.
struct FeaturePdfSettingsScreen::Control {
  const FeaturePdfControlSpec* spec = nullptr;
  SettingsSectionCard* section = nullptr;
  QWidget* row = nullptr;
  SettingsSwitchTile* toggle = nullptr;
  SettingsSliderTile* slider = nullptr;
};

// The kind is worked out once from the type and decides the permission, the numbering and the
// stored values used later. build() must come before the listeners, because render() needs the
// pages it makes.
FeaturePdfSettingsScreen::FeaturePdfSettingsScreen(ProviderContainer& container, AppRouter& router,
                                                   std::optional<QString> type, QString title, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_kind(PdfSettingsKind::of(type)),
      m_title(std::move(title)) {
  setObjectName(QStringLiteral("featurePdfSettingsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  build();
  // One callback serves nearly all the providers, since render() reads every state afresh and need
  // not know which one changed.
  const auto redraw = [this] { render(); };
  m_watches.push_back(container.listen(businessProvider, redraw));
  m_watches.push_back(container.listen(activeTemplatesProvider, redraw));
  m_watches.push_back(container.listen(tempFeatureSettingsProvider, redraw));
  m_watches.push_back(container.listen(tempFeatureTemplateIdProvider, redraw));
  m_watches.push_back(container.listen(featureSettingsSavingProvider, redraw));
  m_watches.push_back(container.listen(hotelFeatureProvider(QStringLiteral("hotel")), redraw));
  // A kind without a permission has no feature to watch.
  if (m_kind.permission) m_watches.push_back(container.listen(featureProvider(*m_kind.permission), redraw));
  // m_dark is renewed before the drawing because render() passes it on to the preview.
  m_watches.push_back(container.listen(themeProvider, [this] {
    m_dark = AppTheme::isDark(m_container.read(themeProvider).state());
    render();
  }));
  render();
}

FeaturePdfSettingsScreen::~FeaturePdfSettingsScreen() = default;

// Makes the three pages and the empty shell of the form. The form's contents wait for buildForm(),
// so a screen that never gets past the first two pages does not build them.
void FeaturePdfSettingsScreen::build() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  m_pages = new QStackedWidget(this);
  root->addWidget(m_pages);

  m_noBusiness =
      featurePdfMessagePage({PanelParts::label(QStringLiteral("Please log in or register a business first."),
                                               AppTextStyles::bodyLarge(m_dark), nullptr, Qt::AlignCenter, true)},
                            m_pages);
  m_pages->addWidget(m_noBusiness);

  // The same options serve two app bars, one on each page, because a widget can have only one
  // parent.
  CustomAppBarOptions bar;
  bar.title = m_title;
  m_denied = new QWidget(m_pages);
  auto* denied = new QVBoxLayout(m_denied);
  denied->setContentsMargins(0, 0, 0, 0);
  denied->addWidget(new CustomAppBar(m_container, bar, m_denied));
  denied->addWidget(featurePdfMessagePage(
      {new IconView(LineIcon::padlock, Tokens::of(m_dark).mutedText, 56, nullptr),
       PanelParts::label(QStringLiteral("Access Denied"), AppTextStyles::h2(m_dark), nullptr, Qt::AlignCenter),
       PanelParts::label(QStringLiteral("This feature is not enabled for your business."),
                         AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)},
      m_denied));
  m_pages->addWidget(m_denied);

  m_main = new QWidget(m_pages);
  auto* main = new QVBoxLayout(m_main);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(new CustomAppBar(m_container, bar, m_main));
  // The template list's load: the ring, the failure with "Retry", or the form.
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading PDF templates");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  states.errorObjectName = QStringLiteral("templatesError");
  states.retryObjectName = QStringLiteral("templatesRetry");
  // Only the provider is touched here; the page follows through the listener on that provider.
  states.onRetry = [this] { m_container.invalidate(activeTemplatesProvider); };
  m_body = new AsyncView(std::move(states), m_main);
  auto* scroll = new QScrollArea(m_body);
  scroll->setObjectName(QStringLiteral("featurePdfScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_form = new QWidget();
  m_form->setObjectName(QStringLiteral("featurePdfForm"));
  // Kept as a member because arrange() gives it a new maximum width for each device type.
  m_wrapper = new ResponsiveContentWrapper(m_form);
  scroll->setWidget(m_wrapper);
  PanelParts::seeThrough(scroll);
  m_formPage = scroll;
  m_body->setContentPage(m_formPage);
  main->addWidget(m_body, 1);
  // The bar lies over the foot of the page (which keeps room for it), so showing
  // or hiding it moves nothing on the page.
  m_bar = new UnsavedChangesBar(
      QStringLiteral("You have modified PDF layout settings."), m_dark, [this] { discard(); }, [this] { save(); },
      m_main);
  m_bar->hide();
  // The bar is in no layout, so the resizes of m_main are watched to keep it at the foot.
  m_main->installEventFilter(this);
  m_pages->addWidget(m_main);
}

// Called once, by the first render() that has a template list. m_banner doubles as the sign that
// the form exists: render() and resizeEvent() test it. The parts are left as children of m_form
// without a layout, so arrange() has to follow.
void FeaturePdfSettingsScreen::buildForm() {
  // The banner.
  m_banner = new Card(m_dark, QStringLiteral("featurePdfBanner"), m_form);
  auto* banner = new QHBoxLayout(m_banner);
  banner->setContentsMargins(16, 14, 16, 14);
  banner->setSpacing(12);
  banner->addWidget(new IconView(LineIcon::exclamationCircle, Tokens::light().brand, 22, m_banner), 0, Qt::AlignTop);
  banner->addWidget(PanelParts::label(QStringLiteral("Customizing options specifically for ") + m_title +
                                          QStringLiteral(". Click Save Changes at the bottom to store overrides."),
                                      AppTextStyles::bodyMedium(m_dark), m_banner, Qt::AlignLeft, true),
                    1);

  // Holds the template and numbering parts in the portrait tablet arrangement only. It is made
  // once and hidden otherwise, so the parts can move in and out as the window changes.
  m_centre = new QWidget(m_form);
  m_centre->setObjectName(QStringLiteral("featurePdfCentre"));
  m_centre->setMaximumWidth(500);
  auto* centre = new QVBoxLayout(m_centre);
  centre->setContentsMargins(0, 0, 0, 0);
  centre->setSpacing(24);
  m_centre->hide();

  // The template and the preview.
  m_templateSection = new QWidget(m_form);
  auto* tpl = new QVBoxLayout(m_templateSection);
  tpl->setContentsMargins(0, 0, 0, 0);
  tpl->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->addWidget(PanelParts::label(QStringLiteral("Design Template Style"), AppTextStyles::h3(m_dark),
                                    m_templateSection, Qt::AlignLeft, true),
                  1);
  QPushButton* manage =
      PanelParts::textButton(QStringLiteral("Manage Templates"), Tokens::light().brand, m_templateSection);
  manage->setObjectName(QStringLiteral("manageTemplates"));
  QObject::connect(manage, &QPushButton::clicked, this,
                   [this] { (void)m_router.push(QStringLiteral("/custom-templates")); });
  m_manage = manage;
  head->addWidget(manage);
  tpl->addLayout(head);
  // A holder of its own lets setTemplates() swap the drop-down without disturbing the heading
  // above or the preview below.
  m_templateHolder = new QWidget(m_templateSection);
  auto* holder = new QVBoxLayout(m_templateHolder);
  holder->setContentsMargins(0, 0, 0, 0);
  tpl->addWidget(m_templateHolder);
  m_preview = new PdfTemplatePreviewCard(m_templateSection);
  tpl->addWidget(m_preview);

  // The numbering.
  if (m_kind.hasKind()) {
    // For a kind without numbering this block is skipped and m_prefix, m_start and m_numbering
    // stay null, which is why the other methods test them before use.
    auto* numbering = new SettingsSectionCard(QStringLiteral("Document Numbering Settings"), m_dark, m_form);
    auto* fields = new QWidget(numbering);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(12);
    CustomTextFieldOptions prefix;
    prefix.label = QStringLiteral("Number Prefix");
    prefix.hintText = QStringLiteral("e.g. ") + m_kind.hintWord;
    prefix.textCapitalization = TextCapitalization::characters;
    prefix.isDark = m_dark;
    // Typing changes no provider, so the drawing is asked for here; without it the bar would not
    // react to a new prefix or number.
    prefix.onChanged = [this](const QString&) { render(); };
    m_prefix = new CustomTextField(std::move(prefix), fields);
    m_prefix->setObjectName(QStringLiteral("numberPrefix"));
    CustomTextFieldOptions start;
    start.label = QStringLiteral("Starting Sequence Number");
    start.hintText = QStringLiteral("e.g. 1000");
    start.keyboardType = KeyboardKind::number;
    // Lets through digits and also an empty text or "0". A number below 1 is turned down later, by
    // the save.
    start.inputFormatter = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")));
    start.isDark = m_dark;
    start.onChanged = [this](const QString&) { render(); };
    m_start = new CustomTextField(std::move(start), fields);
    m_start->setObjectName(QStringLiteral("startNumber"));
    column->addWidget(m_prefix);
    column->addWidget(m_start);
    column->addWidget(PanelParts::label(
        QStringLiteral("Note: If documents already exist, setting a lower starting number will automatically default "
                       "to the next available sequential number to prevent collisions."),
        AppTextStyles::bodySmall(m_dark, true), fields, Qt::AlignLeft, true));
    numbering->addRow(fields);
    m_numbering = numbering;
  }

  // The settings sections.
  for (const char* name : {kBranding, kLineItems, kTotals, kTerms, kCompany, kPrePrinted}) {
    auto* card = new SettingsSectionCard(QString::fromUtf8(name), m_dark, m_form);
    for (const FeaturePdfControlSpec& spec : featurePdfControls()) {
      // With a string_view on one side this compares the characters, not the addresses.
      if (std::string_view(spec.section) != name) continue;
      // The quotation page has no serial number row, so switchTile() finds none there.
      if (spec.flag == &M::showSerialNumbers && m_kind.type == QStringLiteral("quotation")) continue;
      Control control;
      control.spec = &spec;
      control.section = card;
      if (spec.kind == K::toggle) {
        // Copied out so that the lambda holds the member pointer itself.
        bool M::*flag = spec.flag;
        control.toggle = new SettingsSwitchTile(
            spec.icon, QString::fromUtf8(spec.title), QString::fromUtf8(spec.subtitle), m_dark,
            [this, flag](bool on) {
              // Starts from the settings at the time of the click, not those at building time;
              // otherwise one switch would undo what the others had changed.
              PdfSettingsModel s = settingsInEffect();
              s.*flag = on;
              change(s);
            },
            card);
        control.row = control.toggle;
      } else if (spec.kind == K::slider) {
        double M::*number = spec.number;
        SettingsSliderTile::Options o = featurePdfSlider(spec, m_dark);
        // The same read, change one field and write back as for the switches, on a number.
        o.onChanged = [this, number](double v) {
          PdfSettingsModel s = settingsInEffect();
          s.*number = v;
          change(s);
        };
        control.slider = new SettingsSliderTile(std::move(o), card);
        control.row = control.slider;
      } else {
        m_watermark = new WatermarkUploadTile(
            m_dark, [this] { pickWatermark(); },
            [this] {
              // Removing the image empties the address in the working copy only; the stored
              // settings keep theirs until a save.
              PdfSettingsModel s = settingsInEffect();
              s.watermarkLogo = QString();
              change(s);
            },
            card);
        control.row = m_watermark;
      }
      card->addRow(control.row);
      m_controls.push_back(control);
    }
    m_sections.push_back(card);
  }
}

// Finds a section card by its heading, or gives null, which the layout code in arrange() skips.
QWidget* FeaturePdfSettingsScreen::section(const QString& title) const {
  for (SettingsSectionCard* card : m_sections) {
    if (card->title() == title) return card;
  }
  return nullptr;
}

// Lays out the parts of the form for one device type: three columns on a desktop or a landscape
// tablet, two below a centred block on a portrait tablet, one otherwise. The widgets themselves
// are reused, so values, typed text and hidden rows survive the change. m_bar must exist, since
// its height goes into the bottom margin.
void FeaturePdfSettingsScreen::arrange(DeviceType type) {
  // A resize that stays within the same device type ends here.
  if (m_arranged == type) return;
  m_arranged = type;
  // Qt refuses a second layout on a widget, so the old one must go first. Deleting it removes the
  // nested layouts but not the widgets, which belong to m_form or m_centre.
  delete m_form->layout();
  // Skips null parts, such as the numbering of a kind without one. The closing stretch keeps the
  // cards of a shorter column at the top instead of spreading them.
  const auto columnOf = [](const QList<QWidget*>& widgets, int spacing) {
    auto* column = new QVBoxLayout;
    column->setSpacing(spacing);
    for (QWidget* w : widgets) {
      if (w) column->addWidget(w);
    }
    column->addStretch(1);
    return column;
  };
  QWidget* branding = section(QString::fromUtf8(kBranding));
  QWidget* lines = section(QString::fromUtf8(kLineItems));
  QWidget* totals = section(QString::fromUtf8(kTotals));
  QWidget* terms = section(QString::fromUtf8(kTerms));
  QWidget* company = section(QString::fromUtf8(kCompany));
  QWidget* prePrinted = section(QString::fromUtf8(kPrePrinted));

  auto* page = new QVBoxLayout(m_form);
  page->setContentsMargins(0, 24, 0, 24 + m_bar->sizeHint().height());
  page->setSpacing(24);
  ResponsiveContentOptions limits;
  if (type == DeviceType::desktop || type == DeviceType::tabletLandscape) {
    // The columns share the width equally. At the limit of 1500, two gaps of 32 leave 1436, about
    // 478 for each column; at 1200 it is about 378.
    limits.maxWidth = type == DeviceType::desktop ? 1500 : 1200;
    auto* columns = new QHBoxLayout;
    columns->setSpacing(32);
    columns->addLayout(columnOf({m_banner, m_templateSection, m_numbering}, 24), 1);
    columns->addLayout(columnOf({branding, totals, prePrinted}, 24), 1);
    columns->addLayout(columnOf({lines, company, terms}, 24), 1);
    page->addLayout(columns);
  } else if (type == DeviceType::tabletPortrait) {
    limits.maxWidth = 1000;
    page->addWidget(m_banner);
    // The template and numbering in a centred column at most 500 wide.
    for (QWidget* w : {m_templateSection, m_numbering}) {
      // Adding a part here also moves it under m_centre; in the other arrangements adding it to
      // the page's layout brings it back to m_form.
      if (w) m_centre->layout()->addWidget(w);
    }
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    // The stretch of 100 against 1 and 1 gives the block nearly all the width until it meets its
    // maximum of 500, and the rest is split between the sides: 800 leaves 150 on each.
    centred->addWidget(m_centre, 100);
    centred->addStretch(1);
    page->addLayout(centred);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    columns->addLayout(columnOf({branding, totals}, 24), 1);
    columns->addLayout(columnOf({lines, company, terms, prePrinted}, 24), 1);
    page->addLayout(columns);
  } else {
    limits.maxWidth = 1000;
    for (QWidget* w : {m_banner, m_templateSection, m_numbering, branding, lines, totals, terms, company, prePrinted}) {
      if (w) page->addWidget(w);
    }
  }
  page->addStretch(1);
  // In the other arrangements m_centre is empty and in no layout, so it must not stay visible on
  // the form.
  m_centre->setVisible(type == DeviceType::tabletPortrait);

  // Tab follows the reading order of the arrangement, then the bottom bar.
  QList<QWidget*> reading{m_banner, m_templateSection, m_numbering};
  if (type == DeviceType::desktop || type == DeviceType::tabletLandscape) {
    // Column by column, in the same order as the lists given to columnOf() above. Moving a section
    // there means moving it here too, or Tab will jump about.
    reading << branding << totals << prePrinted << lines << company << terms;
  } else if (type == DeviceType::tabletPortrait) {
    reading << branding << totals << lines << company << terms << prePrinted;
  } else {
    reading << branding << lines << totals << terms << company << prePrinted;
  }
  reading << m_bar;
  QList<QWidget*> chain;
  for (QWidget* part : reading) {
    if (!part) continue;
    // A widget with a focus proxy is left out because its focus goes to the proxy, which enters
    // the chain by itself if it takes Tab.
    for (QWidget* w : part->findChildren<QWidget*>()) {
      // Not the popups of the drop-downs (windows of their own).
      if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->window() == window()) chain << w;
    }
  }
  PanelParts::setTabChain(chain);
  m_wrapper->setOptions(limits);
}

// Replaces the template drop-down when the list has changed. No entry is selected here;
// renderForm(), which render() calls afterwards, does that.
void FeaturePdfSettingsScreen::setTemplates(const QList<PdfTemplateModel>& templates) {
  if (m_shownTemplates == templates) return;
  m_shownTemplates = templates;
  m_templates = templates;
  // The old field goes first so that the holder has only one. The pointer is stale until the new
  // field is stored at the end, so nothing in between may use it.
  delete m_templateField;
  const std::vector<pdfsettings::TemplateEntry> entries = pdfsettings::templateEntries(m_kind.hasKind(), templates);
  m_templateIds.clear();
  CustomDropdownField<QString>::Options o;
  o.label = QStringLiteral("Selected Print Template");
  o.isDark = m_dark;
  for (const pdfsettings::TemplateEntry& entry : entries) {
    m_templateIds.push_back(entry.id);
    // The drop-down works with plain strings, so an entry without an id travels as an empty one,
    // and onChanged below turns that back into no id.
    o.items.push_back(DropdownItem<QString>{entry.id.value_or(QString()), entry.label});
  }
  o.onChanged = [this](const QString& id) {
    // The true records that a pick was made, even of the entry without an id; discard() puts back
    // a default state instead.
    m_container.read(tempFeatureTemplateIdProvider)
        .set(SelectedTemplateState{true, id.isEmpty() ? std::nullopt : std::optional<QString>(id)});
  };
  auto* field = new CustomDropdownField<QString>(std::move(o), m_templateHolder);
  field->setObjectName(QStringLiteral("templateField"));
  m_templateHolder->layout()->addWidget(field);
  m_templateField = field;
}

// The working copy wins over the stored settings, and plain defaults serve when there is no
// business. Switches, preview and save all read through here, so they agree on the values.
PdfSettingsModel FeaturePdfSettingsScreen::settingsInEffect() const {
  if (const auto& working = m_container.read(tempFeatureSettingsProvider).state()) return *working;
  const BusinessState& business = m_container.read(businessProvider).state();
  return business.business ? m_kind.storedSettings(*business.business) : PdfSettingsModel{};
}

// Sets the pick made on this page against the id stored for this kind, with no stored id when
// there is no business.
std::optional<QString> FeaturePdfSettingsScreen::templateIdInEffect() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  const std::optional<QString> stored =
      business.business ? m_kind.storedTemplateId(*business.business) : std::optional<QString>();
  return pdfsettings::templateIdInEffect(m_container.read(tempFeatureTemplateIdProvider).state(), stored);
}

// Puts a full set of settings into the working copy and saves nothing; the listener on that
// provider redraws. From the first change on, the copy stands for every field, so later changes to
// the stored settings do not show until it is cleared.
void FeaturePdfSettingsScreen::change(PdfSettingsModel settings) {
  m_container.read(tempFeatureSettingsProvider).set(std::move(settings));
}

bool FeaturePdfSettingsScreen::isUnsaved(const BusinessModel& business) const {
  pdfsettings::UnsavedInputs in;
  in.kind = m_kind;
  in.prefixText = m_prefix ? m_prefix->text() : QString();
  in.startNumberText = m_start ? m_start->text() : QStringLiteral("1");
  in.storedPrefix = m_kind.storedPrefix(business);
  in.storedStartNumber = m_kind.storedStartNumber(business);
  in.workingCopy = m_container.read(tempFeatureSettingsProvider).state();
  in.storedSettings = m_kind.storedSettings(business);
  in.pick = m_container.read(tempFeatureTemplateIdProvider).state();
  in.storedTemplateId = m_kind.storedTemplateId(business);
  return pdfsettings::hasUnsavedChanges(in);
}

// Brings the page in line with the providers, and may run any number of times. The checks go from
// the outside in: a business, then the right to open the page, then the template list, then the
// form and last the bar.
void FeaturePdfSettingsScreen::render() {
  const BusinessState& state = m_container.read(businessProvider).state();
  if (!state.business) {
    m_pages->setCurrentWidget(m_noBusiness);
    return;
  }
  const BusinessModel& business = *state.business;
  // Without a permission the second half is not evaluated, so the empty optional is never read;
  // mayOpen() then gets false and decides with the hotel feature.
  const bool permitted = m_kind.permission && m_container.read(featureProvider(*m_kind.permission));
  if (!m_kind.mayOpen(permitted, m_container.read(hotelFeatureProvider(QStringLiteral("hotel"))))) {
    m_pages->setCurrentWidget(m_denied);
    return;
  }
  m_pages->setCurrentWidget(m_main);

  const AsyncValue<QList<PdfTemplateModel>>& templates = m_container.read(activeTemplatesProvider).state();
  // The error is asked for first, so a failed reload covers the form. The form's widgets are kept,
  // and typed text is still there when the list comes back.
  if (templates.hasError()) {
    m_body->showError(QStringLiteral("Could not load PDF templates: ") +
                      ErrorText::withoutTypePrefixes(templates.error()));
  } else if (!templates.hasValue()) {
    m_body->showLoading();
  } else {
    if (!m_banner) buildForm();
    if (!m_filled) {
      // Once, from the profile: never the placeholders over the stored numbering.
      m_filled = true;
      // m_filled is already true at this point: should setting the text report a change, render()
      // runs again inside this call and must not start filling anew.
      if (m_prefix) m_prefix->setText(m_kind.storedPrefix(business));
      if (m_start) m_start->setText(QString::number(m_kind.storedStartNumber(business)));
    }
    // The order matters: the new drop-down has to exist before arrange() collects the Tab chain,
    // and before renderForm() selects an entry in it.
    setTemplates(templates.value());
    arrange(ResponsiveUtils::getDeviceType(this));
    renderForm(business);
    m_body->showContent();
  }
  // runPick() raises this flag too, so the bar also appears, as busy, while a watermark is
  // uploading.
  const bool saving = m_container.read(featureSettingsSavingProvider).state();
  m_bar->setSaving(saving);
  // The profile takes a save's values at once: the bar stays while the save runs.
  const bool barShown = m_banner && templates.hasValue() && (saving || isUnsaved(business));
  // Placed just before it appears, because it may not have been given a position yet; while it
  // shows, the event filter keeps it in place.
  if (barShown && m_bar->isHidden()) placeBar();
  PanelParts::showWhen(m_bar, barShown);
}

// Writes the values in effect into the widgets, so a discarded or newly stored value shows without
// the widgets keeping settings of their own.
void FeaturePdfSettingsScreen::renderForm(const BusinessModel& business) {
  const PdfSettingsModel settings = settingsInEffect();
  for (const Control& control : m_controls) {
    if (control.toggle) control.toggle->setValue(settings.*(control.spec->flag));
    if (control.slider) control.slider->setValue(settings.*(control.spec->number));
    // A row is hidden, not reset: turn the logo off and on again and its width is what it was.
    control.section->setRowShown(control.row, control.spec->shownWhen(settings));
  }
  if (m_watermark) m_watermark->setAddress(settings.watermarkLogo);

  // Made from the same list and kind as in setTemplates(), so the index found here fits the
  // entries of the drop-down as well.
  const std::vector<pdfsettings::TemplateEntry> entries = pdfsettings::templateEntries(m_kind.hasKind(), m_templates);
  const int shown = pdfsettings::shownTemplateIndex(entries, templateIdInEffect());
  // m_templateField is not held by its exact type, hence the cast, which also passes over a field
  // that is not there.
  if (auto* field = dynamic_cast<CustomDropdownField<QString>*>(m_templateField)) {
    field->setValue(entries[static_cast<size_t>(shown)].id.value_or(QString()));
  }
  PdfPreviewInputs inputs;
  // The preview gets the working values, so a change can be seen before it is saved.
  inputs.pdfTemplate = pdfsettings::previewTemplate(entries, shown, m_templates, business, m_kind.hasKind());
  inputs.settings = settings;
  inputs.isDark = m_dark;
  inputs.business = business;
  inputs.kind = m_kind.previewKind();
  m_preview->setInputs(std::move(inputs));
}

// Puts the bar across the foot of m_main: with a page 800 high and a bar of 64, its top is at 736.
// Raising it keeps it over the form.
void FeaturePdfSettingsScreen::placeBar() {
  const int height = m_bar->sizeHint().height();
  m_bar->setGeometry(0, m_main->height() - height, m_main->width(), height);
  m_bar->raise();
}

// Only reacts to the resize and passes the event on, so m_main still handles it itself.
bool FeaturePdfSettingsScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_main && event->type() == QEvent::Resize) placeBar();
  return QWidget::eventFilter(watched, event);
}

// Before the form exists there is nothing to lay out; the render() that builds it also arranges
// it.
void FeaturePdfSettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_banner) arrange(ResponsiveUtils::getDeviceType(this));
}

// Copies everything the save needs at this moment, so edits made while it runs are not mixed into
// it.
void FeaturePdfSettingsScreen::save() {
  // Ignores the click while a save or a watermark upload is under way.
  if (m_container.read(featureSettingsSavingProvider).state()) return;
  FeaturePdfSaveInput input;
  input.type = m_kind.type;
  input.prefixText = m_prefix ? m_prefix->text() : QString();
  input.startNumberText = m_start ? m_start->text() : QStringLiteral("1");
  input.settings = settingsInEffect();
  // Both are handed over: the pick as it was made on this page, and the id that results from it
  // and the stored one.
  input.pick = m_container.read(tempFeatureTemplateIdProvider).state();
  input.templateId = templateIdInEffect();
  runDetached(runSave(QPointer<FeaturePdfSettingsScreen>(this), &m_container, std::move(input)),
              "FeaturePdfSettingsScreen.save");
}

// Static, with the input by value, so the save can finish after the screen has closed; the
// container must outlive it.
QCoro::Task<> FeaturePdfSettingsScreen::runSave(QPointer<FeaturePdfSettingsScreen> self, ProviderContainer* container,
                                                FeaturePdfSaveInput input) {
  const FeaturePdfSaveResult result = co_await saveFeaturePdfSettings(*container, std::move(input));
  // With the screen gone the result is not announced, though the save itself has run to its end.
  if (!self) co_return;
  switch (result.outcome) {
    case FeaturePdfSaveResult::Outcome::refusedNumber:
      AppToast::showError(QStringLiteral("Starting number must be at least 1"));
      break;
    case FeaturePdfSaveResult::Outcome::saved:
      AppToast::showSuccess(QStringLiteral("PDF settings saved successfully!"));
      break;
    case FeaturePdfSaveResult::Outcome::failed:
      AppToast::showError(QStringLiteral("Failed to save settings: ") + result.error);
      break;
  }
  // The numbering texts are in no provider, so the bar is judged once more against what is stored
  // now.
  self->render();
}

// Drops both working copies and puts the stored numbering back. Does nothing while the saving flag
// is up, as those values are then in use.
void FeaturePdfSettingsScreen::discard() {
  if (m_container.read(featureSettingsSavingProvider).state()) return;
  m_container.read(tempFeatureSettingsProvider).set(std::nullopt);
  m_container.read(tempFeatureTemplateIdProvider).set(SelectedTemplateState{});
  const BusinessState& state = m_container.read(businessProvider).state();
  // Clearing the providers does not reach the text fields, so these are reset by hand, where the
  // kind has them.
  if (state.business && m_prefix && m_start) {
    m_prefix->setText(m_kind.storedPrefix(*state.business));
    m_start->setText(QString::number(m_kind.storedStartNumber(*state.business)));
  }
  render();
}

void FeaturePdfSettingsScreen::pickWatermark() {
  runDetached(runPick(QPointer<FeaturePdfSettingsScreen>(this), &m_container), "FeaturePdfSettingsScreen.watermark");
}

// Picks an image, uploads it and puts the resulting address into the working copy; it reaches the
// stored settings only with a save. self is checked after each wait, as the screen may have closed
// meanwhile.
QCoro::Task<> FeaturePdfSettingsScreen::runPick(QPointer<FeaturePdfSettingsScreen> self, ProviderContainer* container) {
  PluginRegistry* registry = &container->read(pluginRegistryProvider);
  const std::optional<QString> path =
      co_await ImageFilePicker::pickImage(registry, QStringLiteral("Select watermark image"));
  if (!self || !path) co_return;
  // Compared in lower case, so "Logo.PNG" passes, while "logo.jpg" is refused before any upload
  // starts.
  if (!QFileInfo(*path).fileName().toLower().endsWith(QLatin1String(".png"))) {
    AppToast::showError(QStringLiteral("Only PNG images are accepted for transparency!"));
    co_return;
  }
  // Held for the whole upload: the flag is cleared even when the screen has gone.
  const std::shared_ptr<SavingFlagNotifier> saving = container->readShared(featureSettingsSavingProvider);
  const std::shared_ptr<BusinessNotifier> business = container->readShared(businessProvider);
  // While the flag is up, save() and discard() return at once, so neither can run between the
  // upload and the new address.
  saving->set(true);
  const std::optional<QString> address = co_await business->uploadWatermarkLogo(*path);
  saving->set(false);
  // The flag is already down here; only the address is dropped when the screen has gone.
  if (!self) co_return;
  if (address) {
    // The settings are read after the upload, so switches changed during it are kept.
    PdfSettingsModel s = self->settingsInEffect();
    s.watermarkLogo = *address;
    self->change(s);
  } else {
    // The reason is taken from the holder's state; without one the toast ends after the colon.
    AppToast::showError(QStringLiteral("Failed to upload watermark: ") +
                        ErrorText::withoutTypePrefixes(business->state().errorMessage.value_or(QString())));
  }
}

// The outer pages are tested first, because m_body keeps its last state while another page covers
// it.
QString FeaturePdfSettingsScreen::shownState() const {
  QWidget* page = m_pages->currentWidget();
  if (page == m_noBusiness) return QStringLiteral("noBusiness");
  if (page == m_denied) return QStringLiteral("denied");
  if (m_body->state() == AsyncView::State::loading) return QStringLiteral("loading");
  if (m_body->state() == AsyncView::State::error) return QStringLiteral("templatesError");
  return QStringLiteral("form");
}

// isHidden() gives the bar's own setting, even when the window is not on screen.
bool FeaturePdfSettingsScreen::showsUnsavedBar() const { return !m_bar->isHidden(); }
// The error label and the retry button are asked for only in the error state; otherwise the
// answers are an empty text and null.
QString FeaturePdfSettingsScreen::templatesErrorText() const {
  return m_body->state() == AsyncView::State::error ? m_body->errorLabel()->text() : QString();
}
QWidget* FeaturePdfSettingsScreen::templatesRetryButton() const {
  return m_body->state() == AsyncView::State::error ? m_body->retryButton() : nullptr;
}

// Searches by the title on screen and also finds rows that are hidden now; null means this kind
// has no such switch.
SettingsSwitchTile* FeaturePdfSettingsScreen::switchTile(const QString& title) const {
  for (const Control& c : m_controls) {
    if (c.toggle && c.toggle->title() == title) return c.toggle;
  }
  return nullptr;
}

SettingsSliderTile* FeaturePdfSettingsScreen::sliderTile(const QString& title) const {
  for (const Control& c : m_controls) {
    if (c.slider && c.slider->title() == title) return c.slider;
  }
  return nullptr;
}

// Leaves out the switches whose condition does not hold, such as the company rows while that
// section is off. The order is that of the sections, not of the columns.
QStringList FeaturePdfSettingsScreen::shownSwitchTitles() const {
  QStringList titles;
  for (const Control& c : m_controls) {
    if (c.toggle && !c.toggle->isHidden()) titles << c.toggle->title();
  }
  return titles;
}

// Reads the real positions, so the layout must have run before the answer means anything. Only the
// settings sections count, not the banner, the template part or the numbering.
std::vector<QStringList> FeaturePdfSettingsScreen::columnsShown() const {
  // Sections grouped by their left edge, left to right, top to bottom in each.
  std::map<int, std::vector<std::pair<int, QString>>> byLeft;
  for (SettingsSectionCard* card : m_sections) {
    if (card->isHidden()) continue;
    const QPoint at = card->mapTo(m_form, QPoint(0, 0));
    // Cards belong to one column only if their left edges are exactly equal; the map keeps the
    // columns sorted from left to right.
    byLeft[at.x()].emplace_back(at.y(), card->title());
  }
  std::vector<QStringList> columns;
  for (auto& [left, cards] : byLeft) {
    // Pairs sort by their first part, the top edge, which gives the order from top to bottom.
    std::sort(cards.begin(), cards.end());
    QStringList titles;
    for (const auto& card : cards) titles << card.second;
    columns.push_back(titles);
  }
  return columns;
}
