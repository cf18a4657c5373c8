/*
 * Builds and runs the dialog that edits one batch's standard price, its discount caps and, in
 * warranty mode, a list of warranty tiers. The dialog and its cards share the row objects: the
 * cards edit them in place, and the dialog reads the same rows for the summary line and the save.
 * Changes to the list of tiers go through rebuildTiers, which matches cards to rows and then
 * redraws the summary. Saving copies the rows into a separate flow object, locks the controls,
 * awaits the result and then either unlocks the dialog or closes it. Callers open it through
 * showEditBatchPricingDialog, which sizes it to the window and waits until it closes.
 */
#include "features/products/presentation/widgets/product_detail_screen/batch_pricing_dialog.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/utils/batch_pricing_save.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_price_cards.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pill.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/grn_item_input_field.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The symbol goes straight in front of the formatted number with no space, so a symbol that needs
// one must bring it along.
QString pricingDialogAmount(const QString& symbol, double value) {
  return symbol + CurrencyNumExt::toCurrencyFormat(value);
}

QString pricingDialogStock(double stock) {
  return (stock == std::floor(stock) ? QString::number(stock, 'f', 0) : QString::number(stock, 'f', 2)) +
         QStringLiteral(" in stock");
}

// A check box with its explanation under it.
QCheckBox* pricingDialogCheckRow(const QString& text, const QString& explanation, bool isDark, QVBoxLayout* into,
                                 QWidget* parent) {
  // The explanation is set twice, as the box's accessible description and as a visible note,
  // because a screen reader would not otherwise link the separate label to the box.
  auto* box = new QCheckBox(text, parent);
  AppTextStyles::bodyMedium(isDark).withWeight(600).applyTo(box);
  box->setAccessibleDescription(explanation);
  into->addWidget(box);
  QLabel* note = PanelParts::label(explanation, AppTextStyles::bodySmall(isDark, true), parent, Qt::AlignLeft, true);
  // Indents the note so that it starts roughly under the box's text instead of under its tick
  // mark.
  note->setContentsMargins(26, 0, 0, 0);
  into->addWidget(note);
  return box;
}

}  // namespace

