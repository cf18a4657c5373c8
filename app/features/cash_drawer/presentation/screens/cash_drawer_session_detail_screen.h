#pragma once

// "/cash-drawer/session-detail": the read-only audit of one closed shift or of
// one business day's drawer at a branch (sessionDetailProvider): the hero card,
// the short reports, the cash-flow waterfall, the cash in and out, the counted
// notes, the non-cash takings and the sign-off. A reload (the app bar's
// refresh, "Retry", pull to refresh, F5) keeps the detail on screen until the
// new one arrives; a failed one shows the error with "Retry".

#include "features/cash_drawer/presentation/providers/session_detail_provider.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"

#include "core/providers/provider.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppRouter;
class AsyncView;
class QVBoxLayout;
class SessionCashInTransactionsCard;
struct RouteState;

class CashDrawerSessionDetailScreen : public QWidget {
 public:
  CashDrawerSessionDetailScreen(ProviderContainer& container, AppRouter& router, SessionDetailParams params,
                                QWidget* parent = nullptr);
  ~CashDrawerSessionDetailScreen() override;

  // Each of "drawerDate", "locationId", "shiftId" and "eodId" from the
  // navigation's map of texts (QVariantMap, QJsonObject or a navigation map)
  // when it holds the key as a text, else from the query parameter.
  [[nodiscard]] static SessionDetailParams paramsOf(const RouteState& state);
  // "Shift Session Audit" with a shift id (also an empty one), else
  // "Day Drawer Audit (<date>)".
  [[nodiscard]] static QString titleFor(const SessionDetailParams& params);

  void reload();

  [[nodiscard]] const SessionDetailParams& params() const { return m_params; }
  // "loading", "error" or "content".
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] QWidget* cards() const { return m_cards; }
  [[nodiscard]] SessionCashInTransactionsCard* cashInCard() const { return m_cashIn; }

 private:
  void render();
  void showDetail(const CashDrawerSessionDetail& detail);
  void open(const QString& path);

  ProviderContainer& m_container;
  AppRouter& m_router;
  SessionDetailParams m_params;
  bool m_dark = false;
  RenderSoon m_renderSoon{this, [this] { render(); }};
  Subscription m_detail;
  Subscription m_business;
  std::optional<CashDrawerSessionDetail> m_shown;
  QString m_shownCode;
  AsyncView* m_states = nullptr;
  QWidget* m_cards = nullptr;
  QVBoxLayout* m_cardColumn = nullptr;
  SessionCashInTransactionsCard* m_cashIn = nullptr;  // kept across reloads (its filter stays)
};
