/*
 * Lets the user edit a colour template in a form beside a live preview, then creates or updates
 * it. The form's widgets hold the name and colours, and m_layoutValue and m_fontValue hold the two
 * dropdown choices. Edits, presets, picked colours and provider changes end in render(), which
 * reads that state back through buildDynamicTemplateModel(), recolours the swatches and hands the
 * result to the preview card. saveTemplate() uses the same model after validating it, and a
 * detached coroutine stores it and leaves the screen on success. build() has to run once before
 * the first render(), which uses its widgets unchecked.
 */
#include "features/settings/presentation/screens/template_designer_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/domain/template_colours.h"
#include "features/settings/presentation/providers/custom_templates_provider.h"
#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_card.h"
#include "features/settings/presentation/widgets/photoshop_color_picker_dialog.h"
#include "features/settings/presentation/widgets/template_swatch.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card.h"
#include "core/widgets/color_dot.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/scrolled_page.h"
#include "core/widgets/tap_frame.h"
#include "session/providers/feature_gates.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

namespace tdc = templatecolours;

// The position in this list is the colour's index everywhere on the screen: 0 primary, 1
// secondary, 2 text, 3 table header background, 4 table header text. Both designerColoursOf()
// overloads and buildDynamicTemplateModel() rely on the same order, so a change here has to be
// made in all of them.
const char* const kDesignerColourLabels[TemplateDesignerScreen::kColours] = {
    "Primary Brand Color", "Secondary Accent", "Body Text Color", "Table Header BG", "Table Header Text"};

std::array<QString, TemplateDesignerScreen::kColours> designerColoursOf(const PdfTemplateModel& t) {
  return {t.primaryColor, t.secondaryColor, t.textColor, t.tableHeaderBg, t.tableHeaderColor};
}

std::array<QString, TemplateDesignerScreen::kColours> designerColoursOf(const tdc::ColorPreset& p) {
  return {p.primary, p.secondary, p.text, p.tableHeaderBg, p.tableHeaderColor};
}

}  // namespace

