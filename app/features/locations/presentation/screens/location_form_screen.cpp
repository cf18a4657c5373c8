/*
 * Builds a page that creates a location, or edits one when it holds a non-empty id. The
 * constructor lays out the cards, then fills the inputs at once or starts a detached load that
 * fills them later. Picking a type resets the selling and receiving switches and repaints the type
 * note. A submit checks the name, takes the inputs as JSON and hands them to a detached save,
 * which leaves the page on success. Both coroutines hold the screen through a QPointer and test it
 * after each wait, since the page may be closed meanwhile.
 */
#include "features/locations/presentation/screens/location_form_screen.h"

#include "features/locations/domain/location_repository.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "features/locations/presentation/widgets/location_ui.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {

// Bound to the light tokens, so a dark form shows the same brand colour.
const QColor& kLocationFormScreenBlue = Tokens::light().brand;

// The labelled, filled text input of the location form.
class LocationFormTextField : public CustomTextField {
 public:
  // Members with a default can be left out of the designated initialisers in buildForm. Those
  // initialisers must follow the order of the members here, or they do not compile.
  struct Spec {
    QString label;
    QString hint;
    std::optional<LineIcon> icon{};
    int maxLines = 1;
    KeyboardKind keyboardType = KeyboardKind::text;
    TextCapitalization textCapitalization = TextCapitalization::none;
    std::function<std::optional<QString>(const QString&)> validator{};
  };
  LocationFormTextField(const Spec& spec, bool isDark, QWidget* parent)
      : CustomTextField(optionsOf(spec, isDark), parent) {}

 private:
  // Static because it makes the argument of the base constructor, when no member of this object
  // may be used yet.
  static CustomTextFieldOptions optionsOf(const Spec& spec, bool isDark) {
    CustomTextFieldOptions o;
    o.label = spec.label;
    o.hintText = spec.hint;
    o.maxLines = spec.maxLines;
    // A field of several lines is as tall when empty as when full: maxLines 2, as for the address,
    // also gives minLines 2. The next line then takes the multiline keyboard, whatever
    // keyboardType the spec names.
    if (spec.maxLines > 1) o.minLines = spec.maxLines;
    o.keyboardType = spec.maxLines > 1 ? KeyboardKind::multiline : spec.keyboardType;
    o.textCapitalization = spec.textCapitalization;
    o.validator = spec.validator;
    o.isDark = isDark;
    if (spec.icon) o.prefixIcon = new IconView(*spec.icon, PanelParts::mutedText(isDark), 18);
    return o;
  }
};

// A card of the form: an icon, a bold title and a one-line subtitle above its body.
QWidget* formCard(const QString& title, const QString& subtitle, LineIcon icon, bool isDark, QVBoxLayout*& body) {
  // The card starts without a parent; layOutColumns gives it one by putting it into a column. body
  // is an output: it receives the layout below the heading, where the caller adds its rows.
  // buildForm reuses one variable for it, so the rows of a card must be added before the next call
  // replaces it.
  QFrame* card = Card::location(isDark, nullptr);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(14);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(new IconView(icon, kLocationFormScreenBlue, 22, card), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(LocationUi::text(title, AppTextStyles::bodyLarge(isDark).withWeight(700), card));
  titles->addWidget(LocationUi::text(subtitle, AppTextStyles::bodySmall(isDark, true), card, true));
  head->addLayout(titles, 1);
  col->addLayout(head);
  body = col;
  return card;
}

// One choice of the type selector: the text shown and the value that is stored and sent.
struct TypeEntry {
  const char* text;
  const char* value;
};
// The position here is also the index in the selector's combo box: buildForm adds the items in
// this order, and prefill and chooseType select by it. A new storage type must also be named in
// applyTypeDefaults and refreshTypeParts, which treat other values as retail.
constexpr TypeEntry kTypes[] = {{"Retail Branch (POS & Invoicing)", "RETAIL_BRANCH"},
                                {"Warehouse (Stock Receiving & Dispatch)", "WAREHOUSE"},
                                {"Central Store (Main Hub)", "CENTRAL_STORE"}};

}  // namespace

