// The list commands with the rights of each role, against a stand-in card.
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/settings.h"
#include "core/state_reset.h"
#include "mainwin/list_commands.h"
#include "mainwin/main_window.h"
#include "platform/dialogs.h"
#include "support/dialog_recorder.h"

#include <QAction>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <deque>

namespace {
// The bench for one test: a real window, two plain models in place of the lists' own, a dialog
// recorder and a fake card. It works on program-wide state, so only one may exist at a time.
struct Stend {
    std::unique_ptr<TAForm1> w;
    QStandardItemModel m1, m2;
    testsupport::DialogRecorder zapis;
    // Answers queued here are meant for the boxes the commands open. As an alias it must stay
    // declared after zapis.
    std::deque<platform::Answer> &otvety = zapis.answers;
    std::vector<QString> okna() const { return zapis.rawTexts(); }
    std::vector<int> rezhimy;   // the card's modes, one per opening

    Stend()
    {
        SbrosVsego();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        UstNazvPolei();
        Isp_zvuk = 0;
        Pok_Pedpr = 1;
        // The same number is the default idU of dobavit, so instruments added without naming an
        // owner count as the current user's own.
        IDPolz = 5;
        // Days are counted from 30.12.1899, so 45366.5 is noon of that day. A fixed clock lets the
        // tests compare exact dates.
        UstIstochnikVremeni([] { return 45366.5; });   // 15.03.2024
        svyazKarty() = SvyazKarty{};
        w = std::make_unique<TAForm1>();
        w->ListView1->setModel(&m1);
        w->ListView2->setModel(&m2);
        // Notes the mode in which a command opened the card. Mode 1 changes nothing; modes 0 and 2
        // act as if the user had saved a new instrument, adding a master and its copy and setting
        // KartSohr. The lambda captures this, hence the reset of the link in the destructor.
        svyazKarty().otkrDannii = [this] {
            rezhimy.push_back(RezhimKart);
            if (RezhimKart != 1) {   // the card appends a new instrument
                SpisSI.push_back(NovayaKopiyaSI(AListSI{}));
                SpisSI1.push_back(NovayaKopiyaSI(AListSI{}));
                // The master was just appended, so its index is the last one: with two instruments
                // already there the size becomes 3 and PozLis 2.
                SpisSI1.back()->PozLis = int(SpisSI.size()) - 1;
                KartSohr = true;
            }
        };
    }
    ~Stend()
    {
        UstIstochnikVremeni({});
        ZagruzkaPerezagruzki = nullptr;
        svyazKarty() = SvyazKarty{};
        // Members are destroyed in reverse order, which would take the models and the recorder
        // before the window. Resetting the window here lets it go while its views still have their
        // models.
        w.reset();
    }
    // Adds to the register only. The tab copies and model rows appear after spiski, so call that
    // once the instruments are in place.
    void dobavit(const QString &naim, int id, int idU = 5)
    {
        auto r = std::make_unique<AListSI>();
        NovSI(*r, false);
        r->Naim_SI = naim;
        r->ID_SI = id;
        r->ID_U = idU;
        SpisSI.push_back(std::move(r));
    }
    // Rebuilds the first tab as a full copy of the register, with PozLis equal to the index and
    // without regard to the Udal mark. SpisSI2 stays as the test made it; only its model is
    // resized.
    void spiski()
    {
        SpisSI1.clear();
        for (int i = 0; i < int(SpisSI.size()); ++i) {
            SpisSI1.push_back(NovayaKopiyaSI(*SpisSI[i]));
            SpisSI1.back()->PozLis = i;
        }
        m1.setRowCount(int(SpisSI1.size()));
        m1.setColumnCount(1);
        m2.setRowCount(int(SpisSI2.size()));
        m2.setColumnCount(1);
    }
    // Selects a whole row on tab 1 or 2; a negative row leaves nothing selected. The model must
    // already have enough rows, since a row beyond the end gives an invalid index.
    void vybrat(int nom, int row)
    {
        QTableView *v = nom == 1 ? w->ListView1 : w->ListView2;
        v->selectionModel()->clearSelection();
        if (row >= 0)
            v->selectionModel()->select(v->model()->index(row, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};
} // namespace

// The commands work on program-wide state, so tests that need the window build their own Stend,
// whose constructor resets that state and whose destructor removes the callbacks.
class TestListCommands : public QObject {
    Q_OBJECT
private slots:
    void menyuIKlavishi();
    void dobavleniePoRolyam_data();
    void dobavleniePoRolyam();
    void redaktirovanieBezStroki();
    void redaktirovanieIKopirovanie();
    void udalenieLokalnoISet();
    void udalenieSZakladki();
    void poverenoSPravami();
    void soobPoNastr();
    void peretaskivanie();
    void perezagruzkaSOshibkoi();
    void pokazatVse();
    void adresSaita();
};

void TestListCommands::menyuIKlavishi()
{
    Stend s;
    struct P { const char *imya; const char *podpis; QKeySequence klav; };
    const P punkty[] = {
        {"M_Povereno", "Поверено", QKeySequence(Qt::Key_F5)},
        {"PM_Povereno2", "Поверено", QKeySequence(Qt::Key_F5)},
        {"PM_Udal2_Z", "Удалить с закладки", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"PM_Kopir1", "Копировать", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"M_Dobav", "Добавить", QKeySequence(Qt::Key_Insert)},
        {"M_Viz_Help", "Инструкция", QKeySequence(Qt::Key_F1)},
        {"PM_GrupIzm2", "Групповое изменение", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"M_PokazVse", "Отображать все СИ", QKeySequence()},
    };
    for (const P &p : punkty) {
        QAction *a = s.w->punkt(QString::fromLatin1(p.imya));
        QVERIFY2(a, p.imya);
        QCOMPARE(a->text(), QString::fromUtf8(p.podpis));
        QCOMPARE(a->shortcut(), p.klav);
    }
    // The work menu runs the popup item of the active tab.
    RolPolz = 4;
    PravaPolz = kPravoDobav;
    s.w->punkt(QStringLiteral("M_Dobav"))->trigger();
    // Exactly one opening, in mode 0: the menu item led to adding, and did so once.
    QCOMPARE(s.rezhimy, std::vector<int>{0});
}

// The role and the database mode decide along with the rights mask. With the same mask 127 the
// administrator may add on the network (mode 2) but not locally (mode 0), and the chief is refused
// on the network.
void TestListCommands::dobavleniePoRolyam_data()
{
    QTest::addColumn<int>("rezhim");
    QTest::addColumn<int>("rol");
    QTest::addColumn<int>("prava");
    QTest::addColumn<bool>("otkryta");
    QTest::newRow("editor with add") << 0 << 4 << 1 << true;
    QTest::newRow("editor without add") << 0 << 4 << 2 << false;
    QTest::newRow("administrator, local") << 0 << 3 << 127 << false;
    QTest::newRow("administrator, network") << 2 << 3 << 127 << true;
    QTest::newRow("chief") << 2 << 5 << 127 << false;
}

void TestListCommands::dobavleniePoRolyam()
{
    Stend s;
    QFETCH(int, rezhim);
    QFETCH(int, rol);
    QFETCH(int, prava);
    RezhimBD = uint8_t(rezhim);
    RolPolz = uint8_t(rol);
    PravaPolz = prava;
    DobavSI(s.w.get(), 1);
    // The fake card notes an opening only when DobavSI got past its checks, so a non-empty list
    // means that adding was allowed.
    QTEST(!s.rezhimy.empty(), "otkryta");
}

void TestListCommands::redaktirovanieBezStroki()
{
    Stend s;
    RolPolz = 4;
    PravaPolz = 3;
    s.spiski();
    RedaktSI(s.w.get(), 1);
    QCOMPARE(s.rezhimy, std::vector<int>{0});   // no row: a new instrument
}

void TestListCommands::redaktirovanieIKopirovanie()
{
    Stend s;
    RolPolz = 4;
    PravaPolz = 3;
    s.dobavit(QStringLiteral("A"), 10);
    s.dobavit(QStringLiteral("B"), 20);
    s.spiski();
    s.vybrat(1, 1);
    RedaktSI(s.w.get(), 1);
    QCOMPARE(s.rezhimy, std::vector<int>{1});
    // The current record has to be the master in SpisSI, not the copy shown on the tab.
    QCOMPARE(TekZapSI, SpisSI[1].get());
    QCOMPARE(VybrStroka[0], 1);
    // In mode 2 the fake card appends a third instrument, so the selection has to move from row 1
    // to row 2.
    KopirSI(s.w.get(), 1);
    QCOMPARE(s.rezhimy.back(), 2);
    QCOMPARE(VybrStroka[0], 2);   // the copy's row
    // A chief may not copy.
    RolPolz = 5;
    KopirSI(s.w.get(), 1);
    // Still the two openings from before, modes 1 and 2: the chief is refused before the card
    // opens.
    QCOMPARE(s.rezhimy.size(), size_t(2));
}

// Local mode erases the master from SpisSI, which shifts the indexes behind it; network mode only
// sets Udal. In both cases the copies on the two tabs must be kept in step.
void TestListCommands::udalenieLokalnoISet()
{
    Stend s;
    RolPolz = 4;
    PravaPolz = kPravoUdal;
    s.dobavit(QStringLiteral("A"), 10);
    s.dobavit(QStringLiteral("B"), 20);
    s.dobavit(QStringLiteral("C"), 30);
    s.spiski();
    // This copy of C starts with PozLis 2. When B at index 1 is erased, C moves to index 1, and
    // its copies on both tabs have to be lowered.
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI1[2]));
    s.vybrat(1, 1);
    s.otvety = {platform::Answer::No};
    UdalSI(s.w.get(), 1);
    QCOMPARE(SpisSI.size(), size_t(3));
    QCOMPARE(s.okna().size(), size_t(1));
    QVERIFY(s.okna()[0].contains(QStringLiteral("Вы действительно хотите удалить - B ?")));
    s.otvety = {platform::Answer::Yes};
    UdalSI(s.w.get(), 1);
    QCOMPARE(SpisSI.size(), size_t(2));
    QCOMPARE(SpisSI[1]->Naim_SI, QStringLiteral("C"));
    QCOMPARE(SpisSI1.size(), size_t(2));
    QCOMPARE(SpisSI1[1]->PozLis, 1);
    QCOMPARE(SpisSI2[0]->PozLis, 1);   // the other tab still points at C
    QVERIFY(FlagIzmen);

