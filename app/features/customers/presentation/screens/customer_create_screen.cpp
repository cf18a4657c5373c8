/*
 * Builds the client form and drives it through opening, editing and saving, for new and existing
 * customers. Edit mode starts from a record passed in, one held in the shared list, or one fetched
 * by id; fill spreads it over the fields and remembers how the phone numbers looked when opened.
 * While the user types, the WhatsApp number follows the phone until the two differ. submitForm
 * validates, then save turns the fields into CustomerValues and awaits the shared notifier, whose
 * state decides whether the page closes. Each coroutine holds the screen through a QPointer and
 * checks it again after waiting.
 */
#include "features/customers/presentation/screens/customer_create_screen.h"

#include "features/customers/domain/customer_repository.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/customers/presentation/widgets/customer_ui.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/unsaved_changes_guard.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

enum PickTarget { kPhoneCode = 0, kWhatsAppCode = 1, kNationality = 2 };

QString withoutSpaces(QString text) {
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  return text;
}

std::optional<QString> localNumberError(const QString& text) {
  if (CustomerCreateScreen::isValidLocalNumber(text)) return std::nullopt;
  return QStringLiteral("Enter a valid local phone number (digits only)");
}

}  // namespace

// Builds the international form by dropping one leading zero and putting "+" and the code in
// front: "0771234567" with code "94" becomes "+94771234567". Blank input, or a lone "0", gives an
// empty text rather than a bare code.
QString CustomerCreateScreen::storedNumber(const QString& typed, const QString& callingCode) {
  QString digits = typed.trimmed();
  if (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  if (digits.isEmpty()) return {};
  return QLatin1Char('+') + callingCode + digits;
}

// Undoes storedNumber for display: "+94771234567" becomes the text "771234567" with code "94",
// provided the catalogue has that code. A number without "+", or with a code the catalogue lacks,
// comes back whole and with no codes set.
CustomerCreateScreen::SplitNumber CustomerCreateScreen::splitNumber(const QString& stored) {
  SplitNumber out{stored, std::nullopt, std::nullopt};
  if (!stored.startsWith(QLatin1Char('+'))) return out;
  // Longest calling codes first, so "+971..." is not read as "+9" or "+97"; of
  // the countries sharing a code, the code's main one ("+1..." is "US").
  QList<Country> countries = CountryCatalogue::all();
  std::stable_sort(countries.begin(), countries.end(), [](const Country& a, const Country& b) {
    if (a.callingCode.size() != b.callingCode.size()) return a.callingCode.size() > b.callingCode.size();
    return a.mainOfCode && !b.mainOfCode;
  });
  const QString rest = stored.mid(1);
  for (const Country& c : countries) {
    if (!rest.startsWith(c.callingCode)) continue;
    out.text = rest.mid(c.callingCode.size());
    out.callingCode = c.callingCode;
    out.isoCode = c.isoCode;
    return out;
  }
  return out;
}

// Accepts a blank text, as the field is optional. Otherwise the domain needs at least one dot and
// a last part of two to four characters.
bool CustomerCreateScreen::isValidEmail(const QString& email) {
  static const QRegularExpression pattern(
      QStringLiteral("^[A-Za-z0-9_.\\-]+@([A-Za-z0-9_\\-]+\\.)+[A-Za-z0-9_\\-]{2,4}$"));
  const QString trimmed = email.trimmed();
  return trimmed.isEmpty() || pattern.match(trimmed).hasMatch();
}

// Blank passes; anything else must be 5 to 15 digits once trimmed. A leading zero is allowed here
// because storedNumber drops it.
bool CustomerCreateScreen::isValidLocalNumber(const QString& number) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9]{5,15}$"));
  const QString trimmed = number.trimmed();
  return trimmed.isEmpty() || pattern.match(trimmed).hasMatch();
}

