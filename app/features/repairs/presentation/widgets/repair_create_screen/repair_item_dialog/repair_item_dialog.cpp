/*
 * The three pages are built once and kept in a stack, so text typed on one page survives moving to
 * another and is read from the fields only on saving. The parts live in m_parts: each edit
 * replaces that list with one made by RepairItemDialogRules, then partsChanged redraws the rows
 * and, where asked, the cost. Catalogue fetches run detached and hand nothing back to their
 * caller; their results arrive through the product subscription, which ends in catalogueChanged. A
 * save leaves through OverlayHost::pop with a result, the other exits through a dismissal without
 * one.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/repair_item_dialog.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/repairs/presentation/providers/repair_config_provider.h"
#include "features/repairs/presentation/utils/repair_item_dialog_rules.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/repair_item_stepper.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step1_details.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step2_parts.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step3_notes.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_item_input_field.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_part_dropdown.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mobile_scanner_sheet.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "pickers/select_serial_bottom_sheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

namespace P = ThemeColors::Palette;

QWidget* dialogFocusTarget(RepairItemInputField* field) { return field->input(); }

}  // namespace

// The order of the body matters: the subscriptions and the first catalogueChanged use the step
// pages, and showStep uses the pages, the stepper and the primary button, so all of these have to
// exist before those calls.
RepairItemDialog::RepairItemDialog(ProviderContainer& container, QString currencyCode, bool isDark,
                                   std::optional<RepairItemModel> initialItem,
                                   QList<RepairUsedItemModel> initialUsedParts, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_currencyCode(std::move(currencyCode)),
      m_dark(isDark),
      m_initial(std::move(initialItem)),
      m_parts(std::move(initialUsedParts)) {
  setObjectName(QStringLiteral("repairItemDialog"));
  setMaximumSize(kMaxWidth, kMaxHeight);
  const RepairItemDialogRules::DeviceTexts texts = RepairItemDialogRules::textsOf(m_initial);
  const BusinessState& business = container.read(businessProvider).state();
  // The currency of the loaded business wins over the caller's: with "LKR" passed in and a
  // business on "USD", the USD symbol is shown. The caller's code serves while no business is
  // loaded or its code is empty.
  const QString code =
      business.business && !business.currencyCode().isEmpty() ? business.currencyCode() : m_currencyCode;
  const QString symbol = CurrencyUtils::getSymbol(code);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new SurfacePanel(isDark ? P::kSlate800 : ThemeColors::kOnAccent, 18, false, this);
  outer->addWidget(panel);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(20, 18, 20, 16);
  col->setSpacing(14);

  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(title(), AppTextStyles::h3(isDark), panel));
  titles->addWidget(PanelParts::label(QStringLiteral("View detailed records of repairs"),
                                      AppTextStyles::bodySmall(isDark, true), panel));
  head->addLayout(titles, 1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(isDark), 32, 16, panel);
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(m_close, 0, Qt::AlignTop);
  col->addLayout(head);

  // The stepper only reports the tapped number. It moves when showStep tells it to, so a tap
  // refused by validateStep1 leaves it where it was.
  m_stepper = new RepairItemStepper(
      1, isDark, P::kBrand, [this](int n) { onStepTapped(n); }, panel);
  col->addWidget(m_stepper);

  auto* scroll = new QScrollArea(panel);
  scroll->setObjectName(QStringLiteral("repairItemDialogBody"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  // Created without a parent because the scroll area takes ownership of it in setWidget.
  m_pages = new QStackedWidget;
  scroll->setWidget(m_pages);
  // setWidget turns the fill on; the panel's own surface shows through.
  m_pages->setAutoFillBackground(false);
  col->addWidget(scroll, 1);

  RepairItemStep1Inputs first{texts.itemName, texts.serial, texts.issue, texts.condition, texts.accessories};
  m_step1 = new RepairItemStep1Details(
      first, container.read(repairConfigProvider).state().config, isDark, [this] { openBarcodeScanner(false); },
      [this] { update(); }, m_pages);
  m_pages->addWidget(m_step1);

  RepairItemStep2Operations ops;
  // The row indexes these callbacks receive are used as positions in m_parts, which is why each
  // change to that list has to be followed by setRows.
  ops.onAdd = [this](const ProductModel& p) { addUsedPart(p); };
  ops.onScan = [this] { openBarcodeScanner(true); };
  ops.onQuantityChanged = [this](int i, int q) { onPartQuantityChanged(i, q); };
  ops.onUnitPriceChanged = [this](int i, double p) { onPartUnitPriceChanged(i, p); };
  ops.onRemove = [this](int i) { onRemovePart(i); };
  ops.onAssignSerials = [this](int i) {
    // The coroutine may still be waiting when the dialog is destroyed, so it gets a guarded
    // pointer rather than this.
    runDetached(assignSerials(QPointer<RepairItemDialog>(this), i), "RepairItemDialog.assignSerials");
  };
  ops.onSearch = [this](const QString& t) { search(t); };
  ops.onReturnedCode = [this](const QString& code) { catalogueCode(code); };
  m_step2 = new RepairItemStep2Parts(symbol, texts.cost, isDark, ops, m_pages);
  m_pages->addWidget(m_step2);
  m_step3 = new RepairItemStep3Notes(texts.diagnosticNotes, texts.resolutionNotes, isDark, m_pages);
  m_pages->addWidget(m_step3);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  buttons->addStretch();
  m_cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(isDark),
                                        PanelParts::strongText(isDark), panel);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  buttons->addWidget(m_cancel);
  // The label starts empty because showStep sets it for each step.
  m_primary = PanelParts::filledButton(QString(), P::kBrand, panel);
  m_primary->setObjectName(QStringLiteral("repairItemDialogPrimary"));
  // The step is looked up at the moment of the click, so one connection serves all three pages.
  connect(m_primary, &QPushButton::clicked, this, [this] {
    if (m_step == 3) {
      onSave();
    } else {
      onNext();
    }
  });
  buttons->addWidget(m_primary);
  col->addLayout(buttons);

  // Rows are set directly instead of through partsChanged(true), so the cost text taken from the
  // edited device is not replaced by an estimate on opening.
  m_step2->setRows(m_parts);
  // Shows what the provider already holds at once; the subscription below only covers later
  // changes.
  catalogueChanged();
  // The handle is a member so that it lives as long as the dialog its callback refers to.
  m_products = container.listen(productProvider, [this] { catalogueChanged(); });
  m_presets = container.listen(repairConfigProvider,
                               [this] { m_step1->setPresets(m_container.read(repairConfigProvider).state().config); });
  showStep(1);
  // The first page of active catalogue items, for the parts step.
  QTimer::singleShot(0, this, [this] {
    // Runs from the event loop, after the constructor has returned. With the dialog as the timer's
    // context, the call is dropped if the dialog is destroyed first.
    ProductFilters filters;
    runDetached(m_container.read(productProvider).fetchProducts(filters), "RepairItemDialog.catalogue");
  });
  // Deferred so the caller can put the dialog on screen before focus is requested.
  QTimer::singleShot(0, this, [this] { dialogFocusTarget(m_step1->nameField())->setFocus(); });
}

RepairItemDialog::~RepairItemDialog() = default;

QString RepairItemDialog::title() const {
  return m_initial ? QStringLiteral("Edit Repair Item") : QStringLiteral("Add Repair Items");
}

QSize RepairItemDialog::sizeHint() const { return {kMaxWidth, kMaxHeight}; }

// Stays suspended until the overlay closes. Leaving out the parts is the same as passing an empty
// list.
QCoro::Task<std::optional<RepairItemDialogResult>> RepairItemDialog::show(
    QWidget* context, ProviderContainer& container, QString currencyCode, bool isDark,
    std::optional<RepairItemModel> initialItem, std::optional<QList<RepairUsedItemModel>> initialUsedParts) {
  auto* dialog = new RepairItemDialog(container, std::move(currencyCode), isDark, std::move(initialItem),
                                      initialUsedParts.value_or(QList<RepairUsedItemModel>()));
  OverlayOptions options;
  options.title = dialog->title();
  options.barrierDismissible = true;
  options.escapeDismissible = true;
  options.dialogInsetH = 16;
  options.dialogInsetV = 24;
  co_return co_await OverlayHost::showDialog<RepairItemDialogResult>(context, dialog, options);
}

// Keeps the step number, the visible page, the stepper and the primary button in agreement, so
// step changes have to go through here. It expects 1 to 3 and does no check of its own; pages
// count from 0, so step 2 shows page index 1.
void RepairItemDialog::showStep(int step) {
  m_step = step;
  m_pages->setCurrentIndex(step - 1);
  m_stepper->setCurrentStep(step);
  m_primary->setText(step < 3 ? QStringLiteral("Next") : m_initial ? QStringLiteral("Update") : QStringLiteral("Add"));
  m_primary->setIcon(step < 3 ? LineIcons::icon(LineIcon::chevronRight, ThemeColors::kOnAccent, 16) : QIcon());
  // Right-to-left order puts the chevron after the word "Next"; the last step has no icon and
  // returns to the normal order.
  m_primary->setLayoutDirection(step < 3 ? Qt::RightToLeft : Qt::LeftToRight);
  // The body is as tall as the shown step, not as the tallest one.
  for (int i = 0; i < m_pages->count(); ++i) {
    // The stack's layout counts a page with an Ignored policy as having no size, which leaves the
    // shown page alone to decide the height.
    m_pages->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                      i == step - 1 ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  }
  m_pages->adjustSize();
}

// Text made only of spaces counts as missing. The marks are set before the early return, so a
// passing check also clears those left by an earlier failure.
bool RepairItemDialog::validateStep1() {
  const bool nameMissing = m_step1->nameField()->text().trimmed().isEmpty();
  const bool issueMissing = m_step1->issueField()->text().trimmed().isEmpty();
  m_step1->setMarks(nameMissing, issueMissing);
  if (!nameMissing && !issueMissing) return true;
  // The page must be visible before one of its fields can usefully take focus, for example when
  // the check fails during a save on step 3.
  if (m_step != 1) showStep(1);
  dialogFocusTarget(nameMissing ? m_step1->nameField() : m_step1->issueField())->setFocus();
  return false;
}

// Only leaving step 1 needs a check. On step 3 this does nothing, since the primary button calls
// onSave there.
void RepairItemDialog::onNext() {
  if (m_step == 1) {
    if (validateStep1()) showStep(2);
  } else if (m_step == 2) {
    showStep(3);
  }
}

// Going back is free, while any jump ahead needs a filled step 1. A tap on 3 from step 1 goes
// straight there without stopping at 2.
void RepairItemDialog::onStepTapped(int step) {
  if (step == m_step || step < 1 || step > 3) return;
  if (step < m_step) {
    showStep(step);
    return;
  }
  if (validateStep1()) showStep(step);
}

// Checks step 1 again because this can be called on any step. The texts are passed on as typed,
// the cost included, and RepairItemDialogRules::result combines them with the initial device and
// the parts.
void RepairItemDialog::onSave() {
  if (!validateStep1()) return;
  RepairItemDialogRules::DeviceTexts texts;
  texts.itemName = m_step1->nameField()->text();
  texts.serial = m_step1->serialField()->text();
  texts.issue = m_step1->issueField()->text();
  texts.condition = m_step1->conditionField()->text();
  texts.accessories = m_step1->accessoriesField()->text();
  texts.cost = m_step2->costField()->text();
  texts.diagnosticNotes = m_step3->diagnosticField()->text();
  texts.resolutionNotes = m_step3->resolutionField()->text();
  OverlayHost::pop(this, RepairItemDialogRules::result(m_initial, texts, m_parts));
}

// Call this after m_parts has been replaced. Recalculating overwrites the cost field, including a
// figure typed by hand, so pass true only when the estimate should take over.
void RepairItemDialog::partsChanged(bool recalculate) {
  if (recalculate) {
    m_step2->costField()->setText(RepairItemDialogRules::costText(RepairItemDialogRules::estimatedCost(m_parts)));
  }
  m_step2->setRows(m_parts);
}

void RepairItemDialog::addUsedPart(const ProductModel& item) {
  m_parts = RepairItemDialogRules::withPartAdded(m_parts, item);
  partsChanged(true);
}

void RepairItemDialog::onRemovePart(int index) {
  m_parts = RepairItemDialogRules::withoutPart(m_parts, index);
  partsChanged(true);
}

void RepairItemDialog::onPartQuantityChanged(int index, int quantity) {
  m_parts = RepairItemDialogRules::withQuantity(m_parts, index, quantity);
  partsChanged(true);
}

void RepairItemDialog::onPartUnitPriceChanged(int index, double unitPrice) {
  m_parts = RepairItemDialogRules::withUnitPrice(m_parts, index, unitPrice);
  partsChanged(true);
}

// Passes false so that choosing serials leaves a cost typed by hand alone.
void RepairItemDialog::onSerialsAssigned(int index, const QStringList& serials) {
  m_parts = RepairItemDialogRules::withSerials(m_parts, index, serials);
  partsChanged(false);
}

// Keeps the same list that it hands to the parts page, so catalogueCode matches a scan against the
// products on offer there.
void RepairItemDialog::catalogueChanged() {
  m_catalogue = m_container.read(productProvider).state().products;
  m_step2->setCatalogue(m_catalogue);
}

// Apart from the text, the filters keep their defaults. The matches replace the shown catalogue
// when the provider reports its change.
void RepairItemDialog::search(const QString& text) {
  ProductFilters filters;
  filters.search = text;
  runDetached(m_container.read(productProvider).fetchProducts(filters), "RepairItemDialog.search");
}

// Only a match in the current list adds a part. Otherwise the search just refreshes the list, and
// the user picks from what comes back.
void RepairItemDialog::catalogueCode(const QString& code) {
  if (const std::optional<ProductModel> match = RepairItemDialogRules::scanMatch(m_catalogue, code)) {
    addUsedPart(*match);
    m_step2->partsSearch()->searchField()->clear();
    return;
  }
  search(code);
}

void RepairItemDialog::openBarcodeScanner(bool forCatalogue) {
  // Takes the keyboard away from the field being edited before the sheet opens over it.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  // The sheet can report a code after the dialog is gone; the guarded pointer is then null and the
  // code is ignored.
  QPointer<RepairItemDialog> self(this);
  MobileScannerSheet::OnScanned onScanned = [self, forCatalogue](const QString& code) {
    if (!self) return;
    if (forCatalogue) {
      self->catalogueCode(code);
    } else {
      // A serial is stored in capitals, so "sn12ab" becomes "SN12AB"; a catalogue code is passed
      // on unchanged.
      self->m_step1->serialField()->setText(code.toUpper());
    }
  };
  runDetached(MobileScannerSheet::open(this, std::move(onScanned), false), "RepairItemDialog.scanner");
}

// Static and given a guarded pointer because the dialog can be closed during the wait, after which
// members reached through this would be gone.
QCoro::Task<> RepairItemDialog::assignSerials(QPointer<RepairItemDialog> self, int index) {
  if (!self || index < 0 || index >= self->m_parts.size()) co_return;
  // A copy, not a reference: m_parts may be reassigned while the sheet is open, and the product id
  // is needed again afterwards.
  const RepairUsedItemModel part = self->m_parts.at(index);
  SerialUnitsRequest request;
  request.productId = part.productId;
  request.productName = part.product ? part.product->name : QString();
  request.requiredQuantity = part.quantity;
  // Each serial already assigned becomes an entry of its own, so three serials give three
  // preselected units.
  for (const QString& serial : part.serialNumbers) {
    GrnSerialEntry unit;
    unit.serials = QStringList{serial};
    request.initialSelection.append(unit);
  }
  QCoro::Task<std::optional<QList<GrnSerialEntry>>> sheet =
      SelectSerialBottomSheet::show(self, self->m_container, request);
  const std::optional<QList<GrnSerialEntry>> chosen = co_await std::move(sheet);
  // Ends without a change if the dialog has gone or the sheet returned no selection. An empty
  // selection is not the same as none and goes on to be assigned.
  if (!self || !chosen) co_return;
  QStringList serials;
  for (const GrnSerialEntry& unit : *chosen) {
    // One serial is taken per unit, its first; a unit without any is skipped.
    if (!unit.serials.isEmpty()) serials << unit.serials.front();
  }
  // The rows may have moved while the sheet was open: the same part by its catalogue item.
  int at = index;
  // Only the original position is tried, and the size test must come before at(). With rows A and
  // B and the sheet open for B at index 1, removing A leaves one row, so 1 >= 1 sets at to -1 and
  // the selection is dropped.
  if (at >= self->m_parts.size() || self->m_parts.at(at).productId != part.productId) at = -1;
  if (at >= 0) self->onSerialsAssigned(at, serials);
}
