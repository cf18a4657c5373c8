#pragma once

// "Paying Bank Account": a drop-down of the business's active bank accounts
// (each "bank name (account number)"), shown once they are loaded and only
// when there are some. The choice is the account the drop-down shows: the
// preset one while it is among them, else the first; picking another makes it
// the choice. While the list loads or after it failed, the preset stays.

#include "core/providers/provider.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

template <class T>
class CustomDropdownField;
class QVBoxLayout;

class GrnBankAccountField : public QWidget {
 public:
  GrnBankAccountField(ProviderContainer& container, std::optional<QString> preset, bool isDark,
                      QWidget* parent = nullptr);

  // The account that is sent.
  [[nodiscard]] std::optional<QString> chosen() const;
  // The active accounts' ids, none until they are loaded.
  [[nodiscard]] const std::optional<QStringList>& accountIds() const { return m_ids; }
  [[nodiscard]] CustomDropdownField<QString>* dropdown() const { return m_dropdown; }
  // Whether there is a drop-down (accounts loaded and not empty).
  [[nodiscard]] bool hasAccounts() const { return m_dropdown != nullptr; }
  // Shown only while the form's method pays from a bank and there are accounts.
  void setWanted(bool wanted);

 private:
  void rebuild();

  ProviderContainer& m_container;
  std::optional<QString> m_choice;
  bool m_dark;
  bool m_wanted = false;
  std::optional<QStringList> m_ids;
  Subscription m_accounts;
  QVBoxLayout* m_column = nullptr;
  CustomDropdownField<QString>* m_dropdown = nullptr;
};
