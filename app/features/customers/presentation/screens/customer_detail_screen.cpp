/*
 * Shows one customer: a profile card, a tab for each permitted kind of ledger record, the selected
 * tab's figures, and Edit and Delete in the app bar. Changes in the customer list, the business,
 * the feature gates and the ledger kinds all lead to render(), which picks the record through
 * shownCustomer(), rebuilds the page if that record changed, then refreshes tabs and figures.
 * buildCustomerPage() has to come before updateLedger(), because the figures are worked out from
 * m_built and shown only once a page exists. The load, delete and edit coroutines hold the screen
 * by QPointer and check it again after waiting.
 */
#include "features/customers/presentation/screens/customer_detail_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/domain/customer_repository.h"
#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/customers/presentation/widgets/customer_list_model.h"
#include "features/customers/presentation/widgets/customer_ui.h"
#include "features/customers/presentation/widgets/ledger/customer_metrics_console.h"
#include "features/customers/presentation/widgets/ledger/ledger_pages.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/ledger_document_page.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include <exception>

namespace {

// The light theme's brand color serves dark mode too; there only the notes heading switches to
// another color and the notes tint gets a higher alpha.
const QColor& kAccent = Tokens::light().brand;

// The rule is bound to the object name because QLabel is itself a QFrame: a plain "QFrame"
// selector would draw the border around every label inside the box. Colors are written with their
// alpha, so translucent tints keep their transparency.
QFrame* roundedBox(const QString& name, const QColor& fill, const QColor& border, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(name);
  box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                         .arg(name, fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
  return box;
}

// The confirmation of a delete, answered true by "Delete".
class DeleteDialog : public QWidget {
 public:
  // Both buttons close the dialog through OverlayHost::pop, and the value popped is what
  // deleteFlow() awaits. A plain QWidget paints a style sheet background only with
  // WA_StyledBackground set.
  DeleteDialog(const QString& name, bool isDark) {
    setObjectName(QStringLiteral("deleteCustomerDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#deleteCustomerDialog { background: %1; border-radius: 16px; }")
                      .arg(PanelParts::surface(isDark).name()));
    setMaximumWidth(440);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    col->addWidget(PanelParts::label(QStringLiteral("Delete Customer"), AppTextStyles::h3(isDark), this));
    // A deleted customer goes to the trash bin, from where it can be restored.
    col->addWidget(PanelParts::label(QStringLiteral("Are you sure you want to delete \"") + name +
                                         QStringLiteral("\"? You can restore it from the Trash Bin."),
                                     AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignLeft, true));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
    auto* confirm = PanelParts::filledButton(QStringLiteral("Delete"), Tokens::light().danger, this);
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(confirm, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    col->addLayout(buttons);
    // Focus given to the dialog lands on Cancel, so a stray key press does not confirm the delete.
    setFocusProxy(cancel);
  }
};

}  // namespace

// "passport" reads "ID Number" here, as the passport number has its own row in rowTexts(). A type
// not listed is shown in capitals, so "visa" gives "VISA".
QString ProfileSummaryCard::idLabel(const QString& idType) {
  if (idType == QLatin1String("passport")) return QStringLiteral("ID Number");
  if (idType == QLatin1String("nic")) return QStringLiteral("National Identity Card (NIC)");
  if (idType == QLatin1String("driving_license")) return QStringLiteral("Driving License");
  if (idType == QLatin1String("other")) return QStringLiteral("Other ID");
  return idType.toUpper();
}

// One text per filled field, in display order; empty or unset fields leave no row. With idType
// "nic" and idNumber "123" the row is "National Identity Card (NIC): 123".
QStringList ProfileSummaryCard::rowTexts(const CustomerModel& c) {
  QStringList rows;
  if (!c.email.isEmpty()) rows << c.email;
  if (!c.phone.isEmpty()) rows << c.phone;
  if (!c.whatsAppNumber.isEmpty()) rows << QStringLiteral("WhatsApp: ") + c.whatsAppNumber;
  if (!c.address.isEmpty()) rows << c.address;
  if (!c.passportNumber.value_or(QString()).isEmpty()) rows << QStringLiteral("Passport: ") + *c.passportNumber;
  if (!c.idNumber.value_or(QString()).isEmpty()) rows << idLabel(c.idType) + QStringLiteral(": ") + *c.idNumber;
  if (!c.nationality.isEmpty()) rows << QStringLiteral("Nationality: ") + c.nationality;
  // The locale is fixed to English, so the month name does not follow the system language: 5 March
  // 1990 gives "DOB: Mar 05, 1990".
  if (c.dob)
    rows << QStringLiteral("DOB: ") + QLocale(QLocale::English).toString(c.dob->date(), QStringLiteral("MMM dd, yyyy"));
  return rows;
}

// Builds the card once from the record and keeps no link to it; a changed record is shown by
// making a new card in buildCustomerPage().
ProfileSummaryCard::ProfileSummaryCard(const CustomerModel& c, bool isDark, QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QFrame* card =
      roundedBox(QStringLiteral("profileCard"), PanelParts::surface(isDark), PanelParts::neutralBorder(isDark), this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(8);
  TextStyle nameStyle = AppTextStyles::h3(isDark);
  QLabel* name = PanelParts::label(CustomerTexts::displayName(c), nameStyle, card, Qt::AlignLeft, true);
  QFont f = name->font();
  f.setPixelSize(20);
  name->setFont(f);
  col->addWidget(name);
  col->addWidget(PanelParts::divider(isDark, card));
  const QStringList rows = rowTexts(c);
  for (const QString& row : rows) {
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    auto* dot = new QFrame(card);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(kAccent.name()));
    line->addWidget(dot, 0, Qt::AlignVCenter);
    QLabel* text = PanelParts::label(row, AppTextStyles::bodyMedium(isDark), card, Qt::AlignLeft, true);
    // Lets the user select a phone number or address with the mouse and copy it.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(text, 1);
    col->addLayout(line);
  }
  // Only the contact and identity rows count here. A customer with nothing but notes gets this
  // line and the notes box below it.
  if (rows.isEmpty()) {
    QLabel* none = PanelParts::label(QStringLiteral("No contact or identity details provided."),
                                     AppTextStyles::bodyMedium(isDark, true), card);
    QFont italic = none->font();
    italic.setItalic(true);
    none->setFont(italic);
    col->addWidget(none);
  }
  const QString notes = c.notes.value_or(QString());
  if (!notes.isEmpty()) {
    QColor tint = kAccent;
    tint.setAlphaF(isDark ? 0.16 : 0.06);
    QFrame* box = roundedBox(QStringLiteral("notesBox"), tint, tint, card);
    auto* boxCol = new QVBoxLayout(box);
    boxCol->setContentsMargins(14, 10, 14, 12);
    QLabel* head = PanelParts::label(QStringLiteral("INTERNAL NOTES"), AppTextStyles::bodySmall(isDark), box);
    head->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 10px;")
                            .arg(isDark ? ThemeColors::kBrandOnDark.name() : kAccent.name()));
    boxCol->addWidget(head);
    boxCol->addWidget(PanelParts::label(notes, AppTextStyles::bodyMedium(isDark), box, Qt::AlignLeft, true));
    col->addSpacing(6);
    col->addWidget(box);
  }
  if (c.vipPreferences) {
    const VipPreferencesModel& p = *c.vipPreferences;
    // Label and value pairs in display order. An empty smoking preference stays empty and is
    // skipped below; "smoking" reads "Smoking", and any other text reads "Non-Smoking".
    const QList<std::pair<QString, QString>> lines = {
        {QStringLiteral("Pillow Type"), p.pillowType},
        {QStringLiteral("Room Temperature"), p.roomTemperature},
        {QStringLiteral("Bed Preference"), p.bedType},
        {QStringLiteral("Floor Preference"), p.floorPreference},
        {QStringLiteral("Smoking Preference"),
         p.smokingPreference.isEmpty()
             ? QString()
             : (p.smokingPreference == QLatin1String("smoking") ? QStringLiteral("Smoking")
                                                                : QStringLiteral("Non-Smoking"))},
        {QStringLiteral("Dietary Restrictions"), p.dietaryRestrictions}};
    // The box appears if at least one preference or the free notes are filled; a preferences
    // object with only empty fields draws nothing.
    bool any = !p.otherNotes.isEmpty();
    for (const auto& line : lines) any = any || !line.second.isEmpty();
    if (any) {
      QColor tint = Tokens::light().success;
      tint.setAlphaF(isDark ? 0.16 : 0.07);
      QFrame* box = roundedBox(QStringLiteral("vipBox"), tint, tint, card);
      auto* boxCol = new QVBoxLayout(box);
      boxCol->setContentsMargins(14, 10, 14, 12);
      boxCol->setSpacing(4);
      QLabel* head =
          PanelParts::label(QStringLiteral("\u2605 VIP GUEST PREFERENCES"), AppTextStyles::bodySmall(isDark), box);
      head->setStyleSheet(
          QStringLiteral("color: %1; font-weight: 700; font-size: 10px;").arg(CustomerUi::successText(isDark).name()));
      boxCol->addWidget(head);
      for (const auto& [label, value] : lines) {
        if (value.isEmpty()) continue;
        QLabel* l = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark), box, Qt::AlignLeft, true);
        // The bold label needs rich text, so label and value are escaped first: a value such as
        // "<b>" then appears as typed. Both go into one arg() call, which keeps a "%1" inside a
        // value from being replaced.
        l->setTextFormat(Qt::RichText);
        l->setText(QStringLiteral("<span style='font-size:13px'><b>%1: </b>%2</span>")
                       .arg(label.toHtmlEscaped(), value.toHtmlEscaped()));
        // Screen readers get the plain line, without the markup or the escaped characters.
        l->setAccessibleName(label + QStringLiteral(": ") + value);
        boxCol->addWidget(l);
      }
      if (!p.otherNotes.isEmpty()) {
        boxCol->addWidget(PanelParts::divider(isDark, box));
        QLabel* vip =
            PanelParts::label(QStringLiteral("VIP Notes:"), AppTextStyles::bodySmall(isDark).withWeight(700), box);
        boxCol->addWidget(vip);
        boxCol->addWidget(PanelParts::label(p.otherNotes, AppTextStyles::bodySmall(isDark), box, Qt::AlignLeft, true));
      }
      col->addSpacing(6);
      col->addWidget(box);
    }
  }
}