// The base class is initialized before the members, so inputs.isDark is still intact when the
// surface colour is chosen; from m_in onwards only m_in may be read. Permissions, warranty mode
// and the batch lists are settled once here and decide which widgets exist at all, so a later
// change in the providers does not alter an open dialog.
BatchPricingDialog::BatchPricingDialog(ProviderContainer& container, BatchPricingDialogInputs inputs)
    : SurfacePanel(PanelParts::surface(inputs.isDark), Radius::large, false),
      m_container(container),
      m_in(std::move(inputs)) {
  setObjectName(QStringLiteral("batchPricingDialog"));
  const bool dark = m_in.isDark;
  const ColorTokens& tokens = Tokens::of(dark);

  // What the user may change and which form the editor takes.
  const auto& user = container.read(authProvider).state().user;
  // A missing user counts as neither owner nor admin, which leaves the decision on discounts to
  // the feature gate alone.
  const bool ownerOrAdmin =
      user && (user->role == QLatin1String("business_owner") || user->role == QLatin1String("admin"));
  // Owners and admins may edit discounts whatever the gate says; for them the gate is not even
  // read.
  m_discountsAllowed = ownerOrAdmin || container.read(featureProvider(QStringLiteral("product_discounts")));
  const auto& business = container.read(businessProvider).state().business;
  // Without a loaded business, showWarrantyDuration keeps the default of WarrantyModeInputs. The
  // other facts come from the product, the batch's own options and the feature gate, and
  // isWarrantyMode weighs them together.
  WarrantyModeInputs mode;
  if (business) mode.showWarrantyDuration = business->productConfig.showWarrantyDuration;
  mode.warrantyDurationMonths = m_in.product.warrantyDurationMonths;
  mode.warrantyDuration = m_in.product.warrantyDuration;
  mode.batchHasWarrantyOption = hasWarrantySellingOption(m_in.batch);
  mode.warrantiesFeature = container.read(featureProvider(QStringLiteral("warranties")));
  m_warrantyMode = isWarrantyMode(mode);
  // If the product's batches hold no value, both lists stay empty, and with them the copy button
  // and the "apply to all" box are left out; the batch itself can still be edited.
  const auto& held = container.read(productBatchesProvider(m_in.productId)).state();
  if (held.hasValue()) m_allBatches = held.value();
  for (const ProductBatchModel& b : m_allBatches) {
    // m_otherActive leaves out the batch being edited, so it is neither offered as a copy source
    // nor handed to the save as one of the others.
    if (b.id != m_in.batch.id && b.status.wire() == QLatin1String("ACTIVE")) m_otherActive.append(b);
  }
  // Held by shared pointer because the base card edits this same object. Later changes must assign
  // through the pointer; putting another object in m_standard would leave the card editing the old
  // one.
  m_standard = std::make_shared<BatchPriceOptionRow>(standardPriceRow(m_in.batch, m_warrantyMode));
  if (m_warrantyMode) {
    // Each tier gets its own shared row for the same reason; the cards for these rows are made by
    // the rebuildTiers call at the end of the constructor.
    for (const BatchPriceOptionRow& tier : warrantyTierRows(m_in.batch))
      m_tiers.push_back(std::make_shared<BatchPriceOptionRow>(tier));
  }

  setMaximumWidth(680);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Header.
  auto* header = new QWidget(this);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(22, 18, 14, 12);
  auto* headerText = new QVBoxLayout;
  headerText->setSpacing(6);
  m_title = PanelParts::label(m_warrantyMode ? QStringLiteral("Edit Batch Pricing & Warranty Tiers")
                                             : QStringLiteral("Edit Batch Pricing & Discounts"),
                              AppTextStyles::h3(dark), header, Qt::AlignLeft, true);
  m_title->setObjectName(QStringLiteral("pricingTitle"));
  headerText->addWidget(m_title);
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  chips->addWidget(new Pill(m_in.batch.batchNumber.isEmpty() ? QStringLiteral("BATCH") : m_in.batch.batchNumber,
                            tokens.brand, header));
  chips->addWidget(PanelParts::label(pricingDialogStock(m_in.batch.stockLevel) + QStringLiteral(" • Cost: ") +
                                         pricingDialogAmount(m_in.symbol, m_in.batch.costPrice),
                                     AppTextStyles::bodySmall(dark, true), header));
  chips->addStretch();
  headerText->addLayout(chips);
  headerRow->addLayout(headerText, 1);
  m_close = PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), tokens.mutedText, 36, 18, header);
  // Close and Cancel dismiss without a result, while a finished save pops the overlay with true.
  // Edits live only in the dialog's rows until then, so leaving this way drops them.
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  headerRow->addWidget(m_close, 0, Qt::AlignTop);
  outer->addWidget(header);
  outer->addWidget(PanelParts::divider(dark, this));

  // The scrolling middle.
  auto* scroll = new QScrollArea(this);
  // Lets the body follow the width of the scroll area; with the horizontal bar switched off, a
  // body of fixed width could be cut off at the right.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(22, 16, 22, 16);
  col->setSpacing(14);

  // m_copy and m_copyMenu are created only when there is a batch to copy from, so code outside
  // this block must test m_copy for null, as setSaving does.
  if (!m_otherActive.isEmpty()) {
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(
        PanelParts::label(QStringLiteral("Same prices as another batch?"), AppTextStyles::bodySmall(dark, true), body),
        1);
    m_copy = PanelParts::outlinedButton(QStringLiteral("Copy from Batch"), tokens.brand, tokens.brand, body);
    m_copy->setToolTip(QStringLiteral("Copy pricing from another batch"));
    m_copy->setObjectName(QStringLiteral("copyFromBatch"));
    m_copyMenu = new QMenu(this);
    m_copyMenu->setAccessibleName(QStringLiteral("Copy pricing from another batch"));
    for (const ProductBatchModel& other : m_otherActive) {
      QAction* action = m_copyMenu->addAction(QStringLiteral("Batch ") + other.batchNumber + QStringLiteral(" (") +
                                              pricingDialogAmount(m_in.symbol, other.sellingPrice) + QLatin1Char(')'));
      // The batch is captured by value, so the action keeps its own copy and does not depend on
      // the loop variable.
      connect(action, &QAction::triggered, this, [this, other] { copyFromBatch(other); });
    }
    // Opened without a nested event loop; the arrows move through it.
    connect(m_copy, &QPushButton::clicked, this, [this] {
      // Opens the menu at the button's lower left corner; popup needs global coordinates, hence
      // the mapping.
      m_copyMenu->popup(m_copy->mapToGlobal(QPoint(0, m_copy->height())));
      // Marks the first entry as current so that Enter and the arrow keys work at once, without a
      // mouse move.
      if (!m_copyMenu->actions().isEmpty()) m_copyMenu->setActiveAction(m_copyMenu->actions().first());
    });
    copyRow->addWidget(m_copy);
    col->addLayout(copyRow);
  }

  BatchPriceCardInputs base;
  base.row = m_standard;
  base.costPrice = m_in.batch.costPrice;
  base.symbol = m_in.symbol;
  base.isDark = dark;
  base.discountsAllowed = m_discountsAllowed;
  base.warrantyMode = m_warrantyMode;
  // The card has already written the keystroke into the shared row when this runs, so the summary
  // only needs to read the row again.
  base.onChanged = [this] { redrawSummary(); };
  m_baseCard = new BatchBasePriceCard(std::move(base), body);
  col->addWidget(m_baseCard);

  if (m_warrantyMode) {
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new IconView(LineIcon::shield, tokens.brand, 18, body));
    heading->addWidget(PanelParts::label(QStringLiteral("Tiered Warranty Pricing (Optional)"),
                                         AppTextStyles::bodyMedium(dark).withWeight(700), body));
    // Created empty; rebuildTiers sets its text and hides it while there are no tiers.
    m_tierCount = new Pill({}, tokens.brand, body);
    m_tierCount->setObjectName(QStringLiteral("tierCount"));
    heading->addWidget(m_tierCount);
    heading->addStretch();
    col->addLayout(heading);
    col->addWidget(PanelParts::label(
        QStringLiteral("Set higher selling prices and specific customer discount limits when sold with warranty."),
        AppTextStyles::bodySmall(dark, true), body, Qt::AlignLeft, true));
    // Exists only in warranty mode. tierCards and rebuildTiers take a null m_tierColumn to mean
    // that there are no tier cards to handle.
    m_tierColumn = new QVBoxLayout;
    m_tierColumn->setSpacing(10);
    col->addLayout(m_tierColumn);
    auto* presetBox = new QWidget(body);
    auto* presets = new FlowLayout(presetBox, 6, 6);
    presets->setContentsMargins(0, 0, 0, 0);
    presets->addWidget(PanelParts::label(QStringLiteral("+ Add Warranty Tier:"),
                                         AppTextStyles::bodySmall(dark).withWeight(600), presetBox));
    struct Preset {
      const char* button;
      int days;
      const char* label;
    };
    // Days and label are only starting values for the new row, and both have fields on the tier
    // card. "Custom Period" therefore works like the rest: it adds a 30 day tier for the user to
    // change.
    static constexpr Preset kPresets[] = {{"90 Days", 90, "With Warranty (90 Days)"},
                                          {"180 Days (6 Mo)", 180, "With Warranty (180 Days)"},
                                          {"1 Year (365d)", 365, "With Warranty (1 Year)"},
                                          {"Custom Period", 30, "With Warranty (30 Days)"}};
    for (const Preset& p : kPresets) {
      QPushButton* b = PanelParts::outlinedButton(QString::fromUtf8(p.button), tokens.brand, tokens.brand, presetBox);
      const int days = p.days;
      const QString label = QString::fromUtf8(p.label);
      connect(b, &QPushButton::clicked, this, [this, days, label] { addWarrantyTier(days, label); });
      presets->addWidget(b);
      // Kept so that setSaving can disable the preset buttons during a save.
      m_presets.append(b);
    }
    col->addWidget(presetBox);
  }

  col->addWidget(PanelParts::label(QStringLiteral("REASON FOR PRICE CHANGE *"),
                                   AppTextStyles::bodySmall(dark, true).withWeight(700).withSize(11), body));
  GrnItemInputFieldOptions reason;
  reason.hintText = QStringLiteral("e.g. Stock price revision / supplier price adjustment");
  reason.accessibleName = QStringLiteral("Reason for price change");
  m_reason = new GrnItemInputField(std::move(reason), body);
  m_reason->setObjectName(QStringLiteral("pricingReason"));
  col->addWidget(m_reason);

  if (!m_otherActive.isEmpty()) {
    // Counts over m_allBatches, not m_otherActive, so this batch is included when it is ACTIVE
    // itself: with two other active batches the text then says 3.
    const int active =
        static_cast<int>(std::count_if(m_allBatches.cbegin(), m_allBatches.cend(), [](const ProductBatchModel& b) {
          return b.status.wire() == QLatin1String("ACTIVE");
        }));
    // Stays null when there are no other active batches; setSaving and runSave both check for that
    // and treat it as not ticked.
    m_applyAll = pricingDialogCheckRow(
        QStringLiteral("Apply to all %1 active batches of this product").arg(active),
        m_warrantyMode
            ? QStringLiteral("Saves time by giving all batches the same prices, warranty tiers, and discounts.")
            : QStringLiteral("Saves time by giving all batches the same selling price and discounts."),
        dark, col, body);
    m_applyAll->setObjectName(QStringLiteral("applyToAll"));
  }
  m_master =
      pricingDialogCheckRow(QStringLiteral("Also update Master Product reference price"),
                            QStringLiteral("Sets master catalog base price and discounts to this batch's selling "
                                           "price."),
                            dark, col, body);
  m_master->setObjectName(QStringLiteral("updateMaster"));
  col->addStretch();
  // The body already has its layout here, as QScrollArea requires: a layout added after setWidget
  // would leave the content invisible. The scroll area takes ownership of the body, which was
  // created without a parent.
  scroll->setWidget(body);
  PanelParts::seeThrough(scroll);
  // The stretch factor gives spare height to the middle, so the header and footer keep their size
  // and stay in view while the prices scroll.
  outer->addWidget(scroll, 1);
  outer->addWidget(PanelParts::divider(dark, this));

  // Footer.
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(22, 12, 22, 16);
  footer->setSpacing(10);
  m_summary = PanelParts::label({}, AppTextStyles::bodyMedium(dark).withWeight(700), this);
  m_summary->setObjectName(QStringLiteral("pricingSummary"));
  footer->addWidget(m_summary, 1);
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), tokens.mutedText, this);
  m_cancel->setMinimumHeight(40);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  footer->addWidget(m_cancel);
  AppButtonOptions saveOptions;
  saveOptions.label = QStringLiteral("Save Pricing");
  saveOptions.height = 40;
  saveOptions.isDark = dark;
  saveOptions.onPressed = [this] { save(); };
  m_save = new AppButton(std::move(saveOptions), this);
  m_save->setObjectName(QStringLiteral("savePricing"));
  footer->addWidget(m_save);
  outer->addLayout(footer);

  // Must come last: it fills the tier column and the count pill and then writes m_summary, which
  // is created only in the footer above.
  rebuildTiers();
}

