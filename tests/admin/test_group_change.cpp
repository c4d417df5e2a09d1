/*
 * Applies one value to one field across a list of instruments and checks which records end up
 * altered. A typical test puts masters in SpisSI with copies in SpisSI2, then calls
 * VypolnitGrupIzm with a field name from SpisDan and the value as text. It compares the returned
 * outcome, the masters and copies, the marks Izm and IzmToch, FlagIzmen and the count of refresh
 * calls. This state is global, so init rebuilds it before each test. The last test drives the same
 * change through the dialog and its loading threads.
 */
#include "admin/group_change.h"
#include "admin/group_change_logic.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/combo_threads.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/rights.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A master in SpisSI with its copy in SpisSI2.
AListSI &Dobavit(int id, int idU = 1)
{
    auto m = std::make_unique<AListSI>();
    m->ID_SI = id;
    m->ID_U = idU;
    // Read before the push, so it is the index the master is about to take: 0 for the first, 1 for
    // the second.
    m->PozLis = int(SpisSI.size());
    SpisSI.push_back(std::move(m));
    // The copy is taken here, so a field set later on the returned master does not reach it, and a
    // test that needs equal values sets both. The returned reference survives further calls,
    // because the list holds pointers and its growth does not move the records.
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI.back()));
    return *SpisSI.back();
}

AListSI &Kopiya(size_t i) { return *SpisSI2[i]; }

int Den(int y, int m, int d) { return int(StrVDatu(QDate(y, m, d).toString(QStringLiteral("dd.MM.yyyy")))); }

} // namespace

