// The administrator window in local mode, in process: which tabs it has, the
// reference editor over SpisSpr, the priorities, the parameters and additional
// reports with their template files, the event log over a crafted log.ini, and the
// clean-up over the local lists.
#include "admin/admin_link.h"
#include "admin/admin_state.h"
#include "admin/admin_window.h"
#include "admin/color_box.h"
#include "admin/support_admin.h"
#include "core/action_log.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/data_file.h"
#include "core/history_file.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/ui_hooks.h"
#include "platform/date_edit.h"
#include "platform/dialogs.h"
#include "platform/spin_edit.h"
#include "report/report.h"
#include "support/as_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

QByteArray zapisLoga(double t, const QString &comp, const QString &polz, int kod)
{
    return ZapisLogBaity({t, comp, polz, kod});
}

AListSI &instrument(int id)
{
    auto r = std::make_unique<AListSI>();
    r->ID_SI = id;
    r->PozLis = int(SpisSI.size());
    SpisSI.push_back(std::move(r));
    return *SpisSI.back();
}

} // namespace

class TestAdminLocal : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    OtvetyDialogov dlg;
    QStringList &boxes = dlg.boxes;
    QList<platform::Answer> &answers = dlg.answers;
    QStringList &inputs = dlg.inputs;
    int saves = 0;
    int autosaveSwitches = 0;
    bool autosaveOn = true;

    // Chooses a kind in the reference tab as the user does.
    void chooseKind(TAForm5 &f, const QString &caption) { VybratVid(f, caption); }
    QStringList names() const { return ImenaVkladki(); }