BatchPricingDialog::~BatchPricingDialog() = default;

// Reads the cards from the layout instead of keeping a second list, so the result follows the
// order on screen. Items that are no tier card fail the cast and are skipped.
QList<WarrantyTierOptionCard*> BatchPricingDialog::tierCards() const {
  QList<WarrantyTierOptionCard*> cards;
  if (!m_tierColumn) return cards;
  for (int i = 0; i < m_tierColumn->count(); ++i) {
    if (auto* card = dynamic_cast<WarrantyTierOptionCard*>(m_tierColumn->itemAt(i)->widget())) cards.append(card);
  }
  return cards;
}

// Brings the tier cards in line with m_tiers and is to be called after every change to that list.
// Surviving cards are reused, not recreated, so their input fields keep their state when another
// tier is added or removed.
void BatchPricingDialog::rebuildTiers() {
  if (m_tierColumn) {
    // Cards stay bound to their rows by key: only the cards of removed rows go,
    // new rows get new cards, and the order follows the rows.
    QHash<QString, WarrantyTierOptionCard*> byKey;
    for (WarrantyTierOptionCard* card : tierCards()) byKey.insert(card->key(), card);
    int at = 0;
    for (const auto& row : m_tiers) {
      // take also removes the entry, so whatever is left in byKey after the loop has no row any
      // more. With cards A, B, C and rows A, C, only B remains. For an unknown key it returns
      // null, which leads to a new card.
      WarrantyTierOptionCard* card = byKey.take(row->key);
      if (!card) {
        BatchPriceCardInputs in;
        in.row = row;
        in.costPrice = m_in.batch.costPrice;
        in.symbol = m_in.symbol;
        in.isDark = m_in.isDark;
        in.discountsAllowed = m_discountsAllowed;
        const QString key = row->key;
        in.onChanged = [this] { redrawSummary(); };
        // The key is copied into the callback because the loop's row reference is gone by the time
        // the user removes the tier.
        in.onRemove = [this, key] {
          std::erase_if(m_tiers, [&key](const auto& r) { return r->key == key; });
          rebuildTiers();
        };
        card = new WarrantyTierOptionCard(std::move(in), m_tierColumn->parentWidget());
      }
      // Taken out first so that the index counts only cards already placed: the first row lands at
      // 0, the next at 1, and cards not yet handled move behind them. For a new card the removal
      // does nothing.
      m_tierColumn->removeWidget(card);
      m_tierColumn->insertWidget(at++, card);
    }
    for (WarrantyTierOptionCard* gone : std::as_const(byKey)) {
      m_tierColumn->removeWidget(gone);
      // Out of the layout the card is still a child of the body, so without hiding it would stay
      // painted at its old place until it is deleted.
      gone->hide();
      // Deletion waits for the event loop because this rebuild may have been started by the card's
      // own onRemove; deleting it at once would destroy the card while its callback is still
      // running.
      gone->deleteLater();
    }
    const auto n = static_cast<int>(m_tiers.size());
    m_tierCount->setText(QString::number(n) + (n == 1 ? QStringLiteral(" Tier") : QStringLiteral(" Tiers")));
    PanelParts::showWhen(m_tierCount, n > 0);
  }
  // Runs outside warranty mode too, which is how the constructor's call fills the summary in the
  // plain form.
  redrawSummary();
}