// The screen's coroutines, in a struct the screen names as a friend so that they reach its private
// members. They take their arguments by value, because they go on after the calling function has
// returned and its locals are gone.
struct LocationFormTasks {
  // Fetches the stored record, fills the form and only then shows it. A failure puts the message
  // on the error page, whose retry starts this coroutine again.
  static QCoro::Task<> load(QPointer<LocationFormScreen> self, std::shared_ptr<LocationRepository> repository,
                            QString id) {
    try {
      QCoro::Task<LocationModel> request = repository->getLocationById(id);
      const LocationModel location = co_await std::move(request);
      // The page may have been closed during the wait; the QPointer is null then and there is
      // nothing left to fill.
      if (!self) co_return;
      self->prefill(&location);
      // Set after prefill, since submit() refuses to send until this is true. When the request
      // throws, the flag stays false and the default inputs cannot overwrite the record.
      self->m_ready = true;
      self->m_states->showContent();
    } catch (const std::exception& e) {
      if (self) self->m_states->showError(ErrorText::userMessage(e));
    }
  }

  // An engaged id means an update, an empty optional a creation. The shared pointer keeps the
  // notifier alive until the request is over, even if the screen goes first. The router is a plain
  // pointer and is used only while the screen still exists.
  static QCoro::Task<> save(QPointer<LocationFormScreen> self, std::shared_ptr<LocationsNotifier> locations,
                            AppRouter* router, std::optional<QString> id, OrderedJson body) {
    try {
      if (id) {
        QCoro::Task<LocationModel> request = locations->updateLocation(*id, std::move(body));
        co_await std::move(request);
      } else {
        QCoro::Task<LocationModel> request = locations->createLocation(std::move(body));
        co_await std::move(request);
      }
    } catch (const std::exception& e) {
      if (!self) co_return;
      AppToast::showError(ErrorText::withoutTypePrefixes(ErrorText::of(e)));
      // Releases the button that submit() locked. The inputs are left as they were, so the user
      // can correct them and send again.
      self->m_submit->setLoading(false);
      co_return;
    }
    // Without this test a page closed during the save would reach pop(), which could then take
    // away a page other than this one.
    if (!self) co_return;
    self->m_submit->setLoading(false);
    AppToast::showSuccess(id ? QStringLiteral("Location updated successfully!")
                             : QStringLiteral("Location created and stock initialized!"));
    router->pop();
  }
};

