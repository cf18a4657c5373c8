#pragma once

// The strip at the top of the cash drawer tab: where the branch's drawer stands
// and the next step. A red alarm when the business day has been left open too
// long (with a force close after a confirmation), above one of three cards: the
// user's own open shift (running cash, petty cash, cash out, end of shift),
// another cashier's shift (amber, nothing to do), or no shift (start one). It
// reads the drawer state and the session and follows their changes; it keeps
// no state of its own.

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QBoxLayout;
class QPushButton;
struct DrawerState;

class ActiveShiftBanner : public QWidget {
 public:
  ActiveShiftBanner(ProviderContainer& container, QString currencySymbol, QString locationId, bool isDark,
                    QWidget* parent = nullptr);
  ~ActiveShiftBanner() override;

  // The choices the banner makes from the drawer state and the user's id.
  // The shown shift: the current-shift answer's own open shift; else of the
  // day's open shifts the user's first; else a lone open shift unless it is
  // known to be another cashier's.
  [[nodiscard]] static std::optional<DrawerShiftModel> shownShift(const DrawerState& drawer,
                                                                  const std::optional<QString>& userId);
  // "shiftNumber" and "userName" of the shift another cashier holds, or none.
  [[nodiscard]] static std::optional<QJsonObject> otherCashierShift(const DrawerState& drawer,
                                                                    const std::optional<QString>& userId);
  // The running totals' expected cash, else the shift's figures added in cents.
  [[nodiscard]] static double runningCash(const DrawerShiftModel& shift,
                                          const std::optional<ActiveShiftRunningTotals>& totals);

  [[nodiscard]] QWidget* overdueAlert() const { return m_alert; }
  [[nodiscard]] QWidget* activeCard() const { return m_active; }
  [[nodiscard]] QWidget* otherCard() const { return m_other; }
  [[nodiscard]] QWidget* idleCard() const { return m_idle; }
  [[nodiscard]] QLabel* alertTitle() const { return m_alertTitle; }
  [[nodiscard]] QLabel* activeHeading() const { return m_activeHeading; }
  [[nodiscard]] QLabel* dayBadge() const { return m_dayBadge; }
  [[nodiscard]] QLabel* startedLine() const { return m_started; }
  [[nodiscard]] QLabel* runningCashLabel() const { return m_running; }
  [[nodiscard]] QLabel* otherLine() const { return m_otherLine; }
  [[nodiscard]] QLabel* idleLine() const { return m_idleLine; }
  [[nodiscard]] QPushButton* forceCloseButton() const { return m_forceClose; }
  [[nodiscard]] QPushButton* pettyCashButton() const { return m_petty; }
  [[nodiscard]] QPushButton* cashOutButton() const { return m_cashOut; }
  [[nodiscard]] QPushButton* endShiftButton() const { return m_endShift; }
  [[nodiscard]] QPushButton* startShiftButton() const { return m_start; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The three shift buttons stand in a row where they fit and stack otherwise.
  void arrangeActions();
  static QCoro::Task<> forceClose(QPointer<ActiveShiftBanner> self, ProviderContainer* container, QString locationId,
                                  QString logicalDate);
  [[nodiscard]] std::optional<QString> userId() const;
  void build();
  void render();
  void openPettyCash();
  void openClose();
  void openStart();

  ProviderContainer& m_container;
  QString m_symbol;
  QString m_locationId;
  bool m_dark;
  Subscription m_drawerSubscription;
  Subscription m_authSubscription;

  QWidget* m_alert = nullptr;
  QLabel* m_alertTitle = nullptr;
  QPushButton* m_forceClose = nullptr;
  QWidget* m_active = nullptr;
  QLabel* m_activeHeading = nullptr;
  QLabel* m_dayBadge = nullptr;
  QLabel* m_started = nullptr;
  QLabel* m_running = nullptr;
  QPushButton* m_petty = nullptr;
  QPushButton* m_cashOut = nullptr;
  QPushButton* m_endShift = nullptr;
  QBoxLayout* m_actions = nullptr;
  QBoxLayout* m_activeTop = nullptr;
  QWidget* m_other = nullptr;
  QLabel* m_otherLine = nullptr;
  QWidget* m_idle = nullptr;
  QLabel* m_idleLine = nullptr;
  QPushButton* m_start = nullptr;
};
