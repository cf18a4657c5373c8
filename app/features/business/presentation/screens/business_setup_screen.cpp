/*
 * Draws the four-step business setup page and drives its saves. Typed values gather in m_values,
 * which the four step forms share, while the profile itself lives in the notifier behind
 * businessProvider. Edits, step changes and notifier changes end in refresh(), which picks the
 * loading, error or page view and then lets the place methods rebuild the parts whose remembered
 * state no longer matches. Saving runs from the billing step through a review dialog to submit(),
 * and the outcome comes back through onHolderChanged(). The slots made by buildPage() must exist
 * before the place methods run.
 */
#include "features/business/presentation/screens/business_setup_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/utils/image_file_picker.h"
#include "features/business/presentation/widgets/billing_step_widget.h"
#include "features/business/presentation/widgets/branding_step_widget.h"
#include "features/business/presentation/widgets/company_info_step_widget.h"
#include "features/business/presentation/widgets/location_step_widget.h"
#include "features/business/presentation/widgets/setup_progress_stepper.h"

#include "core/providers/detached_task.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/smart_list_text_editing_controller.h"
#include "core/widgets/text_wrap.h"
#include "core/widgets/wizard_frame.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The status colours come from the light tokens in both themes; buildStatusBanner() adapts the
// heading's colour to the actual surface.
const QColor& kSetupAmber = Tokens::light().warning;
const QColor& kSetupGreen = Tokens::light().success;
const QColor& kSetupRed = Tokens::light().danger;
using Tokens::rgba;
using Tokens::withAlpha;

struct SetupSectionLook {
  const char* title;
  const char* subtitle;
  LineIcon icon;
  QColor tint;
  QColor iconColor;
  // Serves as the card's object name and as the id in its style sheet, so it has to stay a plain
  // identifier without spaces.
  const char* key;
};

// The table is in step order and is indexed without a range check, so step must be 0 to 3. Adding
// a step means adding a row here as well as a case in each switch over m_step.
const SetupSectionLook& setupSectionOf(int step) {
  static const SetupSectionLook looks[] = {
      {"Core company info", "Legal name, contact & registration", LineIcon::house, ThemeColors::kBlueWash,
       ThemeColors::kBlueInk, "company_info_step"},
      {"Location", "Address, city & country", LineIcon::mapPin, ThemeColors::kGreenWash, ThemeColors::kGreenInk,
       "location_step"},
      {"Billing defaults", "Currency, tax & payment terms", LineIcon::document, ThemeColors::kVioletWash,
       ThemeColors::kVioletInk, "billing_step"},
      {"Visual branding", "Company logo & authorized signature", LineIcon::colorFilter, ThemeColors::kAmberWash,
       ThemeColors::kAmberInk, "branding_step"},
  };
  return looks[step];
}

// An icon in a round badge of its colour.
QWidget* setupRoundBadge(LineIcon icon, const QColor& color, int size, QWidget* parent) {
  auto* badge = new QFrame(parent);
  badge->setObjectName(QStringLiteral("setupRoundBadge"));
  badge->setFixedSize(size, size);
  // Half the size as corner radius makes the square a circle: a size of 40 gives a radius of 20 px
  // around a 20 px icon. The id selector keeps the style from reaching the icon inside.
  badge->setStyleSheet(QStringLiteral("#setupRoundBadge { background: %1; border-radius: %2px; }")
                           .arg(rgba(withAlpha(color, 0.15)))
                           .arg(size / 2));
  auto* layout = new QHBoxLayout(badge);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new IconView(icon, color, size / 2, badge), 0, Qt::AlignCenter);
  return badge;
}

// A wrapped text of at most maxLines lines in its width, ended with an ellipsis.
class SetupElidedText : public QLabel {
 public:
  SetupElidedText(QString text, int maxLines, QWidget* parent)
      : QLabel(parent), m_full(std::move(text)), m_max(maxLines) {
    // The text comes from what the user typed, so it is shown literally; otherwise QLabel could
    // take something that looks like markup for rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setText(m_full);
  }
  [[nodiscard]] const QString& fullText() const { return m_full; }

 protected:
  // Wraps again from the full text, not from the text on show, so that words cut at a narrow width
  // come back when the label widens. The text is set only if it differs, since setting it asks for
  // a new layout, which can bring the next resize. The floor of 20 px covers a label that has
  // hardly any width yet.
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    const QString shown = TextWrap::lines(m_full, font(), qMax(20, event->size().width()), m_max).join('\n');
    if (shown != text()) setText(shown);
  }

 private:
  QString m_full;
  int m_max;
};