// Creates the widgets that live as long as the screen, subscribes to the sources and ends with a
// first render(). The tabs, ledger box and console slot must exist by then, since render() places
// and fills them.
CustomerDetailScreen::CustomerDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                                           std::optional<CustomerModel> passed, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)), m_passed(std::move(passed)) {
  setObjectName(QStringLiteral("customerDetailScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Loading Details...");
  bar.centerTitle = true;
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);

  m_body = CustomerUi::pageStates(
      m_dark, [this] { runDetached(loadById(QPointer<CustomerDetailScreen>(this)), "CustomerDetailScreen.retry"); },
      this);
  layout->addWidget(m_body, 1);

  // Puts render() off to the next turn of the event loop, so it does not run inside the
  // notification that asked for it. With this as the timer's context, a pending call is dropped if
  // the screen is destroyed first.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_kinds = container.read(customerLedgerProvider).make(container);
  // Two subscriptions per kind: its records, and the gate that decides whether its tab may appear
  // at all.
  for (const std::shared_ptr<CustomerLedgerKind>& kind : m_kinds) {
    m_kindWatches.push_back(kind->listen(schedule));
    m_kindGates.push_back(container.listen(featureProvider(kind->spec().permission), schedule));
  }
  // The tab bar and the box of tab pages move from one build of the page to the next.
  m_tabs = new QTabBar(this);
  m_tabs->setAccessibleName(QStringLiteral("Ledger tabs"));
  m_tabs->setExpanding(false);
  m_tabs->setDrawBase(false);
  m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 10px 18px; color: %1; border: none;"
                                       " border-bottom: 2px solid transparent; }"
                                       "QTabBar::tab:selected { color: %2; font-weight: 700;"
                                       " border-bottom: 2px solid %2; }")
                            .arg(PanelParts::mutedText(m_dark).name(), kAccent.name()));
  m_ledgerBox =
      roundedBox(QStringLiteral("ledgerBox"), PanelParts::surface(m_dark), PanelParts::neutralBorder(m_dark), this);
  auto* ledgerCol = new QVBoxLayout(m_ledgerBox);
  ledgerCol->setContentsMargins(1, 1, 1, 1);
  m_ledgerPages = new QStackedWidget(m_ledgerBox);
  ledgerCol->addWidget(m_ledgerPages);
  // Shown in the stack when no kind has a tab.
  m_overview = new QWidget(m_ledgerPages);
  auto* overviewCol = new QVBoxLayout(m_overview);
  overviewCol->addWidget(PanelParts::label(QStringLiteral("No transaction features enabled"),
                                           AppTextStyles::bodyMedium(m_dark, true), m_overview, Qt::AlignCenter, true));
  m_ledgerPages->addWidget(m_overview);
  // Runs when the user picks a tab; updateLedger() blocks this signal and does the same work
  // itself. The "Overview" tab has no entry in m_tabKeys, so its index falls into the first
  // branch.
  connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
    if (index < 0 || index >= m_tabKeys.size()) {
      m_ledgerPages->setCurrentWidget(m_overview);
      return;
    }
    m_ledgerPages->setCurrentWidget(tabPage(m_tabKeys.at(index)));
    updateConsole();
  });
  // Tabs, ledger box and console slot are not in the screen's own layout, so they stay hidden
  // until buildCustomerPage() gives them a place; otherwise they would be drawn over the page.
  m_tabs->hide();
  m_ledgerBox->hide();
  m_consoleSlot = new QWidget(this);
  auto* consoleCol = new QVBoxLayout(m_consoleSlot);
  consoleCol->setContentsMargins(0, 0, 0, 0);
  m_consoleSlot->hide();
  m_customers = container.listen(customerProvider, schedule);
  m_business = container.listen(businessProvider, schedule);
  m_updateGate = container.listen(featureProvider(QStringLiteral("customers_update")), schedule);
  m_deleteGate = container.listen(featureProvider(QStringLiteral("customers_delete")), schedule);
  // Set before render(), which reads both to choose the layout. resizeEvent() corrects them once
  // the screen has its real size.
  m_wide = ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
  m_consoleInRow = ResponsiveExtensions::isTabletPortrait(this);
  render();
}

