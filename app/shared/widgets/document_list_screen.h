#pragma once

// The skeleton of a paged document list (the invoices, the quotations): the
// search field, the status chips, the sort chip with its sheet, the date range
// chip, the banner of the filters in force (those other screens set included),
// an optional summary line, the loading, error ("Retry") and empty states, and
// the list itself, a table on wide windows and cards on narrow ones, the next
// page fetched near the end. The filters live in the kind's shared list holder:
// every control writes through it and the screen renders from its state. A
// kind supplies its texts, its holder's calls, its rows and what a tap opens.

#include "core/widgets/line_icon.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <utility>

class AsyncView;
class AppDateRangeChip;
class AppFilterChip;
class AppRouter;
class AppSearchBar;
class DocumentListModel;
class DocumentRowDelegate;
class IconView;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QStackedWidget;
template <class T>
class AppDropdownFilterChip;

// A kind's words; the chips as (label, key) in their order.
struct DocumentListTexts {
  DocumentListTexts() {}
  QString prefix;      // "invoice": names the widgets ("invoiceList", "invoiceFilterBanner")
  QString plural;      // "invoices": the controls' accessible names ("Search invoices")
  QString title;       // "Invoices": the list's accessible name
  QString searchHint;  // "Search by invoice number, customer, phone..."
  QString loadFailed;  // "Failed to load invoices"
  QString emptyTitle;  // "No invoices yet"
  QString emptyLine;   // "Tap \"New Invoice\" to create your first invoice"
  QList<std::pair<QString, QString>> statusChips;
  // A chip is selected when the status filter split at "," holds every part of
  // its key split at "," (else only when it equals the key).
  bool chipsMatchEachStatus = false;
  // A payment menu chip ("Payment") after the status chips, its entries as
  // (value, text); none: no payment chip.
  QList<std::pair<QString, QString>> paymentChoices;
  // The sort as a menu chip ("Sort") after the date chip, its entries as
  // (key, text); none: the sort chip with its sheet before the date chip.
  QList<std::pair<QString, QString>> sortChoices;
  // The banner's dates as "dd MMM yyyy, hh:mm AM" each (else "dd MMM" and
  // "dd MMM yy").
  bool bannerDatesWithTime = false;
  // The empty page: its icon, and its texts while a filter is in force.
  LineIcon emptyIcon = LineIcon::document;
  QString filteredTitle = QStringLiteral("No results found");
  QString filteredLine = QStringLiteral("Try adjusting your search or filters");
  // The error's text in the error colour, and its button.
  bool errorInDangerColour = false;
  QString retryLabel = QStringLiteral("Retry");
  // Opening the list always applies the filters it was opened with (and so
  // reads page 1 again), not only when they differ from the list's.
  bool appliesFiltersOnOpen = false;
  // The sort and date chips; a list of one fixed order without a date control
  // (the warranty claims) has neither.
  bool sortAndDateChips = true;
};

class DocumentListScreen : public QWidget {
  Q_OBJECT

 public:
  ~DocumentListScreen() override;

  // New filters from the hub: when any differs from the last ones, they are
  // applied (the other filters kept) in a queued step.
  void setFilters(const QString& dateFrom, const QString& dateTo, const QString& statusFilter);
  // The same with the payment filter (a list with a payment chip).
  void setFilters(const QString& dateFrom, const QString& dateTo, const QString& statusFilter,
                  const QString& paymentStatusFilter);
  // The status the hub last handed this list.
  [[nodiscard]] const QString& hubStatusFilter() const { return m_statusFilter; }
  // How many times the summary was worked out (once per shown list state).
  [[nodiscard]] int summaryCount() const { return m_summaryCount; }

  // What the body shows: "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QList<AppFilterChip*> statusChips() const { return m_statusChips; }
  [[nodiscard]] QPushButton* sortChip() const { return m_sort; }
  // The menu chips, when the kind has them (else null).
  [[nodiscard]] AppDropdownFilterChip<QString>* paymentChip() const { return m_paymentChip; }
  [[nodiscard]] AppDropdownFilterChip<QString>* sortMenuChip() const { return m_sortChip; }
  [[nodiscard]] AppDateRangeChip* dateChip() const { return m_dateChip; }
  [[nodiscard]] QString bannerText() const;   // empty while hidden
  [[nodiscard]] QString summaryText() const;  // empty while hidden
  // The banner's and the empty page's buttons exist once those have been shown.
  [[nodiscard]] QPushButton* clearAllButton() const { return m_clearAll; }
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QPushButton* clearFiltersButton() const { return m_clearFilters; }
  [[nodiscard]] QString emptyHeading() const;
  [[nodiscard]] QString emptyText() const;
  // Sets the sort as the sort sheet's entries do.
  void chooseSort(const QString& key);
  // The sort sheet on screen, if any.
  [[nodiscard]] QWidget* sortSheet() const { return m_sortSheet; }

