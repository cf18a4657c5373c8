/*
 * Shows the supplier form and saves it through the shared supplier notifier, as a new record or,
 * when an id was given, as an edit. The constructor builds the widgets, starts listening to the
 * notifier and then fills the form from a given record, loads it by id or opens it empty. From
 * there submitForm checks that a save may start, save sends the trimmed texts, and render mirrors
 * the notifier's status and error text in the button, the busy layer and the error box. Both
 * coroutines hold the screen through a QPointer, because it can be destroyed while they wait.
 */
#include "features/vendors/presentation/screens/vendor_create_screen.h"

#include "features/vendors/domain/vendor_repository.h"
#include "features/vendors/presentation/providers/vendor_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The dimmed layer over the form while the shared list is busy, with its ring.
class BusyLayer : public QWidget {
 public:
  BusyLayer(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
    setObjectName(QStringLiteral("vendorFormBusy"));
    auto* col = new QVBoxLayout(this);
    col->addWidget(new ProgressRing(QStringLiteral("Saving supplier"), 40, Tokens::light().brand, this), 0,
                   Qt::AlignCenter);
  }

 protected:
  // The layer is a sibling lying over the form, so mouse clicks land on it and not on the fields.
  // It does not take the keyboard focus, which is why submitForm checks for a running change
  // itself.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor dim = ThemeColors::deepSlate(m_dark ? 140 : 60);
    p.fillRect(rect(), dim);
  }

 private:
  bool m_dark;
};

// Returned without a parent: the field belongs to nobody until a layout in buildForm or layoutPair
// takes it in.
CustomTextField* field(const QString& label, const QString& hint, KeyboardKind keyboard, std::optional<LineIcon> icon,
                       int lines, bool isDark) {
  CustomTextFieldOptions o;
  o.label = label;
  o.hintText = hint;
  o.keyboardType = keyboard;
  o.maxLines = lines;
  // With both limits equal, a field of several lines keeps a fixed height; the address is always 2
  // lines tall.
  if (lines > 1) o.minLines = lines;
  o.isDark = isDark;
  if (icon) o.prefixIcon = new IconView(*icon, PanelParts::mutedText(isDark), 18);
  return new CustomTextField(std::move(o));
}

}  // namespace

