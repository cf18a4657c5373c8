/*
 * Supplies the source used when nothing overrides the provider; the lambda's declared return type
 * converts the concrete pointer to the interface.
 */
#include "core/providers/billing_currency_source.h"

const Provider<BillingCurrencySource> billingCurrencyProvider("billingCurrencyProvider",
                                                              [](Ref&) -> std::shared_ptr<BillingCurrencySource> {
                                                                return std::make_shared<FixedBillingCurrencies>();
                                                              });
