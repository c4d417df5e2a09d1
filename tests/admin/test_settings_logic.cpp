// The settings dialog's and the storage-mode switch's rules without windows: the
// enabling table, Apply's checks and special rules, the choosers' file names, the
// database file rule, the column layout and the reference remapping of an upload.
#include "admin/mode_switch_logic.h"
#include "admin/settings_logic.h"
#include "core/app_state.h"
#include "core/common.h"
#include "core/db/db_path.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/settings_file.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns a row's space-separated words into the flags structure that VklyuchenieElementov reads. A
// flag whose word is absent becomes false, and an unknown word is silently ignored, so a misspelt
// name in a table row acts like an unticked box.
FlazhkiNastroek flazhki(const QString &vkl)
{
    FlazhkiNastroek f;
    // An empty string must give an empty list here, which stands for a dialog with nothing ticked.
    // The contains calls below compare whole words and respect case.
    const QStringList s = vkl.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    f.IspParol = s.contains("IspParol");
    f.AutoBlok = s.contains("AutoBlok");
    f.KolDnPredPovB = s.contains("KolDnPredPovB");
    f.AutoSohr = s.contains("AutoSohr");
    f.Kol_InvB = s.contains("Kol_InvB");
    f.PokVseIzmrB = s.contains("PokVseIzmrB");
    f.IspColorListV = s.contains("IspColorListV");
    f.IspFontUmolt = s.contains("IspFontUmolt");
    f.PrekSIHozn = s.contains("PrekSIHozn");
    f.EmailPoverk = s.contains("EmailPoverk");
    f.EmailSost = s.contains("EmailSost");
    f.Seti = s.contains("Seti");
    return f;
}

// Builds an instrument for the register and hands ownership to the caller, usually to be moved
// into SpisSI. The id, date and period are assigned after NovSI so that they win over whatever it
// fills in. A date or period of 0 stands for a missing one in the tests below.
std::unique_ptr<AListSI> pribor(int id, int datPov, int period)
{
    auto r = std::make_unique<AListSI>();
    NovSI(*r, false);
    r->ID_SI = id;
    r->DAT_POV = datPov;
    r->PERIOD = period;
    return r;
}

} // namespace

