#pragma once

// The serial picker. For a line of a document it loads the product's units in
// stock and lets the user choose exactly the required number of them: by
// ticking rows, by a search, by a code scanned (or typed and Return) into the
// search, or by continuous scanning. Units carried in that the back end no
// longer holds stay as rows at the top, tagged "NOT IN STOCK", and untick like
// any other. The sale screen's cart line and transfer lines use its serial-text
// form: the serials a location holds, serials typed or scanned that are not in
// the list, chips of the chosen ones and a confirm below the count. Both forms
// share the unit list model, the filter, the capped selection and the exact
// scan match; only the layout differs.

#include "features/products/presentation/providers/serial_picker.h"

#include "pickers/serial_selection.h"

#include <QWidget>

#include <optional>

class AppSearchBar;
class AsyncView;
class QLabel;
class QListView;
class QPushButton;
class QHBoxLayout;
class SerialUnitListModel;
struct SelectSerialTasks;

class SelectSerialBottomSheet : public QWidget {
  Q_OBJECT

 public:
  enum class Mode { units, serialTexts };

  SelectSerialBottomSheet(ProviderContainer& container, SerialUnitsRequest request, QWidget* parent = nullptr);
  SelectSerialBottomSheet(ProviderContainer& container, SerialTextsRequest request, QWidget* parent = nullptr);
  ~SelectSerialBottomSheet() override;

  // Open the sheet over the context's page and wait for it to close.
  static QCoro::Task<std::optional<QList<GrnSerialEntry>>> show(QWidget* context, ProviderContainer& container,
                                                                SerialUnitsRequest request);
  static QCoro::Task<std::optional<QStringList>> showSerials(QWidget* context, ProviderContainer& container,
                                                             SerialTextsRequest request);

  [[nodiscard]] Mode mode() const { return m_mode; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_list; }
  [[nodiscard]] SerialUnitListModel* model() const { return m_model; }
  [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] QPushButton* scanButton() const { return m_scan; }
  [[nodiscard]] QLabel* statusText() const { return m_status; }
  [[nodiscard]] QLabel* countText() const { return m_count; }
  [[nodiscard]] const SerialSelection& selection() const { return m_selection; }
  [[nodiscard]] bool loading() const { return m_loading; }

  void fetchSerials();
  void filterSerials(const QString& text);
  void toggleSelection(const GrnSerialEntry& unit);
  // A code from the search bar's scanner or Return: filters by it, then chooses
  // the unit it names exactly, when there is one not yet chosen.
  void searchBarScan(const QString& code);
  void startContinuousScanning();
  // One code of the continuous scanner.
  void onContinuousCode(const QString& code);
  void confirm();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend struct SelectSerialTasks;

  SelectSerialBottomSheet(ProviderContainer& container, Mode mode, SerialSelection selection, QWidget* parent);
  void buildUnits(const QString& productName);
  void buildSerialTexts(const QString& productName);
  QListView* makeList();
  void loaded(QList<GrnSerialEntry> units);
  void failed(const QString& text);
  // The serial-text form's toggle: the limit is told on a snack bar.
  void toggleText(const QString& text);
  void refreshRows();
  void render();
  void renderChips();

  ProviderContainer& m_container;
  Mode m_mode;
  bool m_dark = false;
  SerialSelection m_selection;
  SerialUnitsRequest m_units;
  SerialTextsRequest m_texts;
  QList<GrnSerialEntry> m_all;
  // Units carried in that the last load did not return, in the order carried in.
  QList<GrnSerialEntry> m_stale;
  bool m_loading = true;
  std::optional<QString> m_error;
  QString m_searchText;
  int m_loadId = 0;

  AppSearchBar* m_search = nullptr;
  QLabel* m_status = nullptr;
  QLabel* m_count = nullptr;
  QWidget* m_band = nullptr;
  QPushButton* m_scan = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_noMatchPage = nullptr;  // a search that matches no row
  QLabel* m_noMatchText = nullptr;
  QPushButton* m_addEmpty = nullptr;
  QPushButton* m_addNoMatch = nullptr;
  QWidget* m_chipArea = nullptr;
  QWidget* m_chips = nullptr;
  QHBoxLayout* m_chipRow = nullptr;
  QListView* m_list = nullptr;
  SerialUnitListModel* m_model = nullptr;
  QPushButton* m_confirm = nullptr;
};