    // Network: marked, not removed, and gone from both tabs.
    RezhimBD = 2;
    Pok_Pedpr = 0;
    s.spiski();
    // spiski does not rebuild the second tab, so its copies are renewed by hand from the two
    // remaining instruments, A and C.
    SpisSI2.clear();
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI1[0]));
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI1[1]));
    s.vybrat(1, 0);
    UdalSI(s.w.get(), 1);
    QCOMPARE(SpisSI.size(), size_t(2));
    QVERIFY(SpisSI[0]->Udal);
    QCOMPARE(SpisSI1.size(), size_t(1));
    QCOMPARE(SpisSI1[0]->ID_SI, SpisSI[1]->ID_SI);
    QCOMPARE(SpisSI2.size(), size_t(1));
    QCOMPARE(SpisSI2[0]->ID_SI, SpisSI[1]->ID_SI);
    // From the second tab likewise.
    s.spiski();
    s.w->PageControl->setCurrentIndex(1);
    s.m2.setRowCount(int(SpisSI2.size()));
    s.vybrat(2, 0);
    UdalSI(s.w.get(), 2);
    QVERIFY(SpisSI[1]->Udal);
    // spiski had put C back on the first tab, so this loop shows that deleting from the second tab
    // clears the first one too.
    for (const auto &x : SpisSI1)
        QVERIFY(x->ID_SI != SpisSI[1]->ID_SI);
    QVERIFY(SpisSI2.empty());
    s.w->PageControl->setCurrentIndex(0);
    // The mark is taken off by hand, so that the last check would notice if UdalSI set it again
    // without the right.
    SpisSI[1]->Udal = false;
    s.spiski();
    // No right to delete: nothing.
    PravaPolz = 3;
    s.vybrat(1, 1);
    UdalSI(s.w.get(), 1);
    QVERIFY(!SpisSI[1]->Udal);
}

