#pragma once

// The documents hub at "/documents": the invoice list and the quotation list
// under one roof, as two tabs when the user may see both, as the one list the
// user may see, or as an access notice. It hands the route's date and status
// filters down to the lists and offers "New Invoice" / "New Quotation"; after
// the create page closes, the list reloads. A link into the open hub with
// another "tab" moves to that tab (animated); the lists keep their state.

#include "core/providers/provider.h"
#include "core/routes/app_route.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppBarConfigurator;
class AppFloatingButton;
class AppRouter;
class QLabel;
class QTabBar;
class QVariantAnimation;

// The hub's inputs, from the route's query.
struct DocumentsHubInput {
  DocumentsHubInput() {}
  QString tab;
  QString dateFrom;
  QString dateTo;
  QString statusFilter;
};

// One list page the hub embeds: the page itself and how it takes new filters.
struct DocumentsListPage {
  QWidget* widget = nullptr;
  // A status of none keeps the list's own.
  std::function<void(const QString& dateFrom, const QString& dateTo, const std::optional<QString>& statusFilter)>
      setFilters;
};

// One tab of the hub, supplied by the wiring: the page factory, the create
// route, the button's label, the title key's English text, the permission key
// and the reload after the create page closed.
struct DocumentsTab {
  DocumentsTab() {}
  QString title;        // "Invoices"
  QString createLabel;  // "New Invoice"
  QString createPath;   // "/invoices/create"
  QString permission;   // "invoices"
  std::function<DocumentsListPage(const DocumentsHubInput& input)> build;
  std::function<void()> reload;
};

class DocumentsScreen : public QWidget, public RouteQueryReceiver {
  Q_OBJECT

 public:
  // Without a quotation tab the hub offers the invoices alone (pages of the
  // tests and benches that stand in a list of their own).
  DocumentsScreen(ProviderContainer& container, AppRouter& router, DocumentsHubInput input, DocumentsTab invoices,
                  std::optional<DocumentsTab> quotations = std::nullopt, QWidget* parent = nullptr);
  ~DocumentsScreen() override;

  // The inputs of a location's query ("tab", "dateFrom", "dateTo", "statusFilter").
  [[nodiscard]] static DocumentsHubInput inputOf(const RouteState& state);
  // The inputs one list takes: the dates for both, the status only for the
  // list of the tab the query names ("quotations", else the invoices): an
  // invoice status means nothing to quotations, and the other way round.
  [[nodiscard]] static DocumentsHubInput inputFor(const DocumentsHubInput& input, bool quotation);

  // "invoices", "quotations", "both" or "denied".
  [[nodiscard]] QString shownForm() const;
  // 0 invoices, 1 quotations (the selected tab in the two-tab form).
  [[nodiscard]] int currentTab() const { return m_tab; }
  // The tab animation's position between 0 (invoices) and 1 (quotations).
  [[nodiscard]] double tabPosition() const { return m_position; }
  [[nodiscard]] bool isAnimating() const;
  // Moves to the tab (0 invoices, 1 quotations) with the tab animation.
  void selectTab(int tab) { animateTo(tab); }
  // Moves the pages as a swipe does, to the position v (0..1); letting go
  // settles on the nearer tab.
  void swipeTo(double position);
  void releaseSwipe();
  [[nodiscard]] QString title() const;
  [[nodiscard]] AppFloatingButton* invoiceButton() const { return m_invoiceButton; }
  [[nodiscard]] AppFloatingButton* quotationButton() const { return m_quotationButton; }
  // The tab bar shown in the app bar, when there is one on screen.
  [[nodiscard]] QTabBar* tabBar() const;
  [[nodiscard]] QWidget* invoicePage() const { return m_invoicePage.widget; }
  [[nodiscard]] QWidget* quotationPage() const { return m_quotationPage.widget; }

  void takeRouteState(const RouteState& state) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void customEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Form { invoices, quotations, both, denied };
  [[nodiscard]] Form formOf() const;
  void rebuild();
  void buildDenied();
  void buildSingle(const DocumentsTab& tab, DocumentsListPage& page);
  void buildBoth();
  void publishBar();
  void animateTo(int tab);
  void setPosition(double position);
  void layOutPages();
  // Builds the tab's page if it is not built yet.
  void ensurePage(bool quotation);
  void placeButtons();
  void create(bool quotation);
  static QCoro::Task<> createFlow(QPointer<DocumentsScreen> self, QString path, std::function<void()> reload);

  ProviderContainer& m_container;
  AppRouter& m_router;
  DocumentsHubInput m_input;
  DocumentsTab m_invoices;
  std::optional<DocumentsTab> m_quotations;
  Subscription m_invoicesAllowed;
  Subscription m_quotationsAllowed;
  Form m_form = Form::denied;
  bool m_dark = false;
  // The list whose first paint asks for the page out of sight.
  QPointer<QWidget> m_paintWatch;
  int m_tab = 0;
  double m_position = 0;

  AppBarConfigurator* m_bar = nullptr;
  QWidget* m_body = nullptr;
  QWidget* m_pager = nullptr;
  DocumentsListPage m_invoicePage;
  DocumentsListPage m_quotationPage;
  AppFloatingButton* m_invoiceButton = nullptr;
  AppFloatingButton* m_quotationButton = nullptr;
  QPointer<QWidget> m_tabBar;  // the QTabBar the app bar shows
  QVariantAnimation* m_animation = nullptr;
  QLabel* m_deniedLine = nullptr;
};