// The review dialog's content; closes itself with true on "Confirm & Save".
QWidget* setupReviewContent(const QList<SetupReviewRow>& rows, bool registration, bool dark) {
  // Built without a parent: showChangesDialog() hands the panel to the overlay. The buttons find
  // their dialog through this same panel pointer, so it must be the widget that is passed on.
  auto* panel = new SurfacePanel(PanelParts::surface(dark), 20, false);
  panel->setObjectName(QStringLiteral("setupReviewDialog"));
  panel->setMinimumWidth(360);
  panel->setMaximumWidth(520);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(24, 22, 24, 20);
  column->setSpacing(14);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(setupRoundBadge(LineIcon::pencil, Tokens::light().brand, 40, panel));
  auto* title = new QLabel(
      registration ? QStringLiteral("Confirm registration") : QStringLiteral("Review profile changes"), panel);
  title->setObjectName(QStringLiteral("setupReviewTitle"));
  AppTextStyles::h3(dark).applyTo(title);
  head->addWidget(title, 1);
  column->addLayout(head);
  auto* text =
      new QLabel(registration ? QStringLiteral("Please verify your company registration details before saving.")
                              : QStringLiteral("The following modifications will be updated on your business profile:"),
                 panel);
  text->setWordWrap(true);
  AppTextStyles::bodyMedium(dark, true).applyTo(text);
  column->addWidget(text);

  auto* box = new QFrame(panel);
  box->setObjectName(QStringLiteral("setupReviewBox"));
  box->setStyleSheet(
      QStringLiteral("#setupReviewBox { border: 1px solid %1; border-radius: 12px; background: transparent; }")
          .arg(rgba(PanelParts::neutralBorder(dark))));
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(1, 1, 1, 1);
  auto* scroll = new QScrollArea(box);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  auto* rowsLayout = new QVBoxLayout(list);
  rowsLayout->setContentsMargins(14, 6, 14, 6);
  rowsLayout->setSpacing(0);
  for (int i = 0; i < rows.size(); ++i) {
    const SetupReviewRow& row = rows[i];
    if (i > 0) rowsLayout->addWidget(PanelParts::divider(dark, list));
    auto* cell = new QWidget(list);
    cell->setObjectName(QStringLiteral("setupReviewRow"));
    cell->setAccessibleName(row.label);
    auto* cellLayout = new QVBoxLayout(cell);
    cellLayout->setContentsMargins(0, 8, 0, 8);
    cellLayout->setSpacing(4);
    auto* label = new QLabel(row.label, cell);
    label->setTextFormat(Qt::PlainText);
    AppTextStyles::bodySmall(dark).withWeight(700).withColor(Tokens::light().brand).applyTo(label);
    cellLayout->addWidget(label);
    // The long field is recognised by its label, so this text has to match the label that
    // SetupRules::reviewRows gives the row; with any other spelling the terms are cut after two
    // lines instead of four.
    const int lines = row.label == QLatin1String("Terms & conditions") ? 4 : 2;
    auto* newValue = new SetupElidedText(row.newValue, lines, cell);
    newValue->setObjectName(QStringLiteral("setupReviewNew"));
    AppTextStyles::bodyMedium(dark).applyTo(newValue);
    // A row with an old value shows it struck out, then an arrow, then the new value, each text
    // taking half of the remaining width. A row without one shows the new value alone over the
    // full width.
    if (row.oldValue) {
      auto* change = new QHBoxLayout;
      change->setSpacing(8);
      auto* oldValue = new SetupElidedText(*row.oldValue, lines, cell);
      oldValue->setObjectName(QStringLiteral("setupReviewOld"));
      TextStyle struck = AppTextStyles::bodyMedium(dark, true).withColor(ThemeColors::kGrey);
      struck.applyTo(oldValue);
      // The strike-out goes onto the font read back from the label after the text style was
      // applied, so size and weight of that style are kept.
      QFont f = oldValue->font();
      f.setStrikeOut(true);
      oldValue->setFont(f);
      change->addWidget(oldValue, 1);
      change->addWidget(new IconView(LineIcon::arrowRight, kSetupGreen, 16, cell), 0, Qt::AlignVCenter);
      change->addWidget(newValue, 1);
      cellLayout->addLayout(change);
    } else {
      cellLayout->addWidget(newValue);
    }
    rowsLayout->addWidget(cell);
  }
  scroll->setWidget(list);
  PanelParts::seeThrough(scroll);
  // The list is sized first so that its height hint counts all rows. The box then fits its content
  // up to a limit: a hint of 150 gives 152 px, a hint of 400 gives 280 px and the rows scroll.
  list->adjustSize();
  scroll->setFixedHeight(qMin(280, list->sizeHint().height() + 2));
  boxLayout->addWidget(scroll);
  column->addWidget(box);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  QPushButton* cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(dark),
                                                   PanelParts::strongText(dark), panel);
  QPushButton* confirm = PanelParts::filledButton(QStringLiteral("Confirm & Save"), Tokens::light().brand, panel);
  // Cancelling closes the dialog without a value, while confirming delivers true.
  // showChangesDialog() saves on true alone, so every other way of closing counts as a cancel.
  QObject::connect(cancel, &QPushButton::clicked, panel, [panel] { OverlayHost::dismiss(panel); });
  QObject::connect(confirm, &QPushButton::clicked, panel, [panel] { OverlayHost::pop(panel, true); });
  buttons->addWidget(cancel, 1);
  buttons->addWidget(confirm, 1);
  column->addLayout(buttons);
  return panel;
}

// Puts `next` into the slot in place of what it held (removed once control is
// back in the event loop: it may be the sender of the event being handled).
void setupReplaceIn(QWidget* slot, QWidget* next) {
  // The cast is unchecked: the slot must come from setupEmptySlot(), which gives it a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(slot->layout());
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      // Deletion waits for the event loop, so the old widget is hidden now; otherwise it would
      // stay visible beside its replacement until then.
      old->hide();
      old->deleteLater();
    }
    // takeAt() hands the layout item to the caller. Deleting it frees the item but not the widget
    // it pointed to, which is why that one is dealt with separately.
    delete item;
  }
  if (next) layout->addWidget(next);
}

// The slot keeps its place in the page while its content is exchanged. With zero margins and
// spacing an empty slot adds no gap of its own, and placeContent() can use the top margin for its
// slide.
QWidget* setupEmptySlot(QWidget* parent) {
  auto* slot = new QWidget(parent);
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return slot;
}

// One step of the setup in the wizard: its section card, built each time the
// step is shown; complete as the page's values say; "next" checks its form.
class BusinessSetupStepPage final : public WizardPage {
 public:
  // The page keeps no state of its own: both answers are asked from the screen at the moment of
  // the call, so they follow what has been typed since the card was built.
  BusinessSetupStepPage(QWidget* card, std::function<bool()> complete, std::function<bool()> next)
      : m_card(card), m_complete(std::move(complete)), m_next(std::move(next)) {}
  [[nodiscard]] QWidget* widget() override { return m_card; }
  [[nodiscard]] bool isComplete() const override { return m_complete(); }
  bool next() override { return m_next(); }

