/*
 * Runs a two-page wizard over one draft that both pages share through this screen. The details
 * page reports changes through callbacks, which update the draft and the unsaved-changes guard.
 * When it is done it hands over a complete draft, which is stored before the review page is filled
 * from it. Saving from the review builds the request body from that draft, waits for the GRN
 * notifier, and then either shows the error on the review or closes the page with the saved note.
 */
#include "features/grn/presentation/screens/grn_create_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/grn/presentation/providers/grn_provider.h"
#include "features/grn/presentation/screens/grn_step2_screen.h"
#include "features/grn/presentation/screens/grn_step3_screen.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "shared/widgets/flow_progress_bars.h"
#include "shared/widgets/pager_slide.h"

#include <QParallelAnimationGroup>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The supplier a saved note names, from its snapshot.
VendorModel grnCreateVendorOf(const GrnModel& note) {
  // Only the fields copied here come from the note. The others keep the model's defaults, so this
  // is not a full supplier record.
  VendorModel v;
  v.id = note.vendorId;
  v.name = note.vendorName;
  v.contactPerson = note.vendorContactPerson;
  v.email = note.vendorEmail;
  v.phone = note.vendorPhone;
  v.address = note.vendorAddress;
  return v;
}

// The location a saved note names; none without its id.
std::optional<LocationModel> grnCreateLocationOf(const GrnModel& note) {
  if (note.locationId.isEmpty()) return std::nullopt;
  LocationModel l;
  l.id = note.locationId;
  l.name = note.locationName.isEmpty() ? QStringLiteral("Location") : note.locationName;
  l.type = note.locationType.isEmpty() ? QStringLiteral("WAREHOUSE") : note.locationType;
  // These flags are not read from the note. A location it already names is presented as active and
  // able to sell and receive.
  l.canSell = true;
  l.canReceiveGRN = true;
  l.isActive = true;
  return l;
}

}  // namespace

GrnCreateScreen::GrnCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<GrnModel> note,
                                 QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_note(std::move(note)) {
  setObjectName(QStringLiteral("GrnCreateScreen"));
  // Now as an instant shown in Sri Lanka time.
  const QDateTime now = TimeSyncService::instance().now().toOffsetFromUtc(TimeSyncService::kSriLankaOffsetSeconds);
  m_draft = m_note ? GrnDraft::fromNote(*m_note, now) : GrnDraft::fresh(now);
  std::optional<VendorModel> vendor = m_note ? std::optional<VendorModel>(grnCreateVendorOf(*m_note)) : std::nullopt;
  std::optional<LocationModel> location = m_note ? grnCreateLocationOf(*m_note) : std::nullopt;
  const bool dark = AppTheme::isDark(container.read(themeProvider).state());
  const BusinessState& business = container.read(businessProvider).state();
  // The business may not be loaded yet, hence the "Rs." fallback. The symbol is fixed here for
  // both pages and does not follow a later change.
  const QString symbol = business.business ? CurrencyUtils::getSymbol(business.currencyCode()) : QStringLiteral("Rs.");

  const UnsavedChangesGuard::PageFrame frame = UnsavedChangesGuard::framePage(this);
  m_guard = frame.guard;
  // On the review a back request returns to the details.
  m_guard->setCloseInterceptor([this] {
    // Returning true means the request was handled here. On the details step false lets the guard
    // go on with its own handling.
    if (m_step != 1) return false;
    goToStep(0);
    return true;
  });
  CustomAppBarOptions bar;
  bar.title = m_note ? QStringLiteral("Edit GRN") : QStringLiteral("New GRN");
  bar.leading = makeAppBarElement([this]() -> QWidget* {
    return AppBarLeading::build(this, std::nullopt, [this] {
      // The bar's back button makes the same choice as the interceptor: review to details, details
      // to leaving the page.
      if (m_step == 1) {
        goToStep(0);
      } else {
        m_router.maybePop();
      }
    });
  });
  frame.column->addWidget(new CustomAppBar(container, bar, frame.content));

  auto* body = new QWidget;
  auto* bodyCol = new QVBoxLayout(body);
  bodyCol->setContentsMargins(0, 12, 0, 0);
  bodyCol->setSpacing(8);
  m_bars = new FlowProgressBars(2, dark, body);
  bodyCol->addWidget(m_bars);
  m_pager = new QStackedWidget(body);
  bodyCol->addWidget(m_pager, 1);
  ResponsiveContentOptions wrap;
  wrap.maxWidth = 1500;
  wrap.padding = QMargins(0, 0, 0, 0);
  frame.column->addWidget(new ResponsiveContentWrapper(body, wrap, frame.content), 1);

  m_step2 = new GrnStep2Screen(container, router, m_draft, vendor, location, symbol, m_pager);
  m_step3 = new GrnStep3Screen(dark, m_pager);
  m_pager->addWidget(m_step2);
  m_pager->addWidget(m_step3);
  // The ids are read back from the details page and not from the note, so the draft agrees with
  // what the page really holds.
  m_draft.vendorId = m_step2->vendor() ? m_step2->vendor()->id : QString();
  m_draft.locationId = m_step2->location() ? m_step2->location()->id : QString();
  // The baseline for an edit. It has to be taken after the page is built and the draft's ids are
  // set, or updateUnsaved would compare against values the page never showed.
  m_startVendor = m_draft.vendorId;
  m_startItems = m_step2->values().items;
  m_step2->onChanged = [this] { updateUnsaved(); };
  m_step2->onVendorChanged = [this](const std::optional<VendorModel>& v) {
    m_draft.vendorId = v ? v->id : QString();
    updateUnsaved();
  };
  // Goes into the draft only. For an edit the unsaved check compares the supplier and the lines,
  // so another location alone does not count as a change.
  m_step2->onLocationChanged = [this](const std::optional<LocationModel>& l) {
    m_draft.locationId = l ? l->id : QString();
  };
  m_step2->onDone = [this, symbol](const GrnDraft& handed) {
    // Has to come first: it stores the handed draft in m_draft, which show() reads on the next
    // line. The slide has begun by then, but both calls run in the same event, so no empty review
    // is painted.
    onStep2Done(handed);
    m_step3->show(m_draft, m_step2->vendor(), m_step2->location(), symbol, m_note.has_value());
  };
  m_step3->onSave = [this](const QString& status) {
    runDetached(submit(QPointer<GrnCreateScreen>(this), status), "GrnCreateScreen.submit");
  };
  goToStep(0);
  updateUnsaved();
}