LocationFormScreen::LocationFormScreen(ProviderContainer& container, AppRouter& router,
                                       std::optional<QString> locationId, std::optional<LocationModel> location,
                                       QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_locationId(std::move(locationId)) {
  setObjectName(QStringLiteral("locationFormScreen"));
  // The theme is read once here; the widgets built below keep these colours for the life of the
  // screen.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = isEditing() ? QStringLiteral("Edit Location") : QStringLiteral("Add New Location");
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading");
  // The id may be dereferenced here because a retry follows a failed load, and a load is started
  // only when isEditing() has found an id.
  states.onRetry = [this] {
    m_states->showLoading();
    runDetached(LocationFormTasks::load(this, m_container.readShared(locationRepositoryProvider), *m_locationId),
                "LocationFormScreen.retry");
  };
  m_states = new AsyncView(std::move(states), this);
  layout->addWidget(m_states, 1);

  m_scroll = new QScrollArea(m_states);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_states->setContentPage(m_scroll);
  // Needs m_dark, m_locationId and m_scroll to be set, and must run before prefill, which writes
  // into the inputs made here.
  buildForm();

  // An edit that was handed its record skips the fetch. What submit() does depends on the id
  // alone: a record given without an id fills the inputs, but saving creates a new location.
  if (isEditing() && !location) {
    // Opened by path with the id alone: the stored record fills the form first, so
    // defaults are never saved over it.
    m_states->showLoading();
    runDetached(LocationFormTasks::load(this, container.readShared(locationRepositoryProvider), *m_locationId),
                "LocationFormScreen.load");
  } else {
    // A null pointer asks prefill for the defaults of a new location.
    prefill(location ? &*location : nullptr);
    m_ready = true;
    m_states->showContent();
  }
}

LocationFormScreen::~LocationFormScreen() = default;

// Creates the four cards and the submit button once. They have no place on the page until
// layOutColumns, called last, puts them into one or two columns; later layouts move the same
// widgets, so what was typed is kept.
void LocationFormScreen::buildForm() {
  const bool dark = m_dark;
  m_formPage = new QWidget;
  QVBoxLayout* body = nullptr;

  m_basicCard = formCard(QStringLiteral("Basic Information"),
                         QStringLiteral("Branch identity, category, and workspace classification"), LineIcon::building,
                         dark, body);
  // The only input with a validator, and the one submit() checks. The text is trimmed first, so a
  // name of blanks is refused like an empty one.
  m_name = new LocationFormTextField({.label = QStringLiteral("Location / Branch Name *"),
                                      .hint = QStringLiteral("e.g. Colombo Branch 1, Central Warehouse"),
                                      .icon = LineIcon::building,
                                      .validator = [](const QString& text) -> std::optional<QString> {
                                        if (text.trimmed().isEmpty())
                                          return QStringLiteral("Please enter location name");
                                        return std::nullopt;
                                      }},
                                     dark, m_basicCard);
  body->addWidget(m_name);
  CustomDropdownField<QString>::Options typeOptions;
  typeOptions.label = QStringLiteral("Location Type *");
  typeOptions.value = m_type;
  for (const TypeEntry& t : kTypes)
    typeOptions.items.push_back({QString::fromLatin1(t.value), QString::fromLatin1(t.text)});
  // A choice in the selector goes through applyTypeDefaults, so it also resets two of the switches
  // below.
  typeOptions.onChanged = [this](const QString& type) { applyTypeDefaults(type); };
  typeOptions.isDark = dark;
  auto* selector = new CustomDropdownField<QString>(std::move(typeOptions), m_basicCard);
  // Kept as a plain QWidget pointer. prefill and chooseType cast it back with static_cast, so the
  // type of the selector must be changed in all three places together.
  m_typeSelector = selector;
  body->addWidget(selector);
  // Left empty here; refreshTypeParts sets its text and colours for the current type.
  m_typeBox = new QLabel(m_basicCard);
  static_cast<QLabel*>(m_typeBox)->setWordWrap(true);
  body->addWidget(m_typeBox);
  m_lockNote = LocationUi::text(QStringLiteral("\u2139\uFE0F Location type is locked while editing to preserve "
                                               "historical inventory & transactions."),
                                AppTextStyles::bodySmall(dark, true), m_basicCard, true);
  QFont italic = m_lockNote->font();
  italic.setItalic(true);
  m_lockNote->setFont(italic);
  body->addWidget(m_lockNote);

  m_capabilitiesCard = formCard(QStringLiteral("Operational Capabilities"),
                                QStringLiteral("Configure available features and workflow rights for this branch"),
                                LineIcon::gear, dark, body);
  // Each entry holds the address of the member that is to point at its check box. The loop stores
  // the new box there, which is how prefill, applyTypeDefaults and requestBody reach the switches.
  // A capability added here needs a line in prefill and in requestBody too.
  const struct {
    const char* title;
    const char* description;
    QCheckBox** target;
  } switches[] = {
      {"Can Sell (POS & Invoicing)", "Allows checkout, POS transactions, and customer sales invoices", &m_canSell},
      {"Can Receive GRN (Vendor Deliveries)", "Allows recording direct Goods Received Notes from suppliers",
       &m_canReceiveGRN},
      {"Is Workshop (Repair & Service Hub)", "Technicians inspect, service, and perform customer repairs here",
       &m_isWorkshop},
  };
  for (const auto& s : switches) {
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = LocationUi::text(QString::fromUtf8(s.title), AppTextStyles::bodyMedium(dark).withWeight(600),
                                   m_capabilitiesCard);
    texts->addWidget(title);
    texts->addWidget(LocationUi::text(QString::fromUtf8(s.description), AppTextStyles::bodySmall(dark, true),
                                      m_capabilitiesCard, true));
    row->addLayout(texts, 1);
    auto* toggle = new QCheckBox(m_capabilitiesCard);
    toggle->setAccessibleName(QString::fromUtf8(s.title));
    toggle->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 22px; height: 22px; }"));
    // The title is emphasised in blue while its switch is on.
    connect(toggle, &QCheckBox::toggled, title, [title, dark](bool on) {
      const TextStyle style = AppTextStyles::bodyMedium(dark)
                                  .withWeight(on ? 700 : 500)
                                  .withColor(on ? kLocationFormScreenBlue : PanelParts::strongText(dark));
      style.applyTo(title);
      title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name()));
    });
    row->addWidget(toggle);
    *s.target = toggle;
    body->addLayout(row);
  }

  m_contactCard = formCard(QStringLiteral("Contact Details"),
                           QStringLiteral("Physical premise address and official branch reachability"),
                           LineIcon::person, dark, body);
  m_address = new LocationFormTextField({.label = QStringLiteral("Physical Address (Optional)"),
                                         .hint = QStringLiteral("e.g. No. 123, Galle Road, Colombo 03"),
                                         .icon = LineIcon::building,
                                         .maxLines = 2},
                                        dark, m_contactCard);
  body->addWidget(m_address);
  m_phone = new LocationFormTextField({.label = QStringLiteral("Branch Phone / Contact Number (Optional)"),
                                       .hint = QStringLiteral("e.g. 011 234 5678 or 077 123 4567"),
                                       .icon = LineIcon::person,
                                       .keyboardType = KeyboardKind::phone},
                                      dark, m_contactCard);
  body->addWidget(m_phone);

  m_prefixesCard = formCard(QStringLiteral("Document Number Prefixes"),
                            QStringLiteral("Customize identifier codes for POS receipts, GRNs, repairs, and transfers"),
                            LineIcon::listNumber, dark, body);
  auto* toggle = PanelParts::textButton(QStringLiteral("Show prefixes"), kLocationFormScreenBlue, m_prefixesCard);
  body->addWidget(toggle, 0, Qt::AlignLeft);
  auto* section = new QWidget(m_prefixesCard);
  auto* grid = new QGridLayout(section);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(12);
  // Captures by reference, which is fine as it is called only within this function. The section is
  // the parent of the inputs, so hiding it hides all four.
  const auto prefix = [&](const char* label, const char* hint) {
    return new LocationFormTextField({.label = QString::fromLatin1(label),
                                      .hint = QString::fromLatin1(hint),
                                      .textCapitalization = TextCapitalization::characters},
                                     dark, section);
  };
  m_posPrefix = prefix("POS Receipt Prefix", "e.g. POS");
  m_grnPrefix = prefix("GRN Prefix", "e.g. GRN");
  m_repairPrefix = prefix("Repair Job Prefix", "e.g. REP");
  m_transferPrefix = prefix("Transfer Prefix", "e.g. TRF");
  grid->addWidget(m_posPrefix, 0, 0);
  grid->addWidget(m_grnPrefix, 0, 1);
  grid->addWidget(m_repairPrefix, 1, 0);
  grid->addWidget(m_transferPrefix, 1, 1);
  body->addWidget(section);
  // Collapsed at first; the inputs keep their values while hidden and are always sent.
  section->setVisible(false);
  connect(toggle, &QPushButton::clicked, section, [section, toggle] {
    section->setVisible(!section->isVisible());
    toggle->setText(section->isVisible() ? QStringLiteral("Hide prefixes") : QStringLiteral("Show prefixes"));
  });

  AppButtonOptions submit;
  submit.label = isEditing() ? QStringLiteral("Save Changes") : QStringLiteral("Create Location");
  submit.height = 56;
  submit.fullWidth = true;
  submit.isDark = dark;
  // The local variable submit hides the method of that name, hence the explicit this->.
  submit.onPressed = [this] { this->submit(); };
  // Has no parent yet; layOutColumns places it in a column and so gives it one.
  m_submit = new AppButton(std::move(submit));

  auto* outer = new QHBoxLayout(m_formPage);
  outer->setContentsMargins(16, 16, 16, 24);
  // The scroll area takes ownership of the page here.
  m_scroll->setWidget(m_formPage);
  layOutColumns();
}