 private:
  QWidget* m_card;
  std::function<bool()> m_complete;
  std::function<bool()> m_next;
};

}  // namespace

BusinessSetupScreen::BusinessSetupScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("businessSetupScreen"));
  // A QWidget subclass does not paint a style sheet background by itself; without this attribute
  // the colour set in refresh() would not show on the page.
  setAttribute(Qt::WA_StyledBackground, true);
  // Both text controllers belong to the screen, not to the billing form, so their text outlives
  // that form, which is built anew each time its step is shown.
  m_terms = new SmartListTextEditingController(QString(), this);
  m_payment = new SmartListTextEditingController(QString(), this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  buildAppBar();
  layout->addWidget(appBar);
  AsyncView::Options states;
  states.isDark = Tokens::of(this).isDark;
  states.loadingName = QStringLiteral("Loading");
  states.ringDiameter = 32;
  states.loadingText = QStringLiteral("Loading business profile…");
  states.onRetry = [this] { retryLoad(); };
  m_body = new AsyncView(std::move(states), this);
  m_body->loadingLabel()->setObjectName(QStringLiteral("setupLoadingText"));
  loadErrorText = m_body->errorLabel();
  loadErrorText->setTextFormat(Qt::PlainText);
  retryButton = m_body->retryButton();
  m_scroll = new QScrollArea(m_body);
  m_scroll->setObjectName(QStringLiteral("setupScroll"));
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_body->setContentPage(m_scroll);
  layout->addWidget(m_body, 1);

  const BusinessState& state = m_container.read(businessProvider).state();
  // A profile load that failed before the page opened counts as a load failure.
  m_loadFailed = state.status == BusinessStatus::error && !state.business;
  // Listening starts after the current state was read for m_loadFailed, and the first refresh()
  // comes last because it needs the body view and the scroll area made above.
  m_watch = m_container.listenState<BusinessNotifier>(
      businessProvider,
      [this](const BusinessState& previous, const BusinessState& next) { onHolderChanged(previous, next); });
  refresh();
}

BusinessSetupScreen::~BusinessSetupScreen() = default;

// ---- state ------------------------------------------------------------------

bool BusinessSetupScreen::isSubmitting() const {
  return m_container.read(businessProvider).state().status == BusinessStatus::submitting;
}

// Texts are trimmed before the test, so a field holding just spaces counts as missing. The second
// phone number and the social links are left out, because the step is complete without them.
bool BusinessSetupScreen::companyComplete() const {
  for (const QString* t : {&m_values.companyName, &m_values.businessCategory, &m_values.email, &m_values.phone,
                           &m_values.registrationNumber}) {
    if (t->trimmed().isEmpty()) return false;
  }
  return true;
}

bool BusinessSetupScreen::locationComplete() const {
  for (const QString* t : {&m_values.address, &m_values.city, &m_values.province, &m_values.country}) {
    if (t->trimmed().isEmpty()) return false;
  }
  return true;
}

// Tests just that something was entered. Whether it reads as a number is decided by the form's
// validation and once more in submit().
bool BusinessSetupScreen::billingComplete() const { return !m_values.taxRate.trimmed().isEmpty(); }

// The entries are in step order, since the wizard and the stepper look them up by step index.
// Branding is complete with a stored logo; a missing signature does not hold it back.
SetupCompletion BusinessSetupScreen::completionMap() const {
  const std::optional<BusinessModel>& business = m_container.read(businessProvider).state().business;
  return {companyComplete(), locationComplete(), billingComplete(), business && business->logoUrl.has_value()};
}

bool BusinessSetupScreen::hasChanges() const {
  return SetupRules::hasChanges(m_values, m_container.read(businessProvider).state().business);
}

bool BusinessSetupScreen::showsLoadError() const {
  const BusinessState& state = m_container.read(businessProvider).state();
  // The error view needs all three: no profile to show, an error as the current status, and that
  // error coming from a load. A failed first registration also leaves no profile, but m_loadFailed
  // is false then and the form stays with what was typed.
  if (state.business || state.status != BusinessStatus::error || !m_loadFailed) return false;
  // Only a user whose record names a business has one that failed to load; a
  // new owner registers one.
  const std::optional<UserModel>& user = m_container.read(authProvider).state().user;
  return user && user->businessId && !user->businessId->isEmpty();
}

QString BusinessSetupScreen::bodyKind() const {
  const std::optional<AsyncView::State> state = m_body->state();
  if (state == AsyncView::State::loading) return QStringLiteral("loading");
  if (state == AsyncView::State::error) return QStringLiteral("loadError");
  return QStringLiteral("page");
}

// Copies the profile into the form values once. refresh() calls it every time, so m_filled is what
// keeps a notifier change from overwriting typed text; onHolderChanged() clears the flag after the
// page's own save to take over the saved values.
void BusinessSetupScreen::initControllers() {
  const std::optional<BusinessModel>& business = m_container.read(businessProvider).state().business;
  if (m_filled || !business) return;
  m_filled = true;
  m_values = SetupRules::valuesOf(*business);
  // Both texts are copied before the controllers are filled and written back afterwards, so
  // m_values ends up with the profile's exact text even if setting a controller's text changes
  // m_values on the way.
  const QString terms = m_values.terms;
  const QString payment = m_values.paymentDetails;
  m_terms->setText(terms);
  m_payment->setText(payment);
  m_values.terms = terms;
  m_values.paymentDetails = payment;
  // Forgetting what was shown makes placeContent() build the form again; the form on screen was
  // made from the earlier values.
  m_contentShown.reset();
}