private slots:
    void init()
    {
        SbrosSostoyaniya();
        SbrosSostoyaniyaAdm();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        RezhimBD = 0;
        PutProg = dir.path() + QLatin1Char('/');
        saves = 0;
        autosaveSwitches = 0;
        autosaveOn = true;
        dlg.ustanovit();
        uiHooks().taimerAvtoSohr = [this](bool on) {
            ++autosaveSwitches;
            const bool was = autosaveOn;
            autosaveOn = on;
            return was;
        };
        svyazAdmin() = {};
        svyazAdmin().sohrVseP = [this] { ++saves; };
        svyazAdmin().zakrytProgrammu = [] {};
    }
    void cleanup()
    {
        OtvetyDialogov::snyat();
        report::ReportObject::setDesignHook({});
        report::ReportObject::setPreviewHook({});
        uiHooks() = {};
        svyazAdmin() = {};
    }

    void localWindowHasNoStructureTab()
    {
        {
            TAForm5 f;
            f.show();
            QVERIFY(!autosaveOn);   // no autosave while the window is open
            QCOMPARE(f.PageControl->count(), 4);
            QCOMPARE(f.PageControl->currentWidget(), f.Tab_Spravochn);
            QCOMPARE(f.PageControl->indexOf(f.Tab_Logi), 3);
            QCOMPARE(f.windowTitle(), QStringLiteral("Настройки Администратора"));
            // The network-only parameters are hidden; the reports and maintenance stay.
            QVERIFY(f.Check_IspParolA->isHidden());
            QVERIFY(f.Button_SpisA->isHidden());
            QVERIFY(f.SpinEdit_MaxFileDokA->isHidden());
            QVERIFY(!f.GroupBox_DopOt->isHidden());
            QVERIFY(!f.Button_ClearBD->isHidden());
            QVERIFY(!f.Button_PrimGN->isHidden());
            QCOMPARE(f.Button_ClearBD->text(), QStringLiteral("Очистить"));
            f.reject();
        }
        QVERIFY(autosaveOn);   // back on when the window closed
    }

    void referenceTabLocal()
    {
        spr(0, 3, QStringLiteral("Манометр"));
        spr(0, 6, QStringLiteral("Вольтметр"));
        AListSI &a = instrument(100);
        a.ID_NS = 3;
        instrument(101).ID_NS = 3;
        instrument(102).ID_NS = 3;
        TAForm5 f;
        f.show();
        chooseKind(f, SpisDan[0]->Name);
        QCOMPARE(names(), QStringList({"Манометр", "Вольтметр"}));
        QCOMPARE(f.Edit_SprName->text(), QStringLiteral("Манометр"));   // row 0 copied into the edits
        QVERIFY(f.SpinEdit_Nom->isHidden());

        // Add: a new name; the same name again shows text 290; another letter case is a new entry.
        f.Edit_SprName->setText(QStringLiteral("Термометр"));
        f.SpeedButton_SprAdd->click();
        QCOMPARE(names().size(), 3);
        QCOMPARE(f.ListView_Spr->currentIndex().row(), 2);
        QVERIFY(FlagIzmen);
        f.Edit_SprName->setText(QStringLiteral("Термометр"));
        f.SpeedButton_SprAdd->click();
        QCOMPARE(boxes, QStringList({"Данное наименование уже есть в таблице."}));
        f.Edit_SprName->setText(QStringLiteral("ТЕРМОМЕТР"));
        f.SpeedButton_SprAdd->click();
        QCOMPARE(names().size(), 4);

        // A group of five lines, one of them known: four entries, text 290 once.
        boxes.clear();
        inputs << QStringLiteral("А1\nА2\nМанометр\nА3\nА4");
        f.SpeedButton_SprAdds->click();
        QCOMPARE(names().size(), 8);
        QCOMPARE(boxes.size(), 1);

        // Delete: used three times is refused with the count; an unused one goes.
        boxes.clear();
        f.ListClickAdm(0, f.ListView_Spr);
        f.SpeedButton_SprDel->click();
        QCOMPARE(boxes, QStringList({"Удалить невозможно, так используется 3 раз в СИ."}));
        answers << platform::Answer::Yes;
        f.ListClickAdm(1, f.ListView_Spr);   // Вольтметр
        f.SpeedButton_SprDel->click();
        QCOMPARE(boxes.last(), QStringLiteral("Вы действительно хотите удалить Вольтметр из справочника?"));
        QVERIFY(!names().contains(QStringLiteral("Вольтметр")));
        chooseKind(f, SpisDan[0]->Name);   // and it does not come back
        QVERIFY(!names().contains(QStringLiteral("Вольтметр")));

        // Rename (no duplicate test), with the colour and the shown flag.
        f.ListClickAdm(1, f.ListView_Spr);
        const int id = SpisSprAdm[1]->ID;
        f.Edit_SprName->setText(QStringLiteral("Манометр"));
        f.Check_Pokaz->setChecked(false);
        f.Color_SI->setCvet(0x0000FF);
        f.SpeedButton_SprRed->click();
        const auto it = std::find_if(SpisSpr.begin(), SpisSpr.end(), [id](const auto &e) { return e->ID == id; });
        QCOMPARE((*it)->NAME, QStringLiteral("Манометр"));
        QVERIFY(!(*it)->Pokaz);
        QCOMPARE((*it)->Cvet, 0x0000FFu);

        // Replace: the row of the first list by the row of the second, in SpisSI and SpisSI2.
        SpisSI2.push_back(NovayaKopiyaSI(a));
        int repaints = 0;
        svyazAdmin().pererisovatSpiski = [&] { ++repaints; };
        f.ListClickAdm(0, f.ListView_Spr);   // id 3
        f.ListView_Spr2->setCurrentIndex(f.ListView_Spr2->model()->index(1, 0));
        answers << platform::Answer::Yes;
        f.SpeedButton_SprZamen->click();
        QCOMPARE(a.ID_NS, id);
        QCOMPARE(SpisSI2[0]->ID_NS, id);
        QCOMPARE(SpisSI[2]->ID_NS, id);
        QCOMPARE(repaints, 1);
        f.reject();
    }

    void numberedKind()
    {
        spr(4, 3, QStringLiteral("Рабочее"));
        SpisSpr.back()->NOM = 2;
        TAForm5 f;
        f.show();
        chooseKind(f, SpisDan[5]->Name);   // ID_KTS: kind 4, numbered
        QVERIFY(!f.SpinEdit_Nom->isHidden());
        QCOMPARE(f.ListView_Spr->model()->index(0, 1).data().toString(), QStringLiteral("2 - Рабочее"));
        QCOMPARE(f.SpinEdit_Nom->value(), 2);
        f.reject();
    }

    void priorities()
    {
        TAForm5 f;
        f.show();
        QCOMPARE(f.ListView_PP->topLevelItemCount(), 55);
        QCOMPARE(f.ListView_PP->topLevelItem(0)->text(0), SpisDan[44]->Name);
        f.ListView_PP->setCurrentItem(f.ListView_PP->topLevelItem(1));   // field 0
        f.PP_NeIspolz->trigger();
        QCOMPARE(int(SpisDan[0]->Upr_Dan), 0);
        QCOMPARE(f.ListView_PP->topLevelItem(1)->text(1), QStringLiteral("Не использовать"));
        QVERIFY(FlagIzmen);
        f.PP_Obyz->trigger();
        QCOMPARE(int(SpisDan[0]->Upr_Dan), 3);
        f.reject();
    }

    void parametersAndReportsLocal()
    {
        ZaprDopSprA = 0;
        AutoZagrA = 1;
        auto d = std::make_unique<TDOA>();
        d->ID = 1;
        d->NAME = QStringLiteral("Сводка");
        SpisDOA.push_back(std::move(d));
        TAForm5 f;
        f.show();
        QVERIFY(!f.Check_KromeNA->isEnabled());   // opened with ZaprDopSprA off
        f.Check_ZaprDopSprA->setChecked(true);
        QVERIFY(f.Check_KromeNA->isEnabled());
        QVERIFY(f.Check_AutoZagrA->isChecked());
        QCOMPARE(f.ListView_DopOt->topLevelItemCount(), 1);

        // Add: blanks add nothing; another case of a listed name is refused; a name that
        // would lead into another folder is refused; a good name gets its template file.
        inputs << QStringLiteral("   ") << QStringLiteral("СВОДКА") << QStringLiteral("../Чужой") << QStringLiteral(" Новый ");
        for (int i = 0; i < 4; ++i)
            f.Button_AddDopOt->click();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0], QStringLiteral("СВОДКА - уже существует в списке дополнительных отчётов."));
        QCOMPARE(int(SpisDOA.size()), 2);
        QCOMPARE(SpisDOA[1]->NAME, QStringLiteral("Новый"));
        QVERIFY(SpisDOA[1]->Izm && SpisDOA[1]->ID == 0);
        QVERIFY(QFile::exists(PutProg + QStringLiteral("Новый.fr3")));
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/../Чужой.fr3")));

        // The designer's result reaches the file.
        report::ReportObject::setDesignHook([](report::ReportObject &r) {
            r.tmpl().variables.push_back({QStringLiteral("Пометка"), QStringLiteral("из дизайнера")});
            return true;
        });
        f.ListClickAdm(1, f.ListView_DopOt);
        f.Button_DopOtA->click();
        report::ReportObject probe(QStringLiteral("probe"));
        QVERIFY(probe.loadFromFile(PutProg + QStringLiteral("Новый.fr3")));
        QVERIFY(!probe.tmpl().variables.empty());
        QCOMPARE(probe.tmpl().variables.back().second, QStringLiteral("из дизайнера"));

        // Export permission and the in-use box.
        f.Menu_DopOt_Razr->trigger();
        QVERIFY(SpisDOA[1]->EXPORT);
        QCOMPARE(f.ListView_DopOt->topLevelItem(1)->text(2), QStringLiteral("Разрешить"));
        f.ListView_DopOt->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QVERIFY(SpisDOA[0]->ISP && SpisDOA[0]->Izm);

        // Delete asks first; the template file stays.
        answers << platform::Answer::Yes;
        f.ListClickAdm(1, f.ListView_DopOt);
        f.Button_DelDopOt->click();
        QCOMPARE(boxes.last(), QStringLiteral("Вы действительно хотите удалить отчёт \"Новый\" из дополнительных отчётов?"));
        QCOMPARE(int(SpisDOA.size()), 1);
        QVERIFY(QFile::exists(PutProg + QStringLiteral("Новый.fr3")));

        // Apply in local mode: the globals, marked for the next save, the window closed.
        FlagIzmen = false;
        f.Button_PrimGN->click();
        QCOMPARE(int(ZaprDopSprA), 1);
        QVERIFY(FlagIzmen);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    void eventLogLocal()
    {
        QFile lf(PutProg + "log.ini");
        QVERIFY(lf.open(QIODevice::WriteOnly));
        lf.write(zapisLoga(45000.5, "PC1", QStringLiteral("Белов"), 0) + zapisLoga(45001.5, "PC2", "A", 8)
                 + zapisLoga(60000, "PC3", "B", 1) + zapisLoga(45002, "PC4", "C", 1));
        lf.close();
        int previews = 0;
        QString nameList;
        report::ReportObject::setPreviewHook([&](report::ReportObject &r) {
            ++previews;
            nameList = r.variable(QStringLiteral("NameList"));
        });
        TAForm5 f;
        f.show();
        f.Button_PechLog->click();   // nothing loaded yet
        QCOMPARE(boxes, QStringList({"Список пуст"}));
        QCOMPARE(previews, 0);
        f.PageControl->setCurrentWidget(f.Tab_Logi);
        QCOMPARE(int(SpisLog.size()), 2);   // the record after 50000 ended the reading
        QCOMPARE(f.ListView_Log->currentIndex().row(), 1);
        QCOMPARE(f.ListView_Log->model()->index(0, 3).data().toString(), QStringLiteral("Белов"));
        QCOMPARE(f.ListView_Log->model()->index(1, 4).data().toString(), QStringLiteral("E-mail отправлен"));
        QCOMPARE(f.ComboBox_Log->count(), 0);   // local mode leaves the user filter alone
        f.ListView_LogColumnClick(1);
        f.ListView_LogColumnClick(1);
        QCOMPARE(f.ListView_Log->model()->index(0, 2).data().toString(), QStringLiteral("PC2"));
        NaEkran = 1;
        f.Button_PechLog->click();
        QCOMPARE(previews, 1);
        QCOMPARE(nameList, QStringLiteral("Журнал событий"));
        f.reject();
        QVERIFY(SpisLog.empty());
    }

    void cleanupLocal()
    {
        UstIstochnikVremeni([] { return 45000.5; });
        spr(0, 3, QStringLiteral("нужный"));
        spr(0, 6, QStringLiteral("ненужный"));
        spr(0, 12, QStringLiteral("только в истории"));
        spr(5, 9, QStringLiteral("вид 5 остаётся"));
        AListSI &a = instrument(10);
        a.ID_NS = 3;
        a.DAT_POV = 44000;
        // istoriy.ini: walked from its end the states of instrument 10 carry the dates
        // P, Q, Q, P (P the current one), all changed before the day; a state of an
        // instrument no longer registered; a state changed after the day.
        auto state = [](int id, int datPov, double datIzm, int sia, int ns = 0) {
            auto h = std::make_unique<AListSI>();
            h->ID_SI = id;
            h->DAT_POV = datPov;
            h->DAT_IZM = datIzm;
            h->ID_SIA = sia;
            h->ID_NS = ns;
            SpisIstor.push_back(std::move(h));
        };
        state(10, 44000, 44900, 5, 12);
        state(10, 44100, 44800, 8);
        state(10, 44100, 44700, 11);
        state(10, 44000, 44600, 14);
        state(77, 44000, 44500, 17);
        state(10, 44000, 45200, 20);
        QVERIFY(SohrIstor(true));
        OchistSpisSI(SpisIstor);
        QFile lf(PutProg + "log.ini");
        QVERIFY(lf.open(QIODevice::WriteOnly));
        lf.write(zapisLoga(44000, "PC1", "A", 0) + zapisLoga(45000.25, "PC1", "A", 1));
        lf.close();
        // The program's own save.
        svyazAdmin().sohrVseP = [this] {
            ++saves;
            testsupport::SohrVseKakPrograma(true);
        };
        TAForm5 f;
        f.show();
        QVERIFY(!f.Button_ClearBD->isEnabled());
        f.DateEdit_ClearBD->setText(QStringLiteral("12.03.2023"));   // three days before the clock
        QVERIFY(!f.Button_ClearBD->isEnabled());
        QVERIFY(f.Button_VostanovBD->isEnabled());
        f.DateEdit_ClearBD->setText(QStringLiteral("11.03.2023"));   // four days before
        QVERIFY(f.Button_ClearBD->isEnabled());
        f.DateEdit_ClearBD->setText(QStringLiteral("01.01.2009"));
        QVERIFY(f.Button_ClearBD->isEnabled());
        QVERIFY(!f.Button_VostanovBD->isEnabled());
        f.Button_VostanovBD->click();   // does nothing locally
        QVERIFY(boxes.isEmpty());

        answers << platform::Answer::No;
        f.DateEdit_ClearBD->setText(QStringLiteral("15.03.2023"));
        f.Button_ClearBDClick();
        QCOMPARE(int(SpisSpr.size()), 4);   // "No" ends it
        answers << platform::Answer::Yes;
        f.Button_ClearBDClick();
        QCOMPARE(boxes.last(), QStringLiteral("Очистка Базы Данных окончена. Необходимо перезагрузить программу."));
        QCOMPARE(saves, 1);
        QVERIFY(f.ZavershitProgrammu);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(QFileInfo(PutProg + "log.ini").size(), zapisLoga(45000.25, "PC1", "A", 1).size());

        // What the save wrote: the history walk's survivors, and the references they and
        // the register still use.
        OchistSpisSI(SpisIstor);
        ZagrIstor();
        QList<int> sia;
        for (const auto &h : SpisIstor)
            sia << h->ID_SIA;
        QCOMPARE(sia, QList<int>({20, 5, 11}));
        QStringList ost;
        for (const auto &e : SpisSpr)
            ost << e->NAME;
        QCOMPARE(ost, QStringList({"нужный", "только в истории", "вид 5 остаётся"}));
        UstIstochnikVremeni({});
    }
};

QTEST_MAIN(TestAdminLocal)
#include "test_admin_local.moc"
