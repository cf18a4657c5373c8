#pragma once

// Checks one status enum's spelling table against the spellings the back end
// uses: every spelling reads as its value and is written back unchanged, the
// table holds no other spelling, and a spelling outside it is kept as it came.

#include "core/utils/wire_status.h"

#include <QString>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

template <typename E>
void expectWireSpellings(std::initializer_list<std::pair<E, const char*>> expected,
                         std::initializer_list<const char*> unknown) {
  for (const auto& [value, wire] : expected) {
    SCOPED_TRACE(wire);
    const WireStatus<E> read = WireStatus<E>::fromWire(QString::fromLatin1(wire));
    EXPECT_EQ(read.value(), value);
    EXPECT_TRUE(read.isKnown());
    EXPECT_EQ(read.wire(), QString::fromLatin1(wire));
    EXPECT_EQ(WireStatus<E>(value).wire(), QString::fromLatin1(wire));
    EXPECT_TRUE(read == value);
  }
  EXPECT_EQ(statusSpellings(E{}).size(), expected.size());
  for (const char* text : unknown) {
    SCOPED_TRACE(text);
    const WireStatus<E> read = WireStatus<E>::fromWire(QString::fromUtf8(text));
    EXPECT_EQ(read.value(), E::other);
    EXPECT_FALSE(read.isKnown());
    EXPECT_EQ(read.wire(), QString::fromUtf8(text));
  }
}