CustomerDetailScreen::~CustomerDetailScreen() {
  // Leaving by going back: each kind's shared list is widened again (its holder
  // reloads on its own). Going to "/customers" after a delete is no going back
  // and leaves the lists as they are. The holders are told here, while the
  // container that made the adapters surely lives, and no longer heard from.
  m_kindWatches.clear();
  m_kindGates.clear();
  if (m_leftByGo) return;
  // Told to every kind, also to one that showEvent() did not narrow because its gate was closed.
  for (const std::shared_ptr<CustomerLedgerKind>& kind : m_kinds) kind->narrowTo(QString());
}

// Starts the back end work at the first show only; showing the screen again after it was hidden
// does not repeat it. The work waits for the next turn of the event loop, so the show itself
// finishes first.
void CustomerDetailScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_started) return;
  m_started = true;
  QTimer::singleShot(0, this, [this] {
    // Each permitted kind's shared list is narrowed to this customer on the back end.
    for (const std::shared_ptr<CustomerLedgerKind>& kind : m_kinds) {
      if (m_container.read(featureProvider(kind->spec().permission))) kind->narrowTo(m_id);
    }
    // A fresh first page, so the shown record is current.
    runDetached(m_container.read(customerProvider).fetchCustomers(), "CustomerDetailScreen.fetch");
    // Opened by its address alone: the customer is read by id, not waited for in
    // a list that may never hold it.
    if (!m_container.read(customerProvider).find(m_id) && !m_passed) {
      runDetached(loadById(QPointer<CustomerDetailScreen>(this)), "CustomerDetailScreen.load");
    }
  });
}

