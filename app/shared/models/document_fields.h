#pragma once

// Field-table rows that the documents' records share, and the table of a
// document's line (document_item_model.h), in the order toJson writes it
// (core/utils/record_fields.h).

#include "core/utils/record_fields.h"
#include "shared/models/document_item_model.h"

#include <vector>

const RecordFields<DocumentItemModel>& recordFields(const DocumentItemModel*);

// A log entry's "userId": a populated user gives its "fullName", else its
// "name"; an empty or missing one, or an id alone, keeps the record's default.
// Written back as a populated user with that name.
template <class Entry>
Field<Entry> historyUserField() {
  return customField<Entry>(
      "userId",
      [](Entry& e, const FieldInput& in) {
        const QJsonValue user = in.value();
        if (!user.isObject()) return;
        const JsonReader u = JsonReader::lenient(user.toObject());
        const QString name =
            u.optAnyText(QStringLiteral("fullName")).value_or(u.optAnyText(QStringLiteral("name")).value_or(QString()));
        if (!name.isEmpty()) e.userName = name;
      },
      [](const Entry& e, unsigned) -> std::optional<OrderedJson> {
        OrderedJson user = OrderedJson::object();
        user.insert(QStringLiteral("fullName"), e.userName);
        return user;
      });
}

// The device's time now (the synced clock), for a time a record was sent without.
[[nodiscard]] QDateTime documentFieldsNow();

// A time under the key as `Parse` reads its text (`anyText`: a number's text
// too) that must be one when sent; the device's now when the key is missing or
// null. Written in UTC with milliseconds.
template <auto Member, std::optional<QDateTime> (*Parse)(const QString&), bool anyText = false>
Field<typename record_fields_detail::MemberOf<Member>::record> timeOrNowField(const char* key) {
  using R = typename record_fields_detail::MemberOf<Member>::record;
  return customField<R>(
      key,
      [](R& r, const FieldInput& in) {
        if (const std::optional<QString> text = anyText ? in.json.optAnyText(in.key) : in.json.optText(in.key)) {
          if (const std::optional<QDateTime> at = Parse(*text)) {
            r.*Member = *at;
            return;
          }
          in.fail("a date");
        }
        r.*Member = documentFieldsNow();
      },
      [](const R& r, unsigned) -> std::optional<OrderedJson> { return OrderedJson::instant(r.*Member); }, {},
      readAlways);
}

// A document's "createdBy": the creator's id as a text, or a populated creator's
// id as the kind's `IdOf` reads it from the object; written as the id (or null).
template <class D, std::optional<QString> (*IdOf)(const QJsonObject& creator, const FieldInput& in)>
Field<D> creatorField() {
  return customField<D>(
      "createdBy",
      [](D& d, const FieldInput& in) {
        const QJsonValue creator = in.value();
        if (creator.isString()) {
          d.createdBy = creator.toString();
        } else if (creator.isObject()) {
          d.createdBy = IdOf(creator.toObject(), in);
        }
      },
      [](const D& d, unsigned) -> std::optional<OrderedJson> { return OrderedJson::textOrNull(d.createdBy); });
}

// The priced document's rows every kind writes in one run: its lines, the tax
// rate, the discount as amount, kind and percentage, the service charge and its
// switch, and the notes.
template <class D>
std::vector<Field<D>> documentPricingFields() {
  return {
      field<&D::items>("items"),
      field<&D::taxRate>("taxRate"),
      field<&D::discount>("discount"),
      field<&D::discountType>("discountType"),
      field<&D::discountPercentage>("discountPercentage"),
      field<&D::serviceCharge>("serviceCharge"),
      field<&D::applyServiceCharge>("applyServiceCharge"),
      field<&D::notes, fieldkind::AnyText>("notes"),
  };
}

// The billing in another currency: code, rate and foreign total, each left out
// when absent.
template <class D>
std::vector<Field<D>> documentBillingFields() {
  return {
      field<&D::foreignCurrency, fieldkind::AnyText>("foreignCurrency", {}, omitNone),
      field<&D::exchangeRate>("exchangeRate", {}, omitNone),
      field<&D::foreignGrandTotal>("foreignGrandTotal", {}, omitNone),
  };
}
