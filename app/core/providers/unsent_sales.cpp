#include "core/providers/unsent_sales.h"

#include "core/providers/unbound_seam.h"

namespace {

class NoUnsentSales final : public UnsentSales {
 public:
  [[nodiscard]] int count() const override { return 0; }
  QCoro::Task<int> drainBeforeSignOut() override { co_return 0; }
  QCoro::Task<> discard() override { co_return; }
};

}  // namespace

// Below the application (a scope without the point of sale) there are none; in
// the application "none" would switch the sign-out's guard off.
const Provider<UnsentSales> unsentSalesProvider("unsentSalesProvider", [](Ref& ref) -> std::shared_ptr<UnsentSales> {
  reportUnboundSeam(ref, "unsentSalesProvider");
  return std::make_shared<NoUnsentSales>();
});