// Acts only when one of the two layout flags changes, so ordinary resizing costs no rebuild.
// Clearing m_built makes render() treat the record as changed, which forces a new page in the new
// arrangement.
void CustomerDetailScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
  const bool inRow = ResponsiveExtensions::isTabletPortrait(this);
  if (wide == m_wide && inRow == m_consoleInRow) return;
  m_wide = wide;
  m_consoleInRow = inRow;
  m_built.reset();
  render();
}

// The shared list comes first, so an edit or a refetch shows at once. The record passed in covers
// the time before the list holds this customer, and the one loaded by id is the last resort. Empty
// means there is nothing to show yet.
std::optional<CustomerModel> CustomerDetailScreen::shownCustomer() const {
  if (std::optional<CustomerModel> held = m_container.read(customerProvider).find(m_id)) return held;
  if (m_passed) return m_passed;
  return m_loaded;
}

// Any state besides loading and error is reported as "customer".
QString CustomerDetailScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("loading") || state == QLatin1String("error") ? state : QStringLiteral("customer");
}

QPushButton* CustomerDetailScreen::retryButton() const { return m_body->retryButton(); }

QStringList CustomerDetailScreen::tabLabels() const {
  QStringList out;
  if (m_tabs) {
    for (int i = 0; i < m_tabs->count(); ++i) out << m_tabs->tabText(i);
  }
  return out;
}

