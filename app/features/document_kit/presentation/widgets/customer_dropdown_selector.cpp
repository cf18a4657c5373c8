/*
 * Keeps one optional customer and shows it as a card with a search field, a header, a phone line
 * and a clear link. A new choice comes from the form through setSelectedCustomer, from the
 * picker's list, from the customer form behind the add row, or from the clear link. The last three
 * also report to the form through the callback, while setSelectedCustomer stays silent, so a form
 * may call it from inside that callback. Each path ends in refreshCard, which derives the card's
 * look from m_selected.
 */
#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/search_picker.h"
#include "pickers/record_pickers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <any>

CustomerDropdownSelector::CustomerDropdownSelector(ProviderContainer& container,
                                                   std::optional<CustomerModel> selectedCustomer,
                                                   OnSelected onCustomerSelected, QWidget* parent)
    : QFrame(parent),
      m_container(container),
      m_selected(std::move(selectedCustomer)),
      m_onSelected(std::move(onCustomerSelected)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())),
      m_overlayCheck(new QTimer(this)) {
  setObjectName(QStringLiteral("customerDropdownSelector"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  m_icon = new IconView(LineIcon::person, Tokens::light().brand, 20, this);
  header->addWidget(m_icon);
  m_header = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withWeight(700), this);
  header->addWidget(m_header, 1);
  m_clear = PanelParts::textButton(QStringLiteral("Clear"), TextColors::error(m_dark), this);
  m_clear->setAccessibleName(QStringLiteral("Clear client"));
  header->addWidget(m_clear);
  col->addLayout(header);

  m_picker = RecordPickers::clientPicker(container, this);
  QLineEdit* search = m_picker->searchField();
  search->setObjectName(QStringLiteral("customerSearchField"));
  search->setAccessibleName(QStringLiteral("Search client"));
  search->setClearButtonEnabled(false);
  search->addAction(LineIcons::icon(LineIcon::search, PanelParts::mutedText(m_dark), 16), QLineEdit::LeadingPosition);
  search->setMinimumHeight(42);
  search->setStyleSheet(PanelParts::inputStyle(m_dark));
  col->addWidget(m_picker);
  m_phone = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), this);
  col->addWidget(m_phone);

  m_picker->setOnPicked([this](const CustomerModel& c) { picked(c); });
  connect(m_picker, &SearchPickerBase::addNewRequested, this,
          [this] { runDetached(addNewClient(QPointer<CustomerDropdownSelector>(this)), "CustomerDropdown.add"); });
  // The list floats in the window above the page: a dialog or sheet opening
  // over the page closes it.
  m_overlayCheck->setInterval(100);
  // Runs only between the picker's opened and closed signals, so a card with a closed list does no
  // polling. An overlay that appears while the list is open is noticed at the next 100 ms tick.
  connect(m_overlayCheck, &QTimer::timeout, this, [this] {
    const OverlayHost* host = OverlayHost::of(this);
    if (host && host->count() > 0) m_picker->close();
  });
  // With an overlay already up, the list is closed straight away and the timer is not started by
  // this signal.
  connect(m_picker, &SearchPickerBase::opened, this, [this] {
    const OverlayHost* host = OverlayHost::of(this);
    if (host && host->count() > 0) {
      m_picker->close();
      return;
    }
    m_overlayCheck->start();
  });
  connect(m_picker, &SearchPickerBase::closed, m_overlayCheck, &QTimer::stop);
  // The form hears of the cleared choice before the card changes. If its callback already passed
  // the empty choice back in, the last call finds nothing changed and just refreshes; if it did
  // not, that call empties the card.
  connect(m_clear, &QPushButton::clicked, this, [this] {
    m_picker->clear();
    if (m_onSelected) m_onSelected(std::nullopt);
    setSelectedCustomer(std::nullopt);
  });
  // The first name is written directly: m_selected already holds this customer, so
  // setSelectedCustomer would see no change and leave the field empty.
  if (m_selected) search->setText(m_selected->customerName);
  refreshCard();
}

CustomerDropdownSelector::~CustomerDropdownSelector() = default;

QLineEdit* CustomerDropdownSelector::searchField() const { return m_picker->searchField(); }

