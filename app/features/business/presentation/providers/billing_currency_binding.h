#pragma once

// The root scope's override that gives the billing-currency card the business
// profile's base currency and exchange rates (see
// core/providers/billing_currency_source.h).

#include "core/providers/provider.h"

[[nodiscard]] Override billingCurrencyOverride();