// The key of the selected tab. It is "none" without ledger tabs, and the first key if the bar's
// index does not fit the keys.
QString CustomerDetailScreen::activeKey() const {
  if (m_tabKeys.isEmpty()) return QStringLiteral("none");
  const int at = m_tabs->currentIndex();
  return at >= 0 && at < m_tabKeys.size() ? m_tabKeys.at(at) : m_tabKeys.first();
}

// Replaces the figures with new ones for the selected tab, or hides the slot if that tab has none.
// Called after a tab change and at the end of updateLedger(), so it relies on m_tabKeys, m_mine
// and m_built being current.
void CustomerDetailScreen::updateConsole() {
  const QString key = activeKey();
  const std::optional<CustomerModel> customer = m_built;
  if (m_console) {
    // deleteLater() removes the old console only when control is back in the event loop; hiding it
    // now keeps old and new from showing together.
    m_console->hide();
    m_console->deleteLater();
    m_console = nullptr;
  }
  if (!customer || !CustomerMetricsConsole::showsFor(key)) {
    m_consoleSlot->hide();
    return;
  }
  // A kind that is not permitted, or was left out for having no records, has no entry in m_mine
  // and counts as an empty list.
  const auto entriesOf = [this](const char* kind) {
    const auto it = m_mine.find(QLatin1String(kind));
    return it == m_mine.end() ? QList<LedgerEntry>() : it->second;
  };
  const CustomerMetrics figures = CustomerMetrics::of(*customer, entriesOf("quotations"), entriesOf("repairs"));
  m_console = new CustomerMetricsConsole(key, currencySymbol(), figures, m_dark, m_consoleInRow, m_consoleSlot);
  m_consoleSlot->layout()->addWidget(m_console);
  // A layout shows a new child of a visible parent only on the next turn of the
  // event loop; show it now so the figures never miss a frame.
  m_console->show();
  // Without a page the slot is still a loose child of the screen, so it must stay hidden.
  m_consoleSlot->setVisible(m_body->contentPage() != nullptr);
}

QWidget* CustomerDetailScreen::tabPage(const QString& key) const {
  const auto it = m_kindPages.find(key);
  return it == m_kindPages.end() ? nullptr : it->second;
}

// Falls back to the symbol for USD until a business is held. A change of business leads to
// render(), which passes the new symbol on.
QString CustomerDetailScreen::currencySymbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("USD"));
}