// m_editMode is worked out from the members, as the parameters have been moved from by then, so
// m_id and m_record must be declared before it in the class. Handing back the created customer on
// closing applies to the add form only.
CustomerCreateScreen::CustomerCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                                           std::optional<CustomerModel> customer, bool returnCreated, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_id(std::move(id)),
      m_record(std::move(customer)),
      m_returnCreated(returnCreated),
      m_editMode(m_id.has_value() || m_record.has_value()) {
  setObjectName(QStringLiteral("customerCreateScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Watching the list keeps it (and its save state) alive while the form shows.
  m_customers = container.listen(customerProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });

  const UnsavedChangesGuard::PageFrame frame = UnsavedChangesGuard::framePage(this);
  m_guard = frame.guard;
  QWidget* content = frame.content;
  QVBoxLayout* layout = frame.column;
  m_guard->setConfirmTexts(QStringLiteral("Are you sure you want to exit? Unsaved progress will be discarded."),
                           QStringLiteral("Stay"));

  CustomAppBarOptions bar;
  bar.title = m_editMode ? QStringLiteral("Edit Client") : QStringLiteral("Add New Client");
  m_appBar = new CustomAppBar(container, bar, content);
  layout->addWidget(m_appBar);

  // Retrying needs an id; a form opened with a record or for a new client starts no load.
  m_body = CustomerUi::pageStates(
      m_dark,
      [this] {
        if (m_id) runDetached(loadById(QPointer<CustomerCreateScreen>(this), *m_id), "CustomerCreateScreen.retry");
      },
      content);
  buildForm();
  layout->addWidget(m_body, 1);

  // Opening (step 1): the record's values, or the add form's defaults.
  if (m_record) {
    // Filled before onPhoneChanged is connected, so opening a record this way does not copy its
    // phone number into an empty WhatsApp field.
    fill(*m_record, false);
  } else {
    m_nationality->setText(m_editMode ? QString() : QStringLiteral("Sri Lanka"));
  }
  // The baseline for spotting a WhatsApp number that still mirrors the phone; it has to be the
  // text as filled.
  m_lastPhoneText = m_phone->text();
  connect(m_phone, &CustomTextField::textChanged, this, &CustomerCreateScreen::onPhoneChanged);
  for (CustomTextField* f : {m_name, m_email})
    connect(f, &CustomTextField::textChanged, this, [this] { updateUnsaved(); });

  m_body->showContent();
  if (m_id && !m_record) {
    // Opened by an id alone: the held customer, else the back end's.
    if (const std::optional<CustomerModel> held = container.read(customerProvider).find(*m_id)) {
      m_record = held;
      fill(*held, true);
    } else {
      runDetached(loadById(QPointer<CustomerCreateScreen>(this), *m_id), "CustomerCreateScreen.load");
    }
  }
  render();
}

CustomerCreateScreen::~CustomerCreateScreen() = default;

// Creates every field once, whatever the width; layoutFields later only moves them between grid
// cells. The code and clear buttons are made before their fields because they go into the options
// each field is built from.
void CustomerCreateScreen::buildForm() {
  auto* scroll = new QScrollArea(m_body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget;
  page->setAutoFillBackground(false);
  auto* pageCol = new QVBoxLayout(page);
  pageCol->setContentsMargins(16, 16, 16, 24);
  auto* holder = new QWidget(page);
  holder->setMaximumWidth(1400);
  auto* holderCol = new QVBoxLayout(holder);
  holderCol->setContentsMargins(0, 0, 0, 0);
  holderCol->setSpacing(20);
  // Centred, as wide as the page allows up to 1400 pixels.
  auto* centreRow = new QHBoxLayout;
  // The stretch factors 1, 1000 and 1 give the holder nearly all the width; past its maximum of
  // 1400 the two outer stretches share the rest evenly.
  centreRow->addStretch(1);
  centreRow->addWidget(holder, 1000);
  centreRow->addStretch(1);
  pageCol->addLayout(centreRow);
  pageCol->addStretch();

  m_card = new QFrame(holder);
  m_card->setObjectName(QStringLiteral("clientDetailsCard"));
  auto* cardCol = new QVBoxLayout(m_card);
  cardCol->setSpacing(16);
  m_heading = PanelParts::label(QStringLiteral("Client details"), AppTextStyles::h3(m_dark), m_card);
  cardCol->addWidget(m_heading);
  m_grid = new QGridLayout;
  m_grid->setHorizontalSpacing(16);
  m_grid->setVerticalSpacing(14);
  cardCol->addLayout(m_grid);
  holderCol->addWidget(m_card);

  const auto field = [this](const QString& label, const QString& hint, KeyboardKind kind = KeyboardKind::text,
                            int lines = 1) {
    CustomTextFieldOptions o;
    o.label = label;
    o.hintText = hint;
    o.keyboardType = kind;
    o.maxLines = lines;
    o.isDark = m_dark;
    return o;
  };
  const auto codeButton = [this](const QString& name) {
    auto* b = new QPushButton;
    b->setAccessibleName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; font-weight: 600;"
                                    " padding: 0 6px; border: none; border-right: 1px solid %2; border-radius: 0; }"
                                    "QPushButton:focus { color: %3; }")
                         .arg(PanelParts::strongText(m_dark).name(), PanelParts::neutralBorder(m_dark).name(),
                              Tokens::light().brand.name()));
    return b;
  };

  m_name = new CustomTextField(field(QStringLiteral("Customer / Corporate Name (Optional)"),
                                     QStringLiteral("e.g. Nimal Perera or Perera Traders (Pvt) Ltd")));
  CustomTextFieldOptions email = field(QStringLiteral("Contact Email Address (Optional)"),
                                       QStringLiteral("e.g. nimal@example.lk"), KeyboardKind::email);
  email.validator = [](const QString& text) -> std::optional<QString> {
    if (isValidEmail(text)) return std::nullopt;
    return QStringLiteral("Enter a valid email address");
  };
  m_email = new CustomTextField(std::move(email));

  m_phoneCodeButton = codeButton(QStringLiteral("Phone country code"));
  CustomTextFieldOptions phone =
      field(QStringLiteral("Contact Phone Number (Optional)"), QStringLiteral("e.g. 771234567"), KeyboardKind::phone);
  phone.prefixIcon = m_phoneCodeButton;
  phone.validator = localNumberError;
  phone.autovalidateMode = AutovalidateMode::onUserInteraction;
  m_phone = new CustomTextField(std::move(phone));
  m_waCodeButton = codeButton(QStringLiteral("WhatsApp country code"));
  CustomTextFieldOptions wa =
      field(QStringLiteral("WhatsApp Number (Optional)"), QStringLiteral("e.g. 771234567"), KeyboardKind::phone);
  wa.prefixIcon = m_waCodeButton;
  wa.validator = localNumberError;
  wa.autovalidateMode = AutovalidateMode::onUserInteraction;
  m_whatsApp = new CustomTextField(std::move(wa));
  for (CustomTextField* f : {m_phone, m_whatsApp}) {
    if (f->lineEdit()) f->lineEdit()->setClearButtonEnabled(true);
    // Spaces typed or pasted into a number disappear at once.
    connect(f, &CustomTextField::textChanged, this, [f](const QString& text) {
      // Setting the cleaned text may fire this handler again; the comparison ends that second
      // round. This connection is made before the one to onPhoneChanged, which therefore has to
      // cope with both texts.
      const QString cleaned = withoutSpaces(text);
      if (cleaned != text) f->setText(cleaned);
    });
  }
  connect(m_phoneCodeButton, &QPushButton::clicked, this, [this] {
    runDetached(pickCountry(QPointer<CustomerCreateScreen>(this), kPhoneCode), "CustomerCreateScreen.phoneCode");
  });
  connect(m_waCodeButton, &QPushButton::clicked, this, [this] {
    runDetached(pickCountry(QPointer<CustomerCreateScreen>(this), kWhatsAppCode), "CustomerCreateScreen.waCode");
  });

  m_address = new CustomTextField(field(QStringLiteral("Complete Billing Address (Optional)"),
                                        QStringLiteral("Line 1, City, Country"), KeyboardKind::multiline, 2));
  m_idNumber = new CustomTextField(
      field(QStringLiteral("ID / National Card Number (Optional)"), QStringLiteral("e.g. 199012345678 or 901234567V")));
  m_passport =
      new CustomTextField(field(QStringLiteral("Passport Number (Optional)"), QStringLiteral("e.g. N1234567")));

  m_nationalityClear = PanelParts::iconButton(LineIcon::clearCircle, QStringLiteral("Clear nationality"),
                                              PanelParts::mutedText(m_dark), 28, 16, nullptr);
  CustomTextFieldOptions nationality =
      field(QStringLiteral("Nationality (Optional)"), QStringLiteral("Select Nationality"));
  // Nothing is typed here: the text comes from the country picker, the clear button, the default
  // or the opened record.
  nationality.readOnly = true;
  nationality.suffixIcon = m_nationalityClear;
  nationality.onTap = [this] {
    runDetached(pickCountry(QPointer<CustomerCreateScreen>(this), kNationality), "CustomerCreateScreen.nationality");
  };
  m_nationality = new CustomTextField(std::move(nationality));
  connect(m_nationalityClear, &QPushButton::clicked, this, [this] { m_nationality->setText(QString()); });
  connect(m_nationality, &CustomTextField::textChanged, this,
          [this](const QString& text) { PanelParts::showWhen(m_nationalityClear, !text.isEmpty()); });

  m_dobClear = PanelParts::iconButton(LineIcon::clearCircle, QStringLiteral("Clear date of birth"),
                                      PanelParts::mutedText(m_dark), 28, 16, nullptr);
  auto* calendar = PanelParts::iconButton(LineIcon::calendar, QStringLiteral("Pick date of birth"),
                                          PanelParts::mutedText(m_dark), 28, 16, nullptr);
  auto* suffix = new QWidget;
  auto* suffixRow = new QHBoxLayout(suffix);
  suffixRow->setContentsMargins(0, 0, 0, 0);
  suffixRow->setSpacing(2);
  suffixRow->addWidget(m_dobClear);
  suffixRow->addWidget(calendar);
  CustomTextFieldOptions dob =
      field(QStringLiteral("Date of Birth (Optional)"), QStringLiteral("Select Date of Birth"));
  dob.readOnly = true;
  dob.suffixIcon = suffix;
  dob.onTap = [this] { runDetached(pickDate(QPointer<CustomerCreateScreen>(this)), "CustomerCreateScreen.dob"); };
  m_dobField = new CustomTextField(std::move(dob));
  connect(calendar, &QPushButton::clicked, this,
          [this] { runDetached(pickDate(QPointer<CustomerCreateScreen>(this)), "CustomerCreateScreen.dob"); });
  connect(m_dobClear, &QPushButton::clicked, this, [this] { setDateOfBirth(std::nullopt); });

  m_notes = new CustomTextField(field(QStringLiteral("Internal Notes (Optional)"),
                                      QStringLiteral("E.g. Preferred Net 30 terms..."), KeyboardKind::multiline, 3));

  m_buttonRow = new QWidget(holder);
  auto* buttons = new QHBoxLayout(m_buttonRow);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(12);
  m_cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(m_dark),
                                        PanelParts::strongText(m_dark), m_buttonRow);
  m_cancel->setFixedHeight(48);
  m_cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(m_cancel, &QPushButton::clicked, this, [this] { m_router.pop(); });
  AppButtonOptions save;
  save.label = m_editMode ? QStringLiteral("Save Changes") : QStringLiteral("Register Client");
  save.height = 48;
  save.isDark = m_dark;
  save.onPressed = [this] { submitForm(); };
  m_save = new AppButton(std::move(save), m_buttonRow);
  m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  buttons->addWidget(m_cancel, 1);
  buttons->addWidget(m_save, 1);
  holderCol->addWidget(m_buttonRow);

  // The scroll area takes ownership of page, which was created without a parent, and needs its
  // layout to be in place already.
  scroll->setWidget(page);
  // The page's own background shows through (setWidget turns filling on).
  page->setAutoFillBackground(false);
  m_body->setContentPage(scroll);
  PanelParts::showWhen(m_nationalityClear, false);
  PanelParts::showWhen(m_dobClear, false);
  updateCodeButtons();
  // Comes last: the first pass needs the card, the button row and both buttons to exist for the
  // margins and the tab order.
  layoutFields();
}

void CustomerCreateScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutFields();
}

// Places the existing fields for one, two or three columns and returns early when the count is
// unchanged. Deleting the items taken from the grid frees only the layout entries; the field
// widgets survive and are added again at their new cells.
void CustomerCreateScreen::layoutFields() {
  // The columns follow the window's width, not the page's (the menu takes a part).
  const QWidget* shown = window();
  // Inside a window the window's width counts; a screen that is itself the window uses its own, or
  // 1200 before it has one.
  const int w = shown && shown != this ? shown->width() : (width() > 0 ? width() : 1200);
  // 1200 and above gives three columns, 720 to 1199 two, anything less one; a window 1000 pixels
  // wide gets two.
  const int columns = w >= 1200 ? 3 : (w >= 720 ? 2 : 1);
  if (columns == m_columns) return;
  m_columns = columns;
  while (m_grid->count() > 0) delete m_grid->takeAt(0);
  // A column no longer used goes back to stretch 0, so it takes no share of the width after a
  // switch from three columns to two.
  for (int c = 0; c < 3; ++c) m_grid->setColumnStretch(c, c < columns ? 1 : 0);
  struct Cell {
    CustomTextField* field;
    int row, col, span;
  };
  QList<Cell> cells;
  if (columns == 1) {
    int r = 0;
    for (CustomTextField* f : {m_name, m_email, m_phone, m_whatsApp, m_address, m_idNumber, m_passport, m_nationality,
                               m_dobField, m_notes}) {
      cells.append({f, r++, 0, 1});
    }
  } else if (columns == 2) {
    cells = {{m_name, 0, 0, 2},        {m_email, 1, 0, 1},    {m_phone, 1, 1, 1},    {m_whatsApp, 2, 0, 1},
             {m_nationality, 2, 1, 1}, {m_dobField, 3, 0, 1}, {m_idNumber, 4, 0, 1}, {m_passport, 4, 1, 1},
             {m_address, 5, 0, 2},     {m_notes, 6, 0, 2}};
  } else {
    cells = {{m_name, 0, 0, 1},        {m_email, 0, 1, 1},    {m_phone, 0, 2, 1},    {m_whatsApp, 1, 0, 1},
             {m_nationality, 1, 1, 1}, {m_dobField, 1, 2, 1}, {m_idNumber, 2, 0, 1}, {m_passport, 2, 1, 1},
             {m_address, 3, 0, 1},     {m_notes, 3, 1, 1}};
  }
  for (const Cell& c : cells) m_grid->addWidget(c.field, c.row, c.col, 1, c.span, Qt::AlignTop);
  // Two and three columns sit in a bordered card; one column stands without.
  const bool card = columns > 1;
  m_card->setStyleSheet(card ? QStringLiteral("QFrame#clientDetailsCard { background: %1; border: 1px solid %2;"
                                              " border-radius: 16px; }")
                                   .arg(PanelParts::surface(m_dark).name(), PanelParts::neutralBorder(m_dark).name())
                             : QStringLiteral("QFrame#clientDetailsCard { background: transparent; border: none; }"));
  m_card->layout()->setContentsMargins(card ? QMargins(24, 20, 24, 24) : QMargins(0, 0, 0, 0));
  // setFixedWidth sets both the minimum and the maximum, so the other branch has to lift both
  // again.
  if (columns == 3) {
    m_buttonRow->setFixedWidth(480);
  } else {
    m_buttonRow->setMinimumWidth(0);
    m_buttonRow->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  // The cast holds because buildForm gives the button row's parent, the holder, a QVBoxLayout.
  auto* holderCol = static_cast<QVBoxLayout*>(m_buttonRow->parentWidget()->layout());
  holderCol->setAlignment(m_buttonRow, columns == 3 ? Qt::AlignRight : Qt::Alignment());
  // Tab walks the fields in reading order, then the buttons.
  QList<QWidget*> chain;
  QList<Cell> ordered = cells;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
  for (const Cell& c : ordered) chain << c.field->input();
  chain << m_cancel << m_save;
  PanelParts::setTabChain(chain);
}

// Puts a record on the form. The document type and the preferences have no field here; they are
// held as members so that save can send them back. The order matters at the end: the numbers are
// split first, and only then are the shown texts and codes recorded for the comparison on save.
void CustomerCreateScreen::fill(const CustomerModel& r, bool asStored) {
  m_name->setText(r.customerName);
  m_email->setText(r.email);
  m_address->setText(r.address);
  m_notes->setText(r.notes.value_or(QString()));
  m_idNumber->setText(r.idNumber.value_or(QString()));
  m_passport->setText(r.passportNumber.value_or(QString()));
  setDateOfBirth(r.dob);
  // Edit mode keeps the stored nationality, an empty one included; "Sri Lanka"
  // is the add form's default only.
  (void)asStored;
  m_nationality->setText(r.nationality);
  m_idType = r.idType.isEmpty() ? QStringLiteral("passport") : r.idType;
  m_preferences = r.vipPreferences.value_or(VipPreferencesModel{});
  parseCountryCodes(r.phone, r.whatsAppNumber);
  // Keeps the stored number beside the text and code it opened with: "+94771234567" is remembered
  // together with "771234567" and "94".
  m_openedPhone = Opened{r.phone, m_phone->text(), m_phoneCode};
  m_openedWhatsApp = Opened{r.whatsAppNumber, m_whatsApp->text(), m_waCode};
  updateUnsaved();
}

// Splits both stored numbers into code and local text; without a recognised code the current one
// stays. Each code is set before its text, since a change of the phone text can run
// onPhoneChanged, which copies the phone code to WhatsApp. WhatsApp comes second so that its own
// stored number replaces such a copy.
void CustomerCreateScreen::parseCountryCodes(const QString& phone, const QString& whatsApp) {
  const SplitNumber p = splitNumber(phone);
  if (p.callingCode) {
    m_phoneCode = *p.callingCode;
    m_phoneIso = *p.isoCode;
  }
  if (!phone.isEmpty()) m_phone->setText(p.text);
  const SplitNumber w = splitNumber(whatsApp);
  if (w.callingCode) {
    m_waCode = *w.callingCode;
    m_waIso = *w.isoCode;
  }
  if (!whatsApp.isEmpty()) m_whatsApp->setText(w.text);
  updateCodeButtons();
}

// Lets WhatsApp follow the phone as long as it is empty or equals the phone's previous text. With
// both at "77", typing "1" makes both "771"; had WhatsApp been "70", it would stay "70".
void CustomerCreateScreen::onPhoneChanged(const QString& raw) {
  const QString text = withoutSpaces(raw);
  // The same number can arrive twice, once cleaned and once with its space; the second arrival
  // must not count as a change.
  if (text == m_lastPhoneText) return;
  const QString wa = m_whatsApp->text();
  if (wa.isEmpty() || wa == m_lastPhoneText) {
    m_whatsApp->setText(text);
    m_waCode = m_phoneCode;
    m_waIso = m_phoneIso;
    updateCodeButtons();
  }
  m_lastPhoneText = text;
}

// WhatsApp takes the new code too while its number is empty or the same as the phone's. A
// different WhatsApp number keeps its own code.
void CustomerCreateScreen::setPhoneCountry(const Country& country) {
  const QString wa = m_whatsApp->text();
  m_phoneCode = country.callingCode;
  m_phoneIso = country.isoCode;
  if (wa.isEmpty() || wa == m_phone->text()) {
    m_waCode = country.callingCode;
    m_waIso = country.isoCode;
  }
  updateCodeButtons();
}

void CustomerCreateScreen::setWhatsAppCountry(const Country& country) {
  m_waCode = country.callingCode;
  m_waIso = country.isoCode;
  updateCodeButtons();
}

// The date is changed through here so that the held value, the shown text and the clear button
// agree. The text shows the day in the value's own zone, without converting it.
void CustomerCreateScreen::setDateOfBirth(std::optional<QDateTime> dob) {
  m_dob = std::move(dob);
  m_dobField->setText(m_dob ? m_dob->toString(QStringLiteral("yyyy-MM-dd")) : QString());
  PanelParts::showWhen(m_dobClear, m_dob.has_value());
}

void CustomerCreateScreen::updateCodeButtons() {
  // The ISO letters stand for the flag: the regional-indicator pair needs a
  // colour emoji font the desktop may lack.
  m_phoneCodeButton->setText(m_phoneIso + QStringLiteral(" +") + m_phoneCode + QStringLiteral(" \u25BE"));
  m_waCodeButton->setText(m_waIso + QStringLiteral(" +") + m_waCode + QStringLiteral(" \u25BE"));
  m_phoneCodeButton->setToolTip(QStringLiteral("+") + m_phoneCode);
  m_waCodeButton->setToolTip(QStringLiteral("+") + m_waCode);
}

void CustomerCreateScreen::updateUnsaved() {
  m_guard->setHasUnsavedChanges(!m_name->text().isEmpty() || !m_email->text().isEmpty());
}

// Reports "loading" and "error" as they are and any other page state as "form"; submitForm relies
// on it to refuse a save while no form is shown.
QString CustomerCreateScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("loading") || state == QLatin1String("error") ? state : QStringLiteral("form");
}