void TestListCommands::udalenieSZakladki()
{
    Stend s;
    s.dobavit(QStringLiteral("A"), 10);
    s.dobavit(QStringLiteral("B"), 20);
    s.spiski();
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI1[0]));
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI1[1]));
    // Called a second time to give m2 its two rows; without them no row of the second tab could be
    // selected.
    s.spiski();
    s.vybrat(2, 0);
    PM_Udal2_ZClick(s.w.get());
    // Only the tab's copy goes; the register and the first tab keep both instruments.
    QCOMPARE(SpisSI2.size(), size_t(1));
    QCOMPARE(SpisSI2[0]->Naim_SI, QStringLiteral("B"));
    QCOMPARE(SpisSI.size(), size_t(2));
    QCOMPARE(SpisSI1.size(), size_t(2));
}

void TestListCommands::poverenoSPravami()
{
    Stend s;
    RolPolz = 4;
    PravaPolz = kPravoPovereno;
    s.dobavit(QStringLiteral("A"), 10);
    // Twelve months: marking on 15.03.2024 must give 15.03.2025 as the next date.
    SpisSI[0]->PERIOD = 12;
    SpisSI[0]->STOIM_POV = 100;
    // Owner 9 differs from IDPolz 5, and no cost is set here, so B serves both the foreign-owner
    // check and the missing-cost check.
    s.dobavit(QStringLiteral("B"), 20, 9);
    s.spiski();
    s.vybrat(1, 0);
    OtmetPovereno(s.w.get(), 1);
    const int segodnya = VDen(QDate(2024, 3, 15));
    QCOMPARE(SpisSI[0]->DAT_POV, segodnya);
    QCOMPARE(SpisSI[0]->DatSl_Pov, VDen(QDate(2025, 3, 15)));
    QCOMPARE(SpisSI1[0]->DAT_POV, segodnya);
    QVERIFY(SpisSI[0]->IzmToch[23]);

    // Own instruments only: a foreign one is not marked.
    PravaPolz = kPravoPovereno | kPravoSvoi;
    s.vybrat(1, 1);
    OtmetPovereno(s.w.get(), 1);
    QCOMPARE(SpisSI[1]->DAT_POV, 0);

    // No verification cost: rule 3 refuses, rule 2 asks.
    PravaPolz = kPravoPovereno;
    PoleDan(25)->Upr_Dan = 3;
    OtmetPovereno(s.w.get(), 1);
    QCOMPARE(SpisSI[1]->DAT_POV, 0);
    QCOMPARE(s.okna().size(), size_t(1));
    PoleDan(25)->Upr_Dan = 2;
    // The question is whether to go back and complete the data, so No means carry on, and the date
    // is set in spite of the missing cost.
    s.otvety = {platform::Answer::No};
    OtmetPovereno(s.w.get(), 1);
    QCOMPARE(SpisSI[1]->DAT_POV, segodnya);
    // Not for the administrator.
    RolPolz = 3;
    // The date set a moment ago is cleared, so that a new marking would be seen.
    SpisSI[1]->DAT_POV = 0;
    OtmetPovereno(s.w.get(), 1);
    QCOMPARE(SpisSI[1]->DAT_POV, 0);
}

