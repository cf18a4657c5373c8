#include "core/providers/unsent_sales.h"

namespace {

class NoUnsentSales final : public UnsentSales {
 public:
  [[nodiscard]] int count() const override { return 0; }
  QCoro::Task<int> drainBeforeSignOut() override { co_return 0; }
  QCoro::Task<> discard() override { co_return; }
};

}  // namespace

const Provider<UnsentSales> unsentSalesProvider("unsentSalesProvider", [](Ref&) -> std::shared_ptr<UnsentSales> {
  return std::make_shared<NoUnsentSales>();
});
