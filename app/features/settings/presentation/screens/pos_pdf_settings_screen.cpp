/*
 * Edits the receipt's numbering, switches, logo size, footer and return policy next to a live
 * preview. Switches, chips, slider and policy write a whole settings draft into
 * tempPosSettingsProvider through toggle(); the provider's listener then calls render(), which
 * copies the draft back into the controls and the preview. Prefix, starting number and footer text
 * stay in their fields until a save, and typing there calls render() directly. render() also
 * builds the form when a business first exists, fills it once and arranges it. m_rendering and
 * m_writingPolicy keep the code's own writes from counting as user edits.
 */
#include "features/settings/presentation/screens/pos_pdf_settings_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/presentation/providers/pos_pdf_settings_provider.h"
#include "features/settings/presentation/widgets/pdf_preview/pos_receipt_preview_card.h"
#include "features/settings/presentation/widgets/settings_tiles.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_slider.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/card.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/smart_terms_editor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using PosP = PosPdfSettingsModel;

// One switch row as data. The member pointer names the flag in the settings model, so the same row
// can read it from one copy of the settings and set it in another.
struct PosSwitchSpec {
  const char* section;
  LineIcon icon;
  const char* title;
  const char* subtitle;
  bool PosP::*flag;
};

// Each name is both the heading of a card and the key that sorts rows into it, so a row's section
// has to match one of these texts or buildForm() makes no tile for it.
const char* const kPosLanguage = "Language & Localization";
const char* const kPosHeader = "Receipt Header";
const char* const kPosTransaction = "Transaction Details";
const char* const kPosTotals = "Totals & Calculations";
const char* const kPosFooter = "Footer Branding & Info";

// The switch rows in the order shown; the logo size row follows the logo, the
// footer field its switch, the policy editor its switch.
const std::vector<PosSwitchSpec>& posSwitches() {
  // The rows must stay where they are after the first call, as each Switch keeps a pointer into
  // this vector.
  static const std::vector<PosSwitchSpec> rows{
      {kPosLanguage, LineIcon::chatBubble, "Sinhala Text (සිංහල)",
       "Show Sinhala labels instead of English on the receipt", &PosP::enableSinhalaText},
      {kPosHeader, LineIcon::photo, "Business Logo / Icon", "Show printing logo icon in header", &PosP::showLogo},
      {kPosHeader, LineIcon::mapPin, "Shop Address", "Show shop location address line", &PosP::showCompanyAddress},
      {kPosHeader, LineIcon::phone, "Contact Number", "Show shop telephone line", &PosP::showCompanyPhone},
      {kPosHeader, LineIcon::sealCheck, "TIN / VAT Number", "Show business tax registration identifier",
       &PosP::showTaxNumber},
      {kPosTransaction, LineIcon::person, "Cashier Terminal User", "Show logged-in cashier terminal username",
       &PosP::showCashierName},
      {kPosTransaction, LineIcon::people, "Customer Identity", "Show customer name details on receipt",
       &PosP::showCustomerName},
      {kPosTotals, LineIcon::barChart, "Tax Lines", "Show tax rate and amount lines", &PosP::showTax},
      {kPosTotals, LineIcon::tag, "Discount Rows", "Show total discounts row if any", &PosP::showDiscount},
      {kPosTotals, LineIcon::dollarCircle, "Tender & Change Balance", "Show tendered payment cash and returns details",
       &PosP::showAmountTendered},
      {kPosFooter, LineIcon::chatBubbles, "Footer Welcome Message", "Show custom footer greeting message",
       &PosP::showFooterNote},
      {kPosFooter, LineIcon::document, "Return & Exchange Policy", "Show receipt exchange conditions guidelines",
       &PosP::showReturnPolicy},
      {kPosFooter, LineIcon::qrScanner, "Receipt Barcode identifier", "Print scannable receipt number barcode",
       &PosP::showBarcode},
  };
  return rows;
}

QScrollArea* posScroll(QWidget* parent, const QString& name) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(name);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PanelParts::seeThrough(scroll);
  return scroll;
}

}  // namespace

struct PosPdfSettingsScreen::Switch {
  const PosSwitchSpec* spec = nullptr;
  SettingsSwitchTile* tile = nullptr;
};

