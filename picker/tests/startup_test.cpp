#include "startup.h"

#include <QtTest>

using namespace swatchling;

namespace {

void SetVariable(const char *name, bool set, const QByteArray &value)
{
    if (set)
        qputenv(name, value);
    else
        qunsetenv(name);
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void inputMethodOffPutsBackTheUsersSetting_data();
    void inputMethodOffPutsBackTheUsersSetting();
};

void StartupTest::inputMethodOffPutsBackTheUsersSetting_data()
{
    QTest::addColumn<bool>("moduleSet");
    QTest::addColumn<QByteArray>("module");
    QTest::addColumn<bool>("listSet");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("restoreByHand");
    QTest::newRow("neither set") << false << QByteArray() << false << QByteArray() << true;
    QTest::newRow("an ibus desktop") << true << QByteArray("ibus") << false << QByteArray() << true;
    QTest::newRow("set but empty, and a list")
        << true << QByteArray("") << true << QByteArray("fcitx;ibus") << true;
    QTest::newRow("put back when it ends")
        << true << QByteArray("compose") << false << QByteArray() << false;
}

void StartupTest::inputMethodOffPutsBackTheUsersSetting()
{
    QFETCH(bool, moduleSet);
    QFETCH(QByteArray, module);
    QFETCH(bool, listSet);
    QFETCH(QByteArray, list);
    QFETCH(bool, restoreByHand);
    const bool set[] = {moduleSet, listSet};
    const QByteArray values[] = {module, list};
    for (std::size_t i = 0; i < InputMethodOff::kVariables.size(); ++i)
        SetVariable(InputMethodOff::kVariables[i], set[i], values[i]);

    const auto expectUsersSetting = [&] {
        for (std::size_t i = 0; i < InputMethodOff::kVariables.size(); ++i) {
            const char *const name = InputMethodOff::kVariables[i];
            QCOMPARE(qEnvironmentVariableIsSet(name), set[i]);
            if (set[i])
                QCOMPARE(qgetenv(name), values[i]);
        }
    };
    {
        InputMethodOff off;
        // What the toolkit reads while it starts.
        for (const char *const name : InputMethodOff::kVariables)
            QCOMPARE(qgetenv(name), QByteArray("none"));
        if (restoreByHand) {
            off.Restore();
            expectUsersSetting();
            // Something the program sets later stays: restoring is done once.
            qputenv(InputMethodOff::kVariables[0], "later");
        }
    }
    if (restoreByHand) {
        QCOMPARE(qgetenv(InputMethodOff::kVariables[0]), QByteArray("later"));
        SetVariable(InputMethodOff::kVariables[0], set[0], values[0]);
    }
    expectUsersSetting();
}

QTEST_APPLESS_MAIN(StartupTest)
#include "startup_test.moc"
