// db/schema.sql on a fresh database of the Firebird peer: tables and columns,
// server-assigned ids, the three procedures, the owner stamp, the computer
// column and the seed rows; and the program's own statements run against it.
#include "support/firebird_peer.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <sodium.h>

namespace {

// Column kinds: i integer (ids, flags, day numbers), d double (stamps, money),
// t text, b blob.
const char *const kSiColumns =
    "ID_SI:i DAT_SOZD:d DAT_IZM:d ID_U:i COMP:i ID_H:i ID_M:i ID_NS:i ID_TS:i ID_KS:i ID_GR:i "
    "ID_KTS:i ID_VI:i ID_SP:i ID_MU:i ID_FR_OTV:i ID_SS:i ID_M_IZG:i ID_M_POV:i ID_VP:i ID_MP:i "
    "ID_FR_POV:i ID_Z:i ID_VK:i ID_PR:i ID_M_REM:i ID_R1:i ID_R2:i ID_R3:i PRIM:t ZAV_NOM:t "
    "PASPORT:t INV_NOM:t NOMEN_NOM:t N_PROTOKL:t N_KLEYMA:t OPIS_REM:t SHTRIH:t DAT_IZG:i "
    "DAT_EXPL:i DAT_ZAMEN:i DAT_POV:i DAT_REM:i PERIOD:i NACH_STOIM:d STOIM_POV:d STOIM_REM:d "
    "ID_FOT:i CVET:i POKAZ:i PROV_TO:i OTPEMAIL:i UDAL_DT:d";

// Table name to its columns, written as space-separated name:kind pairs that tablesAndColumns
// splits apart. SI_ARH is built from the same kSiColumns as SI with two columns put in front, so a
// column added to the live list is demanded of the archive too.
QMap<QString, QString> expectedTables()
{
    const QString mesta = QStringLiteral(
        "ID_M:i PRIZNAK:i NAZVA:t DOL_RUKVD:t FIO_RUKVD:t FIO_RUKVDKR:t ADRESS:t TEL:t FAX:t "
        "EMAIL:t BANK:t ADRBANK:t SCHET:t KSCHET:t MFO:t INN:t KPP:t BIK:t OKVED:t SVID_REG:t "
        "PRIM:t");
    // Shared by TO_SI and TO_SI_ARH, which differ in their key alone: ID_SI for the live
    // instrument, ID_SIA for its archive row.
    const QString to = QStringLiteral("N_TO:i ISP_TO:i DAT_TO:i PER_TO:i OBEM_TO:d STOIM_TO:d");
    return {
        {"SI", kSiColumns},
        {"SI_ARH", QStringLiteral("ID_SIA:i IDUSER:i ") + kSiColumns},
        {"TO_SI", "ID_SI:i " + to},
        {"TO_SI_ARH", "ID_SIA:i " + to},
        {"IZMEREN", "ID_IS:i ID_SI:i POZ:i ID_NP:i N_PREDEL:d V_PREDEL:d ID_EI:i ID_KT:i"},
        {"METAL", "ID_MT:i ID_SI:i ID_MI:i GRAM:d"},
        {"FOTO", "ID_FOT:i NAME:t SIZE:i NAME_VR:t FOTOB:b"},
        {"FILE", "ID_FL:i DATAFL:d NAME:t SIZE:i OPIS:t NAME_VR:t FILE:b"},
        {"FILES", "ID_SI:i ID_FL:i"},
        {"SPR", "ID:i TIP:i NAME:t NOM:i CVET:i POKAZ:i ID_COMP:i DAT_IZM:d"},
        {"HOZN", "ID_H:i LICO:i KRATNN:t ID_M:i DOLZKL:t FIOKL:t FIOKLKR:t DAT_IZM:d"},
        {"MESTA", mesta},
        {"USERS", "ID_U:i ROL:i FIOKR:t FIO:t DOLZN:t POLN_DOLZ:t TEL:t PAROL:t SKIN:i PRAVA:i "
                  "DAT_IZM:d SPIS:b KART:b GRAF:b GRAFTO:b"},
        {"STRPR", "ID_SP:i R_IDSP:i POZ:i ID_MU:i PRIZNAK:i"},
        {"UPR_ADM", "ID:i NEVOST:i MAXFLPR:i BVAR:i DT_IZM_SPR:d DT_IZM_HOZN:d"},
        {"UPR_DAN", "ID:i PR:i"},
        {"DOP_OTCH", "ID:i ISP:i NAME:t EXPRT:i OTCH:b"},
        {"LOG", "VREM:d COMP:i IDUSER:i DEYSTV:i DOP:i"},
        {"COMPI", "ID:i NAMECOMP:t"},
        {"SOOB", "KTO:i KOMU:i KOGDA:d TEXT:t PROCHITAL:d"},
    };
}

// Days since 30.12.1899 with the time as fraction, local wall time.
double days(const QDateTime &dt)
{
    // Whole days come from the calendar date and the fraction from the milliseconds since
    // midnight, 86400000 to a day. 1 January 1900 at 06:00 gives 2 + 0.25 = 2.25. No time zone is
    // converted, so a value compares with another one only if both are wall time of the same
    // clock.
    return QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace

// The slots work on one database and QtTest runs them in the order they are declared, so what one
// leaves behind is seen by the next. The seed rows are checked first, before other slots add users
// and places, and a slot that removes a row needed later has to put it back.
class TestSchema : public QObject {
    Q_OBJECT
    fbtest::Peer peer;
    // Kept after the start because computerIsRecorded opens a second connection to the same
    // database.
    QString path;
    // The one connection behind the helpers below; it must be released before the connection names
    // are removed in cleanupTestCase.
    QSqlDatabase db;

    // First column of the first row. A failed statement or an empty result is logged and gives an
    // invalid QVariant, which reads as 0 or as an empty string. A null column reads the same way
    // but logs nothing.
    QVariant one(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next()) {
            qWarning() << sql << q.lastError().text();
            return {};
        }
        return q.value(0);
    }
    // For statements whose result is not needed. The error text goes to the log and the caller
    // gets a bool, so the call can stand directly inside QVERIFY.
    bool run(const QString &sql)
    {
        QString err;
        if (fbtest::exec(db, sql, &err))
            return true;
        qWarning() << err;
        return false;
    }
    // The server clock on the program's scale.
    double serverNow() { return days(one(QStringLiteral("select current_timestamp from RDB$DATABASE")).toDateTime()); }
    // insert ... returning in its own transaction (QIBASE commits such a
    // statement only when told to).
    int insertReturning(const QString &sql)
    {
        if (!db.transaction())
            return -1;
        // Stays -1 when the insert fails, which no caller can take for an id: they require a value
        // above 0 or above 3.
        int id = -1;
        {
            // The inner block ends the life of the query before the commit below, so the statement
            // is finished with when its transaction closes.
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                id = q.value(0).toInt();
            else
                qWarning() << sql << q.lastError().text();
        }
        db.commit();
        return id;
    }
    // The whole first row with its values, readable by column name after the query is gone. A
    // failure or an empty result gives an empty record, which seedRows tests with isEmpty.
    QSqlRecord row(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next()) {
            qWarning() << sql << q.lastError().text();
            return {};
        }
        return q.record();
    }

private slots:
    void initTestCase()
    {
        VESTLN_REQUIRE_FIREBIRD(peer);
        // sodium_init returns 0 the first time, 1 if the library is already initialised and -1 on
        // failure, hence the comparison with zero. It has to come before the password check in
        // seedRows.
        QVERIFY(sodium_init() >= 0);
        QString err;
        path = fbtest::createSchemaDatabase(peer, QStringLiteral("schema"), &err);
        QVERIFY2(!path.isEmpty(), qPrintable(err));
        db = fbtest::openConnection(peer, path, QStringLiteral("schema"));
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
    }