void BusinessSetupScreen::onHolderChanged(const BusinessState& previous, const BusinessState& next) {
  if (next.status == BusinessStatus::error) {
    // The status before the error tells what failed. From submitting to error it was a save or an
    // upload, so the form stays; from loading to error it was a load, and showsLoadError() may
    // replace the page.
    m_loadFailed = previous.status != BusinessStatus::submitting;
  } else if (next.status != BusinessStatus::initial) {
    m_loadFailed = false;
  }
  if (next.status == BusinessStatus::success) {
    // Only the page's own save reloads what was typed: an upload keeps it.
    if (m_ownSubmission) m_filled = false;
    m_ownSubmission = false;
    AppToast::showSuccess(QStringLiteral("Business profile saved successfully!"));
    // Going from no profile to one means that the registration went through, so the page moves on
    // to branding, whose uploads need a stored business. Saving an existing profile leaves the
    // user on the step they were on.
    if (!previous.business && next.business) m_step = 3;
  } else if (next.status == BusinessStatus::error) {
    m_ownSubmission = false;
    const QString text = next.errorMessage.value_or(QString()).trimmed();
    if (!text.isEmpty()) AppToast::showError(text);
  }
  refresh();
}

// ---- navigation -------------------------------------------------------------

bool BusinessSetupScreen::validateCurrentForm() {
  // Just the shown step's form is set, since buildStepContent() clears all four pointers before it
  // makes one; a missing form counts as not valid. Branding has nothing to validate and gives
  // false, so the wizard finds no step to go on to from there.
  switch (m_step) {
    case 0:
      return companyStep && companyStep->validate();
    case 1:
      return locationStep && locationStep->validate();
    case 2:
      return billingStep && billingStep->validate();
    default:
      return false;
  }
}

void BusinessSetupScreen::onStepTapped(int target) {
  if (target == m_step || target < 0 || target >= SetupSteps::kCount) return;
  // Going back skips validation, so a half-filled form cannot hold the user on its step. What was
  // typed stays in m_values and is there again on return.
  if (target < m_step) {
    showStep(target);
    return;
  }
  // Forward: the shown step's form must pass and every step in between be complete.
  if (!m_wizard || !m_wizard->canGoTo(target)) return;
  showStep(target);
}

// On the first two steps this moves one step on, on billing it opens the review, and on branding
// it leaves the page. Billing does not change the step here: that waits for the back end's answer
// in onHolderChanged(). The submitting check stops a second save while one is running.
void BusinessSetupScreen::handlePrimaryAction() {
  if (isSubmitting()) return;
  switch (m_step) {
    case 0:
    case 1:
      if (validateCurrentForm()) showStep(m_step + 1);
      break;
    case 2:
      if (validateCurrentForm()) onSaveTap();
      break;
    default:
      m_router.pop();
      break;
  }
}

// Takes the step unchecked, so callers must keep it within 0 to 3. It just records the target;
// refresh() then sees the difference and moves the wizard, the stepper and the bottom bar.
void BusinessSetupScreen::showStep(int step) {
  m_step = step;
  refresh();
}

void BusinessSetupScreen::onSaveTap() {
  runDetached(showChangesDialog(QPointer<BusinessSetupScreen>(this)), "business setup review");
}

// The page may be closed while the dialog is open, so the coroutine holds it through a QPointer
// taken by value and tests it after the wait. Before the wait no test is needed, because a QCoro
// task runs at once up to its first suspension, inside onSaveTap().
QCoro::Task<> BusinessSetupScreen::showChangesDialog(QPointer<BusinessSetupScreen> self) {
  const std::optional<BusinessModel> business = self->m_container.read(businessProvider).state().business;
  const QList<SetupReviewRow> rows = SetupRules::reviewRows(self->m_values, business);
  // Without a difference to the stored profile there is nothing to confirm, so no dialog opens and
  // nothing is sent.
  if (rows.isEmpty()) co_return;
  QWidget* content = setupReviewContent(rows, !business, Tokens::of(self).isDark);
  OverlayOptions options;
  options.title = business ? QStringLiteral("Review profile changes") : QStringLiteral("Confirm registration");
  options.barrierDismissible = true;
  QCoro::Task<std::optional<bool>> dialog = OverlayHost::showDialog<bool>(self, content, options);
  const std::optional<bool> confirmed = co_await std::move(dialog);
  // Three cases end without a save: the page is gone, the dialog was closed without an answer, or
  // the answer was false. The order matters, as the optional must hold a value before it is read.
  if (!self || !confirmed || !*confirmed) co_return;
  self->submit();
}