class TestGroupChange : public QObject {
    Q_OBJECT
    QStringList boxes;
    platform::Answer otvet = platform::Answer::Ok;
    int obnov = 0;
    const std::function<void()> obnovit = [this] { ++obnov; };

private slots:
    void init()
    {
        SbrosSostoyaniya();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        PravaPolz = kPravoRedakt;
        IDPolz = 1;
        FlagIzmen = false;
        obnov = 0;
        boxes.clear();
        otvet = platform::Answer::Ok;
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r.text.trimmed();
            return otvet;
        });
    }

    void textWithReferenceMarksOnlyDifferingMasters()
    {
        AListSI &a = Dobavit(10);
        AListSI &b = Dobavit(20);
        a.Naim_SI = QStringLiteral("Манометр");
        a.ID_NS = 5;
        b.Naim_SI = QStringLiteral("Вольтметр");
        b.ID_NS = 7;
        SpisSI2[0]->Naim_SI = a.Naim_SI;
        // The blanks around the value must be dropped before it is compared; otherwise the first
        // master would count as different and lose its id 5.
        QCOMPARE(VypolnitGrupIzm(true, SpisDan[0]->Name, QStringLiteral("  Манометр "), obnovit),
                 IshodGrupIzm::Gotovo);
        QCOMPARE(obnov, 1);
        QVERIFY(FlagIzmen);
        // Already equal: id kept, nothing marked.
        QCOMPARE(a.ID_NS, 5);
        QVERIFY(!a.Izm);
        QVERIFY(!a.IzmToch[0]);
        QCOMPARE(b.Naim_SI, QStringLiteral("Манометр"));
        QCOMPARE(b.ID_NS, 0);
        // A change of field 0 sets mark 47 as well as its own.
        QVERIFY(b.Izm && b.IzmToch[0] && b.IzmToch[47]);
        QCOMPARE(Kopiya(1).Naim_SI, QStringLiteral("Манометр"));
        QCOMPARE(Kopiya(1).ID_NS, 0);
    }

    void ownInstrumentsOnlyUnderRight64()
    {
        // With kPravoSvoi added, only records whose ID_U equals IDPolz may change. Owner 1 does;
        // owner 2 keeps its old value in the master and in the copy.
        PravaPolz = kPravoRedakt | kPravoSvoi;
        AListSI &moi = Dobavit(10, 1);
        AListSI &chuzhoi = Dobavit(20, 2);
        chuzhoi.ZAV_NOM = QStringLiteral("old");
        Kopiya(1).ZAV_NOM = chuzhoi.ZAV_NOM;
        QCOMPARE(VypolnitGrupIzm(true, SpisDan[12]->Name, QStringLiteral("A1"), obnovit),
                 IshodGrupIzm::Gotovo);
        QCOMPARE(moi.ZAV_NOM, QStringLiteral("A1"));
        QCOMPARE(chuzhoi.ZAV_NOM, QStringLiteral("old"));
        QCOMPARE(Kopiya(1).ZAV_NOM, QStringLiteral("old"));
        QVERIFY(!chuzhoi.Izm);
    }

    void periodRecomputesNextVerificationForAll()
    {
        AListSI &a = Dobavit(10);
        AListSI &b = Dobavit(20);
        const int d = Den(2024, 1, 15);
        a.DAT_POV = d;
        a.PERIOD = 12;   // already 12: not changed, still recomputed
        b.DAT_POV = d;
        b.PERIOD = 6;
        QCOMPARE(VypolnitGrupIzm(true, SpisDan[24]->Name, QStringLiteral("12"), obnovit),
                 IshodGrupIzm::Gotovo);
        const int sled = SledDataPovDen(12, d);
        QVERIFY(sled > d);
        QCOMPARE(a.DatSl_Pov, sled);
        QCOMPARE(Kopiya(0).DatSl_Pov, sled);
        // Writing the next date alone is not a change: this master already had period 12, so it
        // stays unmarked although its DatSl_Pov was filled.
        QVERIFY(!a.Izm);
        QCOMPARE(b.PERIOD, 12);
        QCOMPARE(b.DatSl_Pov, sled);
        QVERIFY(b.IzmToch[24]);
    }

    void moneyRoundedBeforeComparing()
    {
        AListSI &a = Dobavit(10);
        // Rounded to two decimals, 12.345 becomes 12.35 and equals this master; compared raw, the
        // two would differ and the master would be marked.
        a.STOIM_POV = 12.35;
        AListSI &b = Dobavit(20);
        b.STOIM_POV = 1;
        QCOMPARE(VypolnitGrupIzm(true, SpisDan[25]->Name, QStringLiteral("12.345"), obnovit),
                 IshodGrupIzm::Gotovo);
        QVERIFY(!a.Izm);
        QCOMPARE(b.STOIM_POV, 12.35);
        QVERIFY(b.IzmToch[25]);
    }

    void maintenanceSlotNeedsAPeriod()
    {
        AListSI &a = Dobavit(10);
        AListSI &b = Dobavit(20);
        // Field 60 writes slot 2 of the maintenance arrays. Only this master has a period there,
        // so the first one must keep date 0 and PROV_TO off.
        b.PER_TO[2] = 3;
        const QString txt = QStringLiteral("01.03.2025");
        QCOMPARE(VypolnitGrupIzm(true, SpisDan[60]->Name, txt, obnovit), IshodGrupIzm::Gotovo);
        QVERIFY(!a.Izm);
        QCOMPARE(a.DAT_TO[2], 0);
        QVERIFY(!a.PROV_TO);
        const int d = Den(2025, 3, 1);
        QCOMPARE(b.DAT_TO[2], d);
        QCOMPARE(b.DatSl_TO[2], SledDataPovDen(3, d));
        QVERIFY(b.ISP_TO[2] && b.PROV_TO && b.IzmToch[60]);
        QCOMPARE(Kopiya(1).DAT_TO[2], d);
    }

    void rangeRowsChangeOnlyWhenAMasterRowDiffers()
    {
        AListSI &a = Dobavit(10);
        AListSI &b = Dobavit(20);
        AListIzmer r;
        r.NAME_EI = QStringLiteral("В");
        r.ID_EI = 4;
        a.Izmer = {r, r};
        SpisSI2[0]->Izmer = a.Izmer;
        r.NAME_EI = QStringLiteral("мА");
        b.Izmer = {r};
        b.Izmer.push_back(r);
        // The rows now hold two different units and only the second differs from the new value,
        // which is enough to mark the whole master.
        b.Izmer[0].NAME_EI = QStringLiteral("В");
        SpisSI2[1]->Izmer = b.Izmer;
        QCOMPARE(VypolnitGrupIzm(true, SpisDan[53]->Name, QStringLiteral("В"), obnovit),
                 IshodGrupIzm::Gotovo);
        QVERIFY(!a.Izm);
        QCOMPARE(a.Izmer[0].ID_EI, 4);
        QVERIFY(!a.Izmer[0].Izm);
        QVERIFY(b.Izm && b.IzmToch[53]);
        QCOMPARE(b.Izmer[1].NAME_EI, QStringLiteral("В"));
        QCOMPARE(b.Izmer[1].ID_EI, 0);
        QVERIFY(b.Izmer[1].Izm);
        QCOMPARE(b.Ed_Izm, QStringLiteral("В"));
        QCOMPARE(Kopiya(1).Izmer[1].NAME_EI, QStringLiteral("В"));
        QCOMPARE(Kopiya(1).Ed_Izm, QStringLiteral("В"));
    }

    // The column pole is an index into SpisDan. The rows cover text that is no number, a fraction
    // in a whole-number field, a date with a stray letter, and empty text in fields that cannot
    // take it even after the user chose to go on.
    void unreadableValuesGive529AndChangeNothing_data()
    {
        QTest::addColumn<int>("pole");
        QTest::addColumn<QString>("znach");
        QTest::newRow("number") << 19 << QStringLiteral("abc");
        QTest::newRow("whole") << 24 << QStringLiteral("1.5");
        QTest::newRow("date") << 23 << QStringLiteral("31.02.2024x");
        QTest::newRow("empty date") << 20 << QString();
        QTest::newRow("empty whole") << 24 << QString();
    }
    void unreadableValuesGive529AndChangeNothing()
    {
        QFETCH(int, pole);
        QFETCH(QString, znach);
        AListSI &a = Dobavit(10);
        a.PERIOD = 7;
        otvet = platform::Answer::No;   // the empty-value question: go on
        QCOMPARE(VypolnitGrupIzm(true, SpisDan[size_t(pole)]->Name, znach, obnovit),
                 IshodGrupIzm::KZnacheniyu);
        QVERIFY(boxes.contains(TekstYaz(529).trimmed()));
        QVERIFY(!a.Izm);
        QCOMPARE(a.PERIOD, 7);
        QVERIFY(!FlagIzmen);
    }

    void emptyValueQuestion()
    {
        AListSI &a = Dobavit(10);
        a.PRIM = QStringLiteral("x");
        // Yes returns to the value and touches nothing. The second call has the same arguments,
        // but No lets it go on and clear the field.
        otvet = platform::Answer::Yes;
        QCOMPARE(VypolnitGrupIzm(true, SpisDan[11]->Name, QString(), obnovit),
                 IshodGrupIzm::KZnacheniyu);
        QCOMPARE(boxes, QStringList{TekstYaz(530).trimmed()});
        QCOMPARE(obnov, 0);
        QCOMPARE(a.PRIM, QStringLiteral("x"));
        otvet = platform::Answer::No;
        QCOMPARE(VypolnitGrupIzm(true, SpisDan[11]->Name, QString(), obnovit),
                 IshodGrupIzm::Gotovo);
        QVERIFY(a.PRIM.isEmpty());
        QVERIFY(a.IzmToch[11]);
    }

    void nothingWithoutParameterOrDescriptor()
    {
        Dobavit(10);
        QCOMPARE(VypolnitGrupIzm(false, SpisDan[11]->Name, QStringLiteral("x"), obnovit),
                 IshodGrupIzm::Nichego);
        QCOMPARE(VypolnitGrupIzm(true, QStringLiteral("нет такого"), QStringLiteral("x"), obnovit),
                 IshodGrupIzm::Nichego);
        QCOMPARE(obnov, 0);
        QVERIFY(!FlagIzmen);
    }

    void ownerNameIsTextAndStaleCopiesAreSkipped()
    {
        AListSI &a = Dobavit(10);
        a.NmHoz = QStringLiteral("Цех 1");
        a.ID_H = 9;
        Dobavit(20);
        SpisSI2[1]->PozLis = 99;                       // master gone
        SpisSI2.push_back(NovayaKopiyaSI(a));
        SpisSI2.back()->ID_SI = 30;                    // points at another instrument
        QCOMPARE(VypolnitGrupIzm(true, SpisDan[44]->Name, QStringLiteral("Цех 2"), obnovit),
                 IshodGrupIzm::Gotovo);
        QCOMPARE(a.NmHoz, QStringLiteral("Цех 2"));
        QCOMPARE(a.ID_H, 0);
        QVERIFY(a.IzmToch[44]);
        // A master is reached through its copy, and index 99 lies outside the list, so this one
        // stays empty. The extra copy was made from the first master but carries id 30 instead of
        // 10, so a usable index is not enough: the ids must agree too.
        QVERIFY(SpisSI[1]->NmHoz.isEmpty());
        QCOMPARE(SpisSI2.back()->NmHoz, QStringLiteral("Цех 1"));
    }

    // Two conditions must hold together: the flag is on and the field is of a list kind. Fields 0
    // and 24 are, 23 and 19 are not; with the flag off even field 0 takes free text.
    void readOnlyValueOnlyForListKindsUnderZaprDopSprA()
    {
        ZaprDopSprA = 1;
        QVERIFY(TolkoIzSpiska(0));
        QVERIFY(TolkoIzSpiska(24));
        QVERIFY(!TolkoIzSpiska(23));
        QVERIFY(!TolkoIzSpiska(19));
        ZaprDopSprA = 0;
        QVERIFY(!TolkoIzSpiska(0));
    }

    void dialogFillsParametersAndStopsItsThreadsOnClose()
    {
        Dobavit(10).ZAV_NOM = QStringLiteral("N-15");
        auto *f = new TAForm7;
        QTRY_VERIFY(f->Combo_NamParam->count() > 0);
        QCOMPARE(f->Combo_NamParam->itemText(0), SpisDan[42]->Name);
        QCOMPARE(f->Combo_NamParam->currentIndex(), -1);
        // The list does not follow the order of SpisDan, its first entry being descriptor 42, so
        // the field is looked up by its text.
        f->Combo_NamParam->setCurrentIndex(f->Combo_NamParam->findText(SpisDan[12]->Name));
        // Called by hand, since setting the index from code does not close a drop-down list. It
        // starts the loading of values that the next line waits for.
        f->Combo_NamParamCloseUp();
        QTRY_VERIFY(f->Combo_IzmNa->findText(QStringLiteral("N-15")) >= 0);
        QVERIFY(!f->PotokZagrCombo.empty());
        f->Combo_IzmNa->setEditText(QStringLiteral("N-16"));
        f->Button_OKClick();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        // OK has to empty the thread list before the dialog is deleted below, so that no loading
        // thread outlives the dialog it works for.
        QVERIFY(f->PotokZagrCombo.empty());
        QVERIFY(StopZagrCombo.load());
        QCOMPARE(SpisSI[0]->ZAV_NOM, QStringLiteral("N-16"));
        delete f;
    }
};

QTEST_MAIN(TestGroupChange)
#include "test_group_change.moc"
