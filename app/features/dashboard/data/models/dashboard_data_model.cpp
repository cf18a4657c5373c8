/*
 * Maps the dashboard reply onto its models. Each recordFields overload returns a table pairing
 * JSON keys with members, and each fromJson runs its model's table over an object with the strict
 * reader. DashboardDataModel's table ties the others together, through Section for single objects
 * and FilteredListOf for lists. The tables are function statics, built on first use and shared by
 * later calls. Row order matters where a custom reader uses members that earlier rows have filled.
 */
#include "features/dashboard/data/models/dashboard_data_model.h"

#include "features/appointments/data/models/appointment_fields.h"
#include "features/dashboard/data/models/dashboard_fields.h"

namespace {

using fieldkind::Truncated;

// A section of the reply: read from its object, or from an empty one when the
// value is missing or of another kind (so its own defaults and fallbacks apply).
template <class R>
struct Section {
  using type = R;
  static std::optional<R> read(const FieldInput& in) {
    // Handing on an empty object instead of returning nothing lets the section's own custom
    // readers run, such as the cash flow's drawer fallback. The mode is passed down, so a section
    // is read in the same mode as the record around it.
    const QJsonValue value = in.value();
    return fieldkind::Record<R>::fromObject(value.isObject() ? value.toObject() : QJsonObject{}, in.mode);
  }
  static OrderedJson write(const R& v) { return fieldkind::Record<R>::toJson(v); }
};

// The rows of a week's or a month's sales, after its label; the net profit,
// when not sent, is the sales less the expenses and costs.
template <class Sales, QString Sales::*Label>
const RecordFields<Sales>& salesTable(const char* labelKey) {
  using M = Sales;
  // The weekly and the monthly model each instantiate this template and so get their own static
  // table. labelKey is used only when that table is first built; a different key on a later call
  // would have no effect.
  static const RecordFields<M> table{
      field<Label>(labelKey),
      field<&M::sales>("sales"),
      field<&M::receipts>("receipts"),
      field<&M::expenses>("expenses"),
      field<&M::productCost>("productCost"),
      field<&M::outsourceCost>("outsourceCost"),
      customField<M>(
          "netProfit",
          [](M& s, const FieldInput& in) {
            // Needs the sales, expenses and cost rows above to have been read first, so this row
            // must stay below them. Sales 1000, expenses 200, product cost 300 and outsource cost
            // 50 give 450; receipts play no part. The fallback applies only when no number can be
            // read, so a sent 0 stays 0.
            s.netProfit = fieldkind::Number::read(in).value_or(s.sales - s.expenses - s.productCost - s.outsourceCost);
          },
          [](const M& s, unsigned) { return std::optional<OrderedJson>(s.netProfit); }, {}, readAlways),
      field<&M::startDate>("startDate"),
      field<&M::endDate>("endDate"),
  };
  return table;
}

// Invoice and repair statistics carry the same five counts under the same keys, so one template
// serves both; a type used here must have all five members. A count that only one of them needs
// calls for a table of its own.
template <class Stats>
const RecordFields<Stats>& invoiceLikeTable() {
  using M = Stats;
  static const RecordFields<M> table{
      field<&M::totalCount, Truncated>("totalCount"),   field<&M::paidCount, Truncated>("paidCount"),
      field<&M::unpaidCount, Truncated>("unpaidCount"), field<&M::partialCount, Truncated>("partialCount"),
      field<&M::voidCount, Truncated>("voidCount"),
  };
  return table;
}

}  // namespace