PosPdfSettingsScreen::PosPdfSettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("posPdfSettingsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  build();
  const auto redraw = [this] { render(); };
  m_watches.push_back(container.listen(businessProvider, redraw));
  m_watches.push_back(container.listen(tempPosSettingsProvider, redraw));
  m_watches.push_back(container.listen(posSettingsSavingProvider, redraw));
  render();
}

PosPdfSettingsScreen::~PosPdfSettingsScreen() = default;

void PosPdfSettingsScreen::build() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  m_pages = new QStackedWidget(this);
  root->addWidget(m_pages);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("POS Receipt Settings");
  m_noBusiness = new QWidget(m_pages);
  auto* none = new QVBoxLayout(m_noBusiness);
  none->setContentsMargins(0, 0, 0, 0);
  none->addWidget(new CustomAppBar(m_container, bar, m_noBusiness));
  none->addWidget(
      CentredColumn::build(m_noBusiness,
                           {PanelParts::label(QStringLiteral("Please register a business first."),
                                              AppTextStyles::bodyLarge(m_dark), nullptr, Qt::AlignCenter, true)}),
      1);
  m_pages->addWidget(m_noBusiness);

  m_main = new QWidget(m_pages);
  auto* main = new QVBoxLayout(m_main);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(new CustomAppBar(m_container, bar, m_main));
  m_body = new QStackedWidget(m_main);
  main->addWidget(m_body, 1);
  // The bar is a child of the page but in none of its layouts, so it floats over the form and its
  // geometry comes from placeBar().
  m_bar = new UnsavedChangesBar(
      QStringLiteral("You have modified POS receipt settings."), m_dark, [this] { discard(); }, [this] { save(); },
      m_main);
  m_bar->hide();
  // The page gets its new size from the stack, after this screen's own resize event, so the bar
  // follows the page's event instead.
  m_main->installEventFilter(this);
  m_pages->addWidget(m_main);
}

