// Many instruments changed by another user reach the register in one pass: their rows and
// child rows are read for the whole set and sorted out in memory. Each record must come
// out exactly as the reader of one instrument gives it.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/db/connection.h"
#include "core/db/refresh.h"
#include "core/db/si_loading.h"
#include "core/field_dictionary.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "platform/dialogs.h"
#include "support_files.h"
#include "support_netdb.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// What a merge must carry over, in words: the row, the ranges, metals, documents and
// maintenance slots, in the order the register keeps them.
QString opis(const AListSI &r)
{
    QStringList t;
    t << QStringLiteral("%1 %2 u%3 to%4 zp%5").arg(r.ID_SI).arg(r.ZAV_NOM).arg(r.ID_U).arg(r.PROV_TO).arg(r.ZagrPol);
    t << QStringLiteral("izm%1").arg(r.Kol_Izmr);
    for (const auto &m : r.Izmer)
        t << QStringLiteral("i%1/%2/%3/%4").arg(m.ID_IS).arg(m.ID_SI).arg(m.POZ).arg(m.V_PREDEL);
    for (const auto &m : r.Metl)
        t << QStringLiteral("m%1/%2/%3/%4").arg(m.ID_MT).arg(m.ID_SI).arg(m.ID_MI).arg(m.GRAM);
    for (const auto &f : r.SpisFl)
        t << QStringLiteral("f%1/%2/%3/%4").arg(f.ID_FL).arg(f.NAME).arg(f.SIZE).arg(f.NameVR);
    for (int i = 0; i < kSlotovTO; ++i)
        t << QStringLiteral("t%1/%2/%3/%4/%5").arg(r.ISP_TO[size_t(i)]).arg(r.DAT_TO[size_t(i)])
                 .arg(r.PER_TO[size_t(i)]).arg(r.OBEM_TO[size_t(i)]).arg(r.STOIM_TO[size_t(i)]);
    return t.join(QLatin1Char(' '));
}

} // namespace

class TestDbRefreshSet : public QObject {
    Q_OBJECT
    NetDb db;
    QStringList boxes;

    void instrumentyB(int n, const QString &metka) { InstrumentyNaServere(db.userB, n, metka); }

    // Every instrument of B with this mark in the register, as one instrument's reader
    // gives it from the server.
    void kakChitaetOdin(const QString &metka, int ozhidaetsya)
    {
        int najdeno = 0;
        for (const auto &s : SpisSI) {
            if (!s->ZAV_NOM.startsWith(metka + QLatin1Char('-')))
                continue;
            ++najdeno;
            AListSI odin;
            NovSI(odin, false);
            odin.ID_SI = s->ID_SI;
            QVERIFY(ZagrSIIzm(odin, true, Soedinenie1()));
            QCOMPARE(opis(*s), opis(odin));
        }
        QCOMPARE(najdeno, ozhidaetsya);
    }

    bool watch()
    {
        if (!IzmSIvBDGotov.load())
            return false;
        auto *t = new TThread_IzmSIvBD();
        const bool done = QTest::qWaitFor([] { return IzmSIvBDGotov.load(); }, 120000);
        t->wait();
        delete t;
        return done;
    }

private slots:
    void initTestCase()
    {
        VESTLN_NETDB_START(db, "refreshset");
        ZapisyvatOkna(boxes);
        ZapolnPolya();
        KakPolzovatel(db.userA, 4, 2147483647);
        IDMestaPolz = db.dept1;
        ZapuskGotov = true;
    }
    void cleanupTestCase()
    {
        platform::setDialogHandler({});
        uiHooks() = UiHooks{};
        ZakrSoedinenie();
        SbrosSostoyaniya();
    }

    void firstPassAfterAFastReloadCompletesEveryRecord()
    {
        // More instruments than one id list holds: read by the pass's own condition.
        instrumentyB(1100, QStringLiteral("R"));
        QVERIFY(PerezagrDannye(false, true, true));   // fast: the records are partial
        QVERIFY(watch());
        for (const auto &s : SpisSI)
            QVERIFY(s->ZagrPol);
        kakChitaetOdin(QStringLiteral("R"), 1100);
        QVERIFY(boxes.isEmpty());
    }