GrnCreateScreen::~GrnCreateScreen() = default;

QStringList GrnCreateScreen::progressColors() const { return m_bars->colors(); }

void GrnCreateScreen::onStep2Done(const GrnDraft& draft) {
  m_draft = draft;
  // Clears the message of an earlier failed save, which would otherwise still stand on the review
  // after the details were changed.
  m_step3->setError(std::nullopt);
  updateUnsaved();
  goToStep(1);
}

void GrnCreateScreen::updateUnsaved() {
  if (!m_step2) return;
  GrnDraft seen = m_draft;
  // The draft gets the lines only when the details step hands it over, so the current ones are
  // read from the page into a copy and m_draft stays as it is.
  seen.items = m_step2->values().items;
  // An edit is compared with its starting values, so a supplier switched from one to another and
  // back counts as unchanged. A new note has no such baseline and asks the draft whether it holds
  // work.
  const bool changed = m_note ? seen.vendorId != m_startVendor || seen.items != m_startItems : seen.hasWork();
  m_guard->setHasUnsavedChanges(!m_saved && changed);
}

void GrnCreateScreen::goToStep(int step) {
  // A value other than 1 means the details step, so goToStep(5) shows page 0 and the pager never
  // gets an index out of range.
  m_step = step == 1 ? 1 : 0;
  slideTo(m_step);
  m_bars->setCurrentStep(m_step);
}

// The next page slides in from its side, 350 ms ease-in-out; never swiped.
void GrnCreateScreen::slideTo(int index) { PagerSlide::to(m_pager, index, m_slide); }

QCoro::Task<> GrnCreateScreen::submit(QPointer<GrnCreateScreen> self, QString status) {
  if (!self) co_return;
  // Shared ownership keeps the notifier alive across the wait, even if the page is closed
  // meanwhile.
  std::shared_ptr<GrnNotifier> grns = self->m_container.readShared(grnProvider);
  // Built before the first wait, so it holds the draft as it was when save was pressed. A null
  // note marks a new one.
  const OrderedJson body = GrnWizard::saveBody(self->m_draft, status, self->m_note ? &*self->m_note : nullptr);
  const bool editing = self->m_note.has_value();
  self->m_step3->setError(std::nullopt);
  // Set before the request and cleared after it on success and failure alike, as long as the
  // screen still exists.
  self->m_step3->setBusy(true);
  std::optional<GrnModel> saved;
  if (editing) {
    QCoro::Task<std::optional<GrnModel>> task = grns->editGRN(self->m_note->id, body);
    saved = co_await std::move(task);
  } else {
    QCoro::Task<std::optional<GrnModel>> task = grns->submitGRN(body);
    saved = co_await std::move(task);
  }
  // If the page was destroyed during the save, the request has still finished, but there is no
  // toast and no result to hand back.
  if (!self) co_return;
  self->m_step3->setBusy(false);
  if (!saved) {
    // Only this save's own failure shows, never one left by a list load.
    self->m_step3->setError(grns->state().errorMessage.value_or(QStringLiteral("The GRN could not be saved.")));
    co_return;
  }
  // Must be set before updateUnsaved, which then clears the guard. Otherwise the page would still
  // count as having unsaved changes when it is popped.
  self->m_saved = true;
  self->updateUnsaved();
  AppToast::showSuccess(GrnWizard::savedText(status, editing));
  // Comes last because closing the page may lead to its destruction, so nothing may use self after
  // it.
  self->m_router.pop(std::any(*saved));
}