// Reads the values and the profile afresh after the dialog and turns them into one request.
// Whether a profile exists decides between registering and updating, the same test that chose the
// wording of the review.
void BusinessSetupScreen::submit() {
  BusinessNotifier& notifier = m_container.read(businessProvider);
  const std::optional<BusinessModel> business = notifier.state().business;
  const std::optional<double> rate = SetupRules::readTaxRate(m_values.taxRate);
  // The form refuses a tax rate that is not a number; nothing is sent without one.
  if (!rate) return;
  BusinessProfileInput in;
  in.businessName = m_values.companyName.trimmed();
  in.businessCategory = m_values.businessCategory.trimmed();
  in.email = m_values.email.trimmed();
  in.phone = m_values.phone.trimmed();
  in.phone2 = m_values.phone2.trimmed();
  in.address = m_values.address.trimmed();
  in.city = m_values.city.trimmed();
  in.province = m_values.province.trimmed();
  in.country = m_values.country.trimmed();
  in.registrationNumber = m_values.registrationNumber.trimmed();
  in.currency = m_values.currency;
  in.defaultTaxRate = *rate;
  // Terms and payment details are set even when empty, so a text that the user cleared goes out as
  // an empty string and not as an unset field.
  in.termsAndConditions = m_values.terms.trimmed();
  in.paymentDetails = m_values.paymentDetails.trimmed();
  in.facebook = m_values.facebook.trimmed();
  in.instagram = m_values.instagram.trimmed();
  in.tiktok = m_values.tiktok.trimmed();
  in.youtube = m_values.youtube.trimmed();
  in.whatsapp = m_values.whatsapp.trimmed();
  // Has to be set before the call: the task starts running at once and may change the notifier's
  // state before it returns. onHolderChanged() uses the flag to tell this save from an image
  // upload.
  m_ownSubmission = true;
  if (!business) {
    runDetached(notifier.registerBusiness(std::move(in)), "BusinessNotifier.registerBusiness");
    return;
  }
  // An update sends the template id in any case, as null when unset. Passing on the current one
  // keeps a save of this form from sending null for a business that has a template.
  if (business->pdfTemplate) in.pdfTemplateId = business->pdfTemplate->id;
  runDetached(notifier.updateBusinessProfile(std::move(in)), "BusinessNotifier.updateBusinessProfile");
}

// Loads again with the business id from the user's record, or without an id if there is no user or
// none is recorded. The new status reaches the page through onHolderChanged(), so nothing is
// refreshed here.
void BusinessSetupScreen::retryLoad() {
  const std::optional<UserModel>& user = m_container.read(authProvider).state().user;
  std::optional<QString> id = user ? user->businessId : std::nullopt;
  runDetached(m_container.read(businessProvider).loadCachedBusiness(std::move(id)), "BusinessNotifier.retryLoad");
}

// ---- building ---------------------------------------------------------------

void BusinessSetupScreen::buildAppBar() {
  CustomAppBarOptions options;
  options.title = QStringLiteral("Business profile");
  appBar = new CustomAppBar(m_container, std::move(options), this);
}

// Lays out the page for the current device type with four empty slots, which the place methods
// fill afterwards. refresh() calls it the first time the page is shown and whenever the device
// type changes. Typed text survives because it is kept in m_values and the two text controllers.
void BusinessSetupScreen::buildPage() {
  const bool narrow = ResponsiveUtils::getDeviceType(this) == DeviceType::mobile;
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("setupPage"));
  m_bannerSlot = setupEmptySlot(inner);
  m_stepperSlot = setupEmptySlot(inner);
  m_contentSlot = setupEmptySlot(inner);
  m_barSlot = setupEmptySlot(inner);
  // The steps: the wizard holds the shown one's card (built again for each showing).
  m_wizard = new WizardFrame(WizardFrame::Indicator::none, m_contentSlot);
  m_wizard->setSpacing(0);
  m_contentSlot->layout()->addWidget(m_wizard);
  for (int step = 0; step < SetupSteps::kCount; ++step) {
    // The factory runs when the wizard shows or rebuilds a step. buildStepContent() goes by m_step
    // and not by the captured index, so m_step must already hold the new step when the wizard is
    // told to move.
    m_wizard->addStep(SetupSteps::at(step).name, [this, step]() -> WizardPage* {
      return new BusinessSetupStepPage(
          buildStepContent(), [this, step] { return completionMap()[static_cast<size_t>(step)]; },
          [this] { return validateCurrentForm(); });
    });
  }
  m_wizard->setCompletion([this](int step) { return completionMap()[static_cast<size_t>(step)]; });
  if (narrow) {
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 16, 0, 24);
    column->setSpacing(16);
    column->addWidget(m_bannerSlot);
    column->addWidget(m_stepperSlot);
    column->addWidget(m_contentSlot);
    column->addWidget(m_barSlot);
    column->addStretch();
  } else {
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 24, 0, 24);
    row->setSpacing(24);
    // On wide windows the stepper is a fixed column on the left and the banner, form and buttons
    // share the remaining width. On mobile all four are stacked with the banner on top.
    m_stepperSlot->setFixedWidth(260);
    row->addWidget(m_stepperSlot, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(16);
    column->addWidget(m_bannerSlot);
    column->addWidget(m_contentSlot);
    column->addWidget(m_barSlot);
    column->addStretch();
    row->addLayout(column, 1);
  }
  // The page's side margins by device type, without a width limit. (A layout,
  // not a placing view: the scroll area follows a layout's height for the width.)
  const int side = ResponsiveUtils::sideMargin(ResponsiveUtils::getDeviceType(this));
  // Top and bottom margins are carried over from the branch above, since they differ by layout: 16
  // and 24 in the narrow one, 0 and 24 at the sides and 24 above and below in the wide one before
  // the sides are replaced.
  const QMargins margins = inner->layout()->contentsMargins();
  inner->layout()->setContentsMargins(side, margins.top(), side, margins.bottom());
  QWidget* wrapper = inner;
  // Setting a new widget would make the scroll area delete the old page on the spot. Taking it out
  // first allows a delayed deletion, which matters when the rebuild is started from an event
  // inside that page.
  QWidget* old = m_scroll->takeWidget();
  if (old) old->deleteLater();
  m_scroll->setWidget(wrapper);
  // These pointers and records describe the page just removed. Without clearing them the place
  // methods would find nothing changed and leave the new slots empty, or work on widgets about to
  // be deleted.
  stepper = nullptr;
  statusBanner = nullptr;
  stepContent = nullptr;
  m_stepperShown.reset();
  m_contentShown.reset();
  m_bannerFor.reset();
  m_bannerShown = false;
  backButton = nullptr;
  primaryButton = nullptr;
}

