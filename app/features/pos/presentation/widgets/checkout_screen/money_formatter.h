#pragma once

// How the checkout's controls write an amount: the business currency's symbol,
// a space and the amount with two decimals and thousands grouping. The payment
// panel builds one and hands it to every control it places.

#include <QString>

#include <functional>

using MoneyFormatter = std::function<QString(double)>;