// The tests work on the program's global state (SpisSI, SpisSpr, SpisKolonok, Kol_Inv, KorDTPov,
// FlagIzmen) and not on objects of their own, so they depend on init to start from a known point.
// Table-driven tests come in pairs: the _data method fills the rows, and the method of the same
// name runs once for each row.
class TestSettingsLogic : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row. Without it,
    // instruments pushed by one test would stay in SpisSI for the next; lostRows, for one, begins
    // by relying on an empty register.
    void init()
    {
        SbrosSostoyaniya();
        SbrosNastroek();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
    }

    // The enabling rules as one table: the boxes ticked, a control, its state.
    void enablingRules_data()
    {
        QTest::addColumn<QString>("vkl");
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("lock box needs password") << "" << "Check_AutoBlok" << false;
        QTest::newRow("lock box with password") << "IspParol" << "Check_AutoBlok" << true;
        // AutoBlok alone is not enough: the time stays disabled because the password flag is
        // missing, even though the box that governs it is ticked.
        QTest::newRow("lock time needs both") << "AutoBlok" << "Spin_AutoBlokT" << false;
        QTest::newRow("lock time with both") << "IspParol AutoBlok" << "Spin_AutoBlokT" << true;
        QTest::newRow("warning days") << "KolDnPredPovB" << "SpinEdit_KolDnPredPov" << true;
        QTest::newRow("auto close off") << "" << "Check_AutoCloseProg" << false;
        QTest::newRow("autosave label") << "AutoSohr" << "Label_AutoSohrM" << true;
        QTest::newRow("autosave minutes off") << "" << "SpinEdit_AutoSohrM" << false;
        QTest::newRow("inventory digits") << "Kol_InvB" << "SpinEdit_Kol_Inv" << true;
        QTest::newRow("separator radios") << "" << "Radio_PokVseIzmr2" << false;
        QTest::newRow("colours") << "IspColorListV" << "Color_ProsrTOC" << true;
        QTest::newRow("colours off") << "" << "Color_PeredPovC" << false;
        // The rule runs the other way here: ticking the flag disables the button, while most rows
        // enable a control by ticking.
        QTest::newRow("font with default font") << "IspFontUmolt" << "ButtonShrSI" << false;
        QTest::newRow("font without default font") << "" << "ButtonShrSI" << true;
        QTest::newRow("mail boxes need owners") << "EmailSost" << "Check_EmailPoverk" << false;
        QTest::newRow("mail boxes with owners") << "PrekSIHozn" << "Check_EmailSost" << true;
        QTest::newRow("mail group needs a notice") << "PrekSIHozn" << "GroupBox_PochNastr" << false;
        QTest::newRow("mail group by state notice") << "PrekSIHozn EmailSost" << "GroupBox_PochNastr" << true;
        QTest::newRow("mail text by verification") << "PrekSIHozn EmailPoverk" << "Panel_TextEmail" << true;
        // Both notices are ticked, yet the text stays disabled, because the owners flag governs
        // the whole mail chain.
        QTest::newRow("mail text without owners") << "EmailPoverk EmailSost" << "Label_TextEmail" << false;
        QTest::newRow("history local") << "" << "Check_HranIstr" << true;
        QTest::newRow("history network") << "Seti" << "Check_HranIstr" << false;
        QTest::newRow("server local") << "" << "Edit_IPServer" << false;
        QTest::newRow("server network") << "Seti" << "Button_ProvSoed" << true;
        QTest::newRow("db password network") << "Seti" << "PaswEdit_ParolBD" << true;
        QTest::newRow("messages local") << "" << "RadioBox_PoluSoob1" << false;
    }
    void enablingRules()
    {
        QFETCH(QString, vkl);
        QFETCH(QString, element);
        QFETCH(bool, enabled);
        const QHash<QString, bool> s = VklyuchenieElementov(flazhki(vkl));
        // Checked first because value() returns false for a missing key. A misspelt or dropped
        // control name would otherwise pass in the rows that expect false.
        QVERIFY2(s.contains(element), qPrintable(element));
        QCOMPARE(s.value(element), enabled);
    }

    // The checks run only with instruments; lengths after quote removal; the
    // enterprise only while local; the password as typed, 4 characters pass.
    void applyChecks_data()
    {
        QTest::addColumn<int>("kolSI");
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("fioKr");
        QTest::addColumn<QString>("nazva");
        QTest::addColumn<QString>("parol");
        QTest::addColumn<bool>("ispParol");
        QTest::addColumn<int>("rezhim");
        // A tekst of 0 means that no error is expected, and element is then empty. Otherwise the
        // two columns name the message number and the control at fault.
        QTest::addColumn<int>("tekst");
        QTest::addColumn<QString>("element");
        const QString fio = QStringLiteral("Иванов Иван");
        const QString kr = QStringLiteral("Иванов");
        QTest::newRow("empty register accepts anything") << 0 << "" << "" << "" << "" << true << 0 << 0 << "";
        QTest::newRow("all good") << 1 << fio << kr << "ООО" << "abcd" << true << 0 << 0 << "";
        // The same six letters pass as the short name in the row above and fail here as the full
        // name, so the two fields have different minimum lengths.
        QTest::newRow("short full name") << 1 << "Иванов" << kr << "ООО" << "abcd" << true << 0 << 306
                                         << "Edit_FIOUser";
        // The typed text has 13 characters, more than the 11 of the accepted full name, but 6 once
        // the quotes are gone. It is refused only if the length is taken after the removal.
        QTest::newRow("quotes do not count") << 1 << "'''Иванов''''" << kr << "ООО" << "abcd" << true << 0 << 306
                                             << "Edit_FIOUser";
        QTest::newRow("short name") << 1 << fio << "Ив" << "ООО" << "abcd" << true << 0 << 306 << "Edit_FIOUserKr";
        QTest::newRow("enterprise local") << 1 << fio << kr << "ОО" << "abcd" << true << 0 << 304 << "Edit_M_Nazva";
        // An empty enterprise name passes with rezhim 2, while two letters are refused with rezhim
        // 0 in the row above.
        QTest::newRow("enterprise network") << 1 << fio << kr << "" << "abcd" << true << 2 << 0 << "";
        QTest::newRow("password of 3") << 1 << fio << kr << "ООО" << "abc" << true << 0 << 525 << "PaswEdit_PAROLUser";
        QTest::newRow("password of 3 unused") << 1 << fio << kr << "ООО" << "abc" << false << 0 << 0 << "";
        // Four characters as typed, two without the quotes. Stripping quotes here as is done for
        // the names would make this password too short.
        QTest::newRow("password quotes count") << 1 << fio << kr << "ООО" << "a''b" << true << 0 << 0 << "";
    }
    void applyChecks()
    {
        QFETCH(int, kolSI);
        VvodProverki v;
        v.kolSI = size_t(kolSI);
        QFETCH(QString, fio);
        QFETCH(QString, fioKr);
        QFETCH(QString, nazva);
        QFETCH(QString, parol);
        QFETCH(bool, ispParol);
        QFETCH(int, rezhim);
        v.fio = fio;
        v.fioKr = fioKr;
        v.nazvaPredpr = nazva;
        v.parol = parol;
        v.ispParol = ispParol;
        v.rezhimBD = uint8_t(rezhim);
        const OshibkaProverki o = ProveritPrimen(v);
        QTEST(o.tekst, "tekst");
        QTEST(o.element, "element");
        // The page matters only when there is an error to show; the failing rows all expect the
        // same one.
        if (o.tekst)
            QCOMPARE(o.stranica, QStringLiteral("TabSheet_Dan"));
    }

    // Raising the digit count marks every instrument changed; lowering marks none.
    void inventoryDigits()
    {
        SpisSI.push_back(pribor(5, 45000, 12));
        SpisSI.push_back(pribor(8, 45000, 12));
        // Assigned directly, so that the starting width of 6 is in place without PrimenitKolInv
        // having run. The calls below then go 6 to 4, a lowering, and 4 to 8, a raising.
        Kol_Inv = 6;
        PrimenitKolInv(4);
        QCOMPARE(Kol_Inv, uint8_t(4));
        QVERIFY(!SpisSI[0]->Izm && !SpisSI[1]->Izm);
        PrimenitKolInv(8);
        QCOMPARE(Kol_Inv, uint8_t(8));
        QVERIFY(SpisSI[0]->Izm && SpisSI[1]->Izm);
        QVERIFY(FlagIzmen);
    }

    // 0 -> -3 moves every next verification with a date and a period 3 days
    // earlier; the others keep their last date as the next one.
    void dayCorrection()
    {
        // One instrument with both date and period, one without a period and one without a date,
        // so that the correction has a case to apply to and two to leave alone.
        SpisSI.push_back(pribor(5, 45000, 12));
        SpisSI.push_back(pribor(8, 45000, 0));
        SpisSI.push_back(pribor(11, 0, 12));
        for (auto &r : SpisSI)
            ZapolnNazvSI(*r);
        // Taken after the filling pass and before the correction, so the test compares a
        // difference of 3 days and need not know how the period is counted.
        const int bylo = SpisSI[0]->DatSl_Pov;
        PrimenitKorDTPov(-3);
        QCOMPARE(KorDTPov, int8_t(-3));
        QCOMPARE(SpisSI[0]->DatSl_Pov, bylo - 3);
        QCOMPARE(SpisSI[1]->DatSl_Pov, 45000);
        QCOMPARE(SpisSI[2]->DatSl_Pov, 0);
    }

    // A chosen file inside the given folder is shortened to its bare name, with or without a
    // trailing slash on the folder; a file elsewhere keeps its full path. Both folders use the
    // same file name, so the folder alone decides the result. The files are never created, as
    // filePath only builds a string.
    void chooserNames()
    {
        QTemporaryDir papka, drugaya;
        QVERIFY(papka.isValid() && drugaya.isValid());
        const QString v = papka.filePath(QStringLiteral("VestSI23_ukr.lng"));
        QCOMPARE(ImyaDlyaPolya(v, papka.path()), QStringLiteral("VestSI23_ukr.lng"));
        QCOMPARE(ImyaDlyaPolya(v, papka.path() + QStringLiteral("/")), QStringLiteral("VestSI23_ukr.lng"));
        const QString d = drugaya.filePath(QStringLiteral("VestSI23_ukr.lng"));
        QCOMPARE(ImyaDlyaPolya(d, papka.path()), d);
        // The start folder: the edit's folder when it has one, else the default.
        QCOMPARE(NachalnayaPapka(d, papka.path()), drugaya.path());
        QCOMPARE(NachalnayaPapka(QStringLiteral("bare.lng"), papka.path()), papka.path());
        // The path has a folder part, but that folder does not exist, so the default is used just
        // as for a bare name.
        QCOMPARE(NachalnayaPapka(QStringLiteral("/no/such/dir/x.lng"), papka.path()), papka.path());
        // Filters match the extension in any case.
        const QString f = FiltrBezRegistra(QStringLiteral("FastReport"), QStringLiteral("fr3"));
        QCOMPARE(f, QStringLiteral("FastReport (*.[fF][rR]3)"));
        // Cuts the pattern out of the filter text: everything after the first bracket is
        // "*.[fF][rR]3)", and dropping the last character leaves "*.[fF][rR]3". The digit has no
        // case and so gets no brackets.
        const QString shablon = f.section(QLatin1Char('('), 1).chopped(1);
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(shablon));
        for (const char *imya : {"a.fr3", "B.FR3", "c.Fr3"})
            QVERIFY2(re.match(QLatin1String(imya)).hasMatch(), imya);
        QVERIFY(!re.match(QStringLiteral("d.fr4")).hasMatch());
    }

    // One rule for a bare database file name: the test and every open use it.
    void databaseFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        // The surrounding spaces are trimmed before the program folder is put in front.
        QTest::newRow("bare file") << " BAZA.GDB " << "/prog/BAZA.GDB";
        QTest::newRow("alias") << "vestln" << "vestln";
        QTest::newRow("path") << "/srv/db/baza.fdb" << "/srv/db/baza.fdb";
        // Backslashes count as a path on this platform too; otherwise the program folder would be
        // prefixed to a name meant for a Windows server.
        QTest::newRow("windows path") << "C:\\db\\BAZA.GDB" << "C:\\db\\BAZA.GDB";
        // Blank input must stay empty and not turn into the bare program folder "/prog/".
        QTest::newRow("empty") << "  " << "";
    }
    void databaseFile()
    {
        QFETCH(QString, typed);
        QTEST(PutBazyDlyaSoedineniya(typed, QStringLiteral("/prog/")), "path");
    }

    // A missing file gives 0 without an error, and 99 bytes are shown as 100, so the figure is not
    // the plain file size. The closing bracket is part of what the function appends.
    void historyCaption()
    {
        QTemporaryDir papka;
        const QString put = papka.filePath(QStringLiteral("istoriy.ini"));
        QCOMPARE(PodpisHranIstr(QStringLiteral("Хранить"), put), QStringLiteral("Хранить 0 b)"));
        QFile f(put);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(99, 'x'));
        // Closing flushes the buffered bytes; the size read by path on the next line could
        // otherwise still be 0.
        f.close();
        QCOMPARE(PodpisHranIstr(QStringLiteral("Хранить"), put), QStringLiteral("Хранить 100 b)"));
    }

    // Moves are made on the copy SpisKolonokN, which must own separate column objects, or an edit
    // there would reach the layout in use.
    void columnLayout()
    {
        KopirSpisKol(SpisKolonok, SpisKolonokN);
        QCOMPARE(SpisKolonokN.size(), SpisKolonok.size());
        QVERIFY(SpisKolonokN[0].get() != SpisKolonok[0].get());
        const uint8_t t0 = SpisKolonokN[0]->Tag, t1 = SpisKolonokN[1]->Tag, t2 = SpisKolonokN[2]->Tag;
        // The column is taken out and inserted, not swapped: t0 t1 t2 becomes t1 t2 t0, where a
        // swap would give t2 t1 t0.
        QVERIFY(PeremestitKolonku(SpisKolonokN, 0, 2));
        QCOMPARE(SpisKolonokN[0]->Tag, t1);
        QCOMPARE(SpisKolonokN[1]->Tag, t2);
        QCOMPARE(SpisKolonokN[2]->Tag, t0);
        QCOMPARE(SpisKolonok[0]->Tag, t0);   // the layout itself untouched
        // Valid targets end at size - 1, so a target equal to the size is refused.
        QVERIFY(!PeremestitKolonku(SpisKolonokN, 0, int(SpisKolonokN.size())));
        Spisok<AListListV> odna;
        odna.push_back(std::make_unique<AListListV>());
        QVERIFY(!PeremestitKolonku(odna, 0, 0));
    }

    // The cached texts of the reference kinds go; GosR, the range texts and the
    // reserves stay; due maintenance slots are marked; refill rebuilds the names.
    void resetNames()
    {
        auto e = std::make_unique<AListSpr>();
        e->ID = 5;
        e->tip = 0;
        e->NAME = QStringLiteral("Манометр");
        SpisSpr.push_back(std::move(e));
        auto r = pribor(3, 45000, 12);
        // Points at the reference entry above with ID 5 and kind 0, which lets the refill at the
        // end find the name.
        r->ID_NS = 5;
        r->Naim_SI = QStringLiteral("старое");
        r->GosR = QStringLiteral("ГР-1");
        r->Reserv3 = QStringLiteral("р3");
        r->PROV_TO = true;
        r->ISP_TO[1] = true;
        // Slot 1 has its flag, a date and a period, so it is expected to be marked. Slot 2 lacks
        // the date and slot 0 is left as NovSI made it; both must stay unmarked.
        r->DAT_TO[1] = 45000;
        r->PER_TO[1] = 6;
        r->ISP_TO[2] = true;   // no date: not due
        r->PER_TO[2] = 6;
        r->Izmer.push_back(AListIzmer{});
        SpisSI.push_back(std::move(r));
        SbrosNazvSI(false);
        const AListSI &s = *SpisSI[0];
        QVERIFY(s.Naim_SI.isEmpty());
        QCOMPARE(s.GosR, QStringLiteral("ГР-1"));
        QCOMPARE(s.Reserv3, QStringLiteral("р3"));
        QVERIFY(s.Izmer[0].Izm);
        QVERIFY(s.Izm_TO[1] && !s.Izm_TO[2] && !s.Izm_TO[0]);
        // The first call, with false, left the name empty. With true the name is looked up again
        // through ID_NS, so the result is the reference text and not the stale one set above.
        SbrosNazvSI(true);
        QCOMPARE(SpisSI[0]->Naim_SI, QStringLiteral("Манометр"));
    }

    // Every reference id, GosR and the reserves and kind 25 among them, and the
    // ids of the ranges and metals, are mapped exactly once.
    void referenceRemap()
    {
        KartaSpr k;
        for (int kind = 0; kind < 26; ++kind) {
            // Each kind gets its own number range, so an id looked up in the wrong kind's map
            // finds no match. For kind 3, 103 becomes 203; a second pass over the same field would
            // turn it into 303 and fail the check.
            k[size_t(kind)][100 + kind] = 200 + kind;
            k[size_t(kind)][200 + kind] = 300 + kind;   // a chain must not be followed
        }
        AListSI r;
        NovSI(r, false);
        for (int kind = 0; kind < 26; ++kind)
            if (int AListSI::*p = PoleVidaSpr(kind))
                r.*p = 100 + kind;
        AListIzmer m;
        // These ids use the maps of kinds 11, 12 and 13, and the metal below uses kind 14, so the
        // expected results are 211 to 214.
        m.ID_NP = 111;
        m.ID_EI = 112;
        m.ID_KT = 113;
        r.Izmer.push_back(m);
        AListMetl mt;
        mt.ID_MI = 114;
        r.Metl.push_back(mt);
        PrimenitKartuSpr(r, k);
        int polei = 0;
        for (int kind = 0; kind < 26; ++kind)
            if (int AListSI::*p = PoleVidaSpr(kind)) {
                QCOMPARE(r.*p, 200 + kind);
                ++polei;
            }
        // PoleVidaSpr gives a null member pointer for a kind without a field in AListSI, and both
        // loops skip it. The count keeps the test from passing when fields are skipped by mistake:
        // 22 of the 26 kinds must have one.
        QCOMPARE(polei, 22);
        // Read by name and not through PoleVidaSpr, which both fills and checks the loop above and
        // so could hide a kind tied to the wrong field.
        QCOMPARE(r.ID_GR, 203);
        QCOMPARE(r.ID_R3, 225);
        QCOMPARE(r.Izmer[0].ID_NP, 211);
        QCOMPARE(r.Izmer[0].ID_EI, 212);
        QCOMPARE(r.Izmer[0].ID_KT, 213);
        QCOMPARE(r.Metl[0].ID_MI, 214);
    }

    // Kinds with codes take their code along (verification place among them).
    void referenceCodes()
    {
        AListSpr e;
        e.NOM = 7;
        for (int kind : {4, 5, 6, 15}) {
            e.tip = uint8_t(kind);
            QCOMPARE(KodSprDlyaVygruzki(e), QStringLiteral("7"));
        }
        // NOM is still 7, so the empty result comes from the kind alone.
        e.tip = 0;
        QVERIFY(KodSprDlyaVygruzki(e).isEmpty());
    }

    // SdelatNovymSI turns an existing instrument into a new one of the given user: the row ids and
    // the photo id go to 0, the two owner ids are set, and the record and its nested rows are
    // marked changed. The ids start nonzero so that the reset can be seen.
    void newRecordOfUser()
    {
        // Both settings must be in place before the call: with a width of 5, the number "42" is
        // padded to "00042".
        Kol_InvB = 1;
        Kol_Inv = 5;
        auto r = pribor(17, 45000, 12);
        r->INV_NOM = QStringLiteral("42");
        r->ID_FOT = 9;
        r->Cvet = 0x00FF00;
        r->Pokaz = false;
        r->Izmer.push_back(AListIzmer{3, 17, 0, 1});
        r->Metl.push_back(AListMetl{4, 17, 2});
        r->SpisFl.push_back(AListSpisFl{6});
        SdelatNovymSI(*r, 12, 30);
        QCOMPARE(r->ID_SI, 0);
        QCOMPARE(r->ID_U, 12);
        QCOMPARE(r->ID_M, 30);
        QCOMPARE(r->ID_FOT, 0);
        QCOMPARE(r->INV_NOM, QStringLiteral("00042"));
        QCOMPARE(r->Izmer[0].ID_IS, 0);
        QCOMPARE(r->Metl[0].ID_MT, 0);
        QCOMPARE(r->SpisFl[0].ID_FL, 0);
        QVERIFY(r->Izm && r->Izmer[0].Izm && r->Metl[0].Izm && r->SpisFl[0].Izm && r->IzmToch[0]);
        // The row colour and the shown flag are the user's: kept.
        QCOMPARE(r->Cvet, 0x00FF00u);
        QVERIFY(!r->Pokaz);

        // The merge keeps the server rows of the documents.
        auto s = pribor(20, 45000, 12);
        s->SpisFl.push_back(AListSpisFl{6});
        // Marks the record and its rows as changed but leaves ids alone: the document keeps id 6
        // here, while SdelatNovymSI above set the same id to 0.
        PometitIzmenennymSI(*s);
        QCOMPARE(s->SpisFl[0].ID_FL, 6);
        QVERIFY(s->Izm && s->SpisFl[0].Izm);
    }

    // Rows the register lost are marked; an empty register marks nothing.
    void lostRows()
    {
        // Relies on init having emptied SpisSI. An empty register yields an empty list and not all
        // three ids, so a register with no rows is not taken as the loss of every instrument.
        QVERIFY(UdalennyeSI({4, 7, 9}, SpisSI).empty());
        SpisSI.push_back(pribor(7, 0, 0));
        // Id 7 is present, so 4 and 9 remain, in the order given. The extra parentheses keep the
        // macro from splitting its argument at the comma inside the braces.
        QCOMPARE(UdalennyeSI({4, 7, 9}, SpisSI), (std::vector<int>{4, 9}));
    }
};

// Creates a core application without a GUI, so these tests run without a display.
QTEST_GUILESS_MAIN(TestSettingsLogic)
#include "test_settings_logic.moc"
