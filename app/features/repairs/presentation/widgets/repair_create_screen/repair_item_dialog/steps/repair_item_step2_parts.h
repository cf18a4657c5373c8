#pragma once

// The dialog's "Parts & Materials" step: the parts search (with the scanner)
// over the catalogue's non-services (over the whole list when it holds no such
// item), the services search, the rows added ("Added Items & Services (n)")
// and "Estimated Repair Cost". The step keeps no list: the dialog hands it
// the rows and the catalogue again after every change, and the rows are kept
// per key (the part's id, else its catalogue item and position).

#include "features/products/data/models/product_model.h"
#include "features/repairs/data/models/repair_item_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class KeyedColumn;
class QLabel;
class RepairItemInputField;
class RepairPartDropdown;
class Step2PartTile;

struct RepairItemStep2Operations {
  std::function<void(const ProductModel&)> onAdd;
  std::function<void()> onScan;
  std::function<void(int, int)> onQuantityChanged;
  std::function<void(int, double)> onUnitPriceChanged;
  std::function<void(int)> onRemove;
  std::function<void(int)> onAssignSerials;
  std::function<void(const QString&)> onSearch;        // a search's typed text, after the pause
  std::function<void(const QString&)> onReturnedCode;  // Return in the parts search with no row chosen
};

class RepairItemStep2Parts : public QWidget {
 public:
  RepairItemStep2Parts(const QString& currencySymbol, const QString& initialCost, bool isDark,
                       RepairItemStep2Operations operations, QWidget* parent = nullptr);

  void setRows(const QList<RepairUsedItemModel>& rows);
  void setCatalogue(const QList<ProductModel>& catalogue);

  [[nodiscard]] RepairItemInputField* costField() const { return m_cost; }
  [[nodiscard]] RepairPartDropdown* partsSearch() const { return m_parts; }
  [[nodiscard]] RepairPartDropdown* servicesSearch() const { return m_services; }
  [[nodiscard]] int tileCount() const { return int(m_keys.size()); }
  [[nodiscard]] Step2PartTile* tile(int i) const;
  [[nodiscard]] QString rowsHeading() const;

  // The items each search offers.
  [[nodiscard]] static QList<ProductModel> partsOf(const QList<ProductModel>& catalogue);
  [[nodiscard]] static QList<ProductModel> servicesOf(const QList<ProductModel>& catalogue);

 private:
  QString m_symbol;
  bool m_dark;
  RepairItemStep2Operations m_ops;
  QStringList m_keys;
  RepairPartDropdown* m_parts = nullptr;
  RepairPartDropdown* m_services = nullptr;
  QLabel* m_heading = nullptr;
  KeyedColumn* m_tiles = nullptr;
  RepairItemInputField* m_cost = nullptr;
};