// The presence of an id decides between edit and create. m_returnCreated tests m_id because the
// parameter has been moved from, so m_id has to be declared before it in the class. When editing
// it is false whatever the caller passed.
VendorCreateScreen::VendorCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                                       std::optional<VendorModel> vendor, bool returnCreated, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_id(std::move(id)),
      m_returnCreated(!m_id && returnCreated) {
  setObjectName(QStringLiteral("vendorCreateScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = isEditMode() ? QStringLiteral("Edit Supplier") : QStringLiteral("New Supplier");
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading supplier");
  states.ringDiameter = 40;
  states.trackedRing = true;
  states.onRetry = [this] {
    if (m_id) runDetached(loadById(this, *m_id), "VendorForm.retry");
  };
  states.retryObjectName = QStringLiteral("vendorFormRetry");
  m_body = new AsyncView(std::move(states), this);
  layout->addWidget(m_body, 1);
  // The form and the busy layer have to exist before the listener below is set up, since its
  // render() uses the save button, the error box and the layer.
  buildForm();
  m_busy = new BusyLayer(m_dark, this);
  m_busy->hide();

  // The shared status and error text, watched (and kept alive) while the form shows.
  m_vendors = container.listen(vendorProvider, [this] { render(); });
  // Errors left by earlier operations are not this form's.
  container.read(vendorProvider).resetStatus();

  // A given record spares the read, even when an id came with it. A record without an id merely
  // pre-fills a new supplier, because save goes by m_id alone.
  if (vendor) {
    fill(*vendor);
  } else if (m_id) {
    // Opened by its id alone: the stored supplier comes first.
    runDetached(loadById(this, *m_id), "VendorForm.load");
  } else {
    m_ready = true;
    m_body->showContent();
  }
  // Brings the button, layer and error box in line with the state now, without waiting for the
  // next notification.
  render();
}

VendorCreateScreen::~VendorCreateScreen() = default;

void VendorCreateScreen::buildForm() {
  auto* scroll = new QScrollArea(m_body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The page's own background shows through, in either theme.
  scroll->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("vendorFormPage"));
  page->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(20, 24, 20, 24);
  auto* column = new QWidget(page);
  column->setMaximumWidth(800);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  col->addWidget(PanelParts::label(
      QStringLiteral("Supplier details are used when recording stock received via Goods Received Notes."),
      AppTextStyles::bodyMedium(m_dark, true), column, Qt::AlignLeft, true));

  // The name is the one field with a validator; the others may stay empty.
  m_name = field(QStringLiteral("Supplier / Company Name *"), QStringLiteral("e.g. ABC Wholesale Ltd."),
                 KeyboardKind::text, std::nullopt, 1, m_dark);
  m_name->setValidator(FormValidators::required(QStringLiteral("Supplier name is required.")));
  m_contact = field(QStringLiteral("Contact Person (Optional)"), QStringLiteral("e.g. John Smith"), KeyboardKind::text,
                    LineIcon::person, 1, m_dark);
  m_phone = field(QStringLiteral("Phone Number (Optional)"), QStringLiteral("e.g. +94 77 123 4567"),
                  KeyboardKind::phone, LineIcon::phone, 1, m_dark);
  m_email = field(QStringLiteral("Email Address (Optional)"), QStringLiteral("e.g. orders@supplier.lk"),
                  KeyboardKind::email, LineIcon::mail, 1, m_dark);
  m_address = field(QStringLiteral("Address (Optional)"), QStringLiteral("Business address..."),
                    KeyboardKind::multiline, LineIcon::mapPin, 2, m_dark);
  col->addWidget(m_name);
  auto* pair = new QWidget(column);
  // Left empty here: the contact and phone fields enter the grid, and so get their parent, in the
  // layoutPair call at the end.
  m_pair = new QGridLayout(pair);
  m_pair->setContentsMargins(0, 0, 0, 0);
  m_pair->setHorizontalSpacing(16);
  m_pair->setVerticalSpacing(16);
  col->addWidget(pair);
  col->addWidget(m_email);
  col->addWidget(m_address);

  m_errorBox = new SurfacePanel(TextColors::error(m_dark).lighter(m_dark ? 60 : 185), 10, false, column);
  m_errorBox->setObjectName(QStringLiteral("vendorFormError"));
  auto* errorRow = new QHBoxLayout(m_errorBox);
  errorRow->setContentsMargins(14, 12, 14, 12);
  errorRow->setSpacing(10);
  errorRow->addWidget(new IconView(LineIcon::warning, TextColors::error(m_dark), 20, m_errorBox), 0, Qt::AlignTop);
  m_errorText = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark)),
                                  m_errorBox, Qt::AlignLeft, true);
  m_errorText->setAccessibleName(QStringLiteral("Error"));
  errorRow->addWidget(m_errorText, 1);
  col->addWidget(m_errorBox);

  AppButtonOptions save;
  save.label = isEditMode() ? QStringLiteral("Update Supplier") : QStringLiteral("Save Supplier");
  save.fullWidth = true;
  save.isDark = m_dark;
  save.onPressed = [this] { submitForm(); };
  m_save = new AppButton(std::move(save), column);
  col->addWidget(m_save);
  col->addStretch();
  // At most 800 pixels wide, centred at the top.
  auto* centred = new QHBoxLayout;
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  centred->addStretch(1);
  // The large stretch gives the column nearly the whole row until its maximum stops it. A row 510
  // pixels wide gives it about 500; a row of 1000 gives it 800 and leaves about 100 on each side.
  centred->addWidget(column, 100);
  centred->addStretch(1);
  outer->addLayout(centred);
  outer->addStretch();
  // The scroll area takes ownership of the page, which was made without a parent. The page's
  // layout is already in place, as Qt asks for before this call.
  scroll->setWidget(page);
  m_body->setContentPage(scroll);
  // Return in a one-line field saves, as the button does.
  for (CustomTextField* f : {m_name, m_contact, m_phone, m_email}) {
    if (QLineEdit* edit = f->lineEdit()) connect(edit, &QLineEdit::returnPressed, this, [this] { submitForm(); });
  }
  layoutPair();
}

void VendorCreateScreen::layoutPair() {
  const bool paired = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  // The count makes the first call go through even if m_paired already has the right value,
  // because the grid is still empty then. Later calls, which come with every resize and render,
  // stop here unless the device type crosses the mobile limit.
  if (paired == m_paired && m_pair->count() == 2) return;
  m_paired = paired;
  // Both fields leave their old cells before they are placed again; on the first call they are not
  // in the grid and nothing is removed.
  m_pair->removeWidget(m_contact);
  m_pair->removeWidget(m_phone);
  m_pair->addWidget(m_contact, 0, 0);
  // Beside the contact at row 0, column 1 when paired, or below it at row 1, column 0 on a mobile
  // width. The second column's stretch drops to 0 in that case, so the single column gets the full
  // width.
  m_pair->addWidget(m_phone, paired ? 0 : 1, paired ? 1 : 0);
  m_pair->setColumnStretch(0, 1);
  m_pair->setColumnStretch(1, paired ? 1 : 0);
  // Tab follows the form's order, whichever way the pair stands.
  QWidget* previous = m_name->input();
  for (CustomTextField* f : {m_contact, m_phone, m_email, m_address}) {
    setTabOrder(previous, f->input());
    previous = f->input();
  }
  setTabOrder(previous, m_save);
}

void VendorCreateScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPair();
  // The busy layer is in no layout, so its size has to follow the screen by hand.
  m_busy->setGeometry(rect());
}

// Settles the arrangement and the layer again for the size the screen really has when it appears.
void VendorCreateScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  layoutPair();
  m_busy->setGeometry(rect());
}

