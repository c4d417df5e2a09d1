// The card against the private Firebird server: the conflict test, the owner
// editor, the archive and stamp after a state notice, the name templates.
#include "support_card.h"
#include "mainwin/support_email_peer.h"

#include "card/card_form.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/clock.h"
#include "core/db/connection.h"
#include "core/settings.h"
#include "core/support_firebird.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {
// Drives the real card form against a Firebird database and checks both the lists in memory and
// the rows on the server. Setup statements mostly go through the application's connection, and
// results are mostly read with Stroka on drugoe, which sees committed data only. Each test builds
// a KartaStend first and calls Set after it, because the stand resets the database settings. The
// tests share one database and keep apart by their ids. Closing the connection and pointing FileBD
// at a path that does not exist plays the part of a server that cannot be reached.
void Run(const QString &sql, const QVariantList &p = {}) { VypolnitZapros(Soedinenie1(), sql, p); }
} // namespace

class TestCardNetwork : public QObject {
    Q_OBJECT
    fbtest::Peer peer;
    QString path;
    QSqlDatabase drugoe;   // another user's connection: sees only what was committed

    // One row of `sql` read on the other connection; empty when none.
    QSqlRecord Stroka(const QString &sql)
    {
        QSqlQuery q(drugoe);
        // A failed statement and a missing row both give an empty record. Its values read as 0 or
        // as empty text and also count as null, so a null check proves something only beside a
        // value check on the same record.
        if (!q.exec(sql) || !q.next())
            return {};
        return q.record();
    }

    // The network state every test starts from, after the stand resets the rest.
    void Set() const { fbtest::useDatabase(peer, path); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void konfliktSoStempelemServera();
    void vladelecAdministratora();
    void pismoArhiviruetIStavitShtamp();
    void shablonyImen();
};

void TestCardNetwork::initTestCase()
{
    VESTLN_REQUIRE_FIREBIRD(peer);
    QString err;
    path = fbtest::createSchemaDatabase(peer, QStringLiteral("card"), &err);
    QVERIFY2(!path.isEmpty(), qPrintable(err));
    Set();
    // Opens the database that Set has just put into the settings, so the order of the two calls
    // matters.
    OtkrSoedinenie();
    QVERIFY(Soedinenie1().isOpen());
    drugoe = fbtest::openConnection(peer, path, QStringLiteral("drugoe"));
    QVERIFY2(drugoe.isOpen(), qPrintable(drugoe.lastError().text()));
}

void TestCardNetwork::cleanupTestCase()
{
    // Also runs after an initialisation that stopped early, when there may be no open connection.
    if (Soedinenie1().isOpen())
        ZakrSoedinenie();
    drugoe.close();
}

void TestCardNetwork::konfliktSoStempelemServera()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    Set();
    RolPolz = 4;
    const double v = 45000.25;
    // The server's stamp is ahead of the card's by 0.00001 of a day, about 0.86 seconds.
    Run(QStringLiteral("insert into SI (ID_SI, DAT_IZM, ZAV_NOM, ID_U) values (100, :f0, 'Z', 5)"), {v + 0.00001});
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("A"), 100, 5);
    a->DAT_IZM = v;
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    // The merge pass of a conflict runs for real: its stamp tells that it ran.
    SpisPolzSI.clear();
    SpisPolzSI.push_back(std::make_unique<AListParol>());
    // The same user id as in the ID_U column of the server row inserted above.
    SpisPolzSI[0]->ID_U = 5;
    // Starts at zero, so a value above 45000 later on can only come from the merge pass.
    DatIzmPolz = 0;
    ZapuskGotov = true;
    // Newer by exactly the tolerance: no conflict.
    Otkryt(1, [](TAForm2 *f) {
        f->edit(QStringLiteral("Edit_Zav"))->setText(QStringLiteral("Z-1"));
        f->Primenit->click();
    });
    QVERIFY(KartSohr);
    QVERIFY(st.okna.empty());
    QCOMPARE(SpisSI[0]->ZAV_NOM, QStringLiteral("Z-1"));

    // Somebody else saved after the card read the instrument.
    SpisSI[0]->DAT_IZM = v;
    KartaStend::PostroitSpisok1();
    // Now the server is 0.00002 of a day ahead, about 1.7 seconds and twice the tolerance, so the
    // next apply has to end in a conflict.
    Run(QStringLiteral("update SI set DAT_IZM=:f0 where ID_SI=100"), {v + 0.00002});
    // Starts as true, so the false expected below must have been set by the callback.
    bool otkryta = true;
    Otkryt(1, [&](TAForm2 *f) {
        f->edit(QStringLiteral("Edit_Zav"))->setText(QStringLiteral("Z-2"));
        f->Primenit->click();
        // Noted inside the callback, while the form is still there to be asked.
        otkryta = f->isVisible();
    });
    QVERIFY(!otkryta);
    QVERIFY(!KartSohr);
    QCOMPARE(st.okna.size(), size_t(1));
    QVERIFY(st.okna[0].text.contains(QStringLiteral("В Базе Данных данное СИ кем-то было изменено")));
    // The merge brought the other user's state over the unsaved edit.
    QVERIFY(DatIzmPolz > 45000);
    QCOMPARE(SpisSI.size(), size_t(1));
    // The server row still says Z, because the accepted edit Z-1 changed only the list in memory.
    // The merge therefore replaces Z-1 there, and the unsaved Z-2 is lost as well.
    QCOMPARE(SpisSI[0]->ZAV_NOM, QStringLiteral("Z"));
    QCOMPARE(SpisSI[0]->DAT_IZM, v + 0.00002);
    ZapuskGotov = false;

    // The server cannot be asked: nothing is applied, the card stays open.
    st.okna.clear();
    FileBD = QStringLiteral("/nowhere/none.fdb");   // the connection cannot open again
    // Changing FileBD alone is not enough: a connection that is already open would go on working.
    ZakrSoedinenie();
    Otkryt(1, [&](TAForm2 *f) {
        f->edit(QStringLiteral("Edit_Zav"))->setText(QStringLiteral("Z-3"));
        f->Primenit->click();
        otkryta = f->isVisible();
    });
    // The database is brought back before the checks, because a failed check leaves the function
    // and the next test would start without a server.
    Set();
    OtkrSoedinenie();
    QVERIFY(otkryta);
    QVERIFY(!KartSohr);
    // One message for the failed question, and the list keeps the merged Z instead of the typed
    // Z-3.
    QCOMPARE(st.okna.size(), size_t(1));
    QCOMPARE(SpisSI[0]->ZAV_NOM, QStringLiteral("Z"));
}

