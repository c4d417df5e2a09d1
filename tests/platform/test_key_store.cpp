/*
 * Checks a store that keeps registry-style keys and values in a text file below XDG_CONFIG_HOME.
 * That variable points to a temporary folder for the whole run, so the user's own store is not
 * touched, and the file is removed before each test and each data row. The tests mostly write and
 * read through the platform functions, and look at the raw bytes where the file itself must stay
 * unchanged or hold a key once. The last test writes the file by hand to see how damaged and
 * oversized content is handled.
 */
#include "platform/key_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kKlyuch = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vestln 2.3");

// A file that can't be opened gives the same empty result as an empty one, so a comparison means
// something only once the store has been written.
QByteArray prochitat(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestKeyStore : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // The variable's value before the run, put back by cleanupTestCase().
    QByteArray old_;

private slots:
    void initTestCase()
    {
        old_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
    }
    void cleanupTestCase() { qputenv("XDG_CONFIG_HOME", old_); }
    void init() { QFile::remove(platform::keyStorePath()); }

    void missingReadsEmpty()
    {
        // Also proves that the redirection works: the path has to follow the variable set in
        // initTestCase().
        QCOMPARE(platform::keyStorePath(), dir_.path() + QStringLiteral("/vestln/registry.ini"));
        QCOMPARE(platform::readKeyValue(kKlyuch, QStringLiteral("Nazva_Papki")), QString());
        QVERIFY(!platform::keyExists(kKlyuch));
        QVERIFY(platform::deleteKey(kKlyuch));   // nothing to delete is no failure
    }

    void writeReadDelete()
    {
        QVERIFY(platform::writeKeyValues(kKlyuch, {{QStringLiteral("UninstallString"), QStringLiteral("/h/Весталон 2.3/Uninstall_Vestln")},
                                                   {QStringLiteral("Nazva_Papki"), QStringLiteral("Весталон 2.3")}}));
        // Texts that look like the file's own syntax come back as they were written.
        const QString hitryi = QStringLiteral("a\\b\nc\r[x]=y");
        // Written raw, the line feed would cut the value in two, so the store has to encode such
        // characters and decode them on reading.
        QVERIFY(platform::writeKeyValue(kKlyuch, QStringLiteral("DisplayName"), hitryi));
        // A backslash makes a real subkey, while the "2" on the next line makes a separate key
        // whose text merely starts the same. Deleting by plain text prefix would take both.
        QVERIFY(platform::writeKeyValue(kKlyuch + QStringLiteral("\\Sub"), QStringLiteral("x"), QStringLiteral("1")));
        QVERIFY(platform::writeKeyValue(kKlyuch + QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("2")));

        QCOMPARE(platform::readKeyValue(kKlyuch, QStringLiteral("DisplayName")), hitryi);
        // The registry's names are case-insensitive.
        QCOMPARE(platform::readKeyValue(kKlyuch.toUpper(), QStringLiteral("nazva_papki")), QStringLiteral("Весталон 2.3"));
        // The names come in the order they were first written, and the subkey's "x" is not among
        // them.
        QCOMPARE(platform::keyValueNames(kKlyuch),
                 (QStringList{QStringLiteral("UninstallString"), QStringLiteral("Nazva_Papki"), QStringLiteral("DisplayName")}));
        // A value written again replaces the old one; the key stays one group.
        QVERIFY(platform::writeKeyValue(kKlyuch, QStringLiteral("Nazva_Papki"), QStringLiteral("Другая")));
        QCOMPARE(platform::readKeyValue(kKlyuch, QStringLiteral("Nazva_Papki")), QStringLiteral("Другая"));
        // The closing bracket is part of the search, so the headers of the subkey and of the key
        // ending in "2" are not counted.
        QCOMPARE(prochitat(platform::keyStorePath()).count(("[" + kKlyuch + "]").toUtf8()), 1);

        // The key goes with its subkeys, a key that only begins alike stays.
        QVERIFY(platform::deleteKey(kKlyuch));
        QVERIFY(!platform::keyExists(kKlyuch));
        QVERIFY(!platform::keyExists(kKlyuch + QStringLiteral("\\Sub")));
        QCOMPARE(platform::readKeyValue(kKlyuch + QStringLiteral("2"), QStringLiteral("x")), QStringLiteral("2"));
    }

    void unstorableRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty key") << QString() << "x";
        QTest::newRow("key with ]") << "a]b" << "x";
        QTest::newRow("key with line break") << "a\nb" << "x";
        QTest::newRow("empty name") << kKlyuch << "";
        QTest::newRow("name with =") << kKlyuch << "a=b";
        QTest::newRow("name with line break") << kKlyuch << "a\nb";
        QTest::newRow("name like a group") << kKlyuch << "[x]";
    }
    void unstorableRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        // Gives the store some content first, so that the comparison below is not between two
        // empty results.
        QVERIFY(platform::writeKeyValue(kKlyuch, QStringLiteral("keep"), QStringLiteral("1")));
        const QByteArray before = prochitat(platform::keyStorePath());
        // A valid pair stands before the tested one. The call is all or nothing: in the rows with
        // a bad name, "ok" must not be written either.
        QVERIFY(!platform::writeKeyValues(key, {{QStringLiteral("ok"), QStringLiteral("1")}, {name, QStringLiteral("v")}}));
        QCOMPARE(prochitat(platform::keyStorePath()), before);
    }

    void damagedStore()
    {
        // Lines that are no value are skipped; the good ones still read.
        QDir().mkpath(QFileInfo(platform::keyStorePath()).absolutePath());
        QFile f(platform::keyStorePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The mix covers a line before any group, an empty name, a line without "=" and a header
        // without its bracket. The good header and value end in CR LF, and the value must read as
        // "G" without the CR.
        f.write("junk\n=nothing\n[" + kKlyuch.toUtf8() + "]\r\nbroken line\nNazva_Papki=G\r\n[unclosed\nx=1\n");
        f.close();
        QCOMPARE(platform::readKeyValue(kKlyuch, QStringLiteral("Nazva_Papki")), QStringLiteral("G"));

        // A store too large to be ours reads as empty and is never overwritten.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 2 << 20 is 2,097,152 bytes, or 2 MiB. Opening for writing has already emptied the file,
        // so nothing of the earlier content remains.
        f.write(QByteArray(2 << 20, 'x'));
        f.close();
        QCOMPARE(platform::readKeyValue(kKlyuch, QStringLiteral("Nazva_Papki")), QString());
        QVERIFY(!platform::writeKeyValue(kKlyuch, QStringLiteral("a"), QStringLiteral("b")));
        // Unlike a missing store, where deleting succeeds because there is nothing to do, an
        // oversized one makes it fail.
        QVERIFY(!platform::deleteKey(kKlyuch));
        QCOMPARE(QFileInfo(platform::keyStorePath()).size(), qint64(2 << 20));
    }
};

QTEST_MAIN(TestKeyStore)
#include "test_key_store.moc"