QString VendorCreateScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("form") : state;
}

QPushButton* VendorCreateScreen::retryButton() const { return m_body->retryButton(); }

QWidget* VendorCreateScreen::errorBox() const { return m_errorBox; }

// isVisible also depends on the parents, so the text is empty while the screen itself is hidden,
// even if an error is held.
QString VendorCreateScreen::errorBoxText() const { return m_errorBox->isVisible() ? m_errorText->text() : QString(); }

// Overwrites whatever the fields hold and then opens the form for saving; until m_ready is set,
// submitForm does nothing.
void VendorCreateScreen::fill(const VendorModel& vendor) {
  m_name->setText(vendor.name);
  m_contact->setText(vendor.contactPerson);
  m_phone->setText(vendor.phone);
  m_email->setText(vendor.email);
  m_address->setText(vendor.address);
  m_ready = true;
  m_body->showContent();
}

QCoro::Task<> VendorCreateScreen::loadById(QPointer<VendorCreateScreen> self, QString id) {
  // Stays false if the read fails, so nothing can be saved over a supplier that was never shown.
  // The retry button starts this coroutine again.
  self->m_ready = false;
  self->m_body->showLoading();
  // Fetched before the wait and held by the coroutine, so the request does not depend on the
  // screen staying open.
  const std::shared_ptr<VendorRepository> repository = self->m_container.readShared(vendorRepositoryProvider);
  try {
    QCoro::Task<VendorModel> request = repository->getVendor(id);
    const VendorModel vendor = co_await std::move(request);
    // The pointer turns null when the screen is destroyed, so it is tested after the wait, on
    // success and on failure, before any member is used.
    if (!self) co_return;
    self->fill(vendor);
    self->render();
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_body->showError(ErrorText::userMessage(e));
  }
}

void VendorCreateScreen::submitForm() {
  // Nothing leaves before the stored supplier is in, or while a change runs.
  if (!m_ready || m_container.read(vendorProvider).state().status == VendorStatus::submitting) return;
  if (!m_name->validate()) return;
  runDetached(save(this), "VendorForm.save");
}

// The texts are all read before the first wait, so what is sent is what stood in the form when the
// save began. Surrounding spaces go: "  ABC " is sent as "ABC".
QCoro::Task<> VendorCreateScreen::save(QPointer<VendorCreateScreen> self) {
  const auto trimmed = [](CustomTextField* f) { return f->text().trimmed(); };
  const QString name = trimmed(self->m_name);
  const QString contact = trimmed(self->m_contact);
  const QString phone = trimmed(self->m_phone);
  const QString email = trimmed(self->m_email);
  const QString address = trimmed(self->m_address);
  // Shared ownership keeps the notifier alive to the end of this coroutine, also when the screen
  // closes and stops listening.
  const std::shared_ptr<VendorNotifier> vendors = self->m_container.readShared(vendorProvider);
  // Copied out with the flag below, so the closing steps need not read them from the screen.
  AppRouter* router = &self->m_router;
  const bool returnCreated = self->m_returnCreated;
  std::optional<VendorModel> created;
  bool done = false;
  if (self->m_id) {
    QCoro::Task<bool> edit = vendors->editVendor(*self->m_id, name, contact, email, phone, address);
    done = co_await std::move(edit);
  } else {
    QCoro::Task<std::optional<VendorModel>> add = vendors->addVendor(name, contact, email, phone, address);
    created = co_await std::move(add);
    // addVendor reports a failure as no record, which puts both branches on the same yes or no.
    done = created.has_value();
  }
  // A failure shows in the error box with everything typed kept.
  if (!self || !done) co_return;
  const bool edit = self->m_id.has_value();
  // Page 1 again, without a search: the newest suppliers first.
  runDetached(vendors->fetchVendors(QString()), "VendorForm.reload");
  AppToast::showSuccess(edit ? QStringLiteral("Supplier updated.") : QStringLiteral("Supplier added."));
  // The created record goes back only if the opener asked for it; an edit or a plain create
  // returns an empty std::any.
  router->pop(returnCreated && created ? std::any(*created) : std::any());
}

// Runs on each change of the shared state, so it derives everything afresh from that state and
// keeps nothing of its own.
void VendorCreateScreen::render() {
  layoutPair();
  const VendorState& state = m_container.read(vendorProvider).state();
  const bool busy = state.status == VendorStatus::submitting;
  m_save->setLoading(busy);
  m_busy->setGeometry(rect());
  m_busy->setVisible(busy);
  // Raised above its siblings so that the form cannot cover it.
  if (busy) m_busy->raise();
  // The state is shared with the list, so a failed list read shows up here as well. The start of a
  // save clears the text, which hides the box until the outcome is known.
  const QString error = state.errorMessage.value_or(QString());
  m_errorText->setText(ErrorText::withoutTypePrefixes(error));
  PanelParts::showWhen(m_errorBox, !error.isEmpty());
}