QWidget* BusinessSetupScreen::buildStatusBanner(const BusinessModel& business) {
  // Pending is the starting choice, so any status other than "approved" or "rejected" is shown as
  // awaiting review.
  QColor color = kSetupAmber;
  LineIcon icon = LineIcon::hourglass;
  QString title = QStringLiteral("Pending verification");
  QString text = QStringLiteral("Your registration is awaiting review by our platform team.");
  if (business.status == QLatin1String("approved")) {
    color = kSetupGreen;
    icon = LineIcon::checkCircle;
    title = QStringLiteral("Profile approved");
    text = QStringLiteral("Your business is verified — invoices & quotations are fully enabled.");
  } else if (business.status == QLatin1String("rejected")) {
    color = kSetupRed;
    icon = LineIcon::shieldSlash;
    title = QStringLiteral("Profile rejected");
    text =
        business.rejectionReason.value_or(QStringLiteral("Company verification failed. Please review and resubmit."));
  }
  const bool dark = Tokens::of(this).isDark;
  auto* banner = new QFrame;
  banner->setObjectName(QStringLiteral("setupStatusBanner"));
  banner->setStyleSheet(
      QStringLiteral("#setupStatusBanner { background: %1; border: 1px solid %2; border-radius: 14px; }")
          .arg(rgba(withAlpha(color, 0.08)), rgba(withAlpha(color, 0.3))));
  auto* row = new QHBoxLayout(banner);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  row->addWidget(setupRoundBadge(icon, color, 40, banner), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* heading = new QLabel(title, banner);
  heading->setObjectName(QStringLiteral("setupBannerTitle"));
  // The heading uses the status colour adjusted for legibility against what lies behind it: an 8 %
  // tint of the same colour over the theme's surface.
  AppTextStyles::bodyLarge(dark)
      .withWeight(700)
      .withColor(TextColors::readable(color, withAlpha(color, 0.08), PanelParts::surface(dark)))
      .applyTo(heading);
  auto* body = new QLabel(text, banner);
  body->setObjectName(QStringLiteral("setupBannerText"));
  body->setWordWrap(true);
  body->setTextFormat(Qt::PlainText);
  AppTextStyles::bodySmall(dark, true).applyTo(body);
  texts->addWidget(heading);
  texts->addWidget(body);
  row->addLayout(texts, 1);
  return banner;
}

QWidget* BusinessSetupScreen::buildSectionCard(int step, QWidget* form) {
  const SetupSectionLook& look = setupSectionOf(step);
  const bool dark = Tokens::of(this).isDark;
  auto* card = new QFrame;
  card->setObjectName(QString::fromLatin1(look.key));
  card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                          .arg(QString::fromLatin1(look.key), Tokens::css(Tokens::of(dark).raisedSurface),
                               rgba(PanelParts::neutralBorder(dark))));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(20, 16, 20, 16);
  header->setSpacing(14);
  auto* tile = new QFrame(card);
  tile->setObjectName(QStringLiteral("setupSectionTile"));
  tile->setFixedSize(40, 40);
  tile->setStyleSheet(
      QStringLiteral("#setupSectionTile { background: %1; border-radius: 10px; }").arg(look.tint.name()));
  auto* tileLayout = new QHBoxLayout(tile);
  tileLayout->setContentsMargins(0, 0, 0, 0);
  tileLayout->addWidget(new IconView(look.icon, look.iconColor, 20, tile), 0, Qt::AlignCenter);
  header->addWidget(tile);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(QString::fromUtf8(look.title), card);
  title->setObjectName(QStringLiteral("setupSectionTitle"));
  AppTextStyles::bodyLarge(dark).withWeight(700).applyTo(title);
  auto* subtitle = new QLabel(QString::fromUtf8(look.subtitle), card);
  AppTextStyles::bodySmall(dark, true).applyTo(subtitle);
  texts->addWidget(title);
  texts->addWidget(subtitle);
  header->addLayout(texts, 1);
  column->addLayout(header);
  column->addWidget(PanelParts::divider(dark, card));
  auto* body = new QVBoxLayout;
  body->setContentsMargins(20, 20, 20, 20);
  // The form was created with the screen as parent. Moving it under the card ties its life to the
  // card, so it goes away when the step is replaced.
  form->setParent(card);
  body->addWidget(form);
  column->addLayout(body);
  return card;
}

QWidget* BusinessSetupScreen::buildStepContent() {
  const bool dark = Tokens::of(this).isDark;
  // The previous form is about to be replaced, so its pointer must not be left for
  // validateCurrentForm() to use; after this method exactly the pointer for m_step is set.
  companyStep = nullptr;
  locationStep = nullptr;
  billingStep = nullptr;
  brandingStep = nullptr;
  // Every edit runs a full refresh, which updates the completion marks and the save button. The
  // form being typed in is not rebuilt by that, because ContentShown holds no typed values; adding
  // one there would replace the form on each keystroke.
  const auto changed = [this] { refresh(); };
  QWidget* form = nullptr;
  // The forms size their grids by the window; the page is their context.
  switch (m_step) {
    case 0:
      form = companyStep = new CompanyInfoStepWidget(m_values, changed, dark, this);
      break;
    case 1:
      form = locationStep = new LocationStepWidget(m_values, changed, dark, this);
      break;
    case 2: {
      // The controllers are lent by the screen and keep their text between showings. Clearing the
      // currency falls back to "LKR", so m_values.currency does not become empty through this
      // form.
      BillingStepWidget::Inputs in{
          m_values,  m_terms,
          m_payment, [this](const QString& code) {
                                     m_values.currency = code.isEmpty() ? QStringLiteral("LKR") : code; },
          changed,   dark};
      form = billingStep = new BillingStepWidget(std::move(in), this);
      break;
    }
    default: {
      QPointer<BusinessSetupScreen> self(this);
      BrandingStepWidget::Inputs in;
      // Profile and submitting state are copied as they are now and do not follow later changes.
      // That is why placeContent() compares the images and the submitting flag on this step and
      // builds the form again when one of them changes.
      in.business = m_container.read(businessProvider).state().business;
      in.isSubmitting = isSubmitting();
      in.isDark = dark;
      ProviderContainer* container = &m_container;
      in.onLogoSelected = [self, container](const QString& path) {
        if (!self) return;
        runDetached(container->read(businessProvider).uploadLogo(path), "BusinessNotifier.uploadLogo");
      };
      in.onSignatureSelected = [self, container](const QString& path) {
        if (!self) return;
        runDetached(container->read(businessProvider).uploadSignature(path), "BusinessNotifier.uploadSignature");
      };
      PluginRegistry* registry = &m_container.read(pluginRegistryProvider);
      in.pickImage = [registry]() { return ImageFilePicker::pickImage(registry, QStringLiteral("Choose an image")); };
      form = brandingStep = new BrandingStepWidget(std::move(in), this);
      break;
    }
  }
  return buildSectionCard(m_step, form);
}

