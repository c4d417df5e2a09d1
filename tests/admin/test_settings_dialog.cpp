// The settings dialog on the offscreen platform: what it shows when it opens, the
// enabling rules on clicks, Apply's checks and order, Cancel, the column editor,
// the choosers, the designer and the pickers, and the server's connection test.
#include "admin/settings_dialog.h"
#include "admin/settings_logic.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/card_link.h"
#include "core/common.h"
#include "core/db/connection.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/local_file.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/support_firebird.h"
#include "platform/dialog_windows.h"
#include "platform/spin_edit.h"
#include "report/designer.h"
#include "report/report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// Makes a device record for the register. The ID is assigned after NovSI, so whatever NovSI does
// to the record cannot replace the number the test asked for.
std::unique_ptr<AListSI> pribor(int id)
{
    auto r = std::make_unique<AListSI>();
    NovSI(*r, false);
    r->ID_SI = id;
    return r;
}

// Presses the left button on row `otkuda` of the column list and lets it go on row `kuda`.
void tashchit(QTreeWidget *t, int otkuda, int kuda)
{
    // Both centres are taken before the press, so the drop point is where row `kuda` stood before
    // anything moved.
    const QPoint a = t->visualItemRect(t->topLevelItem(otkuda)).center();
    const QPoint b = t->visualItemRect(t->topLevelItem(kuda)).center();
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, a);
    // The move is built by hand so that it states the left button as held: the button that caused
    // a move event is NoButton, and the held ones go in the next argument. Without it the tree
    // would see plain hovering instead of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(b), t->viewport()->mapToGlobal(QPointF(b)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(t->viewport(), &move);
    QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, b);
}

} // namespace

// Qt Test calls the private slots in the order they are declared and runs init() before each test.
// The settings are globals, so a test sets them, runs the dialog through sDialogom() and compares
// the globals afterwards. The members record what the dialog asked of the outside: message boxes,
// stored templates, skins and font changes. The temporary folder and the reports in `otchety` are
// not reset by init() and carry over from one test to the next.
class TestSettingsDialog : public QObject {
    Q_OBJECT
    QTemporaryDir papka;
    // Trimmed texts of the message boxes in the order shown. A box never waits for a user here, so
    // a test checks this list after the click.
    QStringList boxes;
    // Replies for coming boxes, taken from the front. When the list is empty a box gets Ok.
    QList<platform::Answer> answers;
    // Reports by key ("SPIS", "KART", "GRAF", "GRAFTO"), created on first request and kept for the
    // whole run, so the link handed to a dialog and one made later by a test return the same
    // object.
    std::map<QString, std::unique_ptr<report::ReportObject>> otchety;
    QStringList sohraneno;   // templates stored through the link: "KART 7"
    QList<int> skiny;
    int shriftov = 0;

    // Builds the link through which the dialog reaches reports, template storage, skin and font.
    // The lambdas hold `this`, so the test object must outlive the dialog using them.
    SvyazNastroek svyaz()
    {
        SvyazNastroek s;
        s.otchet = [this](const QString &k) {
            const char *imena[][2] = {{"SPIS", "frxReport_SpisSI"}, {"KART", "frxReport_KartSI"},
                                      {"GRAF", "frxReport_GrafPov"}, {"GRAFTO", "frxReport_GrafTO"}};
            for (auto &i : imena)
                if (k == QLatin1String(i[0])) {
                    // The reference points at the map's own slot, so the report created below
                    // stays in the map. The raw pointer returned is owned by `otchety` and must
                    // not be deleted by the caller.
                    auto &r = otchety[k];
                    if (!r)
                        r = std::make_unique<report::ReportObject>(QLatin1String(i[1]));
                    return r.get();
                }
            // A key outside the table gives a null pointer and adds nothing to the map. The cast
            // gives this return the same type as the one above, which a lambda with a deduced
            // return type needs.
            return static_cast<report::ReportObject *>(nullptr);
        };
        // Stands in for template loading: `skip` succeeds without touching the report, a blank
        // path marks the template as stored in the form, and another path is loaded from disk. A
        // relative one is joined to PutProg, so "moi.FR3" is read from the temporary folder.
        s.zagrShabl = [](const QString &, const QString &path, report::ReportObject &r, bool skip) {
            if (skip)
                return true;
            if (path.trimmed().isEmpty()) {
                r.setStoreInForm(true);
                return true;
            }
            return r.loadFromFile(QFileInfo(path).isAbsolute() ? path : PutProg + path);
        };
        s.sohrShablvBD = [this](const QString &name, const report::ReportObject &, int user) {
            sohraneno << QStringLiteral("%1 %2").arg(name).arg(user);
        };
        s.ustSkin = [this](int n) { skiny << n; };
        s.ustShrift = [this] { ++shriftov; };
        s.shriftSpiska = [] { return QFont(QStringLiteral("DejaVu Sans"), 9); };
        return s;
    }