// Runs once, from render(), and needs m_bar from build() for its margins. It leaves m_form and
// m_previewColumn without a parent and in no scroll area; arrange() has to place them before they
// can be seen.
void PosPdfSettingsScreen::buildForm() {
  m_form = new QWidget();
  m_form->setObjectName(QStringLiteral("posPdfForm"));
  auto* form = new QVBoxLayout(m_form);
  // The extra bottom margin equals the bar's height, so the last row can be scrolled clear of it:
  // a bar 60 high gives a margin of 84.
  form->setContentsMargins(0, 16, 0, 24 + m_bar->sizeHint().height());
  form->setSpacing(24);

  // The numbering: a heading over a bordered box.
  auto* numbering = new QWidget(m_form);
  auto* numberingColumn = new QVBoxLayout(numbering);
  numberingColumn->setContentsMargins(0, 0, 0, 0);
  numberingColumn->setSpacing(10);
  numberingColumn->addWidget(PanelParts::label(QStringLiteral("POS Receipt Numbering Settings"),
                                               AppTextStyles::h3(m_dark), numbering, Qt::AlignLeft, true));
  auto* box = new Card(m_dark, QStringLiteral("posNumberingBox"), numbering);
  auto* fields = new QVBoxLayout(box);
  fields->setContentsMargins(16, 16, 16, 16);
  fields->setSpacing(12);
  CustomTextFieldOptions prefix;
  prefix.label = QStringLiteral("POS Receipt Prefix");
  prefix.hintText = QStringLiteral("e.g. POS");
  prefix.textCapitalization = TextCapitalization::characters;
  prefix.isDark = m_dark;
  m_prefix = new CustomTextField(std::move(prefix), box);
  m_prefix->setObjectName(QStringLiteral("posPrefix"));
  CustomTextFieldOptions start;
  start.label = QStringLiteral("Starting Receipt Sequence");
  start.hintText = QStringLiteral("e.g. 1");
  start.keyboardType = KeyboardKind::number;
  // Lets in digits or nothing at all, so an empty field and 0 can both be typed; a number that is
  // too low is turned down on saving.
  start.inputFormatter = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")));
  start.isDark = m_dark;
  m_start = new CustomTextField(std::move(start), box);
  m_start->setObjectName(QStringLiteral("posStartNumber"));
  fields->addWidget(m_prefix);
  fields->addWidget(m_start);
  numberingColumn->addWidget(box);
  form->addWidget(numbering);
  m_sections.push_back(numbering);

  // The five cards of switches.
  for (const char* name : {kPosLanguage, kPosHeader, kPosTransaction, kPosTotals, kPosFooter}) {
    auto* card = new SettingsSectionCard(QString::fromUtf8(name), m_dark, m_form);
    // Comparing as string_view compares the text, where == on the bare pointers would compare
    // addresses. render() needs these two cards again to show and hide rows in them.
    if (std::string_view(name) == kPosHeader) m_headerSection = card;
    if (std::string_view(name) == kPosFooter) m_footerSection = card;
    for (const PosSwitchSpec& spec : posSwitches()) {
      if (std::string_view(spec.section) != name) continue;
      bool PosP::*flag = spec.flag;
      Switch row;
      row.spec = &spec;
      row.tile = new SettingsSwitchTile(
          spec.icon, QString::fromUtf8(spec.title), QString::fromUtf8(spec.subtitle), m_dark,
          [this, flag](bool on) {
            // Starts from the current options so that earlier changes in the draft survive. With
            // no draft yet and tax lines stored as on, switching them off makes a draft equal to
            // the stored settings except for showTax.
            PosPdfSettingsModel options = currentOptions();
            options.*flag = on;
            toggle(options);
          },
          card);
      card->addRow(row.tile);
      m_switches.push_back(row);
      // The dependent rows are found by flag, not by position, and added right after their switch,
      // so they stay below it if the table is reordered.
      if (flag == &PosP::showLogo) {
        m_logoRow = buildLogoRow(card);
        card->addRow(m_logoRow);
      } else if (flag == &PosP::showFooterNote) {
        CustomTextFieldOptions footer;
        footer.label = QStringLiteral("Custom Footer Welcome Message");
        footer.hintText = QStringLiteral("e.g. THANK YOU & COME AGAIN!");
        footer.keyboardType = KeyboardKind::multiline;
        footer.minLines = 1;
        footer.maxLines = 2;
        footer.isDark = m_dark;
        m_footer = new CustomTextField(std::move(footer), card);
        m_footer->setObjectName(QStringLiteral("posFooterNote"));
        // The holder gives the field its padding. render() hides the row through
        // m_footer->parentWidget(), so the field has to stay a direct child of the holder.
        auto* holder = new QWidget(card);
        auto* pad = new QVBoxLayout(holder);
        pad->setContentsMargins(0, 8, 0, 12);
        pad->addWidget(m_footer);
        card->addRow(holder);
      } else if (flag == &PosP::showReturnPolicy) {
        m_policyEditor = buildPolicyEditor(card);
        card->addRow(m_policyEditor);
      }
    }
    form->addWidget(card);
    m_sections.push_back(card);
  }
  form->addStretch(1);

  // m_footer and m_policy were made inside the loop above, by the rows for showFooterNote and
  // showReturnPolicy, so the table has to keep both rows. A change of text redraws the preview and
  // checks again whether the bar is due.
  for (CustomTextField* field : {m_prefix, m_start, m_footer, m_policy}) {
    QObject::connect(field, &CustomTextField::textChanged, this, [this] { render(); });
  }
  // The field reports its own setText as an edit too: only the user's count.
  QObject::connect(m_policy, &CustomTextField::edited, this, [this](const QString& text) {
    if (m_rendering || m_writingPolicy) return;
    // save() hands this on as sendTerms, so it tells a policy the user has changed from one that
    // was merely filled in.
    m_policyEdited = true;
    toggle(currentOptions().copyWith({.returnPolicyText = text}));
  });

  // The preview column.
  m_previewColumn = new QWidget();
  m_previewColumn->setObjectName(QStringLiteral("posPreviewColumn"));
  auto* previewColumn = new QVBoxLayout(m_previewColumn);
  previewColumn->setContentsMargins(0, 16, 0, 24 + m_bar->sizeHint().height());
  previewColumn->setSpacing(12);
  previewColumn->addWidget(PanelParts::label(QStringLiteral("Live Receipt Preview (80mm)"), AppTextStyles::h3(m_dark),
                                             m_previewColumn, Qt::AlignLeft, true));
  m_preview = new PosReceiptPreviewCard(m_previewColumn);
  previewColumn->addWidget(m_preview);
  previewColumn->addStretch(1);

  // Side by side: two scrolling columns in a row at most 1100 wide.
  m_wideRow = new QWidget(m_body);
  auto* wideOuter = new QVBoxLayout(m_wideRow);
  wideOuter->setContentsMargins(0, 0, 0, 0);
  auto* wideInner = new QWidget();
  auto* columns = new QHBoxLayout(wideInner);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(24);
  m_formScroll = posScroll(wideInner, QStringLiteral("posFormScroll"));
  m_previewScroll = posScroll(wideInner, QStringLiteral("posPreviewScroll"));
  // The stretch factors split the width 6 to 4 after the gap: of 1024, 24 go to the gap, 600 to
  // the form and 400 to the preview, if their minimum widths allow.
  columns->addWidget(m_formScroll, 6);
  columns->addWidget(m_previewScroll, 4);
  ResponsiveContentOptions wide;
  wide.maxWidth = 1100;
  wide.padding = QMargins(16, 0, 16, 0);
  wideOuter->addWidget(new ResponsiveContentWrapper(wideInner, wide, m_wideRow));
  static_cast<QStackedWidget*>(m_body)->addWidget(m_wideRow);

  // Stacked: one scrolling column at most 600 wide.
  m_oneScroll = posScroll(m_body, QStringLiteral("posOneScroll"));
  m_narrowColumn = new QWidget();
  auto* narrow = new QVBoxLayout(m_narrowColumn);
  narrow->setContentsMargins(0, 0, 0, 0);
  narrow->setSpacing(0);
  ResponsiveContentOptions one;
  one.maxWidth = 600;
  m_wrapper = new ResponsiveContentWrapper(m_narrowColumn, one);
  m_oneScroll->setWidget(m_wrapper);
  // Repeated after setWidget(), which turns on background filling for the widget it takes;
  // posScroll() made its call while the area was still empty.
  PanelParts::seeThrough(m_oneScroll);
  static_cast<QStackedWidget*>(m_body)->addWidget(m_oneScroll);
}

