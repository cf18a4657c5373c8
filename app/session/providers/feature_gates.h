#pragma once

// The access gates every other part asks: may the signed-in user use a feature
// (by permission key), is a business module on (by module key), is a hotel
// phase available (by phase key), may the user work across branches. Each
// provider is recomputed whenever the session or the business profile changes;
// reading never fails. The deciding logic is in the pure functions of
// namespace gates, so it can be used and tested without a container.

#include "core/providers/provider.h"

#include <QString>

#include <optional>

struct BusinessModel;
struct UserModel;

namespace gates {

// The permission key a feature key is looked up under ("invoices" -> "invoices_view").
QString viewAlias(const QString& key);
// The module a permission key belongs to ("pos_sell" -> "module_pos"), or none.
std::optional<QString> moduleOfPermission(const QString& key);

bool isFeatureEnabled(const UserModel* user, const BusinessModel* business, const QString& key);
bool isModuleEnabled(const UserModel* user, const BusinessModel* business, const QString& moduleKey);
bool isHotelFeatureEnabled(const BusinessModel* business, const QString& phaseKey);
bool isMultiBranchEnabled(const UserModel* user, const BusinessModel* business);

}  // namespace gates

// ref.watch(featureProvider("invoices")) / container.read(...) give a bool.
extern const ProviderFamily<bool, QString> featureProvider;
extern const ProviderFamily<bool, QString> businessModuleProvider;
extern const ProviderFamily<bool, QString> hotelFeatureProvider;
extern const Provider<bool> isMultiBranchEnabledProvider;
