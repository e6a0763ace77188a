/*
 * Runs InputMethodOff through a table of user settings and platform choices, and checks the
 * environment while the object lives, after a restore by hand and after its destruction. Each row
 * writes the input method variables and QT_QPA_PLATFORM first and builds the object afterwards,
 * because it can only put back what was there before it. The environment belongs to the whole
 * process, so a row starts by setting or unsetting each variable it depends on.
 */
#include "start/input_method.h"
#include "start/platform_facts.h"

#include <QtTest>

using namespace swatchling;

namespace {

// An empty value with `set` true still defines the variable, which keeps "set but empty" apart
// from "neither set".
void SetVariable(const char *name, bool set, const QByteArray &value)
{
    if (set)
        qputenv(name, value);
    else
        qunsetenv(name);
}

} // namespace

class InputMethodTest : public QObject {
    Q_OBJECT

private slots:
    void inputMethodOffPutsBackTheUsersSetting_data();
    void inputMethodOffPutsBackTheUsersSetting();
};

void InputMethodTest::inputMethodOffPutsBackTheUsersSetting_data()
{
    QTest::addColumn<bool>("moduleSet");
    QTest::addColumn<QByteArray>("module");
    QTest::addColumn<bool>("listSet");
    QTest::addColumn<QByteArray>("list");
    // The platform as QT_QPA_PLATFORM names it (empty: unset), and as the
    // command line's -platform does (empty: not given).
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("named");
    // Qt's X11 platform is told "none"; its Wayland platform nothing.
    QTest::addColumn<bool>("wayland");
    // True calls Restore() while the object lives; false leaves the restoring to its destructor.
    QTest::addColumn<bool>("restoreByHand");

    const QByteArray none;
    QTest::newRow("neither set") << false << QByteArray() << false << QByteArray() << QByteArray()
                                 << none << false << true;
    QTest::newRow("an ibus desktop") << true << QByteArray("ibus") << false << QByteArray()
                                     << QByteArray("xcb") << none << false << true;
    QTest::newRow("set but empty, and a list")
        << true << QByteArray("") << true << QByteArray("fcitx;ibus") << QByteArray() << none
        << false << true;
    QTest::newRow("put back when it ends") << true << QByteArray("compose") << false << QByteArray()
                                           << QByteArray() << none << false << false;
    QTest::newRow("a Wayland session") << true << QByteArray("ibus") << false << QByteArray()
                                       << QByteArray("wayland;xcb") << none << true << true;
    // The variable and the command line disagree in this row and the next, so they pass only if
    // -platform wins: here xcb against wayland must leave the input method variables unset.
    QTest::newRow("Wayland asked for on the command line")
        << false << QByteArray() << true << QByteArray("ibus") << QByteArray("xcb")
        << QByteArray("wayland") << true << true;
    QTest::newRow("X11 asked for on the command line")
        << true << QByteArray("ibus") << false << QByteArray() << QByteArray("wayland")
        << QByteArray("xcb") << false << false;
}

void InputMethodTest::inputMethodOffPutsBackTheUsersSetting()
{
    QFETCH(bool, moduleSet);
    QFETCH(QByteArray, module);
    QFETCH(bool, listSet);
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, named);
    QFETCH(bool, wayland);
    QFETCH(bool, restoreByHand);
    // Both arrays are indexed like kVariables, module first and list second, so a change to its
    // order or length must be followed here.
    const bool set[] = {moduleSet, listSet};
    const QByteArray values[] = {module, list};
    for (std::size_t i = 0; i < InputMethodOff::kVariables.size(); ++i)
        SetVariable(InputMethodOff::kVariables[i], set[i], values[i]);
    SetVariable("QT_QPA_PLATFORM", !platform.isEmpty(), platform);
    const auto expectUsersSetting = [&] {
        for (std::size_t i = 0; i < InputMethodOff::kVariables.size(); ++i) {
            const char *const name = InputMethodOff::kVariables[i];
            // Presence is checked apart from the value, since qgetenv gives an empty array for an
            // unset variable too.
            QCOMPARE(qEnvironmentVariableIsSet(name), set[i]);
            if (set[i])
                QCOMPARE(qgetenv(name), values[i]);
        }
    };
    {
        InputMethodOff off(PlatformFacts({named, {}}));
        // What the toolkit reads while it starts.
        for (const char *const name : InputMethodOff::kVariables) {
            QCOMPARE(qEnvironmentVariableIsSet(name), !wayland);
            if (!wayland)
                QCOMPARE(qgetenv(name), QByteArray("none"));
        }
        if (restoreByHand) {
            off.Restore();
            expectUsersSetting();
            // Something the program sets later stays: restoring is done once.
            qputenv(InputMethodOff::kVariables[0], "later");
        }
    }
    // The object is gone by now, and "later" must have outlived it. Writing the user's value back
    // lets the last check serve both kinds of row: on the ibus desktop the first variable goes
    // ibus, none, ibus, later, ibus.
    if (restoreByHand) {
        QCOMPARE(qgetenv(InputMethodOff::kVariables[0]), QByteArray("later"));
        SetVariable(InputMethodOff::kVariables[0], set[0], values[0]);
    }
    expectUsersSetting();
    qunsetenv("QT_QPA_PLATFORM");
}

QTEST_APPLESS_MAIN(InputMethodTest)
#include "input_method_test.moc"
