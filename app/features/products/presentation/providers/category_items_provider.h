#pragma once

// The catalogue items of one category, asked of the back end per category id
// (every status, active or not), apart from the shared product list: that list
// holds only the page of the screen that fetched it last, so counting in it gives
// wrong totals. Entries go when no screen watches them and at sign-out.

#include "features/products/domain/repositories/product_repository.h"

#include "core/providers/provider.h"

#include <QString>

// How many items the category holds (the reply's "total").
extern const FutureProviderFamily<int, QString> categoryItemCountProvider;
// The category's items, the first kCategoryItemsLimit of them, with the total.
extern const FutureProviderFamily<ProductPaginationResult, QString> categoryItemsProvider;

inline constexpr int kCategoryItemsLimit = 100;
