#include "features/navigation/presentation/utils/navigation_menu_model.h"

#include "features/navigation/domain/repositories/navigation_repository.h"

#include "core/theme/accent_colors.h"
#include "core/theme/theme_tokens.h"

namespace navigation_menu {

namespace {

bool starts(const QString& path, const char* prefix) { return path.startsWith(QLatin1String(prefix)); }
bool is(const QString& path, const char* exact) { return path == QLatin1String(exact); }

NavTarget goTo(const char* location) { return NavTarget{-1, QString::fromLatin1(location), false}; }
NavTarget branchAt(int branch, const char* location, bool thenGo = false) {
  return NavTarget{branch, QString::fromLatin1(location), thenGo};
}

}  // namespace

bool Access::bookingsAllowed() const {
  return hotel(QStringLiteral("hotel")) &&
         ((hotel(QStringLiteral("frontDesk")) && feature(QStringLiteral("hotel_manage_bookings"))) ||
          (hotel(QStringLiteral("roomManagement")) && feature(QStringLiteral("hotel_view_rooms"))));
}

bool Access::workshopInboxAllowed() const {
  return multiBranch && (activeLocationIsWorkshop || ownerOrAdmin()) && feature(QStringLiteral("repairs"));
}

bool posBlockShown(const Access& a) {
  return a.module(QStringLiteral("module_pos")) &&
         (a.feature(QStringLiteral("pos_sell")) || a.feature(QStringLiteral("pos_view_sales_history")));
}

QList<MenuSection> menuSections(const Access& a, const QString& path, const QString& tab, const Translate& tr) {
  const auto f = [&](const char* key) { return a.feature(QString::fromLatin1(key)); };
  const auto m = [&](const char* key) { return a.module(QString::fromLatin1(key)); };
  const auto entry = [](QString label, NavIcon icon, bool selected, NavTarget target, bool filled = true) {
    return MenuEntry{std::move(label), icon, filled, selected, std::move(target), false};
  };
  const auto key = [&](const char* k) { return tr(QString::fromLatin1(k)); };
  using namespace NavBranch;
  QList<MenuSection> out;

  // Overview: always.
  {
    MenuSection s{NavigationSections::kOverview, {}};
    s.entries << entry(key("home"), NavIcon::grid, is(path, "/"), branchAt(dashboard, "/"));
    if (f("invoices")) {
      s.entries << entry(key("invoices"), NavIcon::documentLines,
                         (is(path, "/documents") && tab == QLatin1String("invoices")) || starts(path, "/invoices"),
                         branchAt(documents, "/documents?tab=invoices", true));
    }
    if (f("quotations")) {
      s.entries << entry(key("quotations"), NavIcon::documentBlank,
                         (is(path, "/documents") && tab == QLatin1String("quotations")) || starts(path, "/quotations"),
                         branchAt(documents, "/documents?tab=quotations", true));
    }
    if (posBlockShown(a)) {
      MenuEntry pos;
      pos.isPosBlock = true;
      pos.icon = NavIcon::desktop;
      s.entries << pos;
    }
    out << s;
  }

  // Finance.
  const bool cashDrawer = m("module_cash_drawer") && f("cash_drawer");
  const bool cheques = f("cheques") && m("module_cheques");
  if (f("business_financials") || f("analytics") || cashDrawer || a.ownerOrAdmin() || f("reports") || f("expenses") ||
      cheques) {
    MenuSection s{NavigationSections::kFinance, {}};
    if (f("business_financials") || f("analytics")) {
      s.entries << entry(QStringLiteral("Finance"), NavIcon::barChart, starts(path, "/analytics"),
                         branchAt(analytics, "/analytics"));
    }
    if (cashDrawer) {
      s.entries << entry(QStringLiteral("Cash Drawer"), NavIcon::archive,
                         starts(path, "/cash-drawer") && !starts(path, "/cash-drawer/history"), goTo("/cash-drawer"));
    }
    if (a.ownerOrAdmin()) {
      s.entries << entry(QStringLiteral("Cash Vault & Safe"), NavIcon::shieldLock, starts(path, "/cash-accounts"),
                         goTo("/cash-accounts/safe"));
    }
    if (f("reports")) {
      s.entries << entry(QStringLiteral("Reports"), NavIcon::documentChart,
                         is(path, "/reports") || starts(path, "/reports/view/"), goTo("/reports"));
    }
    if (f("expenses")) {
      s.entries << entry(QStringLiteral("Expenses"), NavIcon::dollar, starts(path, "/expenses"), goTo("/expenses"));
    }
    if (cheques) {
      s.entries << entry(QStringLiteral("Cheques"), NavIcon::stack, starts(path, "/cheques"), goTo("/cheques"));
    }
    out << s;
  }

  // Operations.
  const bool bookings = a.bookingsAllowed();
  if (f("repairs") || f("appointments") || bookings) {
    MenuSection s{NavigationSections::kOperations, {}};
    if (f("repairs")) {
      s.entries << entry(
          key("repairs"), NavIcon::wrench,
          is(path, "/repairs") || (starts(path, "/repairs/") && !starts(path, "/repairs/workshop-inbox")),
          goTo("/repairs"));
      if (a.workshopInboxAllowed()) {
        s.entries << entry(QStringLiteral("Workshop Inbox"), NavIcon::trayDown, starts(path, "/repairs/workshop-inbox"),
                           goTo("/repairs/workshop-inbox"));
      }
    }
    if (f("appointments")) {
      s.entries << entry(QStringLiteral("Appointments"), NavIcon::calendar, starts(path, "/appointments"),
                         goTo("/appointments"));
    }
    if (bookings) {
      s.entries << entry(QStringLiteral("Bookings"), NavIcon::calendar, starts(path, "/bookings"), goTo("/bookings"));
    }
    out << s;
  }

  // Inventory.
  if (f("products") || f("grns") || (a.multiBranch && (a.ownerOrAdmin() || f("stockTransfers") || f("locations")))) {
    MenuSection s{NavigationSections::kInventory, {}};
    if (f("products")) {
      s.entries << entry(key("products"), NavIcon::archive, starts(path, "/products") || starts(path, "/categories"),
                         goTo("/products"));
    }
    if (f("grns")) {
      s.entries << entry(key("grns"), NavIcon::listSquare, starts(path, "/grns"), goTo("/grns"));
    }
    if (f("warranties")) {
      s.entries << entry(QStringLiteral("Warranties & Returns"), NavIcon::shield, starts(path, "/warranties"),
                         goTo("/warranties"));
    }
    if (a.multiBranch) {
      if (a.ownerOrAdmin() || f("locations") || f("stockTransfers")) {
        s.entries << entry(QStringLiteral("Locations & Branches"), NavIcon::building, starts(path, "/locations"),
                           goTo("/locations"), false);
      }
      if (a.ownerOrAdmin() || f("stockTransfers")) {
        s.entries << entry(QStringLiteral("Stock Transfers"), NavIcon::swapArrows, starts(path, "/stock-transfers"),
                           goTo("/stock-transfers"), false);
      }
    }
    out << s;
  }

  // Contacts.
  if (f("customers") || f("vendors")) {
    MenuSection s{NavigationSections::kContacts, {}};
    if (f("customers")) {
      s.entries << entry(key("customers"), NavIcon::persons, starts(path, "/customers"), goTo("/customers"));
    }
    if (f("vendors")) {
      s.entries << entry(key("vendors"), NavIcon::house, starts(path, "/vendors"), goTo("/vendors"));
    }
    out << s;
  }

  // Admin: always.
  {
    MenuSection s{NavigationSections::kAdmin, {}};
    const bool employee = a.role == QLatin1String("employee");
    if (!employee) {
      s.entries << entry(key("employees"), NavIcon::personCheck, starts(path, "/employees"), goTo("/employees"), false);
      if (f("delete")) s.entries << entry(key("trash"), NavIcon::trash, starts(path, "/trash"), goTo("/trash"));
    }
    const bool manage = starts(path, "/settings") || starts(path, "/pdf-settings") || starts(path, "/business-setup") ||
                        starts(path, "/custom-templates") || starts(path, "/template-designer") ||
                        starts(path, "/support-tickets");
    s.entries << entry(key("settings_title"), NavIcon::gear, manage, branchAt(settings, "/settings"));
    out << s;
  }
  return out;
}

QList<PosEntry> posEntries(const Access& a, const QString& path) {
  QList<PosEntry> out;
  if (a.feature(QStringLiteral("pos_sell"))) {
    out << PosEntry{QStringLiteral("POS Terminal"), QStringLiteral("/pos"), NavIcon::cartPlus, is(path, "/pos")};
  }
  if (a.feature(QStringLiteral("pos_view_sales_history"))) {
    out << PosEntry{QStringLiteral("Sale History"), QStringLiteral("/pos/history"), NavIcon::documentSearch,
                    starts(path, "/pos/history")};
    out << PosEntry{QStringLiteral("Held / Parked Bills"), QStringLiteral("/pos/held-orders"), NavIcon::pauseCircle,
                    is(path, "/pos/held-orders")};
  }
  if (a.feature(QStringLiteral("cash_drawer_view"))) {
    out << PosEntry{QStringLiteral("Shift Summary"), QStringLiteral("/cash-drawer/history"), NavIcon::barChart,
                    starts(path, "/cash-drawer/history")};
  }
  return out;
}

bool posGroupSelected(bool groupOpen, const QString& path) {
  return !groupOpen && (starts(path, "/pos") || starts(path, "/cash-drawer/history"));
}

bool financeTabIsReports(const Access& a) {
  return a.feature(QStringLiteral("reports")) && !a.feature(QStringLiteral("business_financials")) &&
         !a.feature(QStringLiteral("analytics"));
}

QList<BottomTab> bottomTabs(const Access& a, const Translate& tr) {
  const auto f = [&](const char* key) { return a.feature(QString::fromLatin1(key)); };
  QList<BottomTab> out;
  out << BottomTab{tr(QStringLiteral("home")), NavIcon::grid, NavBranch::dashboard};
  if (f("invoices") || f("quotations")) {
    out << BottomTab{tr(QStringLiteral("documents")), NavIcon::documentLines, NavBranch::documents};
  }
  out << BottomTab{tr(QStringLiteral("add_btn")), NavIcon::plus, -1};
  if (f("business_financials") || f("analytics") || f("reports") || f("expenses")) {
    out << BottomTab{financeTabIsReports(a) ? QStringLiteral("Reports") : QStringLiteral("Finance"), NavIcon::barChart,
                     NavBranch::analytics};
  }
  out << BottomTab{QStringLiteral("Settings"), NavIcon::gear, NavBranch::settings};
  return out;
}

bool isTopLevelPath(const QString& path) {
  return is(path, "/") || is(path, "/documents") || is(path, "/analytics") || is(path, "/reports") ||
         is(path, "/settings");
}

QList<QuickAction> quickActions(const Access& a, const Translate& tr) {
  const auto f = [&](const char* key) { return a.feature(QString::fromLatin1(key)); };
  const auto key = [&](const char* k) { return tr(QString::fromLatin1(k)); };
  QList<QuickAction> out;
  if (f("invoices")) {
    out << QuickAction{key("create_invoice_title"), key("create_invoice_desc"),         NavIcon::documentLines,
                       Tokens::light().brand,       QStringLiteral("/invoices/create"), ListReload::invoices};
  }
  if (f("quotations")) {
    out << QuickAction{key("create_quotation_title"), key("create_quotation_desc"),         NavIcon::richDocument,
                       AccentColors::kBrandLight,     QStringLiteral("/quotations/create"), ListReload::quotations};
  }
  if (f("repairs")) {
    out << QuickAction{
        key("add_repair_title"),           key("add_repair_desc"), NavIcon::wrench, AccentColors::kDeepOrange,
        QStringLiteral("/repairs/create"), ListReload::repairs};
  }
  if (f("appointments")) {
    out << QuickAction{QStringLiteral("Book Appointment"),
                       QStringLiteral("Schedule a new customer appointment"),
                       NavIcon::calendarPlus,
                       AccentColors::kTeal,
                       QStringLiteral("/appointments/create"),
                       ListReload::appointments};
  }
  if (a.hotel(QStringLiteral("hotel")) && f("hotel_manage_bookings")) {
    out << QuickAction{QStringLiteral("Create Booking"),
                       QStringLiteral("Schedule a new resource or service booking"),
                       NavIcon::calendarPlus,
                       AccentColors::kTeal,
                       QStringLiteral("/bookings/create"),
                       ListReload::bookings};
  }
  if (f("products")) {
    out << QuickAction{key("add_item_title"), key("add_item_desc"), NavIcon::archive, Tokens::light().success,
                       QStringLiteral("/products/create")};
  }
  if (a.multiBranch && f("stockTransfers")) {
    out << QuickAction{QStringLiteral("Transfer Stock"), QStringLiteral("Move inventory between branches and stores"),
                       NavIcon::swapArrows, Tokens::light().brand, QStringLiteral("/stock-transfers/create")};
  }
  if (f("cheques")) {
    out << QuickAction{QStringLiteral("Record Direct Cheque"),
                       QStringLiteral("Register a direct inward or outward cheque"), NavIcon::stack, AccentColors::kSky,
                       QStringLiteral("/cheques/create")};
  }
  if (f("customers")) {
    out << QuickAction{key("add_customer_title"), key("add_customer_desc"), NavIcon::personPlus,
                       Tokens::light().warning, QStringLiteral("/customers/create")};
  }
  if (f("warranties")) {
    out << QuickAction{QStringLiteral("Claim Warranty"), QStringLiteral("Register a product warranty claim"),
                       NavIcon::shield, AccentColors::kBlueGrey, QStringLiteral("/warranties/create")};
  }
  if (f("expenses")) {
    out << QuickAction{QStringLiteral("Log Expense"), QStringLiteral("Record a new business expense"), NavIcon::dollar,
                       AccentColors::kCoral, QStringLiteral("/expenses/create")};
  }
  return out;
}

}  // namespace navigation_menu