    void seedRows()
    {
        QSqlRecord adm = row(QStringLiteral("select * from UPR_ADM where ID=3"));
        QVERIFY(!adm.isEmpty());
        QCOMPARE(adm.value("NEVOST").toInt(), 180);
        QCOMPARE(adm.value("MAXFLPR").toInt(), 3);
        // Exports allowed (bits 2, 3, 4, 14), every other option off.
        QCOMPARE(adm.value("BVAR").toInt(), (1 << 2) | (1 << 3) | (1 << 4) | (1 << 14));
        QCOMPARE(one(QStringLiteral("select count(*) from UPR_ADM")).toInt(), 1);

        QSqlRecord u = row(QStringLiteral("select * from USERS where ID_U=3"));
        QVERIFY(!u.isEmpty());
        QCOMPARE(u.value("ROL").toInt(), 3);
        // 2147483647 is 2^31 - 1: all 31 value bits of a signed 32-bit integer are set.
        QCOMPARE(u.value("PRAVA").toInt(), 2147483647);
        QVERIFY(!u.value("FIOKR").toString().isEmpty());
        const QByteArray hash = u.value("PAROL").toString().toUtf8();
        QVERIFY(hash.startsWith("$argon2id$"));
        // The verify call returns 0 for a match. The length is passed separately and leaves out
        // the terminating zero. The next check differs in the case of one letter and must be
        // refused.
        QCOMPARE(crypto_pwhash_str_verify(hash.constData(), "admin", 5), 0);
        QVERIFY(crypto_pwhash_str_verify(hash.constData(), "Admin", 5) != 0);

        QSqlRecord m = row(QStringLiteral("select * from MESTA where ID_M=3"));
        QCOMPARE(m.value("PRIZNAK").toInt(), 1);
        QVERIFY(!m.value("NAZVA").toString().isEmpty());

        // The login list offers the administrator, placed in the own enterprise.
        QSqlQuery q(db);
        // The condition on STRPR.PRIZNAK in the where clause drops users without a place in the
        // structure, although the join is a left one. In STRPR, PRIZNAK 1 means that ID_MU is a
        // user and 2 that it is a row of MESTA.
        QVERIFY(q.exec(QStringLiteral(
            "select USERS.ID_U, USERS.ROL, USERS.PRAVA, USERS.FIO, USERS.FIOKR, STRPR.R_IDSP from "
            "USERS left join STRPR on USERS.ID_U=STRPR.ID_MU where STRPR.PRIZNAK=1 order by USERS.FIO")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        // R_IDSP of the user's node is the ID_SP of the node above it. The last check follows that
        // link one step up and must arrive at the place with ID_M 3.
        const int parent = q.value(5).toInt();
        QVERIFY(!q.next());
        QCOMPARE(one(QStringLiteral("select ID_M from MESTA left join STRPR on MESTA.ID_M=STRPR.ID_MU "
                                    "where STRPR.PRIZNAK=2 and STRPR.ID_SP=%1").arg(parent)).toInt(), 3);
    }

    void tablesAndColumns()
    {
        // Filled from the server's catalogue, so the comparison below also finds tables and
        // columns that the schema has and the expected list does not.
        QMap<QString, QMap<QString, int>> actual;   // table -> column -> field type
        QSqlQuery q(db);
        // System tables are left out by their flag and views by their stored definition, which is
        // null for a plain table. The names are trimmed because the catalogue can return them
        // padded with blanks, and a padded name would not equal the expected one.
        QVERIFY(q.exec(QStringLiteral(
            "select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE "
            "from RDB$RELATION_FIELDS rf join RDB$RELATIONS r on r.RDB$RELATION_NAME=rf.RDB$RELATION_NAME "
            "join RDB$FIELDS f on f.RDB$FIELD_NAME=rf.RDB$FIELD_SOURCE "
            "where coalesce(r.RDB$SYSTEM_FLAG,0)=0 and r.RDB$VIEW_BLR is null")));
        while (q.next())
            actual[q.value(0).toString()][q.value(1).toString()] = q.value(2).toInt();

        const auto expected = expectedTables();
        // A table name written twice in the initializer would silently collapse into one map
        // entry; the count exposes that, and it has to be raised together with the list when a
        // table is added.
        QCOMPARE(expected.size(), 20);
        // Comparing the sets of names works in both directions: a missing table fails, and so does
        // an extra one.
        QCOMPARE(QSet<QString>(actual.keyBegin(), actual.keyEnd()),
                 QSet<QString>(expected.keyBegin(), expected.keyEnd()));
        // Firebird's own codes in RDB$FIELD_TYPE: 8 is INTEGER, 27 DOUBLE PRECISION, 37 VARCHAR
        // and 261 BLOB. The match is exact, so a BIGINT or a CHAR column in the schema fails the
        // test.
        const QMap<QChar, int> typeCode{{'i', 8}, {'d', 27}, {'t', 37}, {'b', 261}};
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QStringList cols = it.value().split(' ', Qt::SkipEmptyParts);
            for (const QString &c : cols) {
                // From "ID_SI:i" the name is ID_SI and the kind is i, so the wanted code is 8.
                const QString name = c.section(':', 0, 0);
                const int want = typeCode.value(c.section(':', 1, 1).at(0));
                const QString where = it.key() + '.' + name;
                // This has to come before the lookup below: operator[] on a map that is not const
                // would insert the absent column with type 0, and the column count at the end of
                // the loop would then be wrong as well.
                QVERIFY2(actual[it.key()].contains(name), qPrintable("missing " + where));
                int got = actual[it.key()][name];
                if (name == "TEXT" && got == 261)   // the message text may be a text blob
                    got = 37;
                QVERIFY2(got == want, qPrintable(QStringLiteral("%1: type %2, expected %3")
                                                     .arg(where).arg(got).arg(want)));
            }
            // Each expected column has been found by now, so equal counts mean the table has no
            // further ones.
            QCOMPARE(actual[it.key()].size(), cols.size());
        }
    }

    // Lower bounds: a server column may be wider than the local limit but not narrower, or a text
    // accepted locally could not be stored on the server.
    void textsHoldTheLocalLimits()
    {
        // The local files keep these many characters; the server must take them.
        const QList<std::pair<const char *, int>> limits{
            {"SI.PRIM", 299},       {"SI.ZAV_NOM", 29},     {"SI.INV_NOM", 29},
            {"SI.N_KLEYMA", 49},    {"SI.OPIS_REM", 299},   {"SI.SHTRIH", 29},
            {"SI_ARH.PRIM", 299},   {"SPR.NAME", 299},      {"HOZN.KRATNN", 99},
            {"HOZN.FIOKL", 149},    {"HOZN.DOLZKL", 99},    {"MESTA.NAZVA", 199},
            {"MESTA.DOL_RUKVD", 199}, {"MESTA.ADRESS", 299}, {"MESTA.ADRBANK", 299},
            {"MESTA.PRIM", 299},    {"MESTA.SVID_REG", 99}, {"MESTA.INN", 49},
            {"USERS.FIO", 199},     {"USERS.POLN_DOLZ", 149}, {"USERS.TEL", 59},
            {"USERS.PAROL", 128},   {"FOTO.NAME", 254},     {"FOTO.NAME_VR", 254},
            {"FILE.NAME", 254},     {"FILE.OPIS", 299},     {"DOP_OTCH.NAME", 199},
            {"COMPI.NAMECOMP", 29},
        };
        for (const auto &[col, limit] : limits) {
            const QString t = QString::fromLatin1(col).section('.', 0, 0);
            const QString c = QString::fromLatin1(col).section('.', 1, 1);
            // RDB$CHARACTER_LENGTH counts characters, whatever number of bytes they take. A
            // mistyped column name finds no row and a blob has no such length; both read as 0 and
            // fail the comparison below.
            const int len = one(QStringLiteral(
                "select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf join RDB$FIELDS f "
                "on f.RDB$FIELD_NAME=rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME='%1' "
                "and rf.RDB$FIELD_NAME='%2'").arg(t, c)).toInt();
            QVERIFY2(len >= limit, qPrintable(QStringLiteral("%1 holds %2 < %3").arg(col).arg(len).arg(limit)));
        }
        // Cyrillic text at the limit fits (UTF8 counts characters, not bytes).
        const QString name = QString(299, QChar(0x0416));
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral("insert into SPR (TIP, NAME) values (0, :f0)")));
        // 299 letters of two bytes each make 598 bytes in UTF-8, so a column measured in bytes
        // would refuse them. Selecting by the same text afterwards shows that it was stored whole.
        q.bindValue(":f0", name);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QCOMPARE(one(QStringLiteral("select count(*) from SPR where NAME='%1'").arg(name)).toInt(), 1);
        // Leaves SPR empty for the slots that follow.
        QVERIFY(run(QStringLiteral("delete from SPR")));
    }

    void serverAssignsIds_data()
    {
        // The text of the insert is taken apart in the test: the table must be the third word, and
        // " returning " must appear once with the id column after it. An empty generator name
        // limits the row to the two inserts and the comparison of their ids.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("generator");
        QTest::newRow("HOZN") << "insert into HOZN (KRATNN) values ('x') returning ID_H" << "GEN_HOZN_ID";
        QTest::newRow("MESTA") << "insert into MESTA (PRIZNAK, NAZVA) values (1, 'x') returning ID_M" << "GEN_MESTA_ID";
        QTest::newRow("STRPR") << "insert into STRPR (R_IDSP, POZ, ID_MU, PRIZNAK) values (3, 5, 3, 2) returning ID_SP" << "GEN_STRPR_ID";
        QTest::newRow("USERS") << "insert into USERS (ROL, FIOKR, FIO) values (4, 'x', 'xx') returning ID_U" << "GEN_USERS_ID";
        QTest::newRow("DOP_OTCH") << "insert into DOP_OTCH (ISP, NAME) values (1, 'x') returning ID" << "GEN_DOP_OTCH_ID";
        QTest::newRow("SPR") << "insert into SPR (TIP, NAME) values (3, 'x') returning ID" << "";
        QTest::newRow("SI") << "insert into SI (ID_U) values (0) returning ID_SI" << "";
        QTest::newRow("SI_ARH") << "insert into SI_ARH (ID_SI) values (0) returning ID_SIA" << "";
        QTest::newRow("IZMEREN") << "insert into IZMEREN (ID_SI) values (0) returning ID_IS" << "";
        QTest::newRow("METAL") << "insert into METAL (ID_SI) values (0) returning ID_MT" << "";
        QTest::newRow("FOTO") << "insert into FOTO (NAME) values ('x') returning ID_FOT" << "";
        QTest::newRow("FILE") << "insert into FILE (NAME) values ('x') returning ID_FL" << "";
    }
    void serverAssignsIds()
    {
        QFETCH(QString, insert);
        QFETCH(QString, generator);
        // The same insert runs twice, each time in a transaction of its own; the second id must
        // follow directly on the first, as the server alone hands them out.
        const int a = insertReturning(insert);
        const int b = insertReturning(insert);
        QVERIFY2(a > 3, qPrintable(QString::number(a)));   // above the seed rows
        QCOMPARE(b, a + 1);
        if (!generator.isEmpty()) {
            // The program's own way: the generator's current value after the insert.
            QCOMPARE(one(QStringLiteral("select GEN_ID(%1,0) from RDB$DATABASE").arg(generator)).toInt(), b);
            // The same insert without its returning part. The new id is then known only from the
            // generator, so the generator must stand at the id the row really got.
            const QString plain = insert.section(" returning ", 0, 0);
            QVERIFY(run(plain));
            // For the HOZN row the third word gives the table HOZN, and the part after " returning
            // " gives ID_H.
            const QString table = insert.section(' ', 2, 2);
            const QString idCol = insert.section(" returning ", 1, 1);
            // The row just added has the highest id in its table, so the maximum must equal the
            // generator's current value. A generator advanced twice for one insert would run ahead
            // of it.
            QCOMPARE(one(QStringLiteral("select GEN_ID(%1,0) from RDB$DATABASE").arg(generator)).toInt(),
                     one(QStringLiteral("select max(%1) from %2").arg(idCol, table)).toInt());
        }
    }

    void computerIsRecorded()
    {
        // The insert names no COMP, so the value read next was filled in by the server.
        const int id = insertReturning(QStringLiteral("insert into SI (ID_U) values (5) returning ID_SI"));
        const int comp = one(QStringLiteral("select COMP from SI where ID_SI=%1").arg(id)).toInt();
        QVERIFY(comp > 0);
        QVERIFY(!one(QStringLiteral("select NAMECOMP from COMPI where ID=%1").arg(comp)).toString().trimmed().isEmpty());
        // Set again on every change, whatever the writer sent.
        QVERIFY(run(QStringLiteral("update SI set COMP=0, ID_NS=1 where ID_SI=%1").arg(id)));
        // The update sent COMP=0, yet the earlier value must be back. This shows that the column
        // is set on an update as well as on an insert.
        QCOMPARE(one(QStringLiteral("select COMP from SI where ID_SI=%1").arg(id)).toInt(), comp);
        // A second connection from the same computer gets the same row.
        {
            // The handle lives in its own block because Qt wants no QSqlDatabase object left for a
            // connection when removeDatabase is called on its name.
            QSqlDatabase db2 = fbtest::openConnection(peer, path, QStringLiteral("schema2"));
            QVERIFY(db2.isOpen());
            QVERIFY(fbtest::exec(db2, QStringLiteral("update SI set ID_NS=2 where ID_SI=%1").arg(id)));
            db2.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("schema2"));
        QCOMPARE(one(QStringLiteral("select COMP from SI where ID_SI=%1").arg(id)).toInt(), comp);
        // The insert and both updates, made over two connections, share a single COMPI row: the
        // computer is looked up before one is added.
        QCOMPARE(one(QStringLiteral("select count(*) from COMPI")).toInt(), 1);
    }

    // The sequence is: create an instrument, archive it, change nearly everything, roll back, then
    // compare with the record read before the changes. Along the way both procedures are called
    // with an unknown id, which must succeed and change nothing.
    void archiveAndRollback()
    {
        // A live instrument with data and three maintenance slots.
        const int si = insertReturning(QStringLiteral(
            "insert into SI (DAT_SOZD, DAT_IZM, ID_U, ID_M, ID_H, ID_NS, ID_TS, ID_R3, PRIM, ZAV_NOM, "
            "SHTRIH, DAT_POV, PERIOD, NACH_STOIM, ID_FOT, CVET, POKAZ, PROV_TO, OTPEMAIL) values "
            "(45000.25, 45001.5, 7, 8, 9, 11, 12, 13, 'Примечание', 'ЗН-1', '4600', 45100, 12, "
            "1500.75, 0, 255, 1, 1, 45050) returning ID_SI"));
        QVERIFY(si > 0);
        // Slots 0, 1 and 2 get the days 45000, 45001 and 45002. The different values let the later
        // checks tell which slot came back.
        for (int n = 0; n < 3; ++n)
            QVERIFY(run(QStringLiteral("insert into TO_SI (ID_SI, N_TO, ISP_TO, DAT_TO, PER_TO, OBEM_TO, STOIM_TO) "
                                       "values (%1, %2, 1, %3, 6, 1.5, 200)").arg(si).arg(n).arg(45000 + n)));

        // COPYZAPSARH as the program calls it: two positional parameters.
        auto copy = [&](int id, int user) {
            // The query is local to the lambda, so it is destroyed on return and the procedure's
            // work is committed before the checks read the archive.
            QSqlQuery q(db);
            q.prepare(QStringLiteral("execute procedure COPYZAPSARH (?, ?)"));
            q.addBindValue(id);
            q.addBindValue(user);
            return q.exec();
        };
        QVERIFY(copy(si, 21));
        QCOMPARE(one(QStringLiteral("select count(*) from SI_ARH where ID_SI=%1").arg(si)).toInt(), 1);
        const int sia = one(QStringLiteral("select ID_SIA from SI_ARH where ID_SI=%1").arg(si)).toInt();
        // Read before any change is made; besides the comparison with the archive row it supplies
        // the expected values after the rollback.
        const QSqlRecord live = row(QStringLiteral("select * from SI where ID_SI=%1").arg(si));
        const QSqlRecord arh = row(QStringLiteral("select * from SI_ARH where ID_SIA=%1").arg(sia));
        QCOMPARE(arh.value("IDUSER").toInt(), 21);
        // The archive must match the live row in every column of the shared list except COMP,
        // which is merely required to be set.
        for (const QString &c : QString::fromLatin1(kSiColumns).split(' ')) {
            const QString name = c.section(':', 0, 0);
            if (name == "COMP")
                continue;
            QVERIFY2(arh.value(name) == live.value(name), qPrintable(name));
        }
        QVERIFY(arh.value("COMP").toInt() > 0);
        QCOMPARE(one(QStringLiteral("select count(*) from TO_SI_ARH where ID_SIA=%1").arg(sia)).toInt(), 3);
        // 45000 + 45001 + 45002 = 135003, so the slots were copied with their own days and not one
        // of them three times.
        QCOMPARE(one(QStringLiteral("select sum(DAT_TO) from TO_SI_ARH where ID_SIA=%1").arg(sia)).toInt(), 135003);

        // Nothing to archive for an unknown instrument.
        const int before = one(QStringLiteral("select count(*) from SI_ARH")).toInt();
        // The call itself must succeed: an unknown instrument is not an error for the procedure,
        // it just adds no row.
        QVERIFY(copy(999999, 21));
        QCOMPARE(one(QStringLiteral("select count(*) from SI_ARH")).toInt(), before);

        // Changes after the archive: data, maintenance, a hand-over, a mark, a notice.
        QVERIFY(run(QStringLiteral("update SI set ID_NS=99, PRIM='другое', ZAV_NOM=null, DAT_POV=46000, "
                                   "NACH_STOIM=1, PROV_TO=0, CVET=0, ID_U=70, ID_M=80, UDAL_DT=2, "
                                   "OTPEMAIL=46001, DAT_IZM=45002 where ID_SI=%1").arg(si)));
        // Three kinds of change for the rollback to undo: slot 1 is deleted, the days of the
        // remaining slots are overwritten, and a slot 5 that the archive does not have is added.
        QVERIFY(run(QStringLiteral("delete from TO_SI where ID_SI=%1 and N_TO=1").arg(si)));
        QVERIFY(run(QStringLiteral("update TO_SI set DAT_TO=1 where ID_SI=%1").arg(si)));
        QVERIFY(run(QStringLiteral("insert into TO_SI (ID_SI, N_TO) values (%1, 5)").arg(si)));

        // An unknown archive row changes nothing.
        QSqlQuery bad(db);
        QVERIFY(bad.prepare(QStringLiteral("execute procedure OTKATDAN_SI (:f0)")));
        bad.bindValue(":f0", 999999);
        QVERIFY(bad.exec());
        // 99 is the value from the update above, so the live row was left as it stood.
        QCOMPARE(one(QStringLiteral("select ID_NS from SI where ID_SI=%1").arg(si)).toInt(), 99);

        // Taken before the rollback as the lower bound for the new stamp. The checks allow one
        // second below it, 1/86400 of a day, and sixty seconds above it.
        const double now = serverNow();
        {   // QIBASE commits an "execute procedure" only when its query goes away
            QSqlQuery rb(db);
            QVERIFY(rb.prepare(QStringLiteral("execute procedure OTKATDAN_SI (:f0)")));
            rb.bindValue(":f0", sia);
            QVERIFY2(rb.exec(), qPrintable(rb.lastError().text()));
        }

        const QSqlRecord back = row(QStringLiteral("select * from SI where ID_SI=%1").arg(si));
        // These columns must return to their archived values. ZAV_NOM was set to null and PRIM was
        // overwritten, so both restoring over a null and replacing a text are covered.
        for (const char *c : {"ID_NS", "ID_TS", "ID_R3", "ID_H", "PRIM", "ZAV_NOM", "SHTRIH", "DAT_POV",
                              "PERIOD", "NACH_STOIM", "CVET", "POKAZ", "PROV_TO"})
            QVERIFY2(back.value(c) == live.value(c), c);
        // Ownership, the deletion mark and the notice day are not rolled back.
        QCOMPARE(back.value("ID_U").toInt(), 70);
        // The values 70, 80, 2 and 46001 come from the update. The archive row holds 7 and 8 for
        // the owner columns, no deletion mark and 45050 for the notice, so a rollback that copied
        // whole rows would fail here.
        QCOMPARE(back.value("ID_M").toInt(), 80);
        QCOMPARE(back.value("UDAL_DT").toDouble(), 2.0);
        QCOMPARE(back.value("OTPEMAIL").toInt(), 46001);
        QCOMPARE(back.value("DAT_SOZD").toDouble(), 45000.25);
        // The row is stamped so that the other users see the change.
        QVERIFY(back.value("DAT_IZM").toDouble() >= now - 1.0 / 86400);
        QVERIFY(back.value("DAT_IZM").toDouble() < now + 60.0 / 86400);

        QSqlQuery to(db);
        QVERIFY(to.exec(QStringLiteral("select N_TO, DAT_TO from TO_SI where ID_SI=%1 order by N_TO").arg(si)));
        QList<std::pair<int, int>> got;
        while (to.next())
            got.append({to.value(0).toInt(), to.value(1).toInt()});
        // Exactly the archived slots: the deleted slot 1 is back, the overwritten days are
        // restored and the added slot 5 is gone. Merging the archive into the existing rows would
        // have left slot 5 in place.
        QCOMPARE(got, (QList<std::pair<int, int>>{{0, 45000}, {1, 45001}, {2, 45002}}));
    }

    void izmSprStampsReferenceChange()
    {
        // Zeroed first, so that a recent value afterwards can only come from the procedure call.
        QVERIFY(run(QStringLiteral("update UPR_ADM set DT_IZM_SPR=0 where ID=3")));
        const double now = serverNow();
        QVERIFY(run(QStringLiteral("execute procedure IZM_SPR")));
        const double st = one(QStringLiteral("select DT_IZM_SPR from UPR_ADM where ID=3")).toDouble();
        QVERIFY2(st >= now - 1.0 / 86400 && st < now + 60.0 / 86400, qPrintable(QString::number(st, 'f', 8)));
        // Without the parameters row the procedure still succeeds and adds none.
        QVERIFY(run(QStringLiteral("delete from UPR_ADM")));
        QVERIFY(run(QStringLiteral("execute procedure IZM_SPR")));
        QCOMPARE(one(QStringLiteral("select count(*) from UPR_ADM")).toInt(), 0);
        // The row is put back because ownerStampFollowsOwners resets and reads the one with ID 3.
        // 16412 is 4 + 8 + 16 + 16384, that is bits 2, 3, 4 and 14, the same options that seedRows
        // expects.
        QVERIFY(run(QStringLiteral("insert into UPR_ADM (ID, NEVOST, MAXFLPR, BVAR, DT_IZM_SPR, DT_IZM_HOZN) "
                                   "values (3, 180, 3, 16412, 0, 0)")));
    }

    // Each step sets DT_IZM_HOZN to 0, makes one change and reads the stamp again, so a recent
    // value belongs to that change and not to an earlier one.
    void ownerStampFollowsOwners()
    {
        auto reset = [&] { return run(QStringLiteral("update UPR_ADM set DT_IZM_HOZN=0 where ID=3")); };
        auto stamp = [&] { return one(QStringLiteral("select DT_IZM_HOZN from UPR_ADM where ID=3")).toDouble(); };
        const double now = serverNow();
        // The clock is read once for the whole slot, so the upper bound of 120 seconds has to
        // cover all the steps together.
        auto fresh = [&](double v) { return v >= now - 1.0 / 86400 && v < now + 120.0 / 86400; };

        // The owner's requisites first, as the card does: a new MESTA row of kind 7.
        QVERIFY(reset());
        // No HOZN row refers to this place yet; being of kind 7 is enough to move the stamp.
        const int m = insertReturning(QStringLiteral("insert into MESTA (PRIZNAK, NAZVA) values (7, 'ООО Ромашка') returning ID_M"));
        QVERIFY(fresh(stamp()));

        QVERIFY(reset());
        // DAT_IZM is not among the inserted columns, so the recent value checked below was
        // supplied by the server.
        const int h = insertReturning(QStringLiteral("insert into HOZN (LICO, KRATNN, ID_M) values (1, 'Ромашка', %1) returning ID_H").arg(m));
        QVERIFY(fresh(stamp()));
        QVERIFY(fresh(one(QStringLiteral("select DAT_IZM from HOZN where ID_H=%1").arg(h)).toDouble()));

        QVERIFY(reset());
        QVERIFY(run(QStringLiteral("update HOZN set FIOKL='Иванов', DAT_IZM=1 where ID_H=%1").arg(h)));
        QVERIFY(fresh(stamp()));
        // A DAT_IZM sent by the writer is kept in the row, while the common stamp in UPR_ADM still
        // moves. The 1 also prepares the next step, where the old value must be replaced.
        QCOMPARE(one(QStringLiteral("select DAT_IZM from HOZN where ID_H=%1").arg(h)).toDouble(), 1.0);

        // A requisite changed in MESTA is a change of the owner: both stamps move.
        QVERIFY(reset());
        QVERIFY(run(QStringLiteral("update MESTA set TEL='123' where ID_M=%1").arg(m)));
        QVERIFY(fresh(stamp()));
        // DAT_IZM stood at 1 until now, so a recent value proves that the change in MESTA reached
        // the HOZN row that refers to it.
        QVERIFY(fresh(one(QStringLiteral("select DAT_IZM from HOZN where ID_H=%1").arg(h)).toDouble()));

        // A place of the enterprise is not an owner.
        QVERIFY(reset());
        // Row 3 is the seeded enterprise with PRIZNAK 1. Its change must leave the stamp at the 0
        // just written.
        QVERIFY(run(QStringLiteral("update MESTA set TEL='1' where ID_M=3")));
        QCOMPARE(stamp(), 0.0);

        QVERIFY(reset());
        // The owner goes first and its requisites afterwards, with a reset in between, so each
        // deletion has to move the stamp by itself.
        QVERIFY(run(QStringLiteral("delete from HOZN where ID_H=%1").arg(h)));
        QVERIFY(fresh(stamp()));
        QVERIFY(reset());
        QVERIFY(run(QStringLiteral("delete from MESTA where ID_M=%1").arg(m)));
        QVERIFY(fresh(stamp()));
    }

    // What counts is that the server accepts and executes each statement; the rows returned are
    // not examined. A column renamed or dropped in the schema shows up here as a failing
    // statement, printed together with the server's message.
    void programStatementsRun()
    {
        // The statements of the program's loaders, refresh and windows, as they
        // are built, must run on this schema.
        const QStringList sql{
            "select count(ID) as KOLSPR from SPR",
            "select ID, NAME, CVET, POKAZ, NOM from SPR where TIP=3 and ID_COMP=3 order by NAME",
            "select count(ID_H) as KOLHOZN from HOZN",
            "select HOZN.*, MESTA.* from HOZN left join MESTA on HOZN.ID_M=MESTA.ID_M order by HOZN.KRATNN",
            "select NEVOST, MAXFLPR, BVAR from UPR_ADM where ID=3",
            "select * from UPR_DAN order by ID",
            "select DAT_IZM from USERS where ID_U=3",
            "select SPIS, KART, GRAF, GRAFTO from USERS where ID_U=3",
            "update USERS set DAT_IZM=45000.5 where ID_U=3",
            "select distinct count(SI.ID_FOT) as KOL from SI left join FOTO on SI.ID_FOT=FOTO.ID_FOT where SI.ID_U=3 and SI.ID_FOT>0",
            "select distinct count(FILE.ID_FL) as KOL from SI left join FILES on SI.ID_SI=FILES.ID_SI left join FILE on FILE.ID_FL=FILES.ID_FL where SI.ID_U=3 and FILE.SIZE>0",
            "select distinct FOTO.* from SI left join FOTO on SI.ID_FOT=FOTO.ID_FOT where SI.ID_U=3 and (FOTOB is not null) and SI.ID_FOT>0",
            "select distinct FILE.* from SI left join FILES on SI.ID_SI=FILES.ID_SI left join FILE on FILE.ID_FL=FILES.ID_FL where SI.ID_U=3 and FILE.SIZE>0",
            "select count(ID_SI) as KOLSI from SI where (UDAL_DT is null) and ID_U=7",
            "select SI.*, FOTO.NAME, FOTO.SIZE, FOTO.NAME_VR, HOZN.KRATNN, MESTA.EMAIL from SI left join FOTO on SI.ID_FOT=FOTO.ID_FOT left join HOZN on SI.ID_H=HOZN.ID_H left join MESTA on MESTA.ID_M=HOZN.ID_M where SI.ID_U=7 and (SI.UDAL_DT is null) order by SI.ID_SI",
            "select SI.*, HOZN.KRATNN, MESTA.EMAIL from SI left join HOZN on SI.ID_H=HOZN.ID_H left join MESTA on MESTA.ID_M=HOZN.ID_M where SI.ID_U=7 and (SI.UDAL_DT is null) order by SI.ID_SI",
            "select * from IZMEREN where ID_SI=4 order by POZ",
            "select * from METAL where ID_SI=4",
            "select first 6 * from TO_SI where ID_SI=4 order by N_TO",
            "select first 6 * from TO_SI_ARH where ID_SIA=4 order by N_TO",
            "select FILE.* from FILES left join FILE on FILES.ID_FL=FILE.ID_FL where FILES.ID_SI=4 and FILES.ID_FL>0",
            "select * from (select STRPR.*, MESTA.PRIZNAK as DOLZU, MESTA.NAZVA as NFIO from STRPR left join MESTA on STRPR.ID_MU=MESTA.ID_M where STRPR.PRIZNAK=2 union select STRPR.*, USERS.ROL as DOLZU, USERS.FIOKR as NFIO from STRPR left join USERS on STRPR.ID_MU=USERS.ID_U where STRPR.PRIZNAK=1) order by R_IDSP, POZ, PRIZNAK",
            "select * from (select STRPR.*, MESTA.NAZVA, MESTA.PRIZNAK as DOLZU from STRPR left join MESTA on STRPR.ID_MU=MESTA.ID_M where STRPR.PRIZNAK=2 union select STRPR.*, USERS.FIOKR, USERS.ROL as DOLZU from STRPR left join USERS on STRPR.ID_MU=USERS.ID_U where STRPR.PRIZNAK=1) order by R_IDSP, POZ, PRIZNAK",
            "select ID_SI, ID_NS, DAT_POV, PERIOD, CVET, POKAZ from SI where DAT_IZM>42640.5 and ((ID_U=7)or(ID_U=8)) and (UDAL_DT is null) order by ID_SI",
            "select ID_SI from SI where (DAT_IZM>=42640.5 and (ID_U<>7) and (ID_U<>8)) or (((ID_U=7)or(ID_U=8)) and UDAL_DT>=42640.5)",
            "select DT_IZM_SPR from UPR_ADM where ID=3",
            "select DT_IZM_HOZN from UPR_ADM where ID=3",
            "select ID, TIP, NAME, CVET, POKAZ, NOM from SPR where DAT_IZM>43005 order by NAME",
            "select HOZN.*, MESTA.* from HOZN left join MESTA on HOZN.ID_M=MESTA.ID_M where HOZN.DAT_IZM>43005 order by HOZN.KRATNN",
            "select SI_ARH.*, FOTO.NAME, FOTO.SIZE, FOTO.NAME_VR, COMPI.NAMECOMP, USERS.FIOKR from SI_ARH left join FOTO on SI_ARH.ID_FOT=FOTO.ID_FOT left join COMPI on SI_ARH.COMP=COMPI.ID left join USERS on SI_ARH.IDUSER=USERS.ID_U where ID_SI=4 order by DAT_IZM desc",
            "select SI_ARH.*, FOTO.NAME, FOTO.SIZE, FOTO.NAME_VR from SI_ARH left join FOTO on SI_ARH.ID_FOT=FOTO.ID_FOT where SI_ARH.ID_SIA=4",
            "select COMPI.NAMECOMP, USERS.FIOKR from SI left join COMPI on SI.COMP=COMPI.ID left join USERS on SI.ID_U=USERS.ID_U where ID_SI=4",
            // The subtree walk of the structure; Firebird 3 wants the recursive
            // member's columns qualified (unqualified they are ambiguous).
            "WITH recursive tree (ID_SP, PRIZNAK, ID_MU) AS (select ID_SP, PRIZNAK, ID_MU from STRPR where R_IDSP=3 UNION ALL select V.ID_SP, V.PRIZNAK, V.ID_MU FROM STRPR V inner join tree t ON t.ID_SP=V.R_IDSP) select ID_SP, PRIZNAK, ID_MU from tree t",
            "select count(ID_SI) as KOL_SI from SI where ID_U=7 and ((UDAL_DT is null)or(UDAL_DT<1))",
            "update SI set DAT_IZM=45003.25, OTPEMAIL=45003 where ID_SI=4",
            "select current_timestamp from RDB$DATABASE",
            "select GEN_ID(GEN_HOZN_ID,0) from RDB$DATABASE",
        };
        for (const QString &s : sql) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(s), qPrintable(s + "\n" + q.lastError().text()));
        }
        // A message with a bound text, as the hand-over writes it.
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral("insert into SOOB (KTO, KOMU, KOGDA, TEXT) VALUES (:f0, :f1, :f2, :f3)")));
        // 5000 letters of two bytes each, 10000 bytes in UTF-8, plus the heading: a long text that
        // has to come back unshortened.
        const QString text = QStringLiteral("Передано СИ: <br><br>") + QString(5000, QChar(0x0451));
        q.bindValue(":f0", 3);
        q.bindValue(":f1", 5);
        q.bindValue(":f2", 45000.5);
        q.bindValue(":f3", text);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        // Read as bytes and decoded as UTF-8, which works whether the driver returns the column as
        // a blob or as a string; tablesAndColumns accepts both types for TEXT.
        QCOMPARE(QString::fromUtf8(one(QStringLiteral("select TEXT from SOOB where KOMU=5")).toByteArray()), text);
    }

    void cleanupTestCase()
    {
        db.close();
        // The member is replaced by an empty handle first, because it would otherwise still hold
        // the connection while its name is being removed.
        db = QSqlDatabase();
        for (const QString &n : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(n);
    }
};

QTEST_MAIN(TestSchema)
#include "test_schema.moc"