// Builds the size row under the logo switch. Chips and slider both write logoSize into the draft,
// and neither updates the other: render() brings badge, chips and slider into line.
QWidget* PosPdfSettingsScreen::buildLogoRow(QWidget* parent) {
  auto* rowWidget = new QWidget(parent);
  rowWidget->setObjectName(QStringLiteral("logoSizeRow"));
  auto* column = new QVBoxLayout(rowWidget);
  column->setContentsMargins(0, 10, 0, 10);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->addWidget(PanelParts::label(QStringLiteral("Logo Size / Scale"),
                                    AppTextStyles::bodyMedium(m_dark).withWeight(700), rowWidget),
                  1);
  auto* badge = new Pill(QString(), Tokens::of(m_dark).brand, rowWidget);
  badge->setObjectName(QStringLiteral("logoSizeBadge"));
  m_logoBadge = badge;
  head->addWidget(badge);
  column->addLayout(head);

  // The chips wrap on a narrow window.
  auto* chips = new QWidget(rowWidget);
  auto* chipRow = new FlowLayout(chips, 8, 8);
  chipRow->setContentsMargins(0, 0, 0, 0);
  for (const posreceipt::LogoChip& chip : posreceipt::logoChips()) {
    const double value = chip.value;
    auto* c = new AppFilterChip(
        chip.label, false, m_dark, [this, value] { toggle(currentOptions().copyWith({.logoSize = value})); }, chips);
    m_chips.push_back(c);
    chipRow->addWidget(c);
  }
  column->addWidget(chips);

  m_logoSlider = new AppSlider(24, rowWidget);
  m_logoSlider->setObjectName(QStringLiteral("logoSizeSlider"));
  m_logoSlider->setAccessibleName(QStringLiteral("Logo Size / Scale"));
  QObject::connect(m_logoSlider, &QSlider::valueChanged, this, [this](int position) {
    // render() moves the slider too, which emits the same signal. Without this check a size of 52
    // would put the slider at position 4 and be written back as 50.
    if (m_rendering) return;
    // Steps of 5 from 30: position 0 is 30, 14 is 100 and 24 is 150.
    toggle(currentOptions().copyWith({.logoSize = 30.0 + 5.0 * position}));
  });
  column->addWidget(m_logoSlider);
  return rowWidget;
}