// The unnamed pointer is never read: its type alone selects the overload, which is how one
// function name serves every model here.
const RecordFields<DashboardMetricsModel>& recordFields(const DashboardMetricsModel*) {
  using M = DashboardMetricsModel;
  // These are plain rows with no fallback between them. Unlike in the weekly and monthly rows, a
  // missing net profit is not worked out here from the revenue, expenses and costs.
  static const RecordFields<M> table{
      field<&M::totalRevenue>("totalRevenue"),
      field<&M::totalOutstanding>("totalOutstanding"),
      field<&M::totalReceived>("totalReceived"),
      field<&M::totalDraftValue>("totalDraftValue"),
      field<&M::thisMonthRevenue>("thisMonthRevenue"),
      field<&M::thisMonthReceived>("thisMonthReceived"),
      field<&M::thisMonthOutstanding>("thisMonthOutstanding"),
      field<&M::thisMonthOutstandingPercent>("thisMonthOutstandingPercent"),
      field<&M::thisMonthExpenses>("thisMonthExpenses"),
      field<&M::thisMonthProductCost>("thisMonthProductCost"),
      field<&M::thisMonthOutsourceCost>("thisMonthOutsourceCost"),
      field<&M::thisMonthNetProfit>("thisMonthNetProfit"),
      field<&M::thisMonthProfitMargin>("thisMonthProfitMargin"),
      field<&M::salesGrowthPercent>("salesGrowthPercent"),
      field<&M::collectedGrowthPercent>("collectedGrowthPercent"),
      field<&M::todayPosRevenue>("todayPosRevenue"),
      field<&M::todayCashCollected>("todayCashCollected"),
      field<&M::todayCardCollected>("todayCardCollected"),
      field<&M::todayPosCount, Truncated>("todayPosCount"),
      field<&M::todayStartDate>("todayStartDate"),
      field<&M::thisMonthStartDate>("thisMonthStartDate"),
      field<&M::thisMonthEndDate>("thisMonthEndDate"),
  };
  return table;
}

DashboardMetricsModel DashboardMetricsModel::fromJson(const QJsonObject& object) {
  return fieldsOf<DashboardMetricsModel>().strict(object);
}

const RecordFields<DashboardInvoiceStatsModel>& recordFields(const DashboardInvoiceStatsModel*) {
  return invoiceLikeTable<DashboardInvoiceStatsModel>();
}

DashboardInvoiceStatsModel DashboardInvoiceStatsModel::fromJson(const QJsonObject& json) {
  return fieldsOf<DashboardInvoiceStatsModel>().strict(json);
}

const RecordFields<DashboardRepairStatsModel>& recordFields(const DashboardRepairStatsModel*) {
  return invoiceLikeTable<DashboardRepairStatsModel>();
}

DashboardRepairStatsModel DashboardRepairStatsModel::fromJson(const QJsonObject& json) {
  return fieldsOf<DashboardRepairStatsModel>().strict(json);
}

const RecordFields<DashboardQuotationStatsModel>& recordFields(const DashboardQuotationStatsModel*) {
  using M = DashboardQuotationStatsModel;
  // Quotations have their own statuses and so cannot share the invoice table. The conversion rate
  // is taken as sent, not calculated from the accepted and total counts.
  static const RecordFields<M> table{
      field<&M::totalCount, Truncated>("totalCount"),       field<&M::draftCount, Truncated>("draftCount"),
      field<&M::sentCount, Truncated>("sentCount"),         field<&M::acceptedCount, Truncated>("acceptedCount"),
      field<&M::rejectedCount, Truncated>("rejectedCount"), field<&M::conversionRate>("conversionRate"),
  };
  return table;
}

DashboardQuotationStatsModel DashboardQuotationStatsModel::fromJson(const QJsonObject& object) {
  return fieldsOf<DashboardQuotationStatsModel>().strict(object);
}

// This table also reads the "dailySales" rows of DashboardDataModel, so a day's label is expected
// under "week" too, and a change here affects both lists.
const RecordFields<DashboardWeeklySalesModel>& recordFields(const DashboardWeeklySalesModel*) {
  return salesTable<DashboardWeeklySalesModel, &DashboardWeeklySalesModel::week>("week");
}

DashboardWeeklySalesModel DashboardWeeklySalesModel::fromJson(const QJsonObject& object) {
  return fieldsOf<DashboardWeeklySalesModel>().strict(object);
}

const RecordFields<DashboardMonthlySalesModel>& recordFields(const DashboardMonthlySalesModel*) {
  return salesTable<DashboardMonthlySalesModel, &DashboardMonthlySalesModel::month>("month");
}

DashboardMonthlySalesModel DashboardMonthlySalesModel::fromJson(const QJsonObject& object) {
  return fieldsOf<DashboardMonthlySalesModel>().strict(object);
}

