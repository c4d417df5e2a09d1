// The card as a metrologist uses it: shown flag of a new instrument, Esc in a
// drop-down, codes typed beside reference names, decimal commas, list-only combos,
// the photograph, dragged ranges, the document list, and the history rollback.
#include "support_card.h"

#include "card/card_form.h"
#include "card/card_history_logic.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/common.h"
#include "core/field_dictionary.h"
#include "core/history_file.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/lzss_worker.h"
#include "core/settings.h"
#include "platform/calc_edit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void Pravilo(int pole, int upr)
{
    if (AListDan *d = PoleDan(pole))
        d->Upr_Dan = uint8_t(upr);
}

QString TekstOkon(const KartaStend &st)
{
    QString t;
    for (const auto &o : st.okna)
        t += o.text + QLatin1Char('\n');
    return t;
}

}  // namespace

class TestCardDaily : public QObject {
    Q_OBJECT
private slots:
    void novoeSIOtobrazhaetsya();
    void escVRaskrytomSpiske();
    void kodSpravochnikaIzKarty();
    void desyatichnayaZapyataya_data();
    void desyatichnayaZapyataya();
    void predelySZapyatoi();
    void tolkoIzSpiskaBezVstavki();
    void fotografiyaPokazana();
    void diapazonPeretaskivaetsya();
    void dokumentyIZagolovki();
    void otkatSohranyaetDetali();
};

void TestCardDaily::novoeSIOtobrazhaetsya()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    RolPolz = 4;
    Otkryt(0, [](TAForm2 *f) {
        QVERIFY(f->Check_Pokaz->isChecked());
        UstTekstKombo(f, "Combo_Nam", QStringLiteral("Манометр"));
        f->Primenit->click();
    });
    QCOMPARE(SpisSI.size(), size_t(1));
    QVERIFY(SpisSI[0]->Pokaz);
}