// The steps depend on each other: build() reads m_dark, m_layoutValue and m_fontValue, and the
// listeners call render(), which needs the widgets build() makes. The closing render() gives the
// swatches their first colours and the preview its first inputs.
TemplateDesignerScreen::TemplateDesignerScreen(ProviderContainer& container, AppRouter& router,
                                               std::optional<PdfTemplateModel> editing, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_editing(std::move(editing)) {
  setObjectName(QStringLiteral("templateDesignerScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_layoutValue = m_editing ? m_editing->headerLayout : QStringLiteral("left");
  m_fontValue = QStringLiteral("Satoshi");
  // The edited template's font is taken over only if it is one of the offered fonts; otherwise the
  // choice stays on Satoshi, and saving then writes Satoshi.
  if (m_editing) {
    for (const tdc::Choice& f : tdc::fonts()) {
      if (f.value == m_editing->fontFamily) m_fontValue = f.value;
    }
  }
  build();
  const auto redraw = [this] { render(); };
  m_watches.push_back(container.listen(businessProvider, redraw));
  m_watches.push_back(container.listen(customTemplatesProvider, redraw));
  // The same four permissions that render() goes through to choose the sample document, so a
  // change to one of them redraws the preview.
  for (const char* permission : {"invoices", "quotations", "repairs", "bookings"}) {
    m_watches.push_back(container.listen(featureProvider(QString::fromLatin1(permission)), redraw));
  }
  render();
}

TemplateDesignerScreen::~TemplateDesignerScreen() = default;

// Creates the widgets once and leaves the swatches without a colour. The form and preview blocks
// are parented here but enter m_columns only in arrange(), which knows the width.
void TemplateDesignerScreen::build() {
  CustomAppBarOptions bar;
  bar.title = m_editing ? QStringLiteral("Edit Template") : QStringLiteral("Template Designer");
  ScrolledPage::Options frame;
  frame.limits = ResponsiveContentOptions{};
  frame.limits->maxWidth = 1920;
  frame.margins = QMargins(16, 16, 16, 40);
  const ScrolledPage::Parts parts = ScrolledPage::build(this, new CustomAppBar(m_container, bar, this), frame);
  m_page = parts.body;
  QVBoxLayout* page = parts.column;
  auto* columnsHolder = new QWidget(m_page);
  m_columns = new QBoxLayout(QBoxLayout::LeftToRight, columnsHolder);
  m_columns->setContentsMargins(0, 0, 0, 0);
  page->addWidget(columnsHolder);
  page->addStretch(1);
  ScrolledPage::finish(parts);

  // The form.
  m_form = new QWidget(columnsHolder);
  auto* form = new QVBoxLayout(m_form);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(16);
  CustomTextFieldOptions name;
  name.label = QStringLiteral("Template Name");
  name.hintText = QStringLiteral("e.g. Emerald Elegant");
  name.initialText = m_editing ? m_editing->name : QString();
  name.isDark = m_dark;
  // Spaces at either end do not count: " A " is one character long and gets the second message.
  name.validator = [](const QString& text) -> std::optional<QString> {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Please enter a name for the template");
    if (trimmed.size() < 2) return QStringLiteral("Name must be at least 2 characters");
    return std::nullopt;
  };
  // The name is checked again only while an error is showing, so a first entry is not marked wrong
  // halfway through typing. m_name is read when the callback runs, because the field does not
  // exist yet while its options are filled in.
  name.onChanged = [this](const QString&) {
    if (m_name->errorText()) m_name->validate();
    render();
  };
  m_name = new CustomTextField(std::move(name), m_form);
  m_name->setObjectName(QStringLiteral("templateName"));
  form->addWidget(m_name);

  form->addWidget(PanelParts::label(QStringLiteral("Presets"), AppTextStyles::h3(m_dark), m_form));
  // The strip scrolls sideways: its vertical bar is off, and its height of 56 leaves 16 pixels
  // beside the 40-pixel chips, where a horizontal bar has room.
  auto* chipsScroll = new QScrollArea(m_form);
  chipsScroll->setFrameShape(QFrame::NoFrame);
  chipsScroll->setWidgetResizable(true);
  chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipsScroll->setFixedHeight(44 + 12);
  auto* chips = new QWidget();
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(8);
  const ColorTokens& tokens = Tokens::of(m_dark);
  for (size_t i = 0; i < tdc::presets().size(); ++i) {
    const tdc::ColorPreset& preset = tdc::presets()[i];
    const int index = static_cast<int>(i);
    TapFrame* chip = TapFrame::card(
        QStringLiteral("presetChip"), m_dark, [this, index] { applyPreset(index); }, chips);
    // presetChip() finds a chip by this accessible name, so the "Preset " prefix has to be the
    // same in both places.
    chip->setAccessibleName(QStringLiteral("Preset ") + preset.name);
    chip->setFocusPolicy(Qt::StrongFocus);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFixedHeight(40);
    auto* inside = new QHBoxLayout(chip);
    inside->setContentsMargins(12, 0, 14, 0);
    inside->setSpacing(8);
    inside->addWidget(new ColorDot(tdc::colourOf(preset.primary).value_or(tokens.brand), 14, chip));
    inside->addWidget(PanelParts::label(preset.name, AppTextStyles::bodySmall(m_dark).withWeight(600), chip));
    m_presetChips.push_back(chip);
    chipRow->addWidget(chip);
  }
  chipRow->addStretch(1);
  chipsScroll->setWidget(chips);
  PanelParts::seeThrough(chipsScroll);
  form->addWidget(chipsScroll);

  auto* choices = new QHBoxLayout;
  choices->setSpacing(12);
  CustomDropdownField<QString>::Options layout;
  layout.label = QStringLiteral("Header Layout");
  layout.isDark = m_dark;
  layout.value = m_layoutValue;
  for (const tdc::Choice& c : tdc::headerLayouts()) layout.items.push_back({c.value, c.label});
  layout.onChanged = [this](const QString& v) {
    m_layoutValue = v;
    render();
  };
  m_layout = new CustomDropdownField<QString>(std::move(layout), m_form);
  CustomDropdownField<QString>::Options font;
  font.label = QStringLiteral("Typography");
  font.isDark = m_dark;
  font.value = m_fontValue;
  for (const tdc::Choice& c : tdc::fonts()) font.items.push_back({c.value, c.label});
  font.onChanged = [this](const QString& v) {
    m_fontValue = v;
    render();
  };
  m_font = new CustomDropdownField<QString>(std::move(font), m_form);
  // Two equal halves on a phone too: the choices' texts elide.
  for (QWidget* field : {static_cast<QWidget*>(m_layout), static_cast<QWidget*>(m_font)}) {
    // By default a combo box asks for room for its contents, so a long font name could widen its
    // half. With this policy both ask for about six characters and the icon, and the equal stretch
    // factors share out the rest.
    if (auto* combo = field->findChild<QComboBox*>()) {
      combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      combo->setMinimumContentsLength(6);
    }
  }
  choices->addWidget(m_layout, 1);
  choices->addWidget(m_font, 1);
  form->addLayout(choices);

  form->addWidget(PanelParts::label(QStringLiteral("Color Palette (Hex Codes)"), AppTextStyles::h3(m_dark), m_form));
  auto* palette = new Card(m_dark, QStringLiteral("designerPalette"), m_form);
  auto* rows = new QVBoxLayout(palette);
  rows->setContentsMargins(16, 16, 16, 16);
  rows->setSpacing(12);
  // A new template starts from the first preset's colours, an edited one from its own.
  const auto start = m_editing ? designerColoursOf(*m_editing) : designerColoursOf(tdc::presets().front());
  for (int i = 0; i < kColours; ++i) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    TemplateSwatch::Options swatch;
    swatch.size = 32;
    swatch.withIcon = true;
    swatch.accessibleName = QStringLiteral("Pick ") + QString::fromLatin1(kDesignerColourLabels[i]);
    // The index is captured by value because the loop variable is gone by the time of a click. The
    // swatch and the dropper button in the field open the same picker.
    swatch.onClick = [this, i] { openPicker(i); };
    m_swatches[static_cast<size_t>(i)] = new TemplateSwatch(swatch, std::nullopt, m_dark, palette);
    row->addWidget(m_swatches[static_cast<size_t>(i)], 0, Qt::AlignVCenter);
    CustomTextFieldOptions field;
    field.label = QString::fromLatin1(kDesignerColourLabels[i]);
    field.hintText = QStringLiteral("#4F46E5");  // colour-literal: allowed (the hint shows a code to type)
    field.initialText = start[static_cast<size_t>(i)];
    field.isDark = m_dark;
    field.validator = [](const QString& text) { return tdc::hexFieldError(text); };
    field.onChanged = [this, i](const QString&) {
      // A shown error goes as soon as the code is right.
      CustomTextField* typed = m_colourFields[static_cast<size_t>(i)];
      if (typed->errorText()) typed->validate();
      render();
    };
    QPushButton* dropper = PanelParts::iconButton(LineIcon::colorFilter, QStringLiteral("Open Color Picker"),
                                                  tokens.mutedText, 32, 18, nullptr);
    connect(dropper, &QPushButton::clicked, this, [this, i] { openPicker(i); });
    field.suffixIcon = dropper;
    m_colourFields[static_cast<size_t>(i)] = new CustomTextField(std::move(field), palette);
    row->addWidget(m_colourFields[static_cast<size_t>(i)], 1);
    rows->addLayout(row);
  }
  form->addWidget(palette);

  // render() swaps this button with the progress ring below while the template holder is loading,
  // so a second save cannot be started by clicking in the meantime.
  m_save = new AppButton(
      AppButtonOptions{.label = m_editing ? QStringLiteral("Update Template") : QStringLiteral("Create Template"),
                       .onPressed = [this] { saveTemplate(); },
                       .height = 48,
                       .isDark = m_dark},
      m_form);
  m_save->setObjectName(QStringLiteral("saveTemplate"));
  form->addWidget(m_save);
  m_saving = new ProgressRing(QStringLiteral("Saving template"), 28, tokens.brand, m_form);
  m_saving->hide();
  form->addWidget(m_saving, 0, Qt::AlignHCenter);
  form->addStretch(1);

  // The preview.
  m_previewBlock = new QWidget(columnsHolder);
  auto* preview = new QVBoxLayout(m_previewBlock);
  preview->setContentsMargins(0, 0, 0, 0);
  preview->setSpacing(12);
  preview->addWidget(PanelParts::label(QStringLiteral("Live Preview"), AppTextStyles::h3(m_dark), m_previewBlock));
  m_preview = new PdfTemplatePreviewCard(m_previewBlock);
  preview->addWidget(m_preview);
  preview->addStretch(1);
}

// Puts the two blocks side by side from 960 pixels and stacks them below that, with the preview on
// top. It returns early when the arrangement would stay the same, so it is cheap to call from each
// resize and render.
void TemplateDesignerScreen::arrange() {
  const bool wide = width() >= 960;
  // m_arranged lets the first call through. m_wide starts as false, so without it a narrow first
  // call would look unchanged and the blocks would never be added to the layout.
  if (m_arranged && wide == m_wide) return;
  m_arranged = true;
  m_wide = wide;
  // The order of adding decides who comes first, so both blocks are taken out before they go back
  // in. On the first call neither is in the layout and the removals do nothing.
  m_columns->removeWidget(m_form);
  m_columns->removeWidget(m_previewBlock);
  if (wide) {
    m_columns->setDirection(QBoxLayout::LeftToRight);
    m_columns->setSpacing(32);
    // The stretch factors split the width 5 to 6: 1100 pixels to share give the form 500 and the
    // preview 600.
    m_columns->addWidget(m_form, 5, Qt::AlignTop);
    m_columns->addWidget(m_previewBlock, 6, Qt::AlignTop);
  } else {
    m_columns->setDirection(QBoxLayout::TopToBottom);
    m_columns->setSpacing(24);
    m_columns->addWidget(m_previewBlock);
    m_columns->addWidget(m_form);
  }
}

void TemplateDesignerScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

// Assembles the template from the form as it stands, without checking it: a half-typed code goes
// into the model after cleanHex(), so the preview follows the typing. The placeholder name is
// meant for the preview; saveTemplate() replaces it with the trimmed name.
PdfTemplateModel TemplateDesignerScreen::buildDynamicTemplateModel() const {
  PdfTemplateModel t;
  t.id = m_editing ? m_editing->id : QString();
  t.name = m_name->text().isEmpty() ? QStringLiteral("Design Preview") : m_name->text();
  t.primaryColor = tdc::cleanHex(m_colourFields[0]->text());
  t.secondaryColor = tdc::cleanHex(m_colourFields[1]->text());
  t.textColor = tdc::cleanHex(m_colourFields[2]->text());
  t.tableHeaderBg = tdc::cleanHex(m_colourFields[3]->text());
  t.tableHeaderColor = tdc::cleanHex(m_colourFields[4]->text());
  t.fontFamily = m_fontValue;
  t.headerLayout = m_layoutValue;
  t.isActive = true;
  t.businessId = std::nullopt;
  return t;
}

// Starts from the swatch, not the text field, so it depends on render() having run since the last
// edit. render() empties the swatch when the code is not valid, which leads to the fallback here.
QColor TemplateDesignerScreen::pickerStart(int index) const {
  // Indigo for a code that is no colour.
  return m_swatches[static_cast<size_t>(index)]->colour().value_or(ThemeColors::Palette::Vivid::kIndigo500);
}

// Brings everything that depends on the form or the providers up to date. It writes to swatches,
// buttons and the preview but not to the text fields, so calling it from their change callbacks
// does not start another round.
void TemplateDesignerScreen::render() {
  arrange();
  for (int i = 0; i < kColours; ++i) {
    const QString clean = tdc::cleanHex(m_colourFields[static_cast<size_t>(i)]->text());
    // An invalid code clears the swatch instead of leaving the last good colour beside a text that
    // no longer means it.
    m_swatches[static_cast<size_t>(i)]->setColour(tdc::validateHex(clean) ? tdc::colourOf(clean) : std::nullopt);
  }
  // This is the holder's shared status, so the ring also shows while it is loading for another
  // reason than this screen's save.
  const bool loading = m_container.read(customTemplatesProvider).state().status == CustomTemplateStatus::loading;
  m_save->setVisible(!loading);
  m_saving->setVisible(loading);

  PdfPreviewInputs inputs;
  inputs.pdfTemplate = buildDynamicTemplateModel();
  const BusinessState& business = m_container.read(businessProvider).state();
  inputs.settings = business.business ? business.business->pdfSettings : PdfSettingsModel{};
  inputs.business = business.business;
  inputs.isDark = m_dark;
  inputs.kind = QStringLiteral("invoice");
  const struct {
    const char* permission;
    const char* kind;
  } kinds[] = {{"invoices", "invoice"}, {"quotations", "quotation"}, {"repairs", "repair"}, {"bookings", "booking"}};
  // The first enabled feature in the table's order decides the sample: with invoices and
  // quotations off but repairs and bookings on, the preview shows a repair. With none enabled it
  // stays an invoice.
  for (const auto& k : kinds) {
    if (m_container.read(featureProvider(QString::fromLatin1(k.permission)))) {
      inputs.kind = QString::fromLatin1(k.kind);
      break;
    }
  }
  m_preview->setInputs(std::move(inputs));
}

// Overwrites the five colour fields and leaves name, layout and font alone. at() throws for an
// index outside the presets, so the index has to come from the chips or be checked before.
void TemplateDesignerScreen::applyPreset(int index) {
  const auto colours = designerColoursOf(tdc::presets().at(static_cast<size_t>(index)));
  for (int i = 0; i < kColours; ++i) m_colourFields[static_cast<size_t>(i)]->setText(colours[static_cast<size_t>(i)]);
  render();
}

void TemplateDesignerScreen::saveTemplate() {
  bool valid = m_name->validate();
  // validate() stands on the left of && so that it runs for each field even after one has failed,
  // and all wrong fields show their errors at once. With the operands swapped, the checks would
  // stop at the first error.
  for (CustomTextField* field : m_colourFields) valid = field->validate() && valid;
  if (!valid) return;
  PdfTemplateModel t = buildDynamicTemplateModel();
  for (const QString* colour :
       {&t.primaryColor, &t.secondaryColor, &t.textColor, &t.tableHeaderBg, &t.tableHeaderColor}) {
    // Second check, on the cleaned codes that will really be stored; the field validators above
    // saw the raw text.
    if (!tdc::validateHex(*colour)) {
      AppToast::showError(QStringLiteral("Please correct invalid Hex color values."));
      return;
    }
  }
  t.name = m_name->text().trimmed();
  std::optional<QString> id;
  // The id decides between the two calls in runSave(): with one the template is updated, without
  // one a new template is created.
  if (m_editing) id = m_editing->id;
  runDetached(runSave(QPointer<TemplateDesignerScreen>(this), &m_container, std::move(id), std::move(t)),
              "TemplateDesignerScreen.save");
}

// Static, with its parameters by value, because the screen may be closed while the call is under
// way. The shared pointer keeps the notifier alive across the wait, and self is tested before the
// router is used. After a failed save the screen stays open with its entries.
QCoro::Task<> TemplateDesignerScreen::runSave(QPointer<TemplateDesignerScreen> self, ProviderContainer* container,
                                              std::optional<QString> id, PdfTemplateModel pdfTemplate) {
  const std::shared_ptr<CustomTemplatesNotifier> notifier = container->readShared(customTemplatesProvider);
  bool saved = false;
  if (id) {
    saved = co_await notifier->updateTemplate(*id, pdfTemplate);
  } else {
    saved = co_await notifier->createTemplate(pdfTemplate);
  }
  if (saved && self) self->m_router.pop();
}

void TemplateDesignerScreen::openPicker(int index) {
  runDetached(runPick(QPointer<TemplateDesignerScreen>(this), index, pickerStart(index), m_dark),
              "TemplateDesignerScreen.pick");
}

QCoro::Task<> TemplateDesignerScreen::runPick(QPointer<TemplateDesignerScreen> self, int index, QColor start,
                                              bool dark) {
  // The wait lasts as long as the dialog is open. Afterwards the screen may be gone, or there may
  // be no picked colour; in both cases the field keeps its text.
  const std::optional<QColor> picked = co_await PhotoshopColorPickerDialog::pick(self, start, dark);
  if (!self || !picked) co_return;
  self->m_colourFields[static_cast<size_t>(index)]->setText(tdc::hexOf(*picked));
  self->render();
}

QWidget* TemplateDesignerScreen::presetChip(const QString& name) const {
  for (QWidget* chip : m_presetChips) {
    if (chip->accessibleName() == QStringLiteral("Preset ") + name) return chip;
  }
  return nullptr;
}