// Rebuilds the per-customer record lists, then brings tabs, pages and figures in line with them.
// It runs on each render that has a customer, also when the page itself is kept, so counts follow
// the shared lists.
void CustomerDetailScreen::updateLedger(const CustomerModel& customer) {
  QStringList keys;
  QStringList labels;
  QList<LineIcon> icons;
  m_mine.clear();
  const QString symbol = currencySymbol();
  for (const std::shared_ptr<CustomerLedgerKind>& kind : m_kinds) {
    const LedgerKindSpec& spec = kind->spec();
    if (!m_container.read(featureProvider(spec.permission))) continue;
    // Only this customer's records, in the holder's order: the holder's reply
    // narrowed on the back end may not have arrived yet.
    QList<LedgerEntry> mine;
    for (LedgerEntry& e : kind->entries()) {
      if (e.customerId == customer.id) mine << std::move(e);
    }
    // Some kinds keep their tab at "(0)"; the others appear only once this customer has a record.
    if (!spec.shownWhenEmpty && mine.isEmpty()) continue;
    // A reference into the map, so the page made below is stored by assigning to it. A page is
    // made once and reused by later renders, even if its tab was gone in between.
    QWidget*& page = m_kindPages[spec.key];
    if (!page) {
      if (spec.page == LedgerPageKind::document) {
        auto* doc = new LedgerDocumentPage(kind, m_container, m_router, m_dark, m_ledgerPages);
        // The record may have changed the customer's figures too.
        doc->setAfterReturn([&container = m_container] {
          runDetached(container.read(customerProvider).fetchCustomers(), "CustomerDetailScreen.ledgerReturn");
        });
        page = doc;
      } else {
        page = new LedgerCalendarPage(kind, m_router, m_dark, m_ledgerPages);
      }
      m_ledgerPages->addWidget(page);
    }
    // The page is one of the two types, so one of these casts gives null and only the matching
    // page receives the records.
    if (auto* doc = qobject_cast<LedgerDocumentPage*>(page)) doc->setEntries(mine, symbol);
    if (auto* cal = qobject_cast<LedgerCalendarPage*>(page)) cal->setEntries(customer.id, mine);
    m_mine[spec.key] = mine;
    keys << spec.key;
    labels << spec.tabName + QStringLiteral(" (") + QString::number(mine.size()) + QStringLiteral(")");
    icons << spec.tabIcon;
  }
  if (keys.isEmpty()) {
    keys.clear();
    labels = {QStringLiteral("Overview")};
  }
  // Going from "(2)" to "(3)" within a tab only rewrites its text and keeps the selection, while
  // going from two tabs to three rebuilds the bar. The first call finds no tabs and at least one
  // label, so it builds.
  const bool sameCount = m_tabs->count() == labels.size();
  // Adding, removing or selecting tabs would emit currentChanged while m_tabKeys still holds the
  // old keys, and the handler would look up the wrong page. With the signal blocked, the page and
  // the figures are set by hand at the end.
  const QSignalBlocker block(m_tabs);
  if (!sameCount) {
    // A new number of tabs starts again on the first.
    while (m_tabs->count() > 0) m_tabs->removeTab(0);
    for (qsizetype i = 0; i < labels.size(); ++i) {
      // "Overview" has a label but no icon, so the icon list can be shorter than the labels.
      if (i < icons.size()) {
        m_tabs->addTab(LineIcons::icon(icons.at(i), PanelParts::mutedText(m_dark), 16), labels.at(i));
      } else {
        m_tabs->addTab(labels.at(i));
      }
    }
    m_tabs->setCurrentIndex(0);
  } else {
    for (qsizetype i = 0; i < labels.size(); ++i) {
      m_tabs->setTabText(int(i), labels.at(i));
      if (i < icons.size()) m_tabs->setTabIcon(int(i), LineIcons::icon(icons.at(i), PanelParts::mutedText(m_dark), 16));
    }
  }
  // The keys must be in place before the page is chosen and before updateConsole(), which asks
  // activeKey().
  m_tabKeys = keys;
  const int at = m_tabs->currentIndex();
  m_ledgerPages->setCurrentWidget(at >= 0 && at < keys.size() ? tabPage(keys.at(at)) : m_overview);
  updateConsole();
}

// Reads the customer by id, for a screen opened without a record and for the retry button. The
// outcome goes into m_loaded or m_loadError, and render() decides what to show.
QCoro::Task<> CustomerDetailScreen::loadById(QPointer<CustomerDetailScreen> self) {
  if (!self) co_return;
  // Clearing the failure before rendering turns an earlier error back into the loading view while
  // the new request runs.
  self->m_loadFailed = false;
  self->render();
  // The repository and the id are held as locals, so the request does not depend on the screen,
  // which may be closed while it runs.
  const std::shared_ptr<CustomerRepository> repository = self->m_container.read(customerProvider).repository();
  const QString id = self->m_id;
  try {
    QCoro::Task<CustomerModel> request = repository->getCustomer(id);
    CustomerModel loaded = co_await std::move(request);
    if (!self) co_return;
    self->m_loaded = std::move(loaded);
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_loadFailed = true;
    self->m_loadError = ErrorText::userMessage(e);
  }
  self->render();
}