// Builds a new content widget with one or two columns and puts it in the page. Adding a card to a
// new column reparents it, so the inputs, their text and their connections carry over from one
// arrangement to the other.
void LocationFormScreen::layOutColumns() {
  const DeviceType device = ResponsiveUtils::getDeviceType(this);
  m_twoColumns = device == DeviceType::tabletLandscape || device == DeviceType::desktop;
  auto* outer = static_cast<QHBoxLayout*>(m_formPage->layout());
  QWidget* old = outer->count() > 0 ? outer->itemAt(0)->widget() : nullptr;
  auto* content = new QWidget(m_formPage);
  // The limit works with the stretches at the end: of 1600 px, two columns take 1200 and the
  // remaining 400 are split, 200 on each side.
  content->setMaximumWidth(m_twoColumns ? 1200 : 800);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(20);
  auto* left = new QVBoxLayout;
  left->setSpacing(16);
  row->addLayout(left, 1);
  if (m_twoColumns) {
    auto* right = new QVBoxLayout;
    right->setSpacing(16);
    left->addWidget(m_basicCard);
    left->addWidget(m_contactCard);
    left->addWidget(m_submit);
    left->addStretch();
    right->addWidget(m_capabilitiesCard);
    right->addWidget(m_prefixesCard);
    right->addStretch();
    row->addLayout(right, 1);
  } else {
    // In a single column the capabilities follow directly after the type that sets their defaults,
    // and the submit button closes the form.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_basicCard, m_capabilitiesCard, m_contactCard, m_prefixesCard, m_submit})
      left->addWidget(w);
    left->addStretch();
  }
  if (old) {
    outer->removeWidget(old);
    old->deleteLater();
  }
  while (outer->count() > 0) delete outer->takeAt(0);
  outer->addStretch();
  outer->addWidget(content, 100);
  outer->addStretch();
}

void LocationFormScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const DeviceType device = ResponsiveUtils::getDeviceType(this);
  // The same test as in layOutColumns, and it must stay so: if the two disagreed, each resize
  // would build the columns again.
  const bool two = device == DeviceType::tabletLandscape || device == DeviceType::desktop;
  if (two != m_twoColumns) layOutColumns();
}

// Fills the inputs from a record, or with the defaults of a new location when the pointer is null.
void LocationFormScreen::prefill(const LocationModel* location) {
  if (location) {
    m_name->setText(location->name);
    m_address->setText(location->address);
    m_phone->setText(location->phone);
    m_grnPrefix->setText(location->grnPrefix);
    m_repairPrefix->setText(location->repairPrefix);
    m_posPrefix->setText(location->posPrefix);
    m_transferPrefix->setText(location->transferPrefix);
    // Set directly and not through applyTypeDefaults, which would replace the stored switches. A
    // warehouse saved with canSell on therefore keeps it.
    m_type = location->type;
    m_canSell->setChecked(location->canSell);
    m_isWorkshop->setChecked(location->isWorkshop);
    m_canReceiveGRN->setChecked(location->canReceiveGRN);
    // Moves the selector to the stored type with its signals blocked, so the change cannot come
    // back as a user's choice. A type missing from kTypes leaves the selector where it is, while
    // m_type keeps the value and requestBody sends it back unchanged.
    auto* selector = static_cast<CustomDropdownField<QString>*>(m_typeSelector);
    for (int i = 0; i < int(std::size(kTypes)); ++i) {
      if (m_type == QLatin1String(kTypes[i].value)) {
        const QSignalBlocker block(selector->comboBox());
        selector->comboBox()->setCurrentIndex(i);
      }
    }
  } else {
    // Starting prefixes of a new location; the user can overwrite them.
    m_grnPrefix->setText(QStringLiteral("GRN"));
    m_repairPrefix->setText(QStringLiteral("REP"));
    m_posPrefix->setText(QStringLiteral("POS"));
    m_transferPrefix->setText(QStringLiteral("TRF"));
    applyTypeDefaults(QStringLiteral("RETAIL_BRANCH"));
  }
  // Needed after a record was filled in, as that branch has changed m_type without refreshing the
  // note and the lock.
  refreshTypeParts();
}