// Works everything out from the rows on each call, with nothing cached. Two tiers give "Base: ...
// • 2 warranty tiers"; warranty mode without tiers falls back to the single "Selling Price: ..."
// text.
void BatchPricingDialog::redrawSummary() {
  const double p = m_standard->priceValue();
  const auto n = static_cast<int>(m_tiers.size());
  if (m_warrantyMode && n > 0) {
    m_summary->setText(QStringLiteral("Base: ") + pricingDialogAmount(m_in.symbol, p) + QStringLiteral(" • ") +
                       QString::number(n) + QStringLiteral(" warranty tier") +
                       (n == 1 ? QString() : QStringLiteral("s")));
  } else {
    m_summary->setText(QStringLiteral("Selling Price: ") + pricingDialogAmount(m_in.symbol, p));
  }
}

void BatchPricingDialog::addWarrantyTier(int days, const QString& label) {
  if (!m_warrantyMode || m_saving) return;
  // The preset starts from the standard row as it stands now, including edits not yet saved. The
  // tier goes to the end of the list, so its card appears last.
  m_tiers.push_back(std::make_shared<BatchPriceOptionRow>(presetWarrantyTier(days, label, *m_standard)));
  rebuildTiers();
}

// Replaces the edited values with those of another batch, on screen only: nothing is stored until
// the user saves. Tiers are replaced as a whole, not merged, so those entered before are lost.
void BatchPricingDialog::copyFromBatch(const ProductBatchModel& from) {
  if (m_saving) return;
  *m_standard = copiedStandardRow(*m_standard, from);
  if (m_warrantyMode) {
    m_tiers.clear();
    for (const BatchPriceOptionRow& tier : warrantyTierRows(from))
      m_tiers.push_back(std::make_shared<BatchPriceOptionRow>(tier));
  }
  // The base card's fields do not watch the row, so they must be told to show its new texts; the
  // rebuild after it covers the tiers and the summary.
  m_baseCard->reload();
  rebuildTiers();
  AppToast::showSuccess(QStringLiteral("Copied prices from Batch ") + from.batchNumber + QLatin1Char('!'));
}