// Starts from the bar's present options, so only the title and the actions change. The actions are
// listed anew each time, so a button comes or goes when its gate or the customer does.
void CustomerDetailScreen::updateAppBar(const std::optional<CustomerModel>& customer) {
  CustomAppBarOptions bar = m_appBar->options();
  bar.title = customer ? CustomerTexts::displayName(*customer) : QStringLiteral("Loading Details...");
  std::vector<AppBarWidgetBuilder> actions;
  if (customer && m_container.read(featureProvider(QStringLiteral("customers_update")))) {
    actions.push_back([this]() -> QWidget* {
      QPushButton* edit = PanelParts::iconButton(LineIcon::document, QStringLiteral("Edit"),
                                                 PanelParts::strongText(m_dark), 40, 20, nullptr);
      // The record is looked up at the click, so the edit starts from the newest one and not from
      // the one shown when the button was made.
      connect(edit, &QPushButton::clicked, this, [this] {
        if (const auto c = shownCustomer()) {
          runDetached(editFlow(QPointer<CustomerDetailScreen>(this), *c), "CustomerDetailScreen.edit");
        }
      });
      m_edit = edit;
      return edit;
    });
  }
  if (customer && m_container.read(featureProvider(QStringLiteral("customers_delete")))) {
    actions.push_back([this]() -> QWidget* {
      QPushButton* del =
          PanelParts::iconButton(LineIcon::trash, QStringLiteral("Delete"), Tokens::light().danger, 40, 20, nullptr);
      connect(del, &QPushButton::clicked, this, [this] { confirmDelete(); });
      m_delete = del;
      return del;
    });
  }
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar->setOptions(bar);
}

// The single place that decides between loading, error and customer. A customer at hand wins over
// a failed load: if the list delivers the record after an error, the page replaces the error.
void CustomerDetailScreen::render() {
  const std::optional<CustomerModel> customer = shownCustomer();
  updateAppBar(customer);
  if (!customer) {
    if (m_loadFailed) {
      m_body->showError(m_loadError);
    } else {
      m_body->showLoading();
    }
    return;
  }
  // The page is built again only when the record it shows changed.
  const bool same = m_built && m_built->id == customer->id && m_built->toJson() == customer->toJson() &&
                    m_built->createdAt == customer->createdAt;
  // A missing page also forces a build, even if the record is the same.
  if (!same || !m_body->contentPage()) buildCustomerPage(*customer);
  updateLedger(*customer);
  m_body->showContent();
}

