#pragma once

// Checks one record's field table against a fixture: a JSON text with a value
// for every key the table writes, in the order it writes them, none of them a
// default. Reading it strictly or leniently and writing it again gives the same
// text. Each wrong-kind case is an object whose first key holds a value of
// another kind: the strict read throws naming that key, the lenient one reads
// it as absent.

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"
#include "core/utils/record_fields.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

template <class R>
void expectFieldTable(const RecordFields<R>& table, const std::string& fixture,
                      std::initializer_list<const char*> wrongKinds = {}) {
  const std::optional<OrderedJson> ordered = OrderedJson::parse(QByteArray::fromStdString(fixture));
  ASSERT_TRUE(ordered && ordered->isObject()) << fixture;
  const QJsonObject json = ordered->toQJson().toObject();
  EXPECT_EQ(table.write(table.strict(json)).toJson(), ordered->toJson()) << "strict";
  EXPECT_EQ(table.write(table.lenient(json)).toJson(), ordered->toJson()) << "lenient";

  const OrderedJson defaults = table.write(table.lenient({}));
  for (const char* text : wrongKinds) {
    const std::optional<OrderedJson> wrong = OrderedJson::parse(text);
    ASSERT_TRUE(wrong && wrong->size() > 0) << text;
    const QString key = wrong->keys().first();
    const QJsonObject object = wrong->toQJson().toObject();
    try {
      (void)table.strict(object);
      ADD_FAILURE() << "strict read took " << text;
    } catch (const JsonReadError& e) {
      EXPECT_EQ(e.key(), key) << text;
    }
    EXPECT_EQ(table.write(table.lenient(object)).value(key).toJson(), defaults.value(key).toJson()) << text;
  }
}

// The record's own table (fieldsOf<R>()).
template <class R>
void expectFieldTable(const std::string& fixture, std::initializer_list<const char*> wrongKinds = {}) {
  expectFieldTable(fieldsOf<R>(), fixture, wrongKinds);
}