void BatchPricingDialog::save() {
  // A second press while a save is running is ignored, so two runs cannot overlap. The task is
  // detached because a button callback cannot await it, and it gets a QPointer because the dialog
  // may be gone before it ends.
  if (m_saving) return;
  runDetached(runSave(QPointer<BatchPricingDialog>(this)), "[BatchPricingDialog] save");
}

// Locks or unlocks the dialog around a save. Cancel and Close are locked as well, so whoever
// passes true must later pass false or close the dialog. Text fields become read-only instead of
// disabled.
void BatchPricingDialog::setSaving(bool saving) {
  m_saving = saving;
  m_save->setLoading(saving);
  m_save->setEnabled(!saving);
  m_cancel->setEnabled(!saving);
  m_close->setEnabled(!saving);
  for (QPushButton* b : std::as_const(m_presets)) b->setEnabled(!saving);
  if (m_applyAll) m_applyAll->setEnabled(!saving);
  m_master->setEnabled(!saving);
  if (m_copy) m_copy->setEnabled(!saving);
  m_reason->lineEdit()->setReadOnly(saving);
  m_baseCard->setReadOnly(saving);
  for (WarrantyTierOptionCard* card : tierCards()) card->setReadOnly(saving);
}

// Takes the dialog as a QPointer held in the coroutine frame, so it can tell after each wait
// whether the dialog still exists. All input is copied into flow before the first suspension, and
// the save itself needs nothing from the widgets.
QCoro::Task<> BatchPricingDialog::runSave(QPointer<BatchPricingDialog> self) {
  BatchPricingSave flow;
  flow.productId = self->m_in.productId;
  flow.batch = self->m_in.batch;
  flow.otherActiveBatches = self->m_otherActive;
  flow.standard = *self->m_standard;
  // Copies the row's value, not the shared pointer, so later edits to a row cannot reach a save in
  // progress.
  for (const auto& tier : self->m_tiers) flow.tiers.append(*tier);
  flow.warrantyMode = self->m_warrantyMode;
  flow.choice.reason = self->m_reason->text();
  flow.choice.updateMasterPrice = self->m_master->isChecked();
  flow.choice.applyToAllBatches = self->m_applyAll && self->m_applyAll->isChecked();
  // Checked before the controls are locked, so after the message the user can correct the input
  // straight away with nothing to undo.
  if (const std::optional<QString> problem = flow.problem()) {
    AppToast::showError(*problem);
    co_return;
  }
  self->setSaving(true);
  ProviderContainer& container = self->m_container;
  const BatchPricingSave::Result result = co_await flow.run(container);
  // The dialog may have been destroyed during the wait. No member may be touched before this test,
  // and without the dialog no message is shown for either outcome.
  if (!self) co_return;
  if (result.outcome != BatchPricingSave::Outcome::saved) {
    // Unlocks the controls with the user's entries still in place, so the save can be tried again.
    self->setSaving(false);
    AppToast::showError(result.message);
    co_return;
  }
  AppToast::showSuccess(flow.choice.applyToAllBatches ? QStringLiteral("Batch pricing applied to all active batches!")
                                                      : QStringLiteral("Batch pricing updated successfully!"));
  // The callback runs foreign code that may itself take the dialog down, which is why self is
  // tested once more before the pop.
  if (self->m_in.onUpdated) self->m_in.onUpdated();
  // Closed whether or not the page that opened it is still there: a dialog
  // left open with its controls disabled could not be closed at all.
  if (self) OverlayHost::pop(self.data(), true);
}