// Builds heading, tools and text field. The buttons and the template actions end in setPolicy(),
// which replaces the whole text, while typing goes through the edited signal connected in
// buildForm().
QWidget* PosPdfSettingsScreen::buildPolicyEditor(QWidget* parent) {
  auto* editor = new QWidget(parent);
  editor->setObjectName(QStringLiteral("policyEditor"));
  auto* column = new QVBoxLayout(editor);
  column->setContentsMargins(0, 8, 0, 12);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->addWidget(PanelParts::label(QStringLiteral("Default Terms & Conditions"),
                                    AppTextStyles::bodyMedium(m_dark).withWeight(700), editor),
                  1);
  QPushButton* clear = PanelParts::textButton(QStringLiteral("Clear All"), TextColors::error(m_dark), editor);
  clear->setObjectName(QStringLiteral("policyClearAll"));
  QObject::connect(clear, &QPushButton::clicked, this, [this] { clearPolicy(); });
  head->addWidget(clear);
  column->addLayout(head);

  auto* tools = new QHBoxLayout;
  tools->setSpacing(4);
  const struct {
    LineIcon icon;
    const char* tip;
    posreceipt::ListTool tool;
  } toolRows[] = {{LineIcon::listBullet, "Add Bullet Point", posreceipt::ListTool::bullet},
                  {LineIcon::listNumber, "Add Numbered Item", posreceipt::ListTool::numbered},
                  {LineIcon::checkCircle, "Add Checkbox Item", posreceipt::ListTool::checkbox}};
  for (const auto& t : toolRows) {
    const posreceipt::ListTool tool = t.tool;
    auto* button = new ToolbarButton(
        t.icon, QString::fromUtf8(t.tip), m_dark, [this, tool] { applyTool(tool); }, editor);
    m_tools.push_back(button);
    tools->addWidget(button);
  }
  QWidget* separator = PanelParts::divider(m_dark, editor);
  separator->setFixedSize(1, 22);
  tools->addWidget(separator);
  auto* templates = new QToolButton(editor);
  templates->setText(QStringLiteral("Templates"));
  templates->setToolTip(QStringLiteral("Load T&C Template"));
  templates->setAccessibleName(QStringLiteral("Load T&C Template"));
  templates->setObjectName(QStringLiteral("policyTemplates"));
  templates->setPopupMode(QToolButton::InstantPopup);
  templates->setFocusPolicy(Qt::StrongFocus);
  auto* menu = new QMenu(templates);
  for (const posreceipt::PolicyTemplate& t : posreceipt::policyTemplates()) {
    const QString text = t.text;
    menu->addAction(t.title, this, [this, text] { applyTemplate(text); });
  }
  templates->setMenu(menu);
  m_tools.push_back(templates);
  tools->addWidget(templates);
  tools->addStretch(1);
  column->addLayout(tools);

  CustomTextFieldOptions policy;
  policy.hintText = QStringLiteral("Enter business terms & conditions guidelines...");
  policy.keyboardType = KeyboardKind::multiline;
  policy.minLines = 3;
  policy.maxLines = 5;
  policy.isDark = m_dark;
  m_policy = new CustomTextField(std::move(policy), editor);
  m_policy->setObjectName(QStringLiteral("posReturnPolicy"));
  m_policy->input()->setAccessibleName(QStringLiteral("Default Terms & Conditions"));
  column->addWidget(m_policy);
  return editor;
}

