#pragma once

// "/reports/trial-balance": the ledger trial balance of the cash accounts
// (trialBalanceProvider): whether debits equal credits as the back end judged
// it, the two totals, and one tile per ledger account. Amounts are in the
// business currency. A reload (the app bar's refresh, "Retry", F5) keeps what
// is shown until its reply arrives.

#include "features/cash_drawer/presentation/widgets/audit_parts.h"

#include "core/providers/provider.h"

#include <QList>
#include <QString>
#include <QWidget>

class AsyncView;
class QLabel;
class QVBoxLayout;
struct TrialBalanceModel;

class TrialBalanceScreen : public QWidget {
 public:
  explicit TrialBalanceScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~TrialBalanceScreen() override;

  // The banner's line: "Total Debits strictly equal Total Credits (Net
  // Imbalance: <code> 0.00)" when balanced, else "Net Imbalance: " and the
  // imbalance in the currency.
  [[nodiscard]] static QString bannerLine(const TrialBalanceModel& model, const QString& currencyCode);

  void reload();

  // "loading", "error" or "content".
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] QWidget* content() const { return m_content; }

 private:
  void render();
  void build(const TrialBalanceModel& model);

  ProviderContainer& m_container;
  bool m_dark = false;
  bool m_answered = false;
  RenderSoon m_renderSoon{this, [this] { render(); }};
  Subscription m_balance;
  Subscription m_business;
  AsyncView* m_states = nullptr;
  QWidget* m_content = nullptr;
  QVBoxLayout* m_column = nullptr;
};