void BatchPricingDialog::showEvent(QShowEvent* event) {
  SurfacePanel::showEvent(event);
  QPointer<QWidget> first(m_baseCard->priceField()->lineEdit());
  // The zero timer sets the focus only after the current event has been handled, so that showing
  // the dialog does not take it away again. With this as context the timer is dropped if the
  // dialog dies, and the QPointer covers the field itself.
  QTimer::singleShot(0, this, [first] {
    if (first) first->setFocus(Qt::OtherFocusReason);
  });
}

QCoro::Task<> showEditBatchPricingDialog(QWidget* context, ProviderContainer& container,
                                         BatchPricingDialogInputs inputs) {
  OverlayOptions options;
  // A click beside the dialog must not close it: that would lose the edits and get round the
  // locked Close button during a save.
  options.barrierDismissible = false;
  options.maxWidth = 680;
  auto* dialog = new BatchPricingDialog(container, std::move(inputs));
  // Taken from the label so that the overlay's title matches the heading, which depends on the
  // warranty mode found in the constructor.
  options.title = dialog->titleLabel()->text();
  // At most 680 wide and 90 % of the window's height; the middle scrolls.
  if (QWidget* window = context ? context->window() : nullptr) {
    // With an inset of 24 a side, a 600 wide window gives 552 and a 1000 wide one stays at 680.
    // Without a window this is skipped and the constructor's maximum width still applies.
    dialog->setFixedWidth(std::min(680, window->width() - 2 * options.dialogInsetH));
    // A window 800 high allows 720; fractions are cut off by the cast.
    dialog->setMaximumHeight(static_cast<int>(window->height() * 0.9));
  }
  // Suspends until the dialog is closed. The result is dropped, so callers learn of a successful
  // save through onUpdated, not from this task.
  std::optional<bool> closed = co_await OverlayHost::showDialog<bool>(context, dialog, options);
  Q_UNUSED(closed);
}
