#pragma once

// The cheque register's summary on the profit-and-loss tab: what is pending in
// and out and what matures today, with "Manage" that opens the register over
// the tab. Without the "cheques" permission it takes no room and reads
// nothing; with it, it reads (and so creates and loads) the register's holder
// and shows its summary as it arrives, zeros before.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

#include <functional>

class PLLinkRow;
class QPushButton;

class PLChequesCard : public QWidget {
 public:
  // `onManage` opens the register on top of the tab.
  PLChequesCard(ProviderContainer& container, bool dark, std::function<void()> onManage, QWidget* parent = nullptr);

  // The symbol and whether the user may see cheques.
  void setData(const QString& currencySymbol, bool allowed);

  // The three values as shown.
  [[nodiscard]] QStringList values() const;
  [[nodiscard]] QPushButton* manageButton() const { return m_manage; }

 private:
  void render();

  ProviderContainer& m_container;
  bool m_dark;
  std::function<void()> m_onManage;
  QString m_symbol = QStringLiteral("Rs.");
  bool m_allowed = false;
  bool m_hasData = false;
  Subscription m_watch;
  QPushButton* m_manage = nullptr;
  QList<PLLinkRow*> m_rows;
};