void TestCardNetwork::vladelecAdministratora()
{
    KartaStend st;
    Set();
    RolPolz = 3;
    PravaPolz = 127;
    PrekSIHozn = 1;
    // An owner a user of role 4 created earlier: in memory only, no server id.
    auto l = std::make_unique<AListHozn>();
    l->KratNn = QStringLiteral("Лютик");
    l->Izm = true;
    SpisHozn.push_back(std::move(l));
    double chasy = 45366.5;
    // The clock reads the variable by reference, so assigning chasy inside the callback sets the
    // time of the next save.
    UstIstochnikVremeni([&] { return chasy; });
    Otkryt(0, [&](TAForm2 *f) {
        // A new legal person.
        UstTekstKombo(f, "Combo_KratNn", QStringLiteral("Ромашка"));
        f->edit(QStringLiteral("Edit_M_PolnNn"))->setText(QStringLiteral("ООО \"Ромашка\" и партнёры"));
        f->edit(QStringLiteral("Edit_M_Tel"))->setText(QStringLiteral("111-11"));
        f->edit(QStringLiteral("Edit_M_FIOKL"))->setText(QStringLiteral("Иванов И.И."));
        // The apostrophe is dropped on the way to the database: this note is stored as "склад2".
        // The double quotes in the full name above are kept.
        f->memo(QStringLiteral("Memo_M_Prim"))->setPlainText(QStringLiteral("склад'2"));
        f->Primenit->click();
        // The card stays open after applying, which lets one session save three owners in a row.
        QVERIFY(f->isVisible());
        // The one without a server id: inserted, as a natural person.
        f->Clear_Lico();
        // The typed name matches the entry already in SpisHozn, so that entry is completed and the
        // list does not grow to three.
        UstTekstKombo(f, "Combo_KratNn", QStringLiteral("Лютик"));
        // Selects the natural person: LICO becomes 1 and the requisites are taken from the Edit_F
        // fields.
        f->RadioButtonFL->setChecked(true);
        f->edit(QStringLiteral("Edit_F_PolnNn"))->setText(QStringLiteral("Лютиков Лев Львович"));
        f->edit(QStringLiteral("Edit_F_Email"))->setText(QStringLiteral("l@example.org"));
        // Each save gets its own time, so the stamps in the rows tell which save wrote them.
        chasy = 45366.75;
        f->Primenit->click();
        // The first one changed.
        f->Clear_Lico();
        UstTekstKombo(f, "Combo_KratNn", QStringLiteral("Ромашка"));
        // Loads the stored requisites of the chosen owner into the fields. Without it the save
        // that follows would start from the fields just cleared, and the full name and contact
        // checked later would be lost.
        f->VibrKratNn();
        QCOMPARE(f->edit(QStringLiteral("Edit_M_Tel"))->text(), QStringLiteral("111-11"));
        f->edit(QStringLiteral("Edit_M_Tel"))->setText(QStringLiteral("222-22"));
        chasy = 45367.0;
        f->Primenit->click();
    });
    QVERIFY(st.okna.empty());
    QCOMPARE(SpisHozn.size(), size_t(2));
    // The earlier entry keeps index 0 and the new owner is appended after it, although it was
    // saved first.
    const AListHozn &l2 = *SpisHozn[0];
    const AListHozn &r = *SpisHozn[1];
    QVERIFY(r.ID_H >= 1);
    QVERIFY(r.ID_M >= 1);
    QVERIFY(l2.ID_H >= 1 && l2.ID_H != r.ID_H);

    // Committed: the other connection sees both owners with their requisites.
    QSqlRecord h = Stroka(QStringLiteral("select * from HOZN where ID_H=%1").arg(r.ID_H));
    QCOMPARE(h.value(QStringLiteral("KRATNN")).toString(), QStringLiteral("Ромашка"));
    QCOMPARE(h.value(QStringLiteral("ID_M")).toInt(), r.ID_M);
    QCOMPARE(h.value(QStringLiteral("LICO")).toInt(), 0);
    QVERIFY(h.value(QStringLiteral("DOLZKL")).isNull());   // left empty: null
    QCOMPARE(h.value(QStringLiteral("FIOKL")).toString(), QStringLiteral("Иванов И.И."));
    // The time of the third save, not of the insert: the existing row was updated.
    QCOMPARE(h.value(QStringLiteral("DAT_IZM")).toDouble(), 45367.0);
    QSqlRecord m = Stroka(QStringLiteral("select * from MESTA where ID_M=%1").arg(r.ID_M));
    QCOMPARE(m.value(QStringLiteral("PRIZNAK")).toInt(), 7);
    QCOMPARE(m.value(QStringLiteral("NAZVA")).toString(), QStringLiteral("ООО \"Ромашка\" и партнёры"));
    QCOMPARE(m.value(QStringLiteral("TEL")).toString(), QStringLiteral("222-22"));
    QCOMPARE(m.value(QStringLiteral("PRIM")).toString(), QStringLiteral("склад2"));
    QVERIFY(m.value(QStringLiteral("FAX")).isNull());
    // The join goes through HOZN.ID_M, so it also proves that the owner points to its own
    // requisites row.
    QSqlRecord hl = Stroka(QStringLiteral("select H.LICO, H.DAT_IZM, M.NAZVA, M.EMAIL from HOZN H join MESTA M on "
                                          "M.ID_M=H.ID_M where H.ID_H=%1").arg(l2.ID_H));
    QCOMPARE(hl.value(0).toInt(), 1);
    QCOMPARE(hl.value(1).toDouble(), 45366.75);
    QCOMPARE(hl.value(2).toString(), QStringLiteral("Лютиков Лев Львович"));
    QCOMPARE(hl.value(3).toString(), QStringLiteral("l@example.org"));
    // Three saves but two rows: the change to an owner that has an id did not insert another one.
    QCOMPARE(Stroka(QStringLiteral("select count(*) from HOZN")).value(0).toInt(), 2);
    // The others learn of the change.
    QVERIFY(Stroka(QStringLiteral("select DT_IZM_SPR from UPR_ADM where ID=3")).value(0).toDouble() > 0);

    // An owner whose server row is gone is inserted again, not updated into nothing.
    const int stary = r.ID_H;
    // The old id was copied beforehand because r refers to the live entry, whose ID_H is replaced
    // by the new insert.
    Run(QStringLiteral("delete from HOZN where ID_H=:f0"), {stary});
    Otkryt(0, [&](TAForm2 *f) {
        UstTekstKombo(f, "Combo_KratNn", QStringLiteral("Ромашка"));
        f->VibrKratNn();
        // Nothing was edited before this click, so the missing row alone is enough for the owner
        // to be inserted again.
        f->Primenit->click();
    });
    QVERIFY(SpisHozn[1]->ID_H != stary);
    QCOMPARE(Stroka(QStringLiteral("select KRATNN from HOZN where ID_H=%1").arg(SpisHozn[1]->ID_H)).value(0).toString(),
             QStringLiteral("Ромашка"));

    // An owner row without its requisites row gets a new one.
    Run(QStringLiteral("update HOZN set ID_M=0 where ID_H=:f0"), {SpisHozn[0]->ID_H});
    Otkryt(0, [&](TAForm2 *f) {
        UstTekstKombo(f, "Combo_KratNn", QStringLiteral("Лютик"));
        f->VibrKratNn();
        f->edit(QStringLiteral("Edit_F_Tel"))->setText(QStringLiteral("333"));
        f->Primenit->click();
    });
    // An inner join finds no row while ID_M is 0, so any result here means a new requisites row
    // was created and linked.
    QSqlRecord nov = Stroka(QStringLiteral("select M.ID_M, M.TEL, M.PRIZNAK from HOZN H join MESTA M on M.ID_M=H.ID_M "
                                           "where H.ID_H=%1").arg(SpisHozn[0]->ID_H));
    // The entry in memory must take over the new id too, or later saves would go to the wrong row.
    QCOMPARE(nov.value(0).toInt(), SpisHozn[0]->ID_M);
    QCOMPARE(nov.value(1).toString(), QStringLiteral("333"));
    QCOMPARE(nov.value(2).toInt(), 7);
    QVERIFY(st.okna.empty());
}

