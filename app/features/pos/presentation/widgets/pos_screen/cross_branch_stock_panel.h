#pragma once

// The product's stock in every branch, as a bottom sheet over the sale screen
// (from a product card's stock label): "Stock Across Branches" with the product,
// one card per branch (its name, "RETAIL" or "WAREHOUSE", the units available
// and, while some are, "Request"), and the units in transit. A failed load shows
// its message with "Retry". "Request" closes the sheet and opens the transfer
// form with the product and that branch as the source. A reply that comes after
// the sheet closed, or after a newer "Retry", is dropped.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AsyncView;
class QLabel;
class QPushButton;
class QVBoxLayout;

class CrossBranchStockPanel final : public SurfacePanel {
  Q_OBJECT

 public:
  // Pushes a location (the transfer form) once the sheet has closed.
  using Navigate = std::function<void(const QString& location)>;

  CrossBranchStockPanel(ProviderContainer& container, QString productId, QString productName, bool isDark,
                        Navigate navigate, QWidget* parent = nullptr);

  // Opens the sheet over the context's page; completes when it closes. The
  // transfer form opens on the router of the context.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, QString productId, QString productName);

  // Loads the stock again (also "Retry").
  void fetchStock();

  // "/stock-transfers/create?productId=…&fromLocationId=…", both encoded.
  [[nodiscard]] static QString transferLocation(const QString& productId, const QString& fromLocationId);

  [[nodiscard]] bool isLoading() const { return m_loading; }
  [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
  [[nodiscard]] QPushButton* retryButton() const;
  // Per card: the branch, its tag and its "Available: …" line.
  [[nodiscard]] QStringList cardTexts() const;
  [[nodiscard]] QList<QPushButton*> requestButtons() const;
  [[nodiscard]] QString transitText() const;

 private:
  static QCoro::Task<> load(QPointer<CrossBranchStockPanel> self, ProviderContainer* container, QString productId,
                            int loadId);
  void render();

  ProviderContainer& m_container;
  QString m_productId;
  bool m_dark;
  Navigate m_navigate;
  bool m_loading = true;
  std::optional<QString> m_error;
  std::optional<QJsonObject> m_reply;
  int m_loadId = 0;
  AsyncView* m_states = nullptr;
  QWidget* m_listPage = nullptr;
  QVBoxLayout* m_cards = nullptr;
  QLabel* m_transit = nullptr;
};