AnchoredFloatingList* CustomerDropdownSelector::floatingList() const { return m_picker->popup(); }

void CustomerDropdownSelector::setSelectedCustomer(const std::optional<CustomerModel>& customer) {
  const QString before = m_selected ? m_selected->id : QString();
  const QString after = customer ? customer->id : QString();
  // Ids alone cannot tell "no customer" from a customer whose id is empty, since both give an
  // empty string; comparing has_value as well catches that switch.
  const bool changed = before != after || m_selected.has_value() != customer.has_value();
  m_selected = customer;
  if (changed) searchField()->setText(customer ? customer->customerName : QString());
  // Runs for an unchanged id too, because the same customer may come back with a different phone
  // number.
  refreshCard();
}

void CustomerDropdownSelector::refreshCard() {
  const bool chosen = m_selected.has_value();
  m_header->setText(chosen ? QStringLiteral("Selected Client") : QStringLiteral("Select Client"));
  PanelParts::showWhen(m_clear, chosen);
  PanelParts::showWhen(m_phone, chosen);
  if (chosen) {
    m_phone->setText(QStringLiteral("Phone: ") +
                     (m_selected->phone.isEmpty() ? QStringLiteral("N/A") : m_selected->phone));
  }
  m_icon->setColor(chosen ? Tokens::light().brand : TextColors::error(m_dark));
  QColor border = chosen ? PanelParts::neutralBorder(m_dark) : TextColors::error(m_dark);
  if (!chosen) border.setAlphaF(0.5);
  // The selector names this frame, so the border and background do not spread to the child
  // widgets; it has to match the object name set in the constructor. HexArgb keeps the
  // half-transparent alpha of the unchosen border, which a plain name() would drop.
  setStyleSheet(QStringLiteral("QFrame#customerDropdownSelector { background: %1; border: %2px solid %3;"
                               " border-radius: 14px; }")
                    .arg(PanelParts::surface(m_dark).name(), chosen ? QStringLiteral("1") : QStringLiteral("1.5"),
                         border.name(QColor::HexArgb)));
}

QStringList CustomerDropdownSelector::shownNames() const {
  QStringList names;
  for (const CustomerModel& c : m_picker->results()) names << c.customerName;
  return names;
}

// Compares the whole text, case included, and returns the first match. A closed list gives -1
// without looking at its rows.
int CustomerDropdownSelector::rowWithText(const QString& text) const {
  if (!m_picker->isOpen()) return -1;
  for (int row = 0; row < m_picker->rowCount(); ++row) {
    if (m_picker->rowText(row) == text) return row;
  }
  return -1;
}

void CustomerDropdownSelector::pickRow(int row) { m_picker->pickRow(row); }

void CustomerDropdownSelector::picked(const CustomerModel& customer) {
  // The picker has emptied its field: it shows the chosen name from here on.
  searchField()->setText(customer.customerName);
  // Stored before the callback runs: a form that hands the same customer straight back then
  // matches by id, and the field is not rewritten.
  m_selected = customer;
  refreshCard();
  if (m_onSelected) m_onSelected(customer);
}

// Static, with a guarded pointer, because the card can be destroyed while the customer form is
// open. The pointer is tested again after the wait, before any member is touched.
QCoro::Task<> CustomerDropdownSelector::addNewClient(QPointer<CustomerDropdownSelector> self) {
  if (!self) co_return;
  AppRouter* router = AppRouter::of(self);
  if (!router) co_return;
  QVariantMap extra;
  extra.insert(QStringLiteral("returnCreated"), true);
  QCoro::Task<std::any> pushed = router->push(QStringLiteral("/customers/create"), std::any(extra));
  const std::any result = co_await std::move(pushed);
  if (!self) co_return;
  // The pointer form of any_cast gives null for an empty result or another type instead of
  // throwing, so leaving the form without a created client keeps the earlier choice.
  const auto* created = std::any_cast<CustomerModel>(&result);
  if (!created) co_return;
  // A created client does not come through the list, so the picker is cleared here before picked
  // writes the name; the other order could lose the name again.
  self->m_picker->clear();
  self->picked(*created);
}
