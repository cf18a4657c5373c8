#pragma once

// The day's cash movements on the drawer tab: safe drops, cash outs and float
// top-ups, with who recorded each, its reason and time. Until the day's end of
// day is approved it offers "Add Cash Out" (any role) and, to owners and admins,
// the reversal of a movement after a confirmation. Recording and reversing go
// through the drawer holder, which reloads the day; the tab then hands the card
// the new day.

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QResizeEvent;
class QVBoxLayout;

class DrawerEventsCard : public QWidget {
 public:
  DrawerEventsCard(ProviderContainer& container, TodayDrawerModel data, QString currencySymbol, bool isOwnerOrAdmin,
                   bool isDark, QWidget* parent = nullptr);

  void setData(TodayDrawerModel data);

  // Opens the sheet that records a movement through the drawer holder; returns
  // at once.
  static void showRecordDialog(QWidget* context, ProviderContainer& container, const QString& currencySymbol);

  // "SAFE DROP", "TOP-UP" or "CASH OUT"; "+" for a top-up, "-" otherwise.
  [[nodiscard]] static QString badgeFor(const QString& type);
  [[nodiscard]] static QString signFor(const QString& type);
  // "Are you sure you want to reverse the safe drop of Rs. 2,000.00?"
  [[nodiscard]] static QString reversalQuestion(const DrawerEventModel& event, const QString& currencySymbol);

  [[nodiscard]] QPushButton* addButton() const { return m_add; }
  [[nodiscard]] QList<QPushButton*> reverseButtons() const;
  [[nodiscard]] QLabel* emptyLabel() const { return m_empty; }
  [[nodiscard]] int rowCount() const { return static_cast<int>(m_rows.size()); }
  [[nodiscard]] QWidget* row(int index) const { return m_rows.value(index); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeAddButton();
  static QCoro::Task<> deleteEvent(QPointer<DrawerEventsCard> self, ProviderContainer* container,
                                   DrawerEventModel event);
  [[nodiscard]] bool isApproved() const;
  void render();

  ProviderContainer& m_container;
  TodayDrawerModel m_data;
  QString m_symbol;
  bool m_ownerOrAdmin;
  bool m_dark;
  QPushButton* m_add = nullptr;
  QHBoxLayout* m_header = nullptr;
  QHBoxLayout* m_addRow = nullptr;
  QLabel* m_empty = nullptr;
  QWidget* m_list = nullptr;
  QVBoxLayout* m_listLayout = nullptr;
  QList<QWidget*> m_rows;
  QList<QWidget*> m_dividers;
};

// A yes-or-no question with a red action (the reversal, the force close):
// true only for the action; Cancel, Escape and a click outside are no.
class DrawerConfirmDialog : public SurfacePanel {
 public:
  DrawerConfirmDialog(const QString& title, const QString& message, const QString& action, bool isDark);
  static QCoro::Task<std::optional<bool>> ask(QWidget* context, QString title, QString message, QString action);

  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* actionButton() const { return m_action; }

 private:
  QPushButton* m_cancel = nullptr;
  QPushButton* m_action = nullptr;
};