// The draft comes first, then the settings stored with the business, then a default model, so
// callers get a complete set even when there is no business.
PosPdfSettingsModel PosPdfSettingsScreen::currentOptions() const {
  if (const auto& draft = m_container.read(tempPosSettingsProvider).state()) return *draft;
  const BusinessState& state = m_container.read(businessProvider).state();
  return state.business ? state.business->posPdfSettings.value_or(PosPdfSettingsModel{}) : PosPdfSettingsModel{};
}

// Replaces the whole draft, not a single field, so pass a model made from currentOptions(). The
// change reaches the controls through the listener on the provider.
void PosPdfSettingsScreen::toggle(PosPdfSettingsModel options) {
  m_container.read(tempPosSettingsProvider).set(std::move(options));
}

// Writes the policy for the buttons. m_writingPolicy holds back the edited handler during
// setText(), so the draft is written once, at the end. The cursor goes to the end of the text so
// that typing continues after a newly added item.
void PosPdfSettingsScreen::setPolicy(const QString& text) {
  m_policyEdited = true;
  m_writingPolicy = true;
  m_policy->setText(text);
  m_writingPolicy = false;
  if (auto* edit = qobject_cast<QPlainTextEdit*>(m_policy->input())) edit->moveCursor(QTextCursor::End);
  toggle(currentOptions().copyWith({.returnPolicyText = text}));
}

void PosPdfSettingsScreen::applyTool(posreceipt::ListTool tool) {
  setPolicy(posreceipt::withListItem(m_policy->text(), tool));
}
void PosPdfSettingsScreen::applyTemplate(const QString& text) { setPolicy(text); }
void PosPdfSettingsScreen::clearPolicy() { setPolicy(QString()); }

// Gathers field texts, stored values and draft for posreceipt::isModified(), which makes the
// comparison. Before the first fill the answer is false, since empty fields would otherwise be
// held against the stored values.
bool PosPdfSettingsScreen::isModified() const {
  const BusinessState& state = m_container.read(businessProvider).state();
  if (!state.business || !m_filled) return false;
  posreceipt::FormState s;
  s.prefixText = m_prefix->text();
  s.startNumberText = m_start->text();
  s.footerText = m_footer->text();
  s.policyText = m_policy->text();
  s.storedPrefix = state.business->posPrefix;
  s.storedStartNumber = state.business->posStartNumber;
  s.stored = state.business->posPdfSettings.value_or(PosPdfSettingsModel{});
  s.draft = m_container.read(tempPosSettingsProvider).state();
  return posreceipt::isModified(s);
}

// Brings everything on screen into line with the providers and fields. Filling fields and moving
// the slider emit signals that lead back here, and the m_rendering check ends those nested calls.
void PosPdfSettingsScreen::render() {
  if (m_rendering) return;
  const BusinessState& state = m_container.read(businessProvider).state();
  if (!state.business) {
    m_pages->setCurrentWidget(m_noBusiness);
    return;
  }
  // Set only after the return for a missing business, so that path can't leave the flag on and
  // block later draws.
  m_rendering = true;
  const BusinessModel& business = *state.business;
  m_pages->setCurrentWidget(m_main);
  if (!m_form) buildForm();
  if (!m_filled) {
    // Once, from the profile as it first arrives.
    const PosPdfSettingsModel stored = business.posPdfSettings.value_or(PosPdfSettingsModel{});
    fillFields(business, posreceipt::openingPolicyText(stored, business.termsAndConditions));
    // From now on a changed profile can update the switches but not the text fields, so it doesn't
    // overwrite what is being typed.
    m_filled = true;
  }
  arrange();

  const PosPdfSettingsModel options = currentOptions();
  for (const Switch& row : m_switches) row.tile->setValue(options.*(row.spec->flag));
  // A hidden row keeps its contents: footer and policy text are still read for the preview and for
  // saving.
  m_headerSection->setRowShown(m_logoRow, options.showLogo);
  m_footerSection->setRowShown(m_footer->parentWidget(), options.showFooterNote);
  m_footerSection->setRowShown(m_policyEditor, options.showReturnPolicy);
  m_logoBadge->setText(posreceipt::logoSizeText(options.logoSize));
  for (size_t i = 0; i < m_chips.size(); ++i) {
    m_chips[i]->setSelected(posreceipt::chipSelected(options.logoSize, posreceipt::logoChips()[i].value));
  }
  // Fits a stored size to the slider's range and nearest step: 200 becomes 150 and position 24, 52
  // becomes position 4. The badge and chips keep the unclamped size.
  const double clamped = std::clamp(options.logoSize, 30.0, 150.0);
  // While the user drags, the handle is left alone, since each step of the drag leads back here
  // through the draft.
  if (!m_logoSlider->isSliderDown()) m_logoSlider->setValue(static_cast<int>(std::lround((clamped - 30.0) / 5.0)));
  m_logoSlider->setAccessibleDescription(posreceipt::logoSizeText(options.logoSize));

  PosReceiptPreviewInputs inputs;
  inputs.options = options;
  inputs.business = business;
  inputs.prefixText = m_prefix->text();
  inputs.startNumberText = m_start->text();
  inputs.footerText = m_footer->text();
  inputs.policyText = m_policy->text();
  m_preview->setInputs(std::move(inputs));

  const bool saving = m_container.read(posSettingsSavingProvider).state();
  m_bar->setSaving(saving);
  // The profile takes a save's values at once: the bar stays while it runs.
  const bool barShown = saving || isModified();
  if (barShown && m_bar->isHidden()) placeBar();
  PanelParts::showWhen(m_bar, barShown);
  m_rendering = false;
}

