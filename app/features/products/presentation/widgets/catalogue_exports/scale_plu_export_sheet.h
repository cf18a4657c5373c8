#pragma once

// The scale PLU sheet: the catalogue items that carry a scale PLU code, as the
// back end previews them, and the PLU file it builds for loading into a weighing
// scale (.xls or .xlsx), fetched as bytes, saved to the app's temporary folder
// and opened or shared. Opened from the catalogue list as a bottom sheet; the
// preview is fetched once per opening.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class AppButton;
class FitListView;
class QLabel;
class QPushButton;
class QStackedWidget;
class ScalePluRowModel;

// One preview row as shown: the PLU code, the name, and the price line
// ("Rs. 12.50 / kg").
struct ScalePluRow {
  QString code;
  QString name;
  QString priceLine;
};

struct ScalePluPreview {
  // The back end's count of exportable items (truncated; 0 when missing): it
  // gates the export buttons, whatever the rows.
  int count = 0;
  QList<ScalePluRow> rows;

  // The preview's "data": "count", "products" with "pluCodeString" (else "plu"),
  // "name", "price" (a number with two decimals, other values as they come) and
  // "unit" ("kg" when missing), priced in the business currency's symbol.
  [[nodiscard]] static ScalePluPreview fromJson(const QJsonObject& data, const QString& currencySymbol);
};

class ScalePluExportSheet : public SurfacePanel {
  Q_OBJECT

 public:
  ScalePluExportSheet(ProviderContainer& container, bool isDark, QWidget* parent = nullptr);
  ~ScalePluExportSheet() override;

  // Opens the sheet over the page holding `context` and waits until it closes.
  static QCoro::Task<> open(ProviderContainer& container, QWidget* context, bool isDark);

  // The file name of a download: "scale_plu_products_yyyy_MM_dd." + "xlsx" or "xls".
  [[nodiscard]] static QString fileName(const QDateTime& nowSriLanka, const QString& format);

  [[nodiscard]] bool isLoading() const { return m_loading; }
  [[nodiscard]] bool isExporting() const { return m_exporting; }
  [[nodiscard]] const ScalePluPreview& preview() const { return m_preview; }
  [[nodiscard]] std::optional<QString> errorText() const { return m_error; }

  // The parts a person (and a test) works with.
  [[nodiscard]] QStackedWidget* body() const { return m_body; }
  [[nodiscard]] QLabel* statusLabel() const { return m_statusLabel; }
  [[nodiscard]] QLabel* errorLabel() const { return m_errorLabel; }
  [[nodiscard]] QPushButton* tryAgainButton() const { return m_tryAgain; }
  [[nodiscard]] FitListView* list() const { return m_list; }
  [[nodiscard]] AppButton* exportButton() const { return m_exportXls; }
  [[nodiscard]] AppButton* shareButton() const { return m_shareXls; }
  [[nodiscard]] AppButton* xlsxButton() const { return m_exportXlsx; }
  [[nodiscard]] QWidget* actionPanel() const { return m_actions; }

  QCoro::Task<> loadPreview();
  // "xls" or "xlsx"; open false shares the file without trying to open it.
  QCoro::Task<> handleExport(QString format, bool open);

 private:
  void render();

  ProviderContainer& m_container;
  bool m_dark;
  bool m_loading = true;
  bool m_exporting = false;
  QString m_status = QStringLiteral("Loading scale products...");
  ScalePluPreview m_preview;
  std::optional<QString> m_error;

  QStackedWidget* m_body = nullptr;
  QWidget* m_loadingPage = nullptr;
  QWidget* m_errorPage = nullptr;
  QWidget* m_emptyPage = nullptr;
  QLabel* m_statusLabel = nullptr;
  QLabel* m_errorLabel = nullptr;
  QPushButton* m_tryAgain = nullptr;
  FitListView* m_list = nullptr;
  ScalePluRowModel* m_model = nullptr;
  QWidget* m_actions = nullptr;
  AppButton* m_exportXls = nullptr;
  AppButton* m_shareXls = nullptr;
  AppButton* m_exportXlsx = nullptr;
};
