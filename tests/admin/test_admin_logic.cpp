// The administrator window's logic without widgets: rights and their boxes, the
// tree's parents, the priority order, the option bits, the local log with its
// reading rules, the local clean-up passes and the reference replacement.
#include "admin/admin_state.h"
#include "admin/cleanup_logic.h"
#include "admin/eventlog_logic.h"
#include "admin/params_logic.h"
#include "admin/priority_logic.h"
#include "admin/references_logic.h"
#include "admin/structure_logic.h"
#include "admin/support_admin.h"
#include "core/action_log.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "platform/password_hash.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray zapis(double t, const QString &comp, const QString &polz, int kod)
{
    return ZapisLogBaity({t, comp, polz, kod});
}

void zapisatFail(const QString &put, const QByteArray &b)
{
    QFile f(put);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

std::unique_ptr<AListSI> si(int id, int datPov = 0, double datIzm = 0)
{
    auto r = std::make_unique<AListSI>();
    r->ID_SI = id;
    r->DAT_POV = datPov;
    r->DAT_IZM = datIzm;
    return r;
}

} // namespace

class TestAdminLogic : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void init()
    {
        SbrosSostoyaniya();
        SbrosSostoyaniyaAdm();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        PutProg = dir.path() + QLatin1Char('/');
    }

    void rightsFromBoxes()
    {
        std::array<bool, 7> b{true, true, false, true, false, true, true};
        QCOMPARE(PravaIzBoksov(3, false, b), 2147483647);   // administrator: every right
        QCOMPARE(PravaIzBoksov(3, true, {}), 2147483647);
        QCOMPARE(PravaIzBoksov(4, false, b), 1 + 2 + 8 + 32 + 64);
        QCOMPARE(PravaIzBoksov(5, true, b), 32);            // a chief: only the e-mail right
        b[5] = false;
        QCOMPARE(PravaIzBoksov(17, true, b), 0);
    }

    void boxesShownByRole()
    {
        struct { bool rol4; int rol; bool metka, email, drugie; } t[] = {
            {true, 4, true, true, true},   {false, 5, true, true, false},
            {false, 3, false, false, false}, {true, 3, true, true, true}};
        for (const auto &c : t) {
            const VidimostPrav v = VidimostBoksov(c.rol4, c.rol);
            QCOMPARE(v.metka, c.metka);
            QCOMPARE(v.email, c.email);
            QCOMPARE(v.drugie, c.drugie);
        }
    }

    void treeParentsAndIcons()
    {
        // Two enterprises; a department under the first; a user under it; a row whose
        // parent never came goes under the row added last.
        std::vector<StrokaStruktury> r(5);
        r[0].idSP = 3;
        r[1].idSP = 9;
        r[2] = {5, 3, 0, 0, 2, {}, 0};
        r[3] = {6, 5, 0, 0, 1, {}, 4};
        r[4] = {7, 99, 0, 0, 1, {}, 5};
        QCOMPARE(RoditeliStrok(r), (std::vector<int>{-1, -1, 0, 2, 3}));
        QCOMPARE(IkonkaUzla(2, true, 0, false), 3);
        QCOMPARE(IkonkaUzla(2, false, 0, true), 20);
        QCOMPARE(IkonkaUzla(1, false, 3, false), 0);
        QCOMPARE(IkonkaUzla(1, false, 4, true), 17);
        QCOMPARE(IkonkaUzla(1, false, 5, false), 2);
    }

    void newEmployeeChecks()
    {
        int pole = -1;
        QCOMPARE(ProveritNovogoRabotnika(QStringLiteral("Иван"), QStringLiteral("Иванов Иван"), "1234", &pole), 306);
        QCOMPARE(pole, 0);
        QCOMPARE(ProveritNovogoRabotnika(QStringLiteral("Иванов"), QStringLiteral("Иванов Ив"), "1234", &pole), 306);
        QCOMPARE(pole, 1);
        QCOMPARE(ProveritNovogoRabotnika(QStringLiteral("Иванов"), QStringLiteral("Иванов Иван"), "123", &pole), 525);
        QCOMPARE(pole, 2);
        QCOMPARE(ProveritNovogoRabotnika(QStringLiteral("Иванов"), QStringLiteral("Иванов Иван"), "1234", &pole), 0);
    }

    void storedPasswordIsAlwaysAHash()
    {
        QString out;
        QVERIFY(HranimyiParol(QStringLiteral(" новый "), QStringLiteral("old"), out));
        QVERIFY(out.startsWith(QLatin1String("$argon2")));
        QVERIFY(ParolSovpadaet(QStringLiteral(" новый "), out));   // kept as typed
        // An old plain value is hashed at the next write; a hash and "none" stay.
        QVERIFY(HranimyiParol(QString(), QStringLiteral("plain"), out));
        QVERIFY(ParolSovpadaet(QStringLiteral("plain"), out) && out != QLatin1String("plain"));
        const QString h = out;
        QVERIFY(HranimyiParol(QString(), h, out));
        QCOMPARE(out, h);
        QVERIFY(HranimyiParol(QString(), QString(), out));
        QVERIFY(out.isEmpty());
    }

    void priorityOrder()
    {
        const auto &p = PoryadokPrioriteta();
        QCOMPARE(int(p.size()), 55);
        QCOMPARE(p.front(), 44);
        QCOMPARE(p[1], 0);
        QCOMPARE(p[40], 39);
        QCOMPARE(p[41], 50);
        QCOMPARE(p[46], 56);
        QCOMPARE(p[48], 46);
        QCOMPARE(p.back(), 63);
        QCOMPARE(TekstPravila(0), QStringLiteral("Не использовать"));
        QCOMPARE(TekstPravila(7), QStringLiteral("Обязателен"));
    }

    void optionBits()
    {
        FlagiAdm f{};
        QCOMPARE(BVARIzFlagov(f), 0);
        f.fill(true);
        QCOMPARE(BVARIzFlagov(f), 32767);
        FlagiVGlobalnye(f);
        QCOMPARE(int(IspParolA), 1);
        QCOMPARE(int(RazExprtGrafTOA), 1);
        f = {};
        f[12] = true;   // bit 12: the Startup folder
        FlagiVGlobalnye(f);
        QCOMPARE(int(AutoZagrA), 1);
        QCOMPARE(int(IspParolA), 0);
        QCOMPARE(BVARIzFlagov(FlagiIzGlobalnyh()), 4096);
    }

    void reportNames()
    {
        auto d = std::make_unique<TDOA>();
        d->NAME = QStringLiteral("Отчёт по цехам");
        SpisDOA.push_back(std::move(d));
        QVERIFY(NaitiDopOtchet(QStringLiteral("ОТЧЁТ ПО ЦЕХАМ")));
        QVERIFY(!NaitiDopOtchet(QStringLiteral("Другой")));
        for (const char *bad : {"../x", "a/b", "a\\b", "..", "."})
            QVERIFY2(!DopustimoeImyaOtcheta(QString::fromLatin1(bad)), bad);
        QVERIFY(DopustimoeImyaOtcheta(QStringLiteral("Отчёт 1.2")));
    }

    // Local log: the stop rules of the viewer.
    void localLogReadingRules()
    {
        QByteArray b;
        b += zapis(45000.25, "PC1", QStringLiteral("Иванов"), 0);   // listed
        b += zapis(40000, "PC1", "A", 1);                              // exactly 40000: dropped, reading goes on
        b += zapis(45001, "", "A", 2);                                 // no computer: dropped
        b += zapis(45002, "PC2", "B", 12);                             // code 12: empty text
        b += zapis(45003, "PC2", "B", 5);                              // code 5 alone
        b += zapis(30000, "PC3", "C", 0);                              // ends the reading
        b += zapis(45004, "PC4", "D", 0);                              // never read
        zapisatFail(PutProg + "log.ini", b);
        Spisok<AListLog> l;
        ChitatLogLokal(PutProg + "log.ini", l);
        QCOMPARE(int(l.size()), 3);
        QCOMPARE(l[0]->Polz, QStringLiteral("Иванов"));
        QCOMPARE(l[0]->Deistvie, QStringLiteral("вход в программу"));
        QCOMPARE(l[1]->Deistvie, QString());
        QCOMPARE(l[2]->Deistvie, QStringLiteral("удаление СИ"));
        QCOMPARE(VremyaLoga(45000.25), QStringLiteral("15.03.2023   06:00:00"));

        // A name longer than a record allows ends the reading without a large allocation;
        // so does a record cut short; a missing file lists nothing.
        QByteArray bad = zapis(45000, "PC", "X", 0);
        QByteArray huge(8, 0);
        qToLittleEndian(45001.0, huge.data());
        huge += QByteArray::fromHex("ffffff7f");
        zapisatFail(PutProg + "log.ini", bad + huge + zapis(45002, "PC", "Y", 0));
        l.clear();
        ChitatLogLokal(PutProg + "log.ini", l);
        QCOMPARE(int(l.size()), 1);
        zapisatFail(PutProg + "log.ini", bad + bad.left(bad.size() - 2));
        l.clear();
        ChitatLogLokal(PutProg + "log.ini", l);
        QCOMPARE(int(l.size()), 1);
        l.clear();
        ChitatLogLokal(PutProg + "none.ini", l);
        QVERIFY(l.empty());
    }

    void logSort()
    {
        Spisok<AListLog> l;
        auto add = [&](double t, const QString &p) {
            auto r = std::make_unique<AListLog>();
            r->Vremya = t;
            r->Polz = p;
            l.push_back(std::move(r));
        };
        add(3, QStringLiteral("борисов"));
        add(1, QStringLiteral("Андреев"));
        add(2, QStringLiteral("Борисов"));
        KlikKolonkiLoga(l, 1);   // "Дата" first: earlier first
        QCOMPARE(l[0]->Vremya, 1.0);
        KlikKolonkiLoga(l, 1);   // again: later first
        QCOMPARE(l[0]->Vremya, 3.0);
        KlikKolonkiLoga(l, 3);   // "ФИО": names ignoring case, then by time
        QCOMPARE(l[0]->Polz, QStringLiteral("Андреев"));
        QCOMPARE(l[1]->Vremya, 2.0);
        QCOMPARE(l[2]->Vremya, 3.0);
        QVERIFY(!SortObrLog);
    }

    void cleanupButtons()
    {
        const double sej = 45000.6;
        QVERIFY(!MozhnoOchistit(44997, sej));   // three days ago
        QVERIFY(MozhnoOchistit(44996, sej));    // four days ago
        QVERIFY(!MozhnoOchistit(0, sej));
        QVERIFY(MozhnoOchistit(39990, sej));    // 2009, before 6 July
        QVERIFY(!MozhnoVosstanovit(39990));
        QVERIFY(MozhnoVosstanovit(40001));
    }

    void localHistoryWalk()
    {
        // Current DAT_POV P; history walked from its end carries P, Q, Q, P: the first Q
        // and the last P stay.
        const int P = 44000, Q = 44100, d = 45000;
        SpisSI.push_back(si(10, P));
        SpisSI.push_back(si(20, P));
        // Newest first, as the file holds them; the walk starts at the oldest.
        SpisIstor.push_back(si(10, P, 44900));   // walked 4th: r=Q -> P differs, kept
        SpisIstor.push_back(si(10, Q, 44800));   // 3rd: equals r=Q, removed
        SpisIstor.push_back(si(10, Q, 44700));   // 2nd: differs from P, kept, r := Q
        SpisIstor.push_back(si(77, P, 44600));   // an instrument no longer registered
        SpisIstor.push_back(si(10, P, 44600));   // 1st: equals P, removed
        SpisIstor.push_back(si(20, P, 45100));   // changed after the day: kept
        UdalitChuzhuyuIstoriyu(SpisIstor, SpisSI);
        SzhatIstoriyu(SpisIstor, SpisSI, d);
        QCOMPARE(int(SpisIstor.size()), 3);
        QCOMPARE(SpisIstor[0]->DAT_IZM, 44900.0);
        QCOMPARE(SpisIstor[1]->DAT_IZM, 44700.0);
        QCOMPARE(SpisIstor[2]->ID_SI, 20);
    }

    void logRewriteKeepsLaterRecordsUnchanged()
    {
        // A byte no code point maps back: the record must be kept as it lies.
        const QByteArray a = zapis(44000, "PC?", "A", 0).replace("PC?", "PC\x98");
        const QByteArray b = zapis(45500, "PC?", "B", 1).replace("PC?", "PC\x98");
        zapisatFail(PutProg + "log.ini", a + b + a.left(5));
        zapisatFail(PutProg + "log.tmp", "leftover");   // an old temporary file changes nothing
        QString o;
        QVERIFY2(PerepisatLog(PutProg + "log.ini", 45000, &o), qPrintable(o));
        QFile f(PutProg + "log.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), b);
        f.close();
        // Every record before the day: an empty log stays.
        QVERIFY(PerepisatLog(PutProg + "log.ini", 46000, &o));
        QCOMPARE(QFileInfo(PutProg + "log.ini").size(), 0);
        QVERIFY(PerepisatLog(PutProg + "none.ini", 46000, &o));
        QVERIFY(!QFile::exists(PutProg + "none.ini"));
        QCOMPARE(QDir(dir.path()).entryList({"log.ini*"}, QDir::Files).size(), 1);   // nothing left behind
    }

    void unusedReferencesLocally()
    {
        spr(0, 1, "used by an instrument");
        spr(0, 2, "used by a history state only");
        spr(0, 3, "unused");
        spr(5, 4, "unused kind 5");
        spr(11, 5, "range parameter");
        spr(14, 6, "unused metal");
        spr(50, 0, "1.5");
        auto r = si(1);
        r->ID_NS = 1;
        r->Izmer.push_back({});
        r->Izmer.back().ID_NP = 5;
        SpisSI.push_back(std::move(r));
        auto h = si(1);
        h->ID_NS = 2;
        SpisIstor.push_back(std::move(h));
        UdalitNenuzhnyeSpr(SpisSpr, SpisSI, SpisIstor);
        QStringList ost;
        for (const auto &e : SpisSpr)
            ost << e->NAME;
        QCOMPARE(ost, QStringList({"used by an instrument", "used by a history state only", "unused kind 5",
                                   "range parameter", "1.5"}));
    }

    void replaceAndCountUses()
    {
        spr(3, 7, QStringLiteral("Старый"));
        spr(3, 8, QStringLiteral("Новый"));
        spr(11, 20, QStringLiteral("Давление"));
        spr(11, 21, QStringLiteral("Напор"));
        for (int i = 1; i <= 3; ++i) {
            auto r = si(i);
            r->ID_GR = i < 3 ? 7 : 9;
            r->ID_NS = 7;                       // kind 0 holding the same number: untouched
            SpisSI.push_back(std::move(r));
        }
        AListIzmer z;
        z.ID_NP = 20;
        z.NAME_NP = QStringLiteral("Давление");
        SpisSI[0]->Izmer = {z, z};
        QCOMPARE(KolIspolzLokal(3, 7), 2);
        QCOMPARE(KolIspolzLokal(11, 20), 2);   // two ranges of one instrument
        ZamenIDvSI(SpisSI, 3, 8, 7);
        QCOMPARE(SpisSI[0]->ID_GR, 8);
        QCOMPARE(SpisSI[1]->ID_GR, 8);
        QCOMPARE(SpisSI[2]->ID_GR, 9);
        QCOMPARE(SpisSI[0]->ID_NS, 7);
        QCOMPARE(SpisSI[0]->GosR, QStringLiteral("Новый"));
        ZamenIDvSI(SpisSI, 11, 21, 20);
        // The range's name text follows, so that a save resolving names keeps the new entry.
        QCOMPARE(SpisSI[0]->Izmer[1].ID_NP, 21);
        QCOMPARE(SpisSI[0]->Izmer[1].NAME_NP, QStringLiteral("Напор"));
    }

    void referenceCopiesAndOrder()
    {
        spr(4, 9, QStringLiteral("бета"));
        spr(4, 3, QStringLiteral("Альфа"));
        spr(5, 1, QStringLiteral("другой вид"));
        SpisSpr[0]->NOM = 2;
        ZagrSprAdmLokal(4, true);
        QCOMPARE(int(SpisSprAdm.size()), 2);
        QCOMPARE(SpisSprAdm[0]->ID, 3);
        QCOMPARE(TekstSprAdm(*SpisSprAdm[1], 1, true), QStringLiteral("2 - бета"));
        QCOMPARE(TekstSprAdm(*SpisSprAdm[0], 1, true), QStringLiteral("Альфа"));   // number 0: no prefix
        KlikKolonkiSprAdm(1);
        QCOMPARE(SpisSprAdm[0]->NAME, QStringLiteral("Альфа"));
        KlikKolonkiSprAdm(1);
        QCOMPARE(SpisSprAdm[0]->NAME, QStringLiteral("бета"));
        KlikKolonkiSprAdm(0);
        QCOMPARE(SpisSprAdm[0]->ID, 3);
    }

    void localAddIsCaseSensitive()
    {
        bool noviy = false;
        const int a = DobavVSprLokal(QStringLiteral("Манометр"), 0, false, 0, &noviy);
        QVERIFY(noviy && a > 0);
        QCOMPARE(DobavVSprLokal(QStringLiteral("Манометр"), 0, false, 0, &noviy), a);
        QVERIFY(!noviy);
        DobavVSprLokal(QStringLiteral("МАНОМЕТР"), 0, false, 0, &noviy);
        QVERIFY(noviy);
        QCOMPARE(DobavVSprLokal(QStringLiteral("  "), 0, false, 0, &noviy), 0);
    }
};

QTEST_MAIN(TestAdminLogic)
#include "test_admin_logic.moc"
