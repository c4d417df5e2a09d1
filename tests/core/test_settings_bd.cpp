// bd.ini: the database account beside nastr.ini, its password protected with the
// user's key and read back exactly as typed.
#include "core/app_state.h"
#include "core/settings.h"
#include "core/settings_bd.h"
#include "platform/secret.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Two folders take part: dir_ holds bd.ini and cfg_ holds the user's key, found through
// XDG_CONFIG_HOME. Switching the variable alone therefore acts as another user opening the same
// file.
class TestSettingsBd : public QObject {
    Q_OBJECT
    QTemporaryDir cfg_, dir_;

    // Built from PutProg at each call, so a test that moves PutProg moves this path with it.
    QString fail() const { return PutProg + QStringLiteral("bd.ini"); }
    QByteArray chitat() const
    {
        // A missing file and an empty one both come back as an empty array.
        QFile f(fail());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void pisat(const QByteArray &b) const
    {
        // The file is closed when f goes out of scope, so the bytes are on disk before the reader
        // opens it.
        QFile f(fail());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", cfg_.path().toUtf8()); }
    void init()
    {
        PutProg = dir_.path() + QLatin1Char('/');
        QFile::remove(fail());
        // Marks that differ from the defaults: a reader that left the variables alone would be
        // noticed.
        PolzBD = QStringLiteral("x");
        ParolBD = QStringLiteral("y");
    }

    // A missing file is not an error: the result is true and the message stays empty.
    void missingFileGivesTheDefaults()
    {
        QString oshibka;
        QVERIFY(ChitNastrBD(&oshibka));
        QVERIFY(oshibka.isEmpty());
        QCOMPARE(PolzBD, QStringLiteral("sysdba"));
        QCOMPARE(ParolBD, QStringLiteral("plovdinex"));
    }

    void writtenProtectedReadExactly()
    {
        // Outer spaces, a semicolon and an equals sign are what an ini format may trim or take for
        // syntax.
        const QString parol = QStringLiteral(" Пароль с пробелами; и = знаком ");
        PolzBD = QStringLiteral("sysdba");
        ParolBD = parol;
        QVERIFY(ZapisNastrBD());
        const QByteArray b = chitat();
        QVERIFY(!b.contains(parol.toUtf8()));
        QVERIFY(!b.contains("Пароль"));
        QVERIFY(b.contains(platform::kSecretMarker.toUtf8()));
        // Masking leaves the group and other read bits, and neither may be set.
        QCOMPARE(QFile::permissions(fail()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        ParolBD.clear();
        PolzBD.clear();
        QVERIFY(ChitNastrBD());
        QCOMPARE(ParolBD, parol);
        QCOMPARE(PolzBD, QStringLiteral("sysdba"));
        // An empty password stays empty.
        ParolBD.clear();
        QVERIFY(ZapisNastrBD());
        // A mark again, so the empty value checked below must come from the file.
        ParolBD = QStringLiteral("z");
        QVERIFY(ChitNastrBD());
        QVERIFY(ParolBD.isEmpty());
    }

    void anotherUsersKeyOrAPlainFile()
    {
        ParolBD = QStringLiteral("tajna");
        QVERIFY(ZapisNastrBD());
        // Another user (another key): not readable, the defaults stay, the reason is given.
        QTemporaryDir drugoi;
        qputenv("XDG_CONFIG_HOME", drugoi.path().toUtf8());
        QString oshibka;
        QVERIFY(!ChitNastrBD(&oshibka));
        QVERIFY(!oshibka.isEmpty());
        QVERIFY(!oshibka.contains(QStringLiteral("tajna")));
        QCOMPARE(ParolBD, QStringLiteral("plovdinex"));
        // The variable belongs to the whole process, so the first key folder has to be back before
        // the following reads and tests.
        qputenv("XDG_CONFIG_HOME", cfg_.path().toUtf8());
        // A file written by hand (plain value, CRLF lines) is taken as it stands.
        pisat("[Database]\r\nUser=SYSDBA\r\nPassword=masterkey\r\n");
        QVERIFY(ChitNastrBD());
        QCOMPARE(PolzBD, QStringLiteral("SYSDBA"));
        QCOMPARE(ParolBD, QStringLiteral("masterkey"));
        // Far too large: not ours, not read.
        pisat(QByteArray(100 * 1024, 'x'));
        QVERIFY(!ChitNastrBD());
        // The variable still held the value of the file before, so a refused read puts the
        // defaults in place rather than leaving old values.
        QCOMPARE(ParolBD, QStringLiteral("plovdinex"));
    }

    void failedWriteKeepsTheOldFile()
    {
        ParolBD = QStringLiteral("staryi");
        QVERIFY(ZapisNastrBD());
        const QByteArray old = chitat();
        PutProg = dir_.path() + QStringLiteral("/net/");   // no such folder
        ParolBD = QStringLiteral("novyi");
        QString oshibka;
        QVERIFY(!ZapisNastrBD(&oshibka));
        QVERIFY(!oshibka.isEmpty());
        // Put back before chitat(), which builds its path from PutProg.
        PutProg = dir_.path() + QLatin1Char('/');
        QCOMPARE(chitat(), old);
    }
};

QTEST_GUILESS_MAIN(TestSettingsBd)
#include "test_settings_bd.moc"