QString BusinessSetupScreen::getPrimaryLabel() const {
  switch (m_step) {
    case 0:
    case 1:
      return QStringLiteral("Next Step");
    case 2:
      return m_container.read(businessProvider).state().business ? QStringLiteral("Save changes")
                                                                 : QStringLiteral("Register Business");
    default:
      return QStringLiteral("Finish Setup");
  }
}

QWidget* BusinessSetupScreen::buildStickyBottomBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("setupBottomBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 4, 0, 0);
  row->setSpacing(12);
  const bool dark = Tokens::of(this).isDark;
  if (m_step > 0) {
    AppButtonOptions back;
    back.label = QStringLiteral("Back");
    back.variant = AppButtonVariant::outline;
    back.isDark = dark;
    back.paintIcon = [](QPainter& p, const QRectF& box, const QColor& c) {
      LineIcons::paint(p, LineIcon::arrowLeft, box, c);
    };
    back.fullWidth = true;
    backButton = new AppButton(std::move(back), bar);
    row->addWidget(backButton, 1);
  } else {
    // placeBottomBar() compares this pointer with the step to see whether the bar still fits, so
    // it must be null on the first step and not point into the bar being replaced.
    backButton = nullptr;
  }
  AppButtonOptions primary;
  primary.label = getPrimaryLabel();
  primary.variant = AppButtonVariant::primary;
  primary.isDark = dark;
  const LineIcon icon =
      m_step < 2 ? LineIcon::arrowRight : (m_step == 2 ? LineIcon::floppyDisk : LineIcon::checkCircle);
  primary.paintIcon = [icon](QPainter& p, const QRectF& box, const QColor& c) { LineIcons::paint(p, icon, box, c); };
  primary.fullWidth = true;
  primaryButton = new AppButton(std::move(primary), bar);
  row->addWidget(primaryButton, 2);
  // The empty stretch takes the share that the back button has on later steps, so the primary
  // button keeps about two thirds of the row and does not jump in width from the first step to the
  // second.
  if (m_step == 0) row->insertStretch(0, 1);
  return bar;
}

// ---- refresh ----------------------------------------------------------------

void BusinessSetupScreen::placeBanner() {
  const std::optional<BusinessModel>& business = m_container.read(businessProvider).state().business;
  if (!business) {
    if (m_bannerShown) setupReplaceIn(m_bannerSlot, nullptr);
    m_bannerShown = false;
    statusBanner = nullptr;
    m_bannerSlot->hide();
    return;
  }
  // The banner depends on the status and the rejection reason alone, so other changes to the
  // profile, such as a new logo, leave it in place.
  const bool same = m_bannerShown && m_bannerFor && m_bannerFor->status == business->status &&
                    m_bannerFor->rejectionReason == business->rejectionReason;
  m_bannerSlot->show();
  if (same) return;
  statusBanner = buildStatusBanner(*business);
  setupReplaceIn(m_bannerSlot, statusBanner);
  m_bannerFor = business;
  m_bannerShown = true;
}

void BusinessSetupScreen::placeStepper() {
  const StepperShown now{m_step, completionMap()};
  // The stepper is rebuilt when the step or one of the four completion marks changes, so most
  // keystrokes leave it alone. Filling the last required field flips its mark and does rebuild it.
  if (m_stepperShown == now && stepper) return;
  // Hands the new stepper the state that its predecessor showed. After buildPage() that record is
  // empty, and the stepper starts without an earlier state.
  std::optional<SetupProgressStepper::Shown> before;
  if (m_stepperShown) before = SetupProgressStepper::Shown{m_stepperShown->step, m_stepperShown->completion};
  const bool narrow = ResponsiveUtils::getDeviceType(this) == DeviceType::mobile;
  stepper = new SetupProgressStepper(
      m_step, now.completion, [this](int target) { onStepTapped(target); }, narrow ? Qt::Horizontal : Qt::Vertical,
      Tokens::of(this).isDark, before);
  setupReplaceIn(m_stepperSlot, stepper);
  m_stepperShown = now;
}