// The result tells the caller whether to stop: rule 1 returns false without a box, rule 3 shows a
// notice and returns true, and rule 2 asks and returns true on Yes.
void TestListCommands::soobPoNastr()
{
    Stend s;
    PoleDan(25)->Upr_Dan = 1;
    QVERIFY(!SoobPoNastr(25, QStringLiteral("Стоимость поверки")));
    QVERIFY(s.okna().empty());
    PoleDan(25)->Upr_Dan = 3;
    QVERIFY(SoobPoNastr(25, QStringLiteral("Стоимость поверки")));
    QCOMPARE(s.okna().back(), kPole15 + QStringLiteral("Отсутвует Стоимость поверки.\r\r") + kPole15 +
                                QStringLiteral("Необходимо дополнить данные СИ.") + kPole15 + kPole15);
    PoleDan(25)->Upr_Dan = 2;
    s.otvety = {platform::Answer::Yes};
    QVERIFY(SoobPoNastr(25, QStringLiteral("Стоимость поверки")));
    QVERIFY(s.okna().back().contains(QStringLiteral("Вернуться и дополнить данные СИ?")));
}

void TestListCommands::peretaskivanie()
{
    Stend s;
    s.dobavit(QStringLiteral("A"), 10);
    s.dobavit(QStringLiteral("B"), 20);
    s.dobavit(QStringLiteral("C"), 30);
    s.spiski();
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI1[0]));   // A on the second tab
    // A, B, C becomes B, C, A. Row 99 does not exist and is taken as the last place, 2, and A's
    // copies on both tabs must follow their master from PozLis 0 to 2.
    PerenosSI(s.w.get(), 0, 99, 1);                     // below the last row
    QCOMPARE(SpisSI[2]->Naim_SI, QStringLiteral("A"));
    QCOMPARE(SpisSI[0]->Naim_SI, QStringLiteral("B"));
    QCOMPARE(SpisSI1[2]->Naim_SI, QStringLiteral("A"));
    QCOMPARE(SpisSI1[2]->PozLis, 2);
    QCOMPARE(SpisSI1[0]->PozLis, 0);
    QCOMPARE(SpisSI2[0]->PozLis, 2);
    QCOMPARE(VybrStroka[0], 2);
    QVERIFY(FlagIzmen);
}

