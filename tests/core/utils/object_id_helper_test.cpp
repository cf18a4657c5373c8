/*
 * Checks the 24-digit hex ids that ObjectIdHelper generates and accepts. An id starts with eight
 * digits of seconds since the epoch and ends with six digits of a counter that advances from one
 * call to the next. The counter is shared state, so the tests read it from generated ids or set it
 * first.
 */
#include "core/utils/object_id_helper.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(ObjectIdHelper, IdsAreTimeRandomAndCounter) {
  // The clock is read on both sides of the calls, so the bounds hold even when a second passes
  // between them.
  const qint64 before = QDateTime::currentSecsSinceEpoch();
  const QString a = ObjectIdHelper::generate();
  const QString b = ObjectIdHelper::generate();
  const qint64 after = QDateTime::currentSecsSinceEpoch();

  for (const QString& id : {a, b}) {
    ASSERT_EQ(id.size(), 24);
    EXPECT_EQ(id, id.toLower());
    EXPECT_TRUE(ObjectIdHelper::isValid(id));
    bool ok = false;
    const qint64 seconds = id.left(8).toLongLong(&ok, 16);
    ASSERT_TRUE(ok);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
  }
  EXPECT_NE(a, b);
  // The counter part advances by one.
  bool ok = false;
  const quint32 ca = a.right(6).toUInt(&ok, 16);
  const quint32 cb = b.right(6).toUInt(&ok, 16);
  // The modulus matters when the first id happens to end in ffffff, since the next then ends in
  // 000000.
  EXPECT_EQ(cb, (ca + 1) % ObjectIdHelper::kCounterModulus);
}

TEST(ObjectIdHelper, CounterWrapsFromItsLargestValueToZero) {
  // The value set is the one the next id uses: two below the modulus shows as fffffe. The call
  // after next has to wrap to zero and not grow to a seventh digit.
  ObjectIdHelper::setCounterForTesting(ObjectIdHelper::kCounterModulus - 2);
  EXPECT_EQ(ObjectIdHelper::generate().right(6), QStringLiteral("fffffe"));
  EXPECT_EQ(ObjectIdHelper::generate().right(6), QStringLiteral("000000"));
  EXPECT_EQ(ObjectIdHelper::generate().right(6), QStringLiteral("000001"));
}

TEST(ObjectIdHelper, Validity) {
  EXPECT_TRUE(ObjectIdHelper::isValid(QStringLiteral("65A1B2C3D4E5F60718293A4B")));
  EXPECT_TRUE(ObjectIdHelper::isValid(QStringLiteral("65a1b2c3d4e5f60718293a4b")));
  EXPECT_FALSE(ObjectIdHelper::isValid(QStringLiteral("65a1b2c3d4e5f60718293a4")));    // 23
  EXPECT_FALSE(ObjectIdHelper::isValid(QStringLiteral("65a1b2c3d4e5f60718293a4bc")));  // 25
  EXPECT_FALSE(ObjectIdHelper::isValid(QStringLiteral("65a1b2c3d4e5f60718293a4g")));
  // A pattern ending in "$" can match before a final newline, so a check built that way would
  // accept this text.
  EXPECT_FALSE(ObjectIdHelper::isValid(QStringLiteral("65a1b2c3d4e5f60718293a4b\n")));  // 24 and a newline
  EXPECT_FALSE(ObjectIdHelper::isValid(std::nullopt));
  EXPECT_FALSE(ObjectIdHelper::isValid(QString()));
}

}  // namespace
