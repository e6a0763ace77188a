// Waiting on a condition in the widget tests, as QTRY_VERIFY and
// QTRY_COMPARE do, up to 5 s. Qt 6.8's QTRY_* macros count their chrono
// timeout in an int within the caller's code, which -Wconversion flags on
// every use; QTest::qWaitFor keeps that inside Qt. The comparison after the
// wait reports both values when the wait ran out.
#pragma once

#include <QtTest>

#define WAIT_UNTIL_VERIFY(condition) QVERIFY(QTest::qWaitFor([&] { return bool(condition); }))

#define WAIT_UNTIL_COMPARE(actual, expected)                                                       \
    do {                                                                                           \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }));                \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
