#pragma once

// Asked before a sign-out while sales of the business have not reached the
// server: it names how many, and the user either stays signed in (the default,
// also Enter and Escape) or deletes them and signs out.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>

class QKeyEvent;
class QShowEvent;
class QPushButton;

class UnsentSalesDialog : public SurfacePanel {
 public:
  UnsentSalesDialog(int count, bool isDark);

  // "3 sales have not reached the server yet. Signing out now deletes them from
  // this computer." ("1 sale has ..." for one).
  [[nodiscard]] static QString messageFor(int count);
  // "Delete 3 sales and sign out".
  [[nodiscard]] static QString deleteLabelFor(int count);

  // Opens the dialog over the context's page: true when the user chose to
  // delete the sales, false otherwise.
  static QCoro::Task<bool> ask(QWidget* context, int count);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QPushButton* m_stay = nullptr;
};