QPushButton* CustomerCreateScreen::retryButton() const { return m_body->retryButton(); }

// The submitting status is shared by all writes of the notifier, so m_saving is needed as well to
// tell this form's save from another screen's.
void CustomerCreateScreen::render() {
  const bool submitting = m_container.read(customerProvider).state().status == CustomerStatus::submitting;
  m_save->setLoading(submitting && m_saving);
  m_cancel->setEnabled(!(submitting && m_saving));
}

// The id the screen was opened with wins over the record's; a new client has neither and gives an
// empty text.
QString CustomerCreateScreen::editId() const {
  if (m_id) return *m_id;
  if (m_record) return m_record->id;
  return {};
}

// Reads the record straight from the repository, leaving the shared list alone, and shows the
// loading page, then the form or the error. The repository pointer is copied, so the request does
// not depend on the screen staying open.
QCoro::Task<> CustomerCreateScreen::loadById(QPointer<CustomerCreateScreen> self, QString id) {
  if (!self) co_return;
  self->m_body->showLoading();
  const std::shared_ptr<CustomerRepository> repository = self->m_container.read(customerProvider).repository();
  try {
    QCoro::Task<CustomerModel> request = repository->getCustomer(id);
    const CustomerModel loaded = co_await std::move(request);
    if (!self) co_return;
    self->m_record = loaded;
    self->fill(loaded, true);
    self->m_body->showContent();
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_body->showError(ErrorText::userMessage(e));
  }
}

