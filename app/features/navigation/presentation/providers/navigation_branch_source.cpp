#include "features/navigation/presentation/providers/navigation_branch_source.h"

QCoro::Task<> NavigationBranchSource::openSwitcher(QWidget* context, ProviderContainer& container) {
  if (!m_opener) co_return;
  SwitcherOpener opener = m_opener;
  co_await opener(context, container);
}

const Provider<NavigationBranchSource> navigationBranchProvider("navigationBranchProvider", [](Ref&) {
  return std::make_shared<NavigationBranchSource>();
});