    void reloadReadsSliceBySliceAsTheOneInstrumentReadersDo()
    {
        // More instruments than one slice of the load. Read whole: each record as the
        // reader of one instrument gives it; the quick way: as the reader of a row with its
        // ranges and slots gives it.
        QVERIFY(PerezagrDannye(false, true, false));
        for (const auto &s : SpisSI)
            QVERIFY(s->ZagrPol);
        kakChitaetOdin(QStringLiteral("R"), 1100);
        QVERIFY(PerezagrDannye(false, true, true));
        QSqlDatabase c = Soedinenie1();
        int n = 0;
        for (const auto &s : SpisSI) {
            if (!s->ZAV_NOM.startsWith(QStringLiteral("R-")))
                continue;
            ++n;
            QSqlQuery q = VypolnitZapros(c,
                                         QStringLiteral("select SI.*, HOZN.KRATNN, MESTA.EMAIL from SI left join HOZN "
                                                        "on SI.ID_H=HOZN.ID_H left join MESTA on "
                                                        "MESTA.ID_M=HOZN.ID_M where SI.ID_SI=:f0"),
                                         {s->ID_SI});
            QVERIFY(q.next());
            AListSI odin;
            NovSI(odin, false);
            ChitSIZapros(odin, q.record(), c);
            QCOMPARE(opis(*s), opis(odin));
            QCOMPARE(s->NmHoz, odin.NmHoz);
            QCOMPARE(s->DAT_IZM, odin.DAT_IZM);
        }
        QCOMPARE(n, 1100);
        QVERIFY(boxes.isEmpty());
    }

    void changedSetMerges()
    {
        // A few changed, nothing else since the last pass: read by the pass's condition.
        instrumentyB(37, QStringLiteral("W"));
        QVERIFY(watch());
        kakChitaetOdin(QStringLiteral("W"), 37);
        // Changed again while many others were saved by this user (the register already
        // holds their stamps): read by lists of the changed ids. New child rows replace the
        // old, none are added twice.
        QSqlDatabase c = Soedinenie1();
        const double t = TekVremya();
        VypolnitZapros(c, QStringLiteral("update SI set DAT_IZM=:f0 where ZAV_NOM starting with 'R-'"), {t});
        for (const auto &s : SpisSI)
            if (s->ZAV_NOM.startsWith(QStringLiteral("R-")))
                s->DAT_IZM = t;
        VypolnitZapros(c, QStringLiteral("delete from METAL where ID_SI in (select ID_SI from SI where ZAV_NOM "
                                         "starting with 'W-')"));
        VypolnitZapros(c, QStringLiteral("update SI set DAT_IZM=:f0, PROV_TO=1-PROV_TO where ZAV_NOM starting with "
                                         "'W-'"),
                       {t + 1e-4});
        QVERIFY(watch());
        kakChitaetOdin(QStringLiteral("W"), 37);
        for (const auto &s : SpisSI)
            if (s->ZAV_NOM.startsWith(QStringLiteral("W-")))
                QVERIFY(s->Metl.empty());
        QVERIFY(boxes.isEmpty());
    }

    void idListReadTakesOnlyListedLiveInstruments()
    {
        // More ids than one list holds, one of them deleted, one not asked for: every
        // other record exactly as one instrument's reader gives it.
        QSqlDatabase c = Soedinenie1();
        std::vector<int> ids;
        QSqlQuery q = VypolnitZapros(c, QStringLiteral("select ID_SI from SI where ZAV_NOM starting with 'R-' or "
                                                       "ZAV_NOM starting with 'W-' order by ID_SI"));
        while (q.next())
            ids.push_back(q.value(0).toInt());
        QCOMPARE(ids.size(), size_t(1137));
        const int udalen = ids[1020], lishnii = ids[5];
        VypolnitZapros(c, QStringLiteral("update SI set UDAL_DT=:f0 where ID_SI=:f1"), {TekVremya(), udalen});
        std::vector<std::unique_ptr<AListSI>> zap;
        std::unordered_map<int, AListSI *> zapisi;
        for (int id : ids) {
            if (id == lishnii)
                continue;
            zap.push_back(std::make_unique<AListSI>());
            NovSI(*zap.back(), false);
            zap.back()->ID_SI = id;
            zapisi.emplace(id, zap.back().get());
        }
        const auto est = ChitatNaborSIPoId(c, ids, zapisi, true);
        QCOMPARE(est.size(), size_t(1135));
        QVERIFY(!est.count(udalen) && !est.count(lishnii));
        // Compared with one instrument's reader: around the slice boundary and a sample.
        for (size_t i = 0; i < zap.size(); ++i) {
            const auto &r = zap[i];
            QCOMPARE(r->ZagrPol, r->ID_SI != udalen);
            if (r->ID_SI == udalen || !((i >= 990 && i <= 1010) || i % 50 == 0 || i + 1 == zap.size()))
                continue;
            AListSI odin;
            NovSI(odin, false);
            odin.ID_SI = r->ID_SI;
            QVERIFY(ZagrSIIzm(odin, true, c));
            QCOMPARE(opis(*r), opis(odin));
        }
    }
};

QTEST_GUILESS_MAIN(TestDbRefreshSet)
#include "test_db_refresh_set.moc"