void TestCardNetwork::pismoArhiviruetIStavitShtamp()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    Set();
    RolPolz = 4;
    EmailSost = 1;
    Run(QStringLiteral("insert into SI (ID_SI, DAT_IZM, ZAV_NOM, OTPEMAIL) values (200, 45000.5, 'Z', 0)"));
    Run(QStringLiteral("insert into SI (ID_SI, DAT_IZM, ZAV_NOM, OTPEMAIL) values (201, 45000.5, 'Z', 0)"));
    // Gives instrument 200 a child row, so the test can see whether the archive copies child rows
    // along with the instrument.
    Run(QStringLiteral("insert into TO_SI (ID_SI, N_TO, ISP_TO, DAT_TO) values (200, 1, 1, 45000)"));
    for (int id : {200, 201}) {
        AListSI *a = KartaStend::DobavitSI(QStringLiteral("A"), id, 5);
        a->DAT_IZM = 45000.5;
        a->Sost_SI = QStringLiteral("В работе");
        a->EmHoz = QStringLiteral("owner@example.org");
    }
    KartaStend::PostroitSpisok1();
    if (!PeerZapushchen())
        QSKIP("VESTLN_SMTPS_PORT is not set (start scripts/peer-smtps.sh)");
    UstanovitNastroikiPeer();
    // The tag becomes part of the owners' addresses, so letters from other runs are not counted.
    // The count is cumulative: one after the first change of state, two after the second.
    const QString teg = NovyiTeg();
    for (auto &s : SpisSI)
        s->EmHoz = QStringLiteral("owner.") + teg + QStringLiteral("@x.test");
    auto pisem = [&] { return int(PismaSTegom(teg).size()); };
    TekZapSI = SpisSI[0].get();
    Otkryt(1, [](TAForm2 *f) {
        UstTekstKombo(f, "Combo_Sost", QStringLiteral("Списан"));
        f->Primenit->click();
    });
    QCOMPARE(pisem(), 1);
    QVERIFY(KartSohr);
    // The mail stamp is the whole day, 45366, while DAT_IZM keeps the time as well, 45366.5.
    QCOMPARE(SpisSI[0]->OTPEMAIL, 45366);
    QSqlRecord si = Stroka(QStringLiteral("select DAT_IZM, OTPEMAIL from SI where ID_SI=200"));
    QCOMPARE(si.value(0).toDouble(), 45366.5);
    QCOMPARE(si.value(1).toInt(), 45366);
    // One query gives the number of archived states, the stamp they carry and the id needed to
    // find the child rows.
    QSqlRecord arh = Stroka(QStringLiteral("select count(*), max(DAT_IZM), max(ID_SIA) from SI_ARH where ID_SI=200"));
    QCOMPARE(arh.value(0).toInt(), 1);
    QCOMPARE(arh.value(1).toDouble(), 45000.5);   // the state before the change
    QCOMPARE(Stroka(QStringLiteral("select count(*) from TO_SI_ARH where ID_SIA=%1").arg(arh.value(2).toInt()))
                 .value(0).toInt(), 1);

    // The archive refuses (its next id is taken): both statements are undone, the
    // edit is saved all the same.
    const int sled = Stroka(QStringLiteral("select gen_id(GEN_SI_ARH_ID, 0) + 1 from RDB$DATABASE")).value(0).toInt();
    QString err;
    // A step of 0 reads the generator without moving it, so the value plus one is the id the next
    // archive row will ask for. The blocking row belongs to instrument 999 and does not disturb
    // the count for 201.
    QVERIFY2(fbtest::exec(drugoe, QStringLiteral("insert into SI_ARH (ID_SIA, ID_SI) values (%1, 999)").arg(sled), &err),
             qPrintable(err));
    // The current row has to name the same instrument as TekZapSI, which now moves to index 1.
    svyazKarty().tekStroka = [](int) { return 1; };
    TekZapSI = SpisSI[1].get();
    Otkryt(1, [](TAForm2 *f) {
        UstTekstKombo(f, "Combo_Sost", QStringLiteral("В ремонте"));
        f->Primenit->click();
    });
    // The second letter went out although the archive failed; only the statements on the server
    // are undone.
    QCOMPARE(pisem(), 2);
    QVERIFY(KartSohr);
    QCOMPARE(SpisSI[1]->Sost_SI, QStringLiteral("В ремонте"));
    si = Stroka(QStringLiteral("select DAT_IZM, OTPEMAIL from SI where ID_SI=201"));
    // The old stamp and a zero OTPEMAIL show that the update of the live row was taken back
    // together with the archive copy.
    QCOMPARE(si.value(0).toDouble(), 45000.5);
    QCOMPARE(si.value(1).toInt(), 0);
    QCOMPARE(Stroka(QStringLiteral("select count(*) from SI_ARH where ID_SI=201")).value(0).toInt(), 0);
    // A transaction left open would swallow the statements that follow, and other users would not
    // see them.
    QVERIFY(!VTranzakcii());
    // The connection is usable afterwards.
    QCOMPARE(ZnachenieZaprosa(Soedinenie1(), QStringLiteral("select ZAV_NOM from SI where ID_SI=201")).toString(),
             QStringLiteral("Z"));
}

