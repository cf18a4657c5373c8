#pragma once

// The catalogue export: filters chosen on the page, the workbook the back end
// builds for them fetched as bytes, saved to the app's temporary folder and
// opened (the share sheet when nothing opens it). The page keeps its choices
// itself; nothing survives leaving it.

#include "features/products/presentation/utils/product_export_rules.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppButton;
class AppFilterChip;
class AppRouter;
class CustomAppBar;
class CustomDropdownFieldBase;
class CustomTextField;
class QLabel;
class QPushButton;
class QVBoxLayout;

class ProductExportScreen : public QWidget {
  Q_OBJECT

 public:
  ProductExportScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~ProductExportScreen() override;

  [[nodiscard]] const ProductExportChoices& choices() const { return m_choices; }
  [[nodiscard]] bool isExporting() const { return m_exporting; }
  [[nodiscard]] QString statusText() const { return m_status; }

  // The parts a person (and a test) works with.
  [[nodiscard]] CustomTextField* searchField() const { return m_search; }
  [[nodiscard]] AppButton* exportButton() const { return m_export; }
  [[nodiscard]] QLabel* statusLabel() const { return m_statusLabel; }
  [[nodiscard]] CustomDropdownFieldBase* categoryField() const { return m_category; }
  // A date tile; its text is the caption over the day ("From Date\n15 Mar 2025").
  [[nodiscard]] QPushButton* dateTile(bool from) const { return from ? m_fromTile : m_toTile; }
  [[nodiscard]] QPushButton* dateClear(bool from) const { return from ? m_fromClear : m_toClear; }
  // The chip of a group ("Stock Level") by its label ("Low Stock Only"), or none.
  [[nodiscard]] AppFilterChip* chip(const QString& group, const QString& label) const;

  // The date picker for the from (true) or to tile; a cancelled picker changes nothing.
  QCoro::Task<> selectDate(bool from);
  void resetAllFilters();
  // One export at a time; never fails outward.
  QCoro::Task<> handleExport();

 private:
  struct ChipEntry {
    QString group;
    QString label;
    AppFilterChip* chip;
    std::function<bool()> selected;
  };
  QWidget* buildHeaderCard(QWidget* parent);
  QWidget* buildSearchCard(QWidget* parent);
  QWidget* buildClassificationCard(QWidget* parent);
  QWidget* buildStockCard(QWidget* parent);
  QWidget* buildFlagsCard(QWidget* parent);
  QWidget* buildDateCard(QWidget* parent);
  void addTextGroup(QWidget* card, QVBoxLayout* column, const QString& title,
                    const QList<std::pair<QString, QString>>& chips, QString ProductExportChoices::*field);
  void addFlagGroup(QWidget* card, QVBoxLayout* column, const QString& title, const QStringList& labels,
                    std::optional<bool> ProductExportChoices::*field);
  void rebuildCategories();
  void render();
  void renderAppBar(bool showReset);
  void setStatus(const QString& status);

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_categoriesWatch;
  Subscription m_businessWatch;
  bool m_dark = false;
  ProductExportChoices m_choices;
  bool m_exporting = false;
  QString m_status;
  std::optional<bool> m_barReset;
  QString m_categoriesKey;

  CustomAppBar* m_appBar = nullptr;
  CustomTextField* m_search = nullptr;
  QPushButton* m_searchClear = nullptr;
  QList<ChipEntry> m_chips;
  QList<AppFilterChip*> m_recipeChips;
  QVBoxLayout* m_categorySlot = nullptr;
  CustomDropdownFieldBase* m_category = nullptr;
  QPushButton* m_fromTile = nullptr;
  QPushButton* m_toTile = nullptr;
  QPushButton* m_fromClear = nullptr;
  QPushButton* m_toClear = nullptr;
  QLabel* m_statusLabel = nullptr;
  AppButton* m_export = nullptr;
};