void BusinessSetupScreen::placeContent() {
  const BusinessState& state = m_container.read(businessProvider).state();
  ContentShown now{m_step, state.business.has_value(), std::nullopt, std::nullopt, false};
  if (m_step == 3) {
    // Branding shows the profile's images and the submitting state.
    if (state.business) {
      now.logoUrl = state.business->logoUrl;
      now.signature = state.business->signature;
    }
    now.submitting = state.status == BusinessStatus::submitting;
  } else {
    // Whether a profile exists matters to the branding form alone. Fixing the flag to false on the
    // other steps keeps them from being rebuilt when a profile arrives.
    now.hasBusiness = false;
  }
  if (m_contentShown == now && stepContent) return;
  // A rebuild within the same step, such as after an upload, appears without animation. When
  // m_contentShown was reset there is nothing to compare with, and the content fades in as for a
  // new step.
  const bool stepChanged = !m_contentShown || m_contentShown->step != m_step;
  if (m_wizard->currentIndex() != m_step) {
    m_wizard->showStep(m_step);
  } else {
    m_wizard->rebuildCurrent();
  }
  stepContent = m_wizard->currentPage()->widget();
  m_contentShown = now;
  if (!stepChanged) return;
  // A new step fades in while sliding up from 5 % of its height.
  auto* effect = new QGraphicsOpacityEffect(stepContent);
  effect->setOpacity(0.0);
  stepContent->setGraphicsEffect(effect);
  auto* animation = new QVariantAnimation(stepContent);
  animation->setDuration(350);
  animation->setEasingCurve(QEasingCurve::InOutCubic);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  QPointer<QWidget> content = stepContent;
  QPointer<QWidget> slot = m_contentSlot;
  // For a card 400 px high the lift is 20 px; the minimum of 1 covers very small hints. The lift
  // becomes the slot's top margin and shrinks with progress, so halfway through 10 px are left.
  const int lift = qMax(1, stepContent->sizeHint().height() / 20);
  connect(animation, &QVariantAnimation::valueChanged, stepContent, [effect, slot, lift](const QVariant& v) {
    const double t = v.toDouble();
    effect->setOpacity(t);
    if (slot) slot->layout()->setContentsMargins(0, int(lift * (1.0 - t)), 0, 0);
  });
  // Clearing the effect also deletes it, so the finished card is painted directly again and not
  // through an offscreen image. The margin returns to exactly 0.
  connect(animation, &QVariantAnimation::finished, stepContent, [content, slot] {
    if (content) content->setGraphicsEffect(nullptr);
    if (slot) slot->layout()->setContentsMargins(0, 0, 0, 0);
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void BusinessSetupScreen::placeBottomBar() {
  const bool submitting = isSubmitting();
  const QString label = getPrimaryLabel();
  // The label alone does not tell the first two steps apart, as both read "Next Step", so the
  // presence of the back button is compared too. On billing the label also changes once a profile
  // exists.
  if (!primaryButton || primaryButton->options().label != label || (m_step > 0) != (backButton != nullptr)) {
    setupReplaceIn(m_barSlot, buildStickyBottomBar());
  }
  // While submitting the button keeps its colour and shows the ring; a loading
  // button ignores taps (and the action checks once more).
  primaryButton->setLoading(submitting);
  // On billing the button works only if something differs from the stored profile; the other steps
  // do not ask for changes. Submitting counts as enabled so that the button is not greyed out
  // under its ring.
  const bool enabled = submitting || m_step != 2 || hasChanges();
  primaryButton->setOnPressed(enabled ? std::function<void()>([this] { handlePrimaryAction(); }) : nullptr);
  if (backButton) {
    backButton->setOnPressed(submitting ? nullptr : std::function<void()>([this] { showStep(m_step - 1); }));
  }
}

// The one place that brings the screen in line with the notifier and the form values. It can be
// called at any time and repeats cheaply, because each part compares before it rebuilds. The form
// values are filled first, since completion marks, change test and forms all read them.
void BusinessSetupScreen::refresh(Rebuild rebuild) {
  const BusinessState& state = m_container.read(businessProvider).state();
  initControllers();
  const bool dark = Tokens::of(this).isDark;
  if (m_styledDark != dark) {
    // Set only on a change: a new style sheet restyles the whole page.
    m_styledDark = dark;
    setStyleSheet(
        QStringLiteral("#businessSetupScreen, #setupScroll, #setupScroll > QWidget > QWidget { background: %1; }")
            .arg(Tokens::css(dark ? Tokens::dark().surface : Tokens::light().raisedSurface)));
  }
  // Loading and load errors return before the page is touched, so on a first load the slots do not
  // exist yet, and a page built earlier stays as it was behind the other view.
  if (state.status == BusinessStatus::loading) {
    m_body->showLoading();
    return;
  }
  if (showsLoadError()) {
    AppTextStyles::bodyMedium(dark).applyTo(loadErrorText);
    m_body->showError(state.errorMessage.value_or(QString()));
    return;
  }
  m_body->showContent();
  const DeviceType type = ResponsiveUtils::getDeviceType(this);
  const int columns = type == DeviceType::tabletLandscape || type == DeviceType::desktop ? 2 : 1;
  if (m_builtType != type) {
    buildPage();
    m_builtType = type;
  }
  // Tablet landscape and desktop use two columns, the other device types one. A change of that
  // number, or a caller asking for Rebuild::content, makes placeContent() build the shown form
  // again.
  if (m_builtColumns != columns || rebuild == Rebuild::content) {
    m_contentShown.reset();
    m_builtColumns = columns;
  }
  placeBanner();
  placeStepper();
  placeContent();
  placeBottomBar();
}

// ---- window -----------------------------------------------------------------

void BusinessSetupScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QWidget* window = this->window();
  // The window is known for certain once the page is shown and can be another one after the page
  // was moved, so the filter is taken off the old window before the new one is watched.
  if (window != m_watchedWindow) {
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    if (window && window != this) window->installEventFilter(this);
  }
  refresh();
}

bool BusinessSetupScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
    const DeviceType type = ResponsiveUtils::getDeviceType(this);
    // A resize that stays within the same device type is ignored here; the layouts handle it. The
    // event is passed on in either case, so the window still gets its resize.
    if (m_builtType != type) refresh();
  }
  return QWidget::eventFilter(watched, event);
}