void TestCardNetwork::shablonyImen()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    Set();
    RolPolz = 4;
    Intelekt = 0;
    IzmenNTK_SIA = 1;
    struct S { int tip, id; const char *name; };
    // Type, id and name of each dictionary entry. Type 0 appears twice because the two instruments
    // below have different names; the ids are the ones used in the inserts that follow.
    const S spr[] = {{0, 501, "Манометр"}, {1, 502, "МП-100"}, {2, 503, "K1"},     {3, 504, "12345-90"},
                     {10, 505, "Завод"},   {4, 506, "Рабочие"}, {5, 507, "Давление"}, {11, 508, "Давление изб."},
                     {12, 509, "МПа"},     {13, 510, "1,5"},    {14, 511, "Золото"},   {0, 512, "Весы"}};
    // Each entry goes both to the server and to the dictionary in memory under the same id, so an
    // id means the same thing on either side.
    for (const S &e : spr) {
        Run(QStringLiteral("insert into SPR (ID, TIP, NAME) values (:f0, :f1, :f2)"),
            {e.id, e.tip, QString::fromUtf8(e.name)});
        DobavitSpr(e.tip, e.id, 0, QString::fromUtf8(e.name));
    }
    Run(QStringLiteral("insert into SI (ID_SI, ID_NS, ID_TS, ID_KS, ID_GR, ID_KTS, ID_VI, ID_M_IZG, PERIOD) "
                       "values (300, 501, 502, 503, 504, 506, 507, 505, 12)"));
    // Position 2 with the limit 6 goes in first, so finding 1.6 in the first range later proves
    // the ordering by POZ.
    Run(QStringLiteral("insert into IZMEREN (ID_IS, ID_SI, POZ, ID_NP, N_PREDEL, V_PREDEL, ID_EI, ID_KT) "
                       "values (901, 300, 2, 508, 0, 6, 509, 510)"));
    Run(QStringLiteral("insert into IZMEREN (ID_IS, ID_SI, POZ, ID_NP, N_PREDEL, V_PREDEL, ID_EI, ID_KT) "
                       "values (900, 300, 1, 508, 0, 1.6, 509, 510)"));
    Run(QStringLiteral("insert into METAL (ID_MT, ID_SI, ID_MI, GRAM) values (950, 300, 511, 0.25)"));
    // An instrument with ids left null: its template is the name alone and still finds it.
    Run(QStringLiteral("insert into SI (ID_SI, ID_NS, ID_TS, ID_KS, ID_GR, ID_KTS, ID_VI, ID_M_IZG, PERIOD) "
                       "values (302, 512, null, null, null, null, null, null, null)"));
    Run(QStringLiteral("insert into IZMEREN (ID_IS, ID_SI, POZ, ID_NP, N_PREDEL, V_PREDEL) "
                       "values (902, 302, 1, 508, 0, 100)"));

    // The caption joins name, type, code, register number, period and maker. The category and the
    // kind of measurement are not part of it, yet choosing the template fills them too.
    const QString polnyi = QStringLiteral("Манометр - МП-100 - K1 - 12345-90 - 12 - Завод");
    Otkryt(0, [&](TAForm2 *f) {
        QComboBox *nam = f->kombo(QStringLiteral("Combo_Nam"));
        // The database also holds instruments of the other tests when they have run. Those rows
        // have no ID_NS and give no template, so the count stays at two.
        QCOMPARE(nam->count(), 2);
        QCOMPARE(int(SpisNTK.size()), 2);
        const int i = nam->findText(polnyi);
        const int j = nam->findText(QStringLiteral("Весы"));
        QVERIFY(i >= 0 && j >= 0);
        // SpisNTK runs parallel to the combo box: an index in one is the index in the other.
        QCOMPARE(SpisNTK[size_t(i)]->ID, 300);
        QCOMPARE(SpisNTK[size_t(j)]->ID, 302);
        QVERIFY(!f->kombo(QStringLiteral("Combo_Tip"))->isEnabled());
        // Changing the index is what loads the template; the fields checked next are filled by
        // that reaction, without another call.
        nam->setCurrentIndex(i);
        QCOMPARE(f->kombo(QStringLiteral("Combo_Tip"))->currentText(), QStringLiteral("МП-100"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_Kod"))->currentText(), QStringLiteral("K1"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_GosR"))->currentText(), QStringLiteral("12345-90"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_Katg"))->currentText(), QStringLiteral("Рабочие"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_Vid_Izm"))->currentText(), QStringLiteral("Давление"));
        QCOMPARE(f->Combo_Per->currentText(), QStringLiteral("12"));
        QCOMPARE(f->kombo(QStringLiteral("Combo_Izgotov"))->currentText(), QStringLiteral("Завод"));
        // The template's rows become new rows of this card, in position order.
        const AListSI &r = *f->RabZapSI;
        QCOMPARE(r.Izmer.size(), size_t(2));
        QCOMPARE(r.Izmer[0].V_PREDEL, 1.6);
        // Zero ids and the Izm mark make these rows new ones. If they kept the ids 900 and 901,
        // saving this card would touch the ranges of instrument 300.
        QCOMPARE(r.Izmer[0].ID_IS, 0);
        QCOMPARE(r.Izmer[0].ID_SI, 0);
        QVERIFY(r.Izmer[0].Izm);
        QCOMPARE(r.Izmer[0].NAME_NP, QStringLiteral("Давление изб."));
        QCOMPARE(r.Izmer[1].NAME_KT, QStringLiteral("1,5"));
        QCOMPARE(r.Metl.size(), size_t(1));
        QCOMPARE(r.Metl[0].NAME, QStringLiteral("Золото"));
        QCOMPARE(r.Metl[0].ID_MT, 0);
        f->Primenit->click();
    });
    QVERIFY(KartSohr);
    // The list was empty before, so the one entry is the new instrument. It carries the dictionary
    // id 501 together with the text.
    QCOMPARE(SpisSI.size(), size_t(1));
    QCOMPARE(SpisSI[0]->Naim_SI, QStringLiteral("Манометр"));
    QCOMPARE(SpisSI[0]->ID_NS, 501);
    QCOMPARE(SpisSI[0]->Tip_SI, QStringLiteral("МП-100"));
    QCOMPARE(SpisSI[0]->PERIOD, 12);
    QCOMPARE(SpisSI[0]->Izmer.size(), size_t(2));

    // The null-id template, and an edited instrument shows its own template.
    Otkryt(0, [&](TAForm2 *f) {
        QComboBox *nam = f->kombo(QStringLiteral("Combo_Nam"));
        nam->setCurrentIndex(nam->findText(QStringLiteral("Весы")));
        // One range instead of two: a fresh card takes only the rows of instrument 302, and
        // nothing is left from the card before.
        QCOMPARE(f->RabZapSI->Izmer.size(), size_t(1));
        QCOMPARE(f->RabZapSI->Izmer[0].V_PREDEL, 100.0);
        QCOMPARE(f->kombo(QStringLiteral("Combo_Tip"))->currentText(), QString());
        // The server does not answer: the chosen template changes nothing, and says so.
        FileBD = QStringLiteral("/nowhere/none.fdb");
        ZakrSoedinenie();
        // The choice is made while the server is away, and the connection is restored before the
        // checks, so a failed check cannot leave it closed.
        nam->setCurrentIndex(nam->findText(polnyi));
        Set();
        OtkrSoedinenie();
        // Still the single range of the previous template with its limit of 100, not the two
        // ranges of the one just chosen.
        QCOMPARE(f->RabZapSI->Izmer.size(), size_t(1));
        QCOMPARE(f->RabZapSI->Izmer[0].V_PREDEL, 100.0);
        QCOMPARE(f->kombo(QStringLiteral("Combo_Tip"))->currentText(), QString());
        QCOMPARE(f->kombo(QStringLiteral("Combo_Izgotov"))->currentText(), QString());
    });
    QCOMPARE(st.okna.size(), size_t(1));
    SpisSI.clear();
    // The id 300 is the one the full template was built from, which is how the card finds the
    // caption to show. The record in memory has no ranges of its own.
    AListSI *a = KartaStend::DobavitSI(QStringLiteral("Манометр"), 300, 5);
    KartaStend::PostroitSpisok1();
    TekZapSI = a;
    Otkryt(1, [&](TAForm2 *f) {
        QCOMPARE(f->kombo(QStringLiteral("Combo_Nam"))->currentText(), polnyi);
        QVERIFY(f->RabZapSI->Izmer.empty());   // nothing replaced until a template is chosen
    });

    // A template read that fails changes nothing and says why.
    FileBD = QStringLiteral("/nowhere/none.fdb");
    ZakrSoedinenie();
    Otkryt(0, [&](TAForm2 *f) {
        // With no server the list of templates is empty, but the card still opens.
        QCOMPARE(f->kombo(QStringLiteral("Combo_Nam"))->count(), 0);
        QVERIFY(SpisNTK.empty());
    });
    Set();
    OtkrSoedinenie();
    // The second message belongs to this failed read; the first came from the failed choice above.
    QCOMPARE(st.okna.size(), size_t(2));
    IzmenNTK_SIA = 0;
}

QTEST_MAIN(TestCardNetwork)
#include "test_card_network.moc"