// Ignores a second press during a save, and any press while the record is loading or has failed to
// load, when the fields do not hold it yet.
void CustomerCreateScreen::submitForm() {
  if (m_saving || shownBody() != QLatin1String("form")) return;
  bool valid = true;
  // validate() stands first so that it runs for every field; with the operands swapped, the first
  // error would keep the later ones from showing.
  for (CustomTextField* f : {m_email, m_phone, m_whatsApp}) valid = f->validate() && valid;
  if (!valid) return;
  runDetached(save(QPointer<CustomerCreateScreen>(this)), "CustomerCreateScreen.save");
}

QCoro::Task<> CustomerCreateScreen::save(QPointer<CustomerCreateScreen> self) {
  if (!self) co_return;
  // Usable only up to the first co_await; after it the screen may be gone and self is asked
  // instead.
  CustomerCreateScreen& s = *self;
  const auto trimmed = [](CustomTextField* f) { return f->text().trimmed(); };
  // A number left as it opened goes back exactly as stored: re-forming it would
  // add the calling code a second time to one stored without "+".
  const auto unchanged = [](const std::optional<Opened>& opened, const QString& text, const QString& code) {
    return opened && opened->text == text && opened->code == code;
  };
  // With "+94771234567" opened as "771234567" and "94", leaving both alone sends the stored text;
  // changing either sends a newly formed number.
  QString phone = unchanged(s.m_openedPhone, trimmed(s.m_phone), s.m_phoneCode)
                      ? s.m_openedPhone->stored
                      : storedNumber(trimmed(s.m_phone), s.m_phoneCode);
  QString whatsApp;
  const QString waText = trimmed(s.m_whatsApp);
  // An empty stored WhatsApp number is not sent back as it was; it falls through to the branches
  // below, where a blank field takes the phone's value.
  if (unchanged(s.m_openedWhatsApp, waText, s.m_waCode) && !s.m_openedWhatsApp->stored.isEmpty()) {
    whatsApp = s.m_openedWhatsApp->stored;
  } else if (waText.isEmpty() || (waText == trimmed(s.m_phone) && s.m_waCode == s.m_phoneCode)) {
    // Empty, or following the phone: the finished phone value.
    whatsApp = phone;
  } else {
    whatsApp = storedNumber(waText, s.m_waCode);
  }
  CustomerValues values;
  values.customerName = trimmed(s.m_name);
  values.email = trimmed(s.m_email);
  values.phone = phone;
  values.whatsAppNumber = whatsApp;
  values.address = trimmed(s.m_address);
  // A blank field is handed over as a present but empty text, not as an absent value.
  values.notes = trimmed(s.m_notes);
  values.idNumber = trimmed(s.m_idNumber);
  values.passportNumber = trimmed(s.m_passport);
  values.nationality = trimmed(s.m_nationality);
  values.idType = s.m_idType;
  values.dob = s.m_dob;
  VipPreferencesModel prefs = s.m_preferences;
  for (QString* text : {&prefs.pillowType, &prefs.roomTemperature, &prefs.bedType, &prefs.floorPreference,
                        &prefs.dietaryRestrictions, &prefs.otherNotes}) {
    *text = text->trimmed();
  }
  values.vipPreferences = prefs;

  const bool edit = s.m_editMode;
  const bool returnCreated = s.m_returnCreated;
  // Shared ownership keeps the notifier alive until its result has been read, even if the screen
  // closes first.
  const std::shared_ptr<CustomerNotifier> notifier = s.m_container.readShared(customerProvider);
  // Set before the write starts, so that the submitting state it brings is recognised as this
  // form's own.
  s.m_saving = true;
  s.render();
  if (edit) {
    QCoro::Task<> request = notifier->editCustomer(s.editId(), values);
    co_await std::move(request);
  } else {
    QCoro::Task<> request = notifier->addCustomer(values);
    co_await std::move(request);
  }
  if (!self) co_return;
  self->m_saving = false;
  self->render();
  // The awaited operations report failure through the state instead of throwing, so the outcome is
  // read from there.
  const CustomerState& state = notifier->state();
  if (state.status == CustomerStatus::error) {
    AppToast::showError(state.errorMessage.value_or(QStringLiteral("Operation failed. Try again.")));
    co_return;
  }
  AppToast::showSuccess(edit ? QStringLiteral("Client updated successfully!")
                             : QStringLiteral("Client registered successfully!"));
  // Cleared before leaving, so the saved form does not ask about unsaved changes.
  self->m_guard->setHasUnsavedChanges(false);
  // addCustomer puts the created customer first in the list, which makes first() the one to
  // return.
  if (!edit && returnCreated && !state.customers.isEmpty()) {
    self->m_router.pop(std::any(state.customers.first()));
  } else {
    self->m_router.pop();
  }
}