    // Opens the dialog (not modally), runs f with it and closes it.
    void sDialogom(const std::function<void(TAForm3 &)> &f)
    {
        TAForm3 d(svyaz());
        d.show();
        // A failed QVERIFY or QCOMPARE inside `f` returns from the lambda only. The dialog is
        // still closed below, and the test goes on after sDialogom() with the failure recorded.
        f(d);
        // Apply and Cancel may already have closed the dialog, so it is closed here only when
        // still visible.
        if (d.isVisible())
            d.close();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(papka.isValid());
        // Replaces message boxes for the whole run; otherwise a modal box on the offscreen
        // platform would wait for a click that never comes.
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r.text.trimmed();
            return answers.isEmpty() ? platform::Answer::Ok : answers.takeFirst();
        });
    }
    void cleanupTestCase()
    {
        // The handler holds `this`, so it is removed before the test object goes away.
        platform::setDialogHandler({});
        platform::setOpenFileHandler({});
        vyboryNastroek() = {};
    }
    void init()
    {
        SbrosSostoyaniya();
        SbrosNastroek();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        NazvKolonok();
        TekPapka = papka.path();
        // PutProg needs the trailing slash because file names are appended to it directly, as in
        // PutProg + "nastr.ini".
        PutProg = papka.path() + QLatin1Char('/');
        PutFiles = PutProg + QStringLiteral("files");
        ZapuskGotov = true;
        boxes.clear();
        answers.clear();
        sohraneno.clear();
        skiny.clear();
        shriftov = 0;
        // These flags are put back by hand because tests change them: opening() sets the first
        // two, and Apply with another language sets YazIzm.
        IspParolA = 0;
        IspKartA = 0;
        YazIzm = false;
        vyboryNastroek() = {};
        platform::setOpenFileHandler({});
    }

    // Every control shows its setting, the rules hold from the start, captions
    // come from the table (pages centred, the history file's size).
    void opening()
    {
        IspParol = 1;
        AutoBlok = 0;
        PrekSIHozn = 1;
        EmailSost = 1;
        EmailPoverk = 0;
        Kol_Inv = 9;
        // A negative value shows that the spin box's range reaches below zero and does not clip
        // the setting.
        KorDTPov = -3;
        FIOUser = QStringLiteral("Петров Пётр");
        PNPort = 2525;
        Sort_Npr = 1;
        PoluSoob = 1;
        IPServer = QStringLiteral("10.0.0.5");
        ParolBD = QStringLiteral("секрет");
        NomYaz = 1;
        IspKartA = 1;
        sDialogom([&](TAForm3 &d) {
            QCOMPARE(d.windowTitle(), TekstYaz(15));
            QVERIFY(d.Check_IspParol->isChecked() && d.Check_IspParol->isEnabled());
            QVERIFY(d.Check_AutoBlok->isEnabled() && !d.Spin_AutoBlokT->isEnabled());
            // The mail group needs both PrekSIHozn and EmailSost, set to 1 above. EmailPoverk is 0
            // and does not close it.
            QVERIFY(d.GroupBox_PochNastr->isEnabled() && d.Panel_TextEmail->isEnabled());
            QCOMPARE(d.SpinEdit_Kol_Inv->value(), 9);
            QCOMPARE(d.Spin_KorDTPov->value(), -3);
            QCOMPARE(d.Edit_FIOUser->text(), FIOUser);
            QCOMPARE(d.SpinEdit_PNPort->value(), 2525);
            QVERIFY(d.Radio_Sort_Npr->isChecked() && d.RadioBox_PoluSoob1->isChecked());
            // In local mode the server field is disabled, yet it still shows the stored address,
            // as the next check confirms.
            QVERIFY(d.RadioBox_Local->isChecked() && !d.Edit_IPServer->isEnabled());
            QCOMPARE(d.Edit_IPServer->text(), IPServer);
            QCOMPARE(d.PaswEdit_ParolBD->text(), ParolBD);
            QCOMPARE(d.PaswEdit_ParolBD->echoMode(), QLineEdit::Password);
            QCOMPARE(d.PaswEdit_PAROLUser->maxLength(), 14);
            // The item's data carries the language number, which need not equal its position in
            // the list.
            QCOMPARE(d.OfficeComboBox_lang->currentData().toInt(), 1);
            // IspKartA locks the template field and both buttons of the card row; the list row
            // beside it stays editable.
            QVERIFY(!d.EditF_Kart->isEnabled() && !d.Button_Fail_Kart->isEnabled()
                    && !d.Button_Disin_Kart->isEnabled() && d.EditF_Spis->isEnabled());
            QVERIFY(!d.Edit_M_Nazva->isReadOnly());
            QCOMPARE(d.PageControl->tabText(0), Centr(TekstYaz(158), 16));
            QVERIFY(d.Check_HranIstr->text().endsWith(QStringLiteral(" 0 b)")));
            QVERIFY(d.CheckRadio_DatPoslProfIsp->text().startsWith(TekstYaz(472) + QStringLiteral(". ")));
            QCOMPARE(d.Color_PeredPovC->text(), QLatin1Char(' ') + TekstYaz(203));
            QCOMPARE(d.ListView_ListV->headerItem()->text(2), QStringLiteral("   ") + TekstYaz(198));
            QCOMPARE(d.ListView_ListV->topLevelItemCount(), int(SpisKolonok.size()));
            QCOMPARE(d.Check_Isp_zvuk->toolTip(), TekstYazP(162));
        });
        // The administrator's password option, the enterprise kept on the server.
        IspParolA = 1;
        RezhimBD = 2;
        // With PokHint at 0 the same control that showed hint 162 in the first dialog must have
        // none.
        PokHint = 0;
        sDialogom([](TAForm3 &d) {
            QVERIFY(!d.Check_IspParol->isEnabled());
            QVERIFY(d.Edit_M_Nazva->isReadOnly() && d.Memo_M_Prim->isReadOnly());
            QVERIFY(d.RadioBox_Seti->isChecked() && d.Edit_IPServer->isEnabled() && !d.Check_HranIstr->isEnabled());
            QVERIFY(d.Check_Isp_zvuk->toolTip().isEmpty());
        });
    }

    // A caption text that is too long stops the loading: the rest keep the designed texts.
    void captionTooLong()
    {
        QStringList t = VstroennayaTablica(0);
        // Eighty characters is more than caption 171 may hold. Text 588 is a valid replacement, so
        // finding its built-in wording in the dialog proves that loading stopped at the earlier
        // failure and did not just skip one entry.
        t[171] = QString(80, QLatin1Char('x'));
        t[588] = QStringLiteral("Другая блокировка");
        UstTablicu(t);
        sDialogom([&](TAForm3 &d) {
            QCOMPARE(d.Check_IspParol->text(), VstroennayaTablica(0).at(171));
            QCOMPARE(d.Check_AutoBlok->text(), VstroennayaTablica(0).at(588));
        });
        QVERIFY(!boxes.isEmpty());
    }

    // The rules form a chain: PrekSIHozn opens EmailSost, and EmailSost opens the mail group. The
    // checks between the clicks make sure one click does not open both levels. click() is used
    // because it goes through the same signals as a user's click.
    void enablingOnClicks()
    {
        PrekSIHozn = 0;
        // Starts at 1 so that the click below switches the colours off and must disable their
        // control.
        IspColorListV = 1;
        sDialogom([](TAForm3 &d) {
            QVERIFY(!d.Check_EmailSost->isEnabled() && !d.GroupBox_PochNastr->isEnabled());
            d.Check_PrekSIHozn->click();
            QVERIFY(d.Check_EmailSost->isEnabled() && !d.GroupBox_PochNastr->isEnabled());
            d.Check_EmailSost->click();
            QVERIFY(d.GroupBox_PochNastr->isEnabled() && d.Panel_TextEmail->isEnabled());
            d.Check_IspColorListV->click();
            QVERIFY(!d.Color_ProsrPovC->isEnabled());
            d.RadioBox_Seti->click();
            QVERIFY(d.Button_ProvSoed->isEnabled() && !d.Check_HranIstr->isEnabled());
            d.RadioBox_Local->click();
            QVERIFY(!d.Button_ProvSoed->isEnabled() && d.Check_HranIstr->isEnabled());
        });
    }

    // A failing check shows its text, brings its page and field forward and applies nothing.
    void applyStopsOnCheck()
    {
        SpisSI.push_back(pribor(5));
        FIOUser = QStringLiteral("Петров Пётр");
        FIOUserKr = QStringLiteral("Петров");
        M_Nazva = QStringLiteral("ООО");
        IspParol = 1;
        PAROLUser = QStringLiteral("abcd");
        Isp_zvuk = 1;
        sDialogom([&](TAForm3 &d) {
            // A valid change made next to the invalid ones. Isp_zvuk must still be 1 at the end,
            // which shows that all checks run before anything is transferred.
            d.Check_Isp_zvuk->setChecked(false);
            // Starts on another page, so that the jump to the failing field's page can be seen.
            d.PageControl->setCurrentIndex(5);
            // Three characters are refused with text 525; four, set further down, let Apply get as
            // far as the next check.
            d.PaswEdit_PAROLUser->setText(QStringLiteral("abc"));
            d.Primen->click();
            QVERIFY(d.isVisible());
            QCOMPARE(boxes.value(0), TekstYaz(525));
            // The field sits two levels deep, so both the outer page and the inner one have to be
            // switched.
            QCOMPARE(d.PageControl->currentWidget(), d.TabSheet_Dan);
            QCOMPARE(d.PageControl_SP->currentWidget(), d.TabSheet_SP_U);
            // focusWidget() tells which child was given focus inside the dialog. It does not
            // require the window to be active, which an offscreen window may not be.
            QCOMPARE(d.focusWidget(), d.PaswEdit_PAROLUser);
            d.PaswEdit_PAROLUser->setText(QStringLiteral("abcd"));
            // The field is not empty, but nothing is left once the quotes are dropped, so it is
            // refused like a missing name.
            d.Edit_M_Nazva->setText(QStringLiteral("''"));
            d.Primen->click();
            QCOMPARE(boxes.value(1), TekstYaz(304));
            QCOMPARE(d.PageControl_SP->currentWidget(), d.TabSheet_SP_M);
            QCOMPARE(d.focusWidget(), d.Edit_M_Nazva);
        });
        QCOMPARE(Isp_zvuk, uint8_t(1));
        QVERIFY(!KartSohr);
    }

    // Apply: texts lose quotes, mail texts are trimmed, passwords stay as typed,
    // more inventory digits mark the register, ZaprRabProg needs network storage.
    void applyTransfersSettings()
    {
        SpisSI.push_back(pribor(5));
        // The old digit count is lower than the 8 set in the dialog; the growth from 6 to 8 is
        // what must set Izm on the device.
        Kol_Inv = 6;
        M_Nazva = QStringLiteral("ООО");
        IspParol = 0;
        sDialogom([&](TAForm3 &d) {
            d.Edit_FIOUser->setText(QStringLiteral("Петров 'Пётр'"));
            d.Edit_FIOUserKr->setText(QStringLiteral("Петров П."));
            // The spaces at the ends and the quote show that a password skips both the trimming
            // and the quote removal done to other fields.
            d.PaswEdit_PAROLUser->setText(QStringLiteral(" p'w ")); 
            d.Edit_PNLogin->setText(QStringLiteral("  user  "));
            d.PasswordEdit_PNParol->setText(QStringLiteral(" s'ecret "));
            d.SpinEdit_Kol_Inv->setValue(8);
            // Ticked while storage is local, so the setting must still come out as 0.
            d.Check_ZaprRabProg->setChecked(true);
            // The text is longer than the limit: of 5000 characters, 4096 are kept.
            d.Memo_TextEmail->setPlainText(QString(5000, QLatin1Char('a')));
            d.OfficeComboBox_lang->setCurrentIndex(3);
            d.Primen->click();
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(FIOUser, QStringLiteral("Петров Пётр"));
        QCOMPARE(PAROLUser, QStringLiteral(" p'w "));
        QCOMPARE(PNLogin, QStringLiteral("user"));
        QCOMPARE(PNParol, QStringLiteral(" s'ecret "));
        QCOMPARE(TekstEmail.size(), 4096);
        QCOMPARE(Kol_Inv, uint8_t(8));
        QVERIFY(SpisSI[0]->Izm);
        QCOMPARE(ZaprRabProg, uint8_t(0));
        // The setting receives the number of the language at index 3, not the index itself.
        QCOMPARE(NomYaz, YazykiSpiska()[3].nomer);
        QVERIFY(YazIzm);
        QVERIFY(KolonkaVirov);
        QVERIFY(KartSohr);
        QVERIFY(FlagIzmen);
    }

    // A reordered column plus Cancel leaves the layout (row 10 of nastr.ini) as it
    // was; plus Apply changes it.
    void cancelKeepsColumns()
    {
        // An image of the settings taken before the dialog opens. Comparing whole images would
        // reveal any setting that Cancel let through, not only the column order.
        const QByteArray bylo = BlobNastr(true);
        // The column is followed by its Tag, since its index is the very thing the drag changes.
        const uint8_t t0 = SpisKolonok[0]->Tag;
        sDialogom([&](TAForm3 &d) {
            tashchit(d.ListView_ListV, 0, 3);
            // The drag changes SpisKolonokN, the editor's working list. SpisKolonok takes the new
            // order only on Apply, which is why the first dialog must leave it alone and the
            // second must not.
            QCOMPARE(SpisKolonokN[3]->Tag, t0);
            QVERIFY(KolonkaVirov);
            d.Otmen->click();
        });
        QVERIFY(!KolonkaVirov && !KartSohr);
        QCOMPARE(SpisKolonok[0]->Tag, t0);
        QCOMPARE(BlobNastr(true), bylo);
        // The settings are also written and read back, so the bytes on disk are compared as well
        // as the image in memory.
        QVERIFY(ZapisNastr(true));
        QByteArray fail;
        QCOMPARE(localfile::ReadLocalFile(PutProg + QStringLiteral("nastr.ini"), &fail), localfile::ReadResult::Ok);
        QCOMPARE(fail, bylo);

        sDialogom([&](TAForm3 &d) {
            // Cancel threw the first drag away, so the same column is at row 0 again and the same
            // gesture can be repeated.
            tashchit(d.ListView_ListV, 0, 3);
            d.Primen->click();
        });
        QCOMPARE(SpisKolonok[3]->Tag, t0);
        QVERIFY(BlobNastr(true) != bylo);
    }

    // The box of a row shows or hides its column; the popup sets its alignment.
    void columnEditor()
    {
        sDialogom([&](TAForm3 &d) {
            QTreeWidgetItem *it = d.ListView_ListV->topLevelItem(2);
            // Setting the check state from code makes the tree send the same change signal as a
            // click on the box, so the dialog's own handler runs.
            it->setCheckState(0, Qt::Unchecked);
            QVERIFY(!SpisKolonokN[2]->Chek && KolonkaVirov);
            // The popup's action works on the current row, so the row has to be chosen before the
            // action is triggered.
            d.ListView_ListV->setCurrentItem(d.ListView_ListV->topLevelItem(4));
            d.ListV_Right->trigger();
            QCOMPARE(SpisKolonokN[4]->Virov, uint8_t(2));
            QCOMPARE(d.ListView_ListV->topLevelItem(4)->text(2), TekstYaz(245));
            // The edited row must stay current, so that a further alignment command reaches the
            // same column.
            QCOMPARE(d.ListView_ListV->currentItem(), d.ListView_ListV->topLevelItem(4));
            d.Primen->click();
        });
        // The working list was checked inside the dialog; after Apply the same two changes must be
        // in SpisKolonok.
        QVERIFY(!SpisKolonok[2]->Chek);
        QCOMPARE(SpisKolonok[4]->Virov, uint8_t(2));
    }

    // The language file in the program folder is kept by its bare name; a template
    // is loaded at once; a cancelled template chooser keeps the edit.
    void choosers()
    {
        const QString yaz = papka.filePath(QStringLiteral("VestSI23_ukr.lng"));
        QFile f(yaz);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        const QString shabl = papka.filePath(QStringLiteral("moi.FR3"));
        {
            report::ReportObject r(QStringLiteral("frxReport_KartSI"));
            // A page name of its own makes it possible to tell the loaded template from the one
            // the report was created with.
            r.tmpl().pages.front().name = QStringLiteral("Моя страница");
            QVERIFY(r.saveToFile(shabl));
        }
        // One answer for each click below, in order: the language file, the card template, and an
        // empty string that stands for Cancel. A fourth request would find the list empty, so the
        // clicks and answers must be changed together.
        QStringList otvety{yaz, shabl, QString()};
        QStringList zaprosy;
        platform::setOpenFileHandler([&](const platform::OpenFileRequest &r, QString *put) {
            zaprosy << r.caption + QLatin1Char('|') + r.filter;
            const QString o = otvety.takeFirst();
            *put = o;
            return !o.isEmpty();
        });
        sDialogom([&](TAForm3 &d) {
            d.Button_lang->click();
            QCOMPARE(d.Edit_lang->text(), QStringLiteral("VestSI23_ukr.lng"));
            d.Button_Fail_Kart->click();
            QCOMPARE(d.EditF_Kart->text(), QStringLiteral("moi.FR3"));
            // This is a new link, but it reads the same `otchety`, so `k` is the report the dialog
            // has just loaded.
            report::ReportObject *k = svyaz().otchet(QStringLiteral("KART"));
            QCOMPARE(k->tmpl().pages.front().name, QStringLiteral("Моя страница"));
            QVERIFY(!k->storeInForm());
            d.Button_Fail_Kart->click();
            QCOMPARE(d.EditF_Kart->text(), QStringLiteral("moi.FR3"));
            // The cancelled choice leaves the file name in the edit but turns storeInForm from
            // false to true, the same mark the link's loader sets for a blank path.
            QVERIFY(k->storeInForm());
        });
        QCOMPARE(zaprosy.size(), 3);
        QVERIFY(zaprosy[0].startsWith(TekstYaz(251)));
        // The filter spells each letter in both cases, so VestSI23_ukr.lng and a name ending in
        // .LNG both match where file names are case sensitive.
        QVERIFY(zaprosy[0].contains(QStringLiteral("*.[lL][nN][gG]")));
        QVERIFY(zaprosy[1].contains(QStringLiteral("*.[fF][rR]3")));
    }

    // The designer opens modally on the report; Apply stores the edited template
    // for the user in network mode only.
    void designer()
    {
        IDPolz = 7;
        for (int rezhim : {0, 2}) {
            RezhimBD = uint8_t(rezhim);
            // Both modes run inside one test, so init() does not clear the list between them.
            sohraneno.clear();
            sDialogom([&](TAForm3 &d) {
                bool otkryt = false;
                // The timer is set before the click because click() does not return until the
                // designer closes. It fires inside the designer's own event loop, finds it as the
                // active modal window and rejects it.
                QTimer::singleShot(0, [&] {
                    if (auto *w = qobject_cast<report::DesignerWindow *>(QApplication::activeModalWidget())) {
                        otkryt = true;
                        w->reject();
                    }
                });
                // The radio buttons are set to agree with RezhimBD, so Apply sees no change of
                // mode.
                d.RadioBox_Local->setChecked(rezhim == 0);
                d.RadioBox_Seti->setChecked(rezhim == 2);
                d.Button_Disin_Kart->click();
                QVERIFY(otkryt);
                // The card template counts as edited even though the designer was closed with
                // reject(); the list template's flag stays clear.
                QVERIFY(ShablIzmKart && !ShablIzmSpis);
                // No reconnection: the mode and the server stay as they are.
                d.Primen->click();
            });
            // Apply clears the flag in both modes, including the local one, where nothing is
            // stored through the link.
            QVERIFY(!ShablIzmKart);
            QCOMPARE(sohraneno, rezhim == 2 ? QStringList{QStringLiteral("KART 7")} : QStringList{});
        }
        RezhimBD = 0;
    }

    // The printer, the font and the skin apply at once and stay after Cancel.
    void pickers()
    {
        // Each chooser is replaced by a function that fills in its value and returns true for an
        // accepted choice, so no real dialog opens.
        vyboryNastroek().printer = [](QString &p, const QString &) {
            p = QStringLiteral("Цех-2");
            return true;
        };
        vyboryNastroek().shrift = [](QFont &f, const QString &) {
            f = QFont(QStringLiteral("DejaVu Serif"), 14);
            f.setBold(true);
            return true;
        };
        vyboryNastroek().skin = [](int &s, const QString &) {
            s = 12;
            return true;
        };
        IspFontUmolt = 0;
        sDialogom([&](TAForm3 &d) {
            d.Button_NamPrint->click();
            d.ButtonShrSI->click();
            d.Button_Skin->click();
            d.Otmen->click();
        });
        QCOMPARE(ImyaPrintera, QStringLiteral("Цех-2"));
        QCOMPARE(ShriftSI.Na, QStringLiteral("DejaVu Serif"));
        QCOMPARE(ShriftSI.Si, 14);
        QVERIFY(ShriftSI.St.fsBold);
        // One accepted font choice must announce the change through the link exactly once.
        QCOMPARE(shriftov, 1);
        QCOMPARE(skiny, QList<int>{12});
    }

    // The test runs on a connection of its own: the settings and the program's
    // connection stay as they were.
    void connectionTestTouchesNothing()
    {
        FileBD = QStringLiteral("/srv/old.fdb");
        sDialogom([&](TAForm3 &d) {
            d.RadioBox_Seti->click();
            d.Edit_IPServer->setText(QStringLiteral("127.0.0.1"));
            // Nothing normally listens on port 1 of the local machine, so the attempt is refused
            // at once and needs no server.
            d.SpinEdit_Portt->setValue(1);
            d.Edit_FileBD->setText(QStringLiteral("/srv/new.fdb"));
            d.Button_ProvSoed->click();
        });
        QCOMPARE(boxes.size(), 1);
        // Only the beginning is compared, since the rest of the message depends on the error.
        QVERIFY(boxes[0].startsWith(TekstYaz(250)));
        QCOMPARE(FileBD, QStringLiteral("/srv/old.fdb"));
        // The `false` keeps the lookup itself from opening the connection. If no connection has
        // that name, Qt returns an invalid object that is closed and has no database name, so both
        // checks still hold.
        QVERIFY(!QSqlDatabase::database(kFDConnection1, false).isOpen());
        QVERIFY(QSqlDatabase::database(kFDConnection1, false).databaseName() != QStringLiteral("/srv/new.fdb"));
    }

    // Network storage chosen with a server that does not answer: text 250, the
    // mode stays local, the server settings are kept, the rest is applied.
    void applyUnreachableServer()
    {
        sDialogom([&](TAForm3 &d) {
            d.RadioBox_Seti->click();
            // The spaces around the address must be gone from IPServer after Apply.
            d.Edit_IPServer->setText(QStringLiteral(" 127.0.0.1 "));
            d.SpinEdit_Portt->setValue(1);
            d.Edit_FileBD->setText(QStringLiteral("baza.gdb"));
            d.Check_Isp_zvuk->setChecked(false);
            d.Primen->click();
            // A failed connection does not hold the dialog open, unlike a failed field check in
            // applyStopsOnCheck().
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].startsWith(TekstYaz(250)));
        // The mode must fall back to 0 while the address, port and file typed in the dialog are
        // kept, so the user does not have to enter them again.
        QCOMPARE(RezhimBD, uint8_t(0));
        QCOMPARE(IPServer, QStringLiteral("127.0.0.1"));
        QCOMPARE(PortServer, 1);
        QCOMPARE(FileBD, QStringLiteral("baza.gdb"));
        QCOMPARE(Isp_zvuk, uint8_t(0));
        QVERIFY(KartSohr);
    }

    // Against the server: Apply reconnects only when a parameter changed; a wrong
    // password shows text 250 and the program stays on its server.
    void reconnectOnlyOnChange()
    {
        fbtest::Peer peer;
        VESTLN_REQUIRE_FIREBIRD(peer);
        QString err;
        const QString path = fbtest::createSchemaDatabase(peer, QStringLiteral("settings"), &err);
        QVERIFY2(!path.isEmpty(), qPrintable(err));
        fbtest::useDatabase(peer, path);
        RezhimBD = 2;
        OtkrSoedinenie();
        // Returns Firebird's number for the current attachment. A new attachment gets another
        // number, so an equal number before and after Apply proves that the connection was never
        // dropped.
        auto prisoedinenie = [] {
            return ZnachenieZaprosa(Soedinenie1(), QStringLiteral("select current_connection from RDB$DATABASE"))
                .toLongLong();
        };
        const qint64 bylo = prisoedinenie();
        // An empty or failed result would convert to 0, and comparing 0 with 0 later would prove
        // nothing.
        QVERIFY(bylo > 0);
        sDialogom([&](TAForm3 &d) {
            // This setting has nothing to do with the connection, so Apply must leave the
            // attachment alone.
            d.Check_Isp_zvuk->setChecked(false);
            d.Primen->click();
        });
        QCOMPARE(prisoedinenie(), bylo);
        QVERIFY(boxes.isEmpty());

        const QString parol = ParolBD;
        sDialogom([&](TAForm3 &d) {
            // Only the password differs, and that is enough to make Apply try a new connection.
            d.PaswEdit_ParolBD->setText(QStringLiteral("не тот"));
            d.Primen->click();
        });
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].startsWith(TekstYaz(250)));
        QCOMPARE(RezhimBD, uint8_t(2));
        // The password that worked is back in the setting, unlike in applyUnreachableServer(),
        // where the new server settings stay.
        QCOMPARE(ParolBD, parol);
        // Only a working connection is required here, not the old number, because Apply may have
        // closed the attachment and opened it again.
        QVERIFY(prisoedinenie() > 0);

        // The test button against the right server says so.
        boxes.clear();
        // The dialog fills its fields from the settings, so this test runs with the restored
        // password.
        sDialogom([&](TAForm3 &d) { d.Button_ProvSoed->click(); });
        QCOMPARE(boxes, QStringList{TekstYaz(249)});
        ZakrSoedinenie();
        RezhimBD = 0;
    }
};

// Creates the application object that widgets need and runs the slots. The .moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
