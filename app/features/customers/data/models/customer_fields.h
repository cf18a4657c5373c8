#pragma once

// The field tables of the customer record and its stay preferences
// (customer_model.h), in the order toJson writes them (core/utils/record_fields.h).

#include "features/customers/data/models/customer_model.h"

#include "core/utils/record_fields.h"

const RecordFields<VipPreferencesModel>& recordFields(const VipPreferencesModel*);
const RecordFields<CustomerModel>& recordFields(const CustomerModel*);

// A date-time text as CustomerModel::parseDateTime reads it (a zone gives UTC,
// none local time); text that is no date gives none. `Base` decides which
// values count as text. Written as the UTC instant with milliseconds.
template <class Base = fieldkind::Text>
struct DocumentTime {
  using type = QDateTime;
  static std::optional<QDateTime> read(const FieldInput& in) {
    const std::optional<QString> text = Base::read(in);
    return text ? CustomerModel::parseDateTime(*text) : std::nullopt;
  }
  static OrderedJson write(const QDateTime& v) { return OrderedJson::instant(v); }
};

// A document's "customerId": the customer's id, or the populated customer
// (kept, and its id taken). Another kind reads as none.
template <class Document>
Field<Document> customerRefField() {
  return customField<Document>(
      "customerId",
      [](Document& d, const FieldInput& in) {
        const QJsonValue v = in.value();
        if (v.isString()) {
          d.customerId = v.toString();
        } else if (v.isObject()) {
          d.customer = fieldkind::Record<CustomerModel>::fromObject(v.toObject(), in.mode);
          d.customerId = d.customer->id;
        }
      },
      [](const Document& d, unsigned) -> std::optional<OrderedJson> { return OrderedJson::textOrNull(d.customerId); });
}