// Opens the country list and passes the choice to the phone code, the WhatsApp code or the
// nationality; dismissing it changes nothing.
QCoro::Task<> CustomerCreateScreen::pickCountry(QPointer<CustomerCreateScreen> self, int target) {
  if (!self) co_return;
  QCoro::Task<std::optional<Country>> sheet = CountrySheet::pick(self, target != kNationality, self->m_dark);
  const std::optional<Country> picked = co_await std::move(sheet);
  if (!self || !picked) co_return;
  if (target == kPhoneCode) self->setPhoneCountry(*picked);
  else if (target == kWhatsAppCode) self->setWhatsAppCountry(*picked);
  else self->m_nationality->setText(picked->name);
}

QCoro::Task<> CustomerCreateScreen::pickDate(QPointer<CustomerCreateScreen> self) {
  if (!self) co_return;
  const QDateTime now = TimeSyncService::instance().nowLocal();
  // Without a date the calendar opens 9125 days back, which is 25 years of 365 days.
  const QDateTime initial = self->m_dob.value_or(now.addDays(-9125));
  std::optional<DateTimeRange> preselected;
  // The dialog works on ranges, so a single day is passed as one that starts and ends on it.
  preselected = DateTimeRange{initial, initial};
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, preselected, QDate(1900, 1, 1), now.date(), false);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  // Only the day is kept, as local midnight, the same form a bare date has when read from the back
  // end.
  self->setDateOfBirth(QDateTime(picked->start.date(), QTime(0, 0), Qt::LocalTime));
}
