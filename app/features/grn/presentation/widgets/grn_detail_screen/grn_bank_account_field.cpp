/*
 * Keeps a drop-down of bank accounts in step with a provider by building it anew after each change
 * the provider reports. rebuild() takes the ids from the loaded state, drops the old drop-down and
 * lets GrnDetailRules::chosenAccount settle the choice against those ids. It shares m_wanted with
 * setWanted(), so the field shows only when it is both wanted and filled, whichever of the two
 * comes first.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_bank_account_field.h"

#include "features/cash_drawer/presentation/providers/cash_account_provider.h"
#include "features/grn/presentation/utils/grn_detail_rules.h"

#include "core/widgets/custom_dropdown_field.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

GrnBankAccountField::GrnBankAccountField(ProviderContainer& container, std::optional<QString> preset, bool isDark,
                                         QWidget* parent)
    : QWidget(parent), m_container(container), m_choice(std::move(preset)), m_dark(isDark) {
  setObjectName(QStringLiteral("grnBankAccountField"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  const QPointer<GrnBankAccountField> self(this);
  // The rebuild waits for the next turn of the event loop, so it runs outside the provider's
  // notification; the field may be gone by then.
  m_accounts = container.listen(activeBankAccountsProvider, [self] {
    if (self)
      QTimer::singleShot(0, self, [self] {
        if (self) self->rebuild();
      });
  });
  // A list whose last load failed is asked for again.
  reloadBankAccountsAfterFailure(container);
  rebuild();
}

std::optional<QString> GrnBankAccountField::chosen() const { return GrnDetailRules::chosenAccount(m_choice, m_ids); }

void GrnBankAccountField::rebuild() {
  const AsyncValue<QList<BankAccountModel>>& state = m_container.read(activeBankAccountsProvider).state();
  std::vector<DropdownItem<QString>> items;
  if (state.hasValue()) {
    QStringList ids;
    for (const BankAccountModel& a : state.value()) {
      ids << a.id;
      items.push_back({a.id, a.bankName + QStringLiteral(" (") + a.accountNumber + QLatin1Char(')')});
    }
    m_ids = ids;
  } else {
    // Absent ids mean "not known yet", as against an empty list, which means "loaded, but none
    // there".
    m_ids.reset();
  }
  if (m_dropdown) {
    // Hidden at once, since deleteLater() frees it only once control is back in the event loop.
    m_dropdown->hide();
    m_dropdown->deleteLater();
    m_dropdown = nullptr;
  }
  if (items.empty()) {
    // Returning before m_choice is settled keeps the preset for a later load.
    setVisible(false);
    return;
  }
  // The shown account is the one sent from now on.
  m_choice = chosen();
  CustomDropdownField<QString>::Options options;
  options.label = QStringLiteral("Paying Bank Account");
  options.value = m_choice;
  options.items = std::move(items);
  options.isDark = m_dark;
  options.onChanged = [this](const QString& id) { m_choice = id; };
  m_dropdown = new CustomDropdownField<QString>(std::move(options), this);
  m_dropdown->setObjectName(QStringLiteral("grnBankAccountDropdown"));
  m_column->addWidget(m_dropdown);
  setVisible(m_wanted);
}

void GrnBankAccountField::setWanted(bool wanted) {
  m_wanted = wanted;
  setVisible(m_wanted && m_dropdown);
}