void TestListCommands::perezagruzkaSOshibkoi()
{
    Stend s;
    RezhimBD = 2;
    ZapuskGotov = true;
    s.dobavit(QStringLiteral("A"), 10);
    s.dobavit(QStringLiteral("B"), 20);
    bool sohraneno = false;
    // This loader fails after adding one record, which leaves three in the register. The size of 2
    // checked below shows that the partial result is dropped and the old instruments are kept.
    ZagruzkaPerezagruzki = [&](bool, bool, bool, QString *o) {
        SpisSI.push_back(NovayaKopiyaSI(AListSI{}));   // partial
        *o = QStringLiteral("connection lost");
        return false;
    };
    ZagrSIuskor = 0;
    M_PereZagrDanClick(s.w.get());
    QCOMPARE(SpisSI.size(), size_t(2));
    QCOMPARE(SpisSI[0]->Naim_SI, QStringLiteral("A"));
    QCOMPARE(s.okna().size(), size_t(1));
    QVERIFY(s.okna()[0].contains(QStringLiteral("connection lost")));
    QVERIFY(s.w->knopka(QStringLiteral("Vihod"))->isEnabled());
    Q_UNUSED(sohraneno);

    // With unsaved changes, Cancel leaves everything as it was.
    FlagIzmen = true;
    // Empties the recorder, so that okna()[0] below is the question and not the earlier error box.
    s.zapis.clear();
    s.otvety = {platform::Answer::Cancel};
    int zagruzok = 0;
    ZagruzkaPerezagruzki = [&](bool, bool, bool, QString *) { ++zagruzok; return true; };
    M_PereZagrDanClick(s.w.get());
    QCOMPARE(zagruzok, 0);
    QVERIFY(s.okna()[0].contains(QStringLiteral("Сохранить изменения до перезагрузки данных?")));
    // A load that succeeds replaces the register and starts both tabs from the top.
    s.otvety = {platform::Answer::No};
    // Values other than zero, so that the checks for 0 after the load prove that the row and the
    // filter state were reset.
    VybrStroka[0] = 1;
    s.w->FiltrSost[0] = 1;
    SpisSI2.push_back(NovayaKopiyaSI(*SpisSI[0]));
    bool pustye = false;
    ZagruzkaPerezagruzki = [&](bool, bool, bool, QString *) -> bool {
        ++zagruzok;
        // Noted inside the loader, because the first tab is filled again afterwards and the order
        // could no longer be seen. Copies left from the old register would carry PozLis values
        // that no longer fit.
        pustye = SpisSI1.empty() && SpisSI2.empty();   // the views were emptied first
        SpisSI.clear();
        s.dobavit(QStringLiteral("N"), 77);
        return true;
    };
    M_PereZagrDanClick(s.w.get());
    QCOMPARE(zagruzok, 1);
    QVERIFY(pustye);
    QCOMPARE(SpisSI.size(), size_t(1));
    QCOMPARE(SpisSI1.size(), size_t(1));
    QCOMPARE(SpisSI1[0]->ID_SI, 77);
    QCOMPARE(VybrStroka[0], 0);
    QCOMPARE(s.w->FiltrSost[0], 0);
    QVERIFY(s.w->knopka(QStringLiteral("Vihod"))->isEnabled());
    // Local mode: the command does nothing.
    RezhimBD = 0;
    M_PereZagrDanClick(s.w.get());
    QCOMPARE(zagruzok, 1);
}

void TestListCommands::pokazatVse()
{
    Stend s;
    PokazVse = 1;
    // Starting from 1, the first call turns the setting to 0 and takes the check mark off; the
    // second puts the mark back.
    M_PokazVseClick(s.w.get());
    QCOMPARE(PokazVse, uint8_t(0));
    QVERIFY(!s.w->punkt(QStringLiteral("M_PokazVse"))->isChecked());
    M_PokazVseClick(s.w.get());
    QVERIFY(s.w->punkt(QStringLiteral("M_PokazVse"))->isChecked());
}

// A plain host name is placed between the scheme and the fixed page name. A value with a slash, an
// at sign or a scheme of its own yields an empty string instead of a page address.
void TestListCommands::adresSaita()
{
    AdresSaita = QStringLiteral("zorvalin.ru");
    QCOMPARE(AdresStranicyProdukta(), QStringLiteral("http://zorvalin.ru/vestalon23.html"));
    for (const char *plohoi : {"", "evil.example/../../x", "a@b", "file:///etc"}) {
        AdresSaita = QString::fromLatin1(plohoi);
        QCOMPARE(AdresStranicyProdukta(), QString());
    }
    AdresSaita.clear();
}

QTEST_MAIN(TestListCommands)
#include "test_list_commands.moc"
