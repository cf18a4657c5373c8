#pragma once

// One warranty claim ("/warranties/:id"), always read by its id: the header
// with the number, claim date and status; the customer, product and defect
// cards with "Edit Details"; for a pending claim "Reject Claim" and "Approve
// Claim"; by status the resolution, linked repair, supplier and rejection
// sections; the history timeline. Two columns from 960 logical pixels. A
// re-read keeps the shown claim until the new one arrives. After the edit or
// resolve page closes, saved or not, the claim is read again and the claim list
// reloaded.

#include "features/warranties/data/models/warranty_claim_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppRouter;
class AsyncView;
class CustomAppBar;
class QBoxLayout;
class QPushButton;
class QVBoxLayout;

class WarrantyDetailScreen : public QWidget {
  Q_OBJECT

 public:
  WarrantyDetailScreen(ProviderContainer& container, AppRouter& router, QString id, QWidget* parent = nullptr);
  ~WarrantyDetailScreen() override;

  // "loading", "error" or "content".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QString title() const { return m_title; }
  [[nodiscard]] bool isTwoColumns() const { return m_twoColumns; }
  // The section headers shown, in order.
  [[nodiscard]] QStringList sections() const { return m_sections; }
  [[nodiscard]] const std::optional<WarrantyClaimModel>& shownClaim() const { return m_shown; }

  // What the page's actions do.
  void openEdit();
  void openResolve();
  void openReject();
  void openSupplierUpdate();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> openAndReload(QPointer<WarrantyDetailScreen> self, QString path, bool withClaim);
  void render();
  void build(const WarrantyClaimModel& claim);
  void applyColumns();
  void setBar(bool loaded);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  bool m_dark = false;
  bool m_twoColumns = false;
  bool m_showingError = false;
  std::optional<WarrantyClaimModel> m_shown;
  QString m_title;
  QStringList m_sections;
  Subscription m_claim;
  CustomAppBar* m_bar = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_page = nullptr;
  QVBoxLayout* m_column = nullptr;
  QBoxLayout* m_blocks = nullptr;
  QWidget* m_content = nullptr;
};