void TestCardDaily::escVRaskrytomSpiske()
{
    KartaStend st;
    RolPolz = 4;
    Otkryt(0, [](TAForm2 *f) {
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QComboBox *c = f->kombo(QStringLiteral("Combo_Sost"));
        c->addItems({QStringLiteral("В работе"), QStringLiteral("В ремонте")});
        c->setFocus();
        c->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QWidget *spisok = QApplication::activePopupWidget();
        QTest::keyClick(spisok->focusWidget() ? spisok->focusWidget() : spisok, Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(f->isVisible());
        // Esc with no list open still cancels the card.
        QTest::keyClick(c, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    });
}

void TestCardDaily::kodSpravochnikaIzKarty()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    Pravilo(5, 3);   // category required: its code combo is examined too
    RolPolz = 4;
    DobavitSpr(4, 40, 0, QStringLiteral("Эталон"));   // saved once without a code
    AListSI *r = st.DobavitSI(QStringLiteral("Весы"), 5, 5);
    r->Kat_SI = QStringLiteral("Эталон");
    r->ID_KTS = 40;
    KartaStend::PostroitSpisok1();
    TekZapSI = r;

    // No code anywhere: refused, as the field rule says.
    Otkryt(1, [](TAForm2 *f) { f->Primenit->click(); });
    QVERIFY(!KartSohr);
    QVERIFY(TekstOkon(st).contains(QStringLiteral("Отсутвует Категория СИ")));

    // The code typed in the card goes to the entry.
    st.okna.clear();
    Otkryt(1, [](TAForm2 *f) {
        UstTekstKombo(f, "Combo_KatgC", QStringLiteral("7"));
        f->Primenit->click();
    });
    QVERIFY2(KartSohr, qPrintable(TekstOkon(st)));
    QCOMPARE(SpisSpr.back()->NOM, 7);
    QCOMPARE(SpisSI[0]->ID_KTS, 40);

    // Reopened unchanged: the code shows and the apply passes.
    TekZapSI = SpisSI[0].get();
    Otkryt(1, [](TAForm2 *f) {
        QCOMPARE(f->kombo(QStringLiteral("Combo_KatgC"))->currentText(), QStringLiteral("7"));
        f->Primenit->click();
    });
    QVERIFY(KartSohr);

    // Another code for the same entry is refused, not dropped.
    st.okna.clear();
    Otkryt(1, [](TAForm2 *f) {
        UstTekstKombo(f, "Combo_KatgC", QStringLiteral("8"));
        f->Primenit->click();
        QVERIFY(f->isVisible());
    });
    QVERIFY(!KartSohr);
    QVERIFY(TekstOkon(st).contains(QStringLiteral("Эталон")));
    QCOMPARE(SpisSpr.back()->NOM, 7);

    // A new category with a code: created with it.
    Otkryt(1, [](TAForm2 *f) {
        UstTekstKombo(f, "Combo_Katg", QStringLiteral("Рабочее"));
        UstTekstKombo(f, "Combo_KatgC", QStringLiteral("9"));
        f->Primenit->click();
    });
    QVERIFY(KartSohr);
    QCOMPARE(SpisSpr.back()->NAME, QStringLiteral("Рабочее"));
    QCOMPARE(SpisSpr.back()->NOM, 9);
    QCOMPARE(SpisSI[0]->ID_KTS, SpisSpr.back()->ID);
}

void TestCardDaily::desyatichnayaZapyataya_data()
{
    QTest::addColumn<QString>("tekst");
    QTest::addColumn<double>("chislo");
    QTest::newRow("comma") << "1,6" << 1.6;
    QTest::newRow("point") << "1.6" << 1.6;
    QTest::newRow("blanks and sign") << " -12,5 " << -12.5;
    QTest::newRow("exponent the program writes") << "1.5E-7" << 1.5e-7;
    QTest::newRow("two separators") << "1,2,3" << kNetPredelChislo;
    QTest::newRow("group separator") << "1 600,5" << kNetPredelChislo;
    QTest::newRow("empty") << "" << kNetPredelChislo;
    QTest::newRow("text") << "abc" << kNetPredelChislo;
}

void TestCardDaily::desyatichnayaZapyataya()
{
    QFETCH(QString, tekst);
    QFETCH(double, chislo);
    for (const QLocale &l : {QLocale::c(), QLocale(QLocale::English), QLocale(QLocale::German)}) {
        QLocale::setDefault(l);
        QCOMPARE(StrVFloat(tekst), chislo);
    }
    QLocale::setDefault(QLocale::c());
}

void TestCardDaily::predelySZapyatoi()
{
    KartaStend st;
    KartaStend::VsePolyaNeobyazatelny();
    Pravilo(51, 3);
    Pravilo(52, 3);
    RolPolz = 4;
    QLocale::setDefault(QLocale::c());
    Otkryt(0, [](TAForm2 *f) {
        UstTekstKombo(f, "Combo_NP", QStringLiteral("0,4"));
        UstTekstKombo(f, "Combo_VP", QStringLiteral("1,6"));
        UstTekstKombo(f, "Combo_EI", QStringLiteral("МПа"));
        f->findChild<QAbstractButton *>(QStringLiteral("SpeedButton_IzmerAdd"))->click();
        QCOMPARE(f->RabZapSI->Izmer.size(), size_t(1));
        QCOMPARE(f->RabZapSI->Izmer[0].V_PREDEL, 1.6);
        QCOMPARE(f->RabZapSI->Izmer[0].N_PREDEL, 0.4);
        // The cost edits read the comma too.
        auto *c = f->calc(QStringLiteral("Calc_NachStoim"));
        c->lineEdit()->setText(QStringLiteral("12,5"));
        QCOMPARE(c->value(), 12.5);
    });
    QVERIFY2(st.okna.empty(), qPrintable(TekstOkon(st)));
}

void TestCardDaily::tolkoIzSpiskaBezVstavki()
{
    KartaStend st;
    RolPolz = 4;
    ZaprDopSprA = true;
    Otkryt(0, [](TAForm2 *f) {
        QComboBox *tip = f->kombo(QStringLiteral("Combo_Tip"));
        tip->addItems({QStringLiteral("МП-100"), QStringLiteral("МП-160")});
        tip->setCurrentIndex(0);
        tip->setFocus();
        tip->lineEdit()->end(false);
        QTest::keyClick(tip->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(tip->currentText(), QStringLiteral("МП-100"));
        QApplication::clipboard()->setText(QStringLiteral("Чужое"));
        QTest::keyClick(tip->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(tip->lineEdit(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(tip->currentText(), QStringLiteral("МП-100"));
        // Picking from the list still works.
        tip->setCurrentIndex(1);
        QCOMPARE(tip->currentText(), QStringLiteral("МП-160"));
    });
    ZaprDopSprA = false;
}

void TestCardDaily::fotografiyaPokazana()
{
    KartaStend st;
    RolPolz = 4;
    QTemporaryDir rab;
    PutFiles = rab.path() + QLatin1Char('/');
    QImage img(80, 60, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QVERIFY(img.save(PutFiles + QStringLiteral("foto.jpg"), "JPEG"));
    QVERIFY(img.save(rab.path() + QStringLiteral("/novoe.bmp"), "BMP"));
    AListSI *r = st.DobavitSI(QStringLiteral("Весы"), 5, 5);
    r->NAME_fl = r->NameVR_fl = QStringLiteral("foto.jpg");
    KartaStend::PostroitSpisok1();
    TekZapSI = r;
    const QString bmp = rab.path() + QStringLiteral("/novoe.bmp");
    Pok_Pedpr = 0;
    platform::setOpenFileHandler([bmp](const platform::OpenFileRequest &, QString *p) {
        *p = bmp;
        return true;
    });
    Otkryt(1, [](TAForm2 *f) {
        QVERIFY(f->Image_B->isHidden());
        f->PageControl->setCurrentWidget(f->TabSheet_File);
        QVERIFY(!f->Image_B->isHidden());
        QVERIFY(f->Image_NotFoto_B->isHidden());
        QVERIFY(!f->Image_B->pixmap().isNull());
        // A chosen picture shows at once, even one that cannot be stored.
        f->findChild<QAbstractButton *>(QStringLiteral("Button_FotoSI"))->click();
        QVERIFY(!f->Image_B->isHidden());
        // Removed: the placeholder.
        f->findChild<QAbstractButton *>(QStringLiteral("SpeedButton_DelFotoSI"))->click();
        QVERIFY(f->Image_B->isHidden());
        QVERIFY(!f->Image_NotFoto_B->isHidden());
    });
    platform::setOpenFileHandler({});

    // A copy that is gone: the placeholder, and the record forgets the photograph.
    r->NAME_fl = r->NameVR_fl = QStringLiteral("net_takogo.jpg");
    Otkryt(1, [](TAForm2 *f) {
        f->PageControl->setCurrentWidget(f->TabSheet_File);
        QVERIFY(f->Image_B->isHidden());
        QVERIFY(!f->Image_NotFoto_B->isHidden());
        QCOMPARE(f->RabZapSI->NAME_fl, QString());
    });
    PutFiles.clear();
}

void TestCardDaily::diapazonPeretaskivaetsya()
{
    KartaStend st;
    RolPolz = 4;
    AListSI *r = st.DobavitSI(QStringLiteral("Манометр"), 5, 5);
    for (const char *ei : {"A", "B", "C"}) {
        AListIzmer i;
        i.NAME_EI = QString::fromLatin1(ei);
        i.V_PREDEL = 10;
        r->Izmer.push_back(i);
    }
    KartaStend::PostroitSpisok1();
    TekZapSI = r;
    Otkryt(1, [](TAForm2 *f) {
        QTableWidget *t = f->ListView_Izmer;
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("№"));
        // The list offers its rows for dragging within itself.
        QVERIFY(t->dragEnabled());
        QVERIFY(t->model()->flags(t->model()->index(0, 1)) & Qt::ItemIsDragEnabled);
        // FormShow made row 0 current and copied it into the inputs.
        QCOMPARE(f->kombo(QStringLiteral("Combo_EI"))->currentText(), QStringLiteral("A"));
        // Row 0 dropped below the last row goes to the end (the routine the list's drop calls).
        t->selectRow(0);
        f->ListView_IzmerDragDrop(0, -1);
        QCOMPARE(f->RabZapSI->Izmer[2].NAME_EI, QStringLiteral("A"));
        QCOMPARE(t->item(2, 4)->text(), QStringLiteral("A"));
        QVERIFY(f->KartIzmen);
        for (const AListIzmer &i : f->RabZapSI->Izmer)
            QVERIFY(i.Izm);
    });
}

void TestCardDaily::dokumentyIZagolovki()
{
    KartaStend st;
    RolPolz = 4;
    AListSI *r = st.DobavitSI(QStringLiteral("Весы"), 5, 5);
    for (const char *n : {"b.pdf", "c.pdf", "a.pdf"}) {
        AListSpisFl d;
        d.NAME = QString::fromLatin1(n);
        d.OPIS = QStringLiteral("опис ") + d.NAME;
        r->SpisFl.push_back(d);
    }
    KartaStend::PostroitSpisok1();
    TekZapSI = r;
    SortKolonkaIstr = 2;   // remembered: by name
    SortObr = 0;
    Otkryt(1, [](TAForm2 *f) {
        QTableWidget *t = f->ListView_SpisFl;
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("№"));
        QCOMPARE(t->horizontalHeaderItem(3)->text(), QStringLiteral("Описание"));
        QCOMPARE(t->item(0, 2)->text(), QStringLiteral("a.pdf"));
        QCOMPARE(t->item(2, 2)->text(), QStringLiteral("c.pdf"));
        QCOMPARE(f->edit(QStringLiteral("Edit_DokSI"))->text(), QStringLiteral("a.pdf"));
        QCOMPARE(f->ListView_Istr->horizontalHeaderItem(0)->text(), QStringLiteral("№"));
        // The splitter between photograph and documents keeps the document group in bounds.
        auto *sp = f->findChild<QSplitter *>(QStringLiteral("SplitterExH_Dok"));
        QVERIFY(sp);
        f->resize(900, 900);
        f->PageControl->setCurrentWidget(f->TabSheet_File);
        QTRY_VERIFY(sp->height() > 450);
        const int vsego = sp->sizes()[0] + sp->sizes()[1];
        sp->setSizes({vsego - 360, 360});
        f->SplitterExH_DokMoved();
        QCOMPARE(sp->sizes()[1], kDokMax);
        sp->setSizes({vsego - 100, 100});
        f->SplitterExH_DokMoved();
        QVERIFY(sp->sizes()[1] >= kDokMin);
    });
    SortKolonkaIstr = 0;
}

void TestCardDaily::otkatSohranyaetDetali()
{
    KartaStend st;
    RolPolz = 4;
    DniOtkat = 180;
    Color_DniOtkat = 0x00F0F0F0;   // a light background: dark text on it in any skin
    QTemporaryDir prog;
    PutProg = prog.path() + QLatin1Char('/');
    AListSI *m = st.DobavitSI(QStringLiteral("Новое"), 5, 5);
    m->DAT_SOZD = 45000.25;
    m->DAT_IZM = 45366.4 + 1.0 / 86400;   // 09:36:01
    m->Kol_Izmr = 2;
    m->Izmer.resize(2);
    m->Metl.resize(1);
    m->SpisFl.resize(1);
    m->Pokaz = true;
    rezerv::OtpustitIstochniki();   // a backup may still read the kept copies
    SpisSIIsh.push_back(NovayaKopiyaSI(*m));
    KartaStend::PostroitSpisok1();
    // One state: the name before the change, taken one second after another change.
    auto s = std::make_unique<AListSI>();
    NovSI(*s, false);
    s->ID_SI = 5;
    s->ID_SIA = 30;
    s->DAT_IZM = 45366.30001;
    s->Naim_SI = QStringLiteral("Старое");
    s->COMP = QStringLiteral("PC");
    SpisIstor.push_back(std::move(s));
    // An old file with the state in it: the rollback must not let it come back.
    QVERIFY(SohrIstor(true));
    TekZapSI = m;
    st.otvety = {platform::Answer::Yes};
    Otkryt(1, [](TAForm2 *f) {
        f->PageControl->setCurrentWidget(f->TabSheet_Istor);
        QTableWidget *t = f->ListView_Istr;
        QVERIFY(t->rowCount() >= 2);
        QCOMPARE(t->item(0, 3)->toolTip(), t->item(0, 3)->text());
        t->selectRow(0);
        f->PMIstr_OtkatDanSI->trigger();
    });
    QVERIFY(!st.okna.empty());
    // The question tells the change apart to the second.
    QVERIFY2(st.okna.front().text.contains(QStringLiteral("09:36:01")), qPrintable(st.okna.front().text));
    const AListSI &r = *SpisSI[0];
    QCOMPARE(r.Naim_SI, QStringLiteral("Старое"));
    QCOMPARE(r.Izmer.size(), size_t(2));
    QCOMPARE(r.Metl.size(), size_t(1));
    QCOMPARE(r.SpisFl.size(), size_t(1));
    QCOMPARE(r.DAT_SOZD, 45000.25);
    QCOMPARE(SpisSI1[0]->Izmer.size(), size_t(2));
    // The kept copy is the restored state: the next save archives nothing undone.
    QCOMPARE(SpisSIIsh[0]->Naim_SI, QStringLiteral("Старое"));
    QVERIFY(SpisIstor.empty());
    // The emptied history reached its file.
    SpisIstor.clear();
    ZagrIstor();
    QVERIFY(SpisIstor.empty());

    // Reopened: the creation line is still there, lines outside the period keep readable text.
    DniOtkat = 0;
    Color_DniOtkat = 0x00202020;
    auto s2 = std::make_unique<AListSI>();
    NovSI(*s2, false);
    s2->ID_SI = 5;
    s2->ID_SIA = 33;
    s2->DAT_IZM = 45300;
    s2->Naim_SI = QStringLiteral("Древнее");
    SpisIstor.push_back(std::move(s2));
    TekZapSI = SpisSI[0].get();
    Otkryt(1, [](TAForm2 *f) {
        f->PageControl->setCurrentWidget(f->TabSheet_Istor);
        QTableWidget *t = f->ListView_Istr;
        QCOMPARE(t->item(t->rowCount() - 1, 3)->text(), TekstYaz(594));
        QCOMPARE(t->item(0, 3)->foreground().color(), QColor(Qt::white));
    });
    PutProg.clear();
    Color_DniOtkat = 0;
}

QTEST_MAIN(TestCardDaily)
#include "test_card_daily.moc"