const RecordFields<DashboardCashFlowModel>& recordFields(const DashboardCashFlowModel*) {
  using M = DashboardCashFlowModel;
  static const RecordFields<M> table{
      field<&M::cashDrawer>("cashDrawer"),
      field<&M::cashVault>("cashVault"),
      // A drawer figure of 0 or less gives way to "cashInHand"; without one the
      // drawer is taken to hold the vault too.
      customField<M>(
          "cashInHand",
          [](M& c, const FieldInput& in) {
            // Relies on the two rows above having filled the drawer and the vault. A positive
            // drawer figure wins, and "cashInHand" is then ignored.
            if (c.cashDrawer > 0) return;
            // Any number that can be read replaces the drawer, even 0, and the vault then stays
            // separate.
            if (const std::optional<double> inHand = fieldkind::Number::read(in)) {
              c.cashDrawer = *inHand;
            } else {
              // Adds to the drawer instead of overwriting it: drawer 0 and vault 500 give 500,
              // drawer -20 and vault 500 give 480. The vault member keeps its own figure.
              c.cashDrawer += c.cashVault;
              // Tells users of the model that the vault is already inside the drawer figure, so
              // adding the two would count it twice.
              c.cashDrawerHoldsVault = true;
            }
          },
          nullptr, {}, readAlways),
      field<&M::bankBalance>("bankBalance"),
      field<&M::totalCashPosition>("totalCashPosition"),
      field<&M::startDate, fieldkind::AnyText>("startDate"),
      field<&M::asOfTime, fieldkind::AnyText>("asOfTime"),
  };
  return table;
}

DashboardCashFlowModel DashboardCashFlowModel::fromJson(const QJsonObject& object) {
  return fieldsOf<DashboardCashFlowModel>().strict(object);
}

const RecordFields<DashboardDataModel>& recordFields(const DashboardDataModel*) {
  using M = DashboardDataModel;
  using fieldkind::FilteredListOf;
  // The five sections are marked readAlways so that an absent one is still read, as an empty
  // object, and gets its fallbacks. The lists carry no such mark, as they have no values to derive
  // when absent.
  static const RecordFields<M> table{
      field<&M::metrics, Section<DashboardMetricsModel>>("metrics", {}, readAlways),
      field<&M::invoices, Section<DashboardInvoiceStatsModel>>("invoices", {}, readAlways),
      field<&M::repairs, Section<DashboardRepairStatsModel>>("repairs", {}, readAlways),
      field<&M::quotations, Section<DashboardQuotationStatsModel>>("quotations", {}, readAlways),
      field<&M::monthlySales, FilteredListOf<DashboardMonthlySalesModel>>("monthlySales"),
      field<&M::weeklySales, FilteredListOf<DashboardWeeklySalesModel>>("weeklySales"),
      field<&M::dailySales, FilteredListOf<DashboardWeeklySalesModel>>("dailySales"),
      // Each by its own record's reader; only read here.
      customField<M>("recentInvoices",
                     [](M& d, const FieldInput& in) {
                       // The member is assigned only when the reader returns a list; otherwise it
                       // keeps the value it already had. The other read-only lists below follow
                       // the same pattern.
                       if (auto list = FilteredListOf<InvoiceModel>::read(in)) d.recentInvoices = std::move(*list);
                     }),
      customField<M>("recentQuotations",
                     [](M& d, const FieldInput& in) {
                       if (auto list = FilteredListOf<QuotationModel>::read(in)) d.recentQuotations = std::move(*list);
                     }),
      // The sales are only read here (their own record has no written form).
      customField<M>("recentPosSales",
                     [](M& d, const FieldInput& in) {
                       if (auto sales = FilteredListOf<PosSaleModel>::read(in)) d.recentPosSales = std::move(*sales);
                     }),
      field<&M::cashFlow, Section<DashboardCashFlowModel>>("cashFlow", {}, readAlways),
      // Each by AppointmentModel::fromJson (its table, strictly); only read here.
      customField<M>("upcomingAppointments",
                     [](M& d, const FieldInput& in) {
                       if (auto list = FilteredListOf<AppointmentModel>::read(in)) {
                         d.upcomingAppointments = std::move(*list);
                       }
                     }),
      // Each by BookingModel::fromJson (its table, strictly); only read here.
      customField<M>("upcomingBookings",
                     [](M& d, const FieldInput& in) {
                       if (auto list = FilteredListOf<BookingModel>::read(in)) d.upcomingBookings = std::move(*list);
                     }),
  };
  return table;
}

// Entry point for the whole reply: this one call also reads the nested sections and lists through
// the table above, so callers need not run the section models' own fromJson.
DashboardDataModel DashboardDataModel::fromJson(const QJsonObject& object) {
  return fieldsOf<DashboardDataModel>().strict(object);
}