  // The chip label of a sort key ("Newest" for any unknown key).
  [[nodiscard]] static QString sortLabel(const QString& key);
  // The banner's label, its parts joined with " · ": the search in quotes, the
  // status by `labelOf`, the payment filter by `paymentOf`, the dates (with
  // their times when `datesWithTime`), the other screens' filters, the sort.
  [[nodiscard]] static QString filterLabel(const PagedListFields& fields,
                                           const std::function<QString(const QString&)>& labelOf,
                                           const std::function<QString(const QString&)>& paymentOf = {},
                                           bool datesWithTime = false);

 protected:
  // The filters the documents hub hands on ("yyyy-MM-dd" dates, a status key
  // or a comma-joined list of keys); empty: none.
  DocumentListScreen(AppRouter& router, DocumentListTexts texts, bool isDark, QString dateFrom, QString dateTo,
                     QString statusFilter, QWidget* parent, QString paymentStatusFilter = {});
  // Ends the set-up once the kind's rows exist: the model and delegate of the
  // list, the wide form's header, the holder's search text.
  void finishSetUp(DocumentListModel* model, DocumentRowDelegate* delegate, QWidget* header,
                   const QString& initialSearch);
  // The holder changed (or the business's currency): renders in a queued step.
  void scheduleRender(bool listChanged);

  // The kind's holder.
  [[nodiscard]] virtual const PagedListFields& listFields() const = 0;
  [[nodiscard]] virtual int loadedCount() const = 0;
  virtual QCoro::Task<> applyListFilters(PagedListFilters filters) = 0;
  virtual QCoro::Task<> clearListFilters() = 0;
  virtual QCoro::Task<> fetchFirstPage() = 0;
  virtual QCoro::Task<> fetchNextPage() = 0;
  // The symbol amounts are shown with.
  [[nodiscard]] virtual QString currencySymbol() const = 0;
  // The banner label of a status filter key.
  [[nodiscard]] virtual QString statusLabel(const QString& key) const = 0;
  // The payment filter as the banner shows it, and as the payment chip shows
  // it while active; the value itself unless the kind says otherwise.
  [[nodiscard]] virtual QString paymentBannerLabel(const QString& key) const { return key; }
  [[nodiscard]] virtual QString paymentChipLabel(const QString& key) const { return key; }
  // Hands the loaded records to the model.
  virtual void syncRows() = 0;
  // The row's record was tapped (or activated by the keyboard).
  virtual void openRow(int row) = 0;
  // The summary line under the banner; none by default.
  [[nodiscard]] virtual bool showsSummary() const { return false; }
  [[nodiscard]] virtual QString summaryFor(const QString& symbol) const;

  // Opens the location on top of the list; the first page is read again when
  // the user comes back (the record may have changed there).
  void pushThenReload(QString location, std::any record);
  [[nodiscard]] AppRouter& router() const { return m_router; }
  [[nodiscard]] bool isDarkTheme() const { return m_dark; }

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render();
  void ensureBanner();
  void ensureEmptyPage();
  void applyHubFilters();
  void applyForm();
  [[nodiscard]] bool isWideForm() const;
  void filter(const PagedListFilters& filters);
  void onActivated(const QModelIndex& index);
  void onScrolled(int value);
  void openSortSheet();
  AppDropdownFilterChip<QString>* menuChip(const QString& caption, const QList<std::pair<QString, QString>>& entries,
                                           QWidget* parent, std::function<void(const QString&)> onSelected);
  static QCoro::Task<> pickRange(QPointer<DocumentListScreen> self);
  static QCoro::Task<> pushFlow(QPointer<DocumentListScreen> self, QString location, std::any record);

  AppRouter& m_router;
  DocumentListTexts m_texts;
  QString m_dateFrom;
  QString m_dateTo;
  QString m_statusFilter;
  QString m_paymentFilter;
  bool m_dark = false;
  bool m_wide = true;
  bool m_started = false;
  bool m_sparePartsQueued = false;  // the banner and the empty page, built after the first paint
  bool m_renderQueued = false;
  bool m_renderWhenShown = false;
  bool m_listChanged = true;
  int m_summaryCount = 0;
  bool m_summaryStale = true;  // the list or currency changed since it was summed
  QString m_summarySymbol;
  QString m_shownFilterKey = QStringLiteral("-");  // the sort and dates the controls show

  AppSearchBar* m_search = nullptr;
  QList<AppFilterChip*> m_statusChips;
  QStringList m_statusKeys;
  QPushButton* m_sort = nullptr;
  QPointer<QWidget> m_sortSheet;
  AppDropdownFilterChip<QString>* m_paymentChip = nullptr;
  AppDropdownFilterChip<QString>* m_sortChip = nullptr;
  AppDateRangeChip* m_dateChip = nullptr;
  QWidget* m_chipRow = nullptr;
  QWidget* m_banner = nullptr;
  QLabel* m_bannerText = nullptr;
  QPushButton* m_clearAll = nullptr;
  QLabel* m_summary = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_empty = nullptr;
  IconView* m_emptyIcon = nullptr;
  QLabel* m_emptyHeading = nullptr;
  QLabel* m_emptyLine = nullptr;
  QPushButton* m_clearFilters = nullptr;
  QWidget* m_list = nullptr;
  QWidget* m_header = nullptr;
  QListView* m_view = nullptr;
  DocumentListModel* m_model = nullptr;
  DocumentRowDelegate* m_delegate = nullptr;
};