// Builds a new scroll page around the customer and moves the tabs, ledger box and console slot
// into it. These three are reused, so the selected tab and the ledger pages survive a change of
// the record.
void CustomerDetailScreen::buildCustomerPage(const CustomerModel& customer) {
  m_built = customer;
  if (m_body->contentPage()) {
    // The ledger's widgets outlive the page that held them.
    for (QWidget* kept : {static_cast<QWidget*>(m_tabs), static_cast<QWidget*>(m_ledgerBox), m_consoleSlot}) {
      // They must leave the old page before it is replaced, since a widget deletes its children
      // with it and the screen's pointers would then dangle.
      kept->setParent(this);
      kept->hide();
    }
  }
  auto* scroll = new QScrollArea(m_body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  content->setMaximumWidth(1920);
  auto* box = new QBoxLayout(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, content);
  box->setContentsMargins(16, 12, 16, 12);
  box->setSpacing(m_wide ? 24 : 16);

  auto* profile = new ProfileSummaryCard(customer, m_dark, content);
  QLabel* heading = PanelParts::label(QStringLiteral("Associated Billing Ledger"), AppTextStyles::h3(m_dark), content);
  // A fixed height keeps the box from growing with the number of records inside the scrolling
  // page.
  m_ledgerBox->setFixedHeight(ResponsiveExtensions::isDesktop(this) ? 700 : 540);
  auto* left = new QWidget(content);
  auto* leftCol = new QVBoxLayout(left);
  leftCol->setContentsMargins(0, 0, 0, 0);
  leftCol->setSpacing(16);
  auto* right = new QWidget(content);
  auto* rightCol = new QVBoxLayout(right);
  rightCol->setContentsMargins(0, 0, 0, 0);
  rightCol->setSpacing(12);
  if (m_wide) {
    // Profile and figures beside the ledger.
    leftCol->addWidget(profile);
    leftCol->addWidget(m_consoleSlot);
    leftCol->addStretch();
    rightCol->addWidget(heading);
    rightCol->addWidget(m_tabs);
    rightCol->addWidget(m_ledgerBox);
    rightCol->addStretch();
  } else {
    // One column: the profile, the tabs, the selected kind's figures, then its page.
    leftCol->addWidget(profile);
    leftCol->addWidget(m_tabs);
    leftCol->addWidget(m_consoleSlot);
    rightCol->addWidget(heading);
    rightCol->addWidget(m_ledgerBox);
  }
  // Both were hidden explicitly, in the constructor or on leaving the old page, and a new parent
  // does not undo that.
  m_tabs->show();
  m_ledgerBox->show();

  // Side by side the columns share the width 2 to 3: content 1056 wide, less 32 for margins and 24
  // for spacing, leaves 1000, about 400 for the profile and 600 for the ledger. Stacked, neither
  // part stretches.
  box->addWidget(left, m_wide ? 2 : 0);
  box->addWidget(right, m_wide ? 3 : 0);
  scroll->setWidget(content);
  content->setAutoFillBackground(false);
  // In the place of the page built before, which goes.
  m_body->setContentPage(scroll);
  PanelParts::showWhen(m_consoleSlot, m_console != nullptr);
}

void CustomerDetailScreen::confirmDelete() {
  if (const auto c = shownCustomer()) {
    runDetached(deleteFlow(QPointer<CustomerDetailScreen>(this), *c), "CustomerDetailScreen.delete");
  }
}

// Asks, deletes through the shared notifier, reports the result and leaves the screen. The
// customer is taken by value, because the coroutine outlives the call that started it.
QCoro::Task<> CustomerDetailScreen::deleteFlow(QPointer<CustomerDetailScreen> self, CustomerModel customer) {
  if (!self) co_return;
  OverlayOptions options;
  options.title = QStringLiteral("Delete Customer");
  QCoro::Task<std::optional<bool>> dialog =
      OverlayHost::showDialog<bool>(self, new DeleteDialog(customer.customerName, self->m_dark), options);
  const std::optional<bool> confirmed = co_await std::move(dialog);
  // A dialog closed without an answer counts as a no.
  if (!self || !confirmed.value_or(false)) co_return;
  // Shared ownership keeps the notifier alive over the wait, so its state can be read even if the
  // screen has gone.
  const std::shared_ptr<CustomerNotifier> notifier = self->m_container.readShared(customerProvider);
  QCoro::Task<> removal = notifier->removeCustomer(customer.id);
  co_await std::move(removal);
  const CustomerState& state = notifier->state();
  // Failure is read from the notifier's state. On an error the screen stays open with the customer
  // still shown.
  if (state.status == CustomerStatus::error) {
    AppToast::showError(state.errorMessage.value_or(QStringLiteral("Failed to delete customer")));
    co_return;
  }
  AppToast::showSuccess(QStringLiteral("Customer deleted successfully"));
  // The message comes before this check, so the user learns of the delete even after leaving the
  // screen; only the navigation needs it.
  if (!self) co_return;
  // Opened from another page, the screen goes back there. Opened directly, it has nothing to
  // return to and goes to the customer list.
  if (self->m_router.canPop()) {
    self->m_router.pop();
  } else {
    // Has to be set before go(), as the destructor reads it to decide whether to widen the ledger
    // lists.
    self->m_leftByGo = true;
    self->m_router.go(QStringLiteral("/customers"));
  }
}

// Opens the edit page with the id in the path and the record as its extra value, then waits until
// that page closes.
QCoro::Task<> CustomerDetailScreen::editFlow(QPointer<CustomerDetailScreen> self, CustomerModel customer) {
  if (!self) co_return;
  QCoro::Task<std::any> page =
      self->m_router.push(QStringLiteral("/customers/edit/") + customer.id, std::any(customer));
  co_await std::move(page);
  if (!self) co_return;
  // The page's result is not looked at: the list is fetched again whether or not anything was
  // saved, and the listener on it renders the new data.
  runDetached(self->m_container.read(customerProvider).fetchCustomers(), "CustomerDetailScreen.refresh");
}