// Switches between the two layouts by moving the same form and preview, so texts and state carry
// over. Work is done on the first call and when the width crosses the limit: 899 is stacked, 900
// is side by side.
void PosPdfSettingsScreen::arrange() {
  const bool wide = width() >= 900;
  if (m_arranged && wide == m_wide) return;
  m_arranged = true;
  m_wide = wide;
  auto* body = static_cast<QStackedWidget*>(m_body);
  if (wide) {
    m_formScroll->setWidget(m_form);
    m_previewScroll->setWidget(m_previewColumn);
    body->setCurrentWidget(m_wideRow);
  } else {
    // The scroll areas have to let go first. A later setWidget() with a widget the area still
    // holds returns without doing anything, and the form would not come back.
    if (m_formScroll->widget() == m_form) m_formScroll->takeWidget();
    if (m_previewScroll->widget() == m_previewColumn) m_previewScroll->takeWidget();
    m_form->setParent(m_narrowColumn);
    m_previewColumn->setParent(m_narrowColumn);
    m_narrowColumn->layout()->addWidget(m_form);
    m_narrowColumn->layout()->addWidget(m_previewColumn);
    // setParent() hides a widget, so both are shown again.
    m_form->show();
    m_previewColumn->show();
    body->setCurrentWidget(m_oneScroll);
  }
  // A scroll area fills the page it takes: the screen's surface shows through.
  m_form->setAutoFillBackground(false);
  m_previewColumn->setAutoFillBackground(false);
  PanelParts::seeThrough(m_formScroll);
  PanelParts::seeThrough(m_previewScroll);
  // Tab follows the form, the preview, then the bar.
  QList<QWidget*> chain;
  for (QWidget* w : m_form->findChildren<QWidget*>()) {
    // Left out are widgets that pass focus on to another one, and children that are windows of
    // their own, such as the Templates menu.
    if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->window() == window()) chain << w;
  }
  for (QWidget* w : m_bar->findChildren<QWidget*>()) {
    if (w->focusPolicy() & Qt::TabFocus) chain << w;
  }
  PanelParts::setTabChain(chain);
}

// Lays the bar along the bottom edge and above the page's other children. heightForWidth() is -1
// for a widget whose height does not depend on its width, and then the size hint is used. In a
// page 700 high, a bar of 60 starts at 640.
void PosPdfSettingsScreen::placeBar() {
  const int height =
      m_bar->heightForWidth(m_main->width()) > 0 ? m_bar->heightForWidth(m_main->width()) : m_bar->sizeHint().height();
  m_bar->setGeometry(0, m_main->height() - height, m_main->width(), height);
  m_bar->raise();
}

bool PosPdfSettingsScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_main && event->type() == QEvent::Resize) placeBar();
  return QWidget::eventFilter(watched, event);
}

void PosPdfSettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before a business exists there is no form to arrange; render() arranges it when it is built.
  if (m_form) arrange();
}

// Copies all inputs before the task starts, so later typing or closing the screen can't change
// what is saved. A save already running makes this a no-op.
void PosPdfSettingsScreen::save() {
  if (m_container.read(posSettingsSavingProvider).state()) return;
  PosPdfSaveInput input;
  input.prefixText = m_prefix->text();
  input.startNumberText = m_start->text();
  input.footerText = m_footer->text();
  input.policyText = m_policy->text();
  input.options = currentOptions();
  input.draft = m_container.read(tempPosSettingsProvider).state();
  input.sendTerms = m_policyEdited;
  runDetached(runSave(QPointer<PosPdfSettingsScreen>(this), &m_container, std::move(input)),
              "PosPdfSettingsScreen.save");
}

// Works from its parameters alone, since the screen may be deleted while the save is waiting. The
// container is a plain pointer and has to outlive the task.
QCoro::Task<> PosPdfSettingsScreen::runSave(QPointer<PosPdfSettingsScreen> self, ProviderContainer* container,
                                            PosPdfSaveInput input) {
  const PosPdfSaveResult result = co_await savePosPdfSettings(*container, std::move(input));
  // With the screen gone there is nothing to redraw, and no message is shown either; the save
  // itself has finished by now.
  if (!self) co_return;
  switch (result.outcome) {
    case PosPdfSaveResult::Outcome::refusedNumber:
      AppToast::showError(QStringLiteral("Starting number must be at least 1"));
      break;
    case PosPdfSaveResult::Outcome::saved:
      AppToast::showSuccess(QStringLiteral("POS PDF settings saved successfully!"));
      break;
    case PosPdfSaveResult::Outcome::failed:
      AppToast::showError(QStringLiteral("Failed to save settings: ") + result.error);
      break;
  }
  self->render();
}

// Puts the stored values into the fields. Only the policy needs the flag, as it is the one field
// with an edited handler that would make a draft of the text.
void PosPdfSettingsScreen::fillFields(const BusinessModel& business, const QString& policy) {
  m_prefix->setText(business.posPrefix);
  m_start->setText(QString::number(business.posStartNumber));
  m_footer->setText(business.posPdfSettings.value_or(PosPdfSettingsModel{}).footerNoteText);
  m_writingPolicy = true;
  m_policy->setText(policy);
  m_writingPolicy = false;
}

// Does nothing during a save. The draft goes first, so that the redraws set off by filling the
// fields already work from the stored settings.
void PosPdfSettingsScreen::discard() {
  if (m_container.read(posSettingsSavingProvider).state()) return;
  const BusinessState& state = m_container.read(businessProvider).state();
  m_container.read(tempPosSettingsProvider).set(std::nullopt);
  if (state.business && m_form) {
    // The stored policy itself, not the terms the opening may have shown.
    fillFields(*state.business, state.business->posPdfSettings.value_or(PosPdfSettingsModel{}).returnPolicyText);
    m_policyEdited = false;
  }
  render();
}

bool PosPdfSettingsScreen::showsNoBusiness() const { return m_pages->currentWidget() == m_noBusiness; }
bool PosPdfSettingsScreen::showsUnsavedBar() const { return !m_bar->isHidden(); }

SettingsSwitchTile* PosPdfSettingsScreen::switchTile(const QString& title) const {
  for (const Switch& row : m_switches) {
    if (row.tile->title() == title) return row.tile;
  }
  return nullptr;
}

QWidget* PosPdfSettingsScreen::toolButton(const QString& tooltip) const {
  for (QWidget* w : m_tools) {
    if (w->toolTip() == tooltip) return w;
  }
  return nullptr;
}

// The numbering section is a plain widget without a title to ask for, so its heading is written
// out here and the cast skips it. Before the form is built this heading is the only one returned.
QStringList PosPdfSettingsScreen::sectionTitles() const {
  QStringList titles{QStringLiteral("POS Receipt Numbering Settings")};
  for (QWidget* w : m_sections) {
    if (auto* card = dynamic_cast<SettingsSectionCard*>(w)) titles << card->title();
  }
  return titles;
}