// Makes the type current and sets the two switches that depend on it: WAREHOUSE and CENTRAL_STORE
// give selling off and receiving on, other types the reverse. Earlier manual settings of these two
// are lost; the workshop switch is left alone.
void LocationFormScreen::applyTypeDefaults(const QString& type) {
  m_type = type;
  const bool storage = type == QLatin1String("WAREHOUSE") || type == QLatin1String("CENTRAL_STORE");
  m_canSell->setChecked(!storage);
  m_canReceiveGRN->setChecked(storage);
  refreshTypeParts();
}

// A type that is not in kTypes changes nothing.
void LocationFormScreen::chooseType(const QString& type) {
  auto* selector = static_cast<CustomDropdownField<QString>*>(m_typeSelector);
  for (int i = 0; i < int(std::size(kTypes)); ++i) {
    if (type != QLatin1String(kTypes[i].value)) continue;
    selector->comboBox()->setCurrentIndex(i);
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so it is emitted by
    // hand to make this count as one.
    emit selector->comboBox()->activated(i);
  }
}

// Brings the note, its colours and the lock in line with m_type. A value other than the two
// storage types gets the retail text.
void LocationFormScreen::refreshTypeParts() {
  const bool retail = m_type != QLatin1String("WAREHOUSE") && m_type != QLatin1String("CENTRAL_STORE");
  const QColor color = retail ? ThemeColors::Palette::Vivid::kTeal500 : ThemeColors::Palette::Vivid::kAmber500;
  auto* box = static_cast<QLabel*>(m_typeBox);
  box->setText(retail ? QStringLiteral("Retail branches are customer-facing sales outlets. They can sell via POS and "
                                       "issue invoices. Stock is assigned via transfers from warehouses.")
                      : QStringLiteral("Warehouses & Central Stores are storage and distribution centers. They can "
                                       "directly receive vendor shipments via GRN and dispatch stock to branches."));
  box->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; "
                                    "padding: 10px; font-size: 12px; }")
                         .arg((retail ? ThemeColors::Palette::Vivid::kTeal800 : ThemeColors::kDeepGold).name(),
                              Tokens::rgba(color, 0.10), Tokens::rgba(color, 0.45)));
  // The type can be picked only while creating; the lock note appears in exactly the other case.
  m_typeSelector->setEnabled(!isEditing());
  m_lockNote->setVisible(isEditing());
}

// Reads the inputs as they stand and checks nothing; submit() validates the name before calling
// it. Optional fields left blank are sent as empty strings, not left out.
OrderedJson LocationFormScreen::requestBody() const {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("name"), m_name->text().trimmed());
  body.insert(QStringLiteral("type"), m_type);
  body.insert(QStringLiteral("canSell"), m_canSell->isChecked());
  body.insert(QStringLiteral("isWorkshop"), m_isWorkshop->isChecked());
  body.insert(QStringLiteral("canReceiveGRN"), m_canReceiveGRN->isChecked());
  body.insert(QStringLiteral("address"), m_address->text().trimmed());
  body.insert(QStringLiteral("phone"), m_phone->text().trimmed());
  // Prefixes are sent trimmed and in capitals: " grn " becomes "GRN".
  body.insert(QStringLiteral("grnPrefix"), m_grnPrefix->text().trimmed().toUpper());
  body.insert(QStringLiteral("repairPrefix"), m_repairPrefix->text().trimmed().toUpper());
  body.insert(QStringLiteral("posPrefix"), m_posPrefix->text().trimmed().toUpper());
  body.insert(QStringLiteral("transferPrefix"), m_transferPrefix->text().trimmed().toUpper());
  return body;
}

void LocationFormScreen::submit() {
  // Refuses while the record is not there yet, and while a save is running, so a second press does
  // not send the form twice.
  if (!m_ready || m_submit->isLoading()) return;
  if (!m_name->validate()) return;
  // Must come before the task is started: a QCoro task runs at once up to its first wait, and
  // save() may release the button before runDetached returns.
  m_submit->setLoading(true);
  // An empty id counts as no id, so it is turned into nullopt here; save() would otherwise take it
  // for an update. The body is built now, so later typing does not affect this request.
  runDetached(LocationFormTasks::save(this, m_container.readShared(locationsProvider), &m_router,
                                      isEditing() ? m_locationId : std::nullopt, requestBody()),
              "LocationFormScreen.submit");
}
