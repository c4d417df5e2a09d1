// The administrator window in network mode, in process against the Firebird peer,
// reading back what each tab wrote: the structure with its users and rights, the
// reference entries, the input rules, the parameters and additional reports, the
// event log, and the clean-up and restore.
#include "admin/admin_link.h"
#include "admin/admin_state.h"
#include "admin/admin_window.h"
#include "admin/color_box.h"
#include "admin/support_admin.h"
#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/db/cleanup.h"
#include "core/db/connection.h"
#include "core/db/loading.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/support_firebird.h"
#include "core/ui_hooks.h"
#include "platform/date_edit.h"
#include "platform/dialogs.h"
#include "platform/password_hash.h"
#include "platform/spin_edit.h"
#include "report/report.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// Qt Test runs init() before and cleanup() after each test slot, so a test starts with its own
// database copy, reset global state and scripted dialogs, and may damage its data freely. A test
// usually seeds rows through ins() and run(), drives the real TAForm5 by its buttons and actions,
// then reads the tables back with val() and kol(). The tests lean on rows the schema already
// holds: user 3 is the administrator and structure row 3 is the enterprise "Предприятие".
class TestAdminNetwork : public QObject {
    Q_OBJECT
    fbtest::Peer peer;
    QString obrazec;   // a database with the schema, copied for each test
    // Counts the copies made so far. It is raised before use, so the first copy ends in ".1.fdb",
    // and no two tests of a run share a file name.
    int nomer = 0;
    // The three references below bind to members of dlg, so dlg has to stay declared before them:
    // members are constructed in declaration order. Tests read shown texts from boxes, and queue
    // replies in answers and inputs before the click that will need them.
    OtvetyDialogov dlg;
    QStringList &boxes = dlg.boxes;
    QList<platform::Answer> &answers = dlg.answers;
    QStringList &inputs = dlg.inputs;

    // The statement has to carry a "returning" clause, because the result is the first returned
    // column, normally the generated id. Parameters fill :f0, :f1 and so on in list order.
    static int ins(const QString &sql, const QVariantList &p = {})
    {
        return VypolnitVernut(Soedinenie1(), sql, p).value(0).toInt();
    }
    static void run(const QString &sql, const QVariantList &p = {}) { VypolnitZapros(Soedinenie1(), sql, p); }
    static QVariant val(const QString &sql, const QVariantList &p = {})
    {
        return ZnachenieZaprosa(Soedinenie1(), sql, p);
    }
    // Reads a single integer column as well as a count. A null turns into 0 here, so tests that
    // must tell null from zero use val() and isNull() instead.
    static int kol(const QString &sql, const QVariantList &p = {}) { return val(sql, p).toInt(); }
    // Walks the tree depth first and returns the first node whose text matches exactly, or nullptr
    // when there is none. Tests that seed nodes therefore give them distinct names.
    static QTreeWidgetItem *uzel(TAForm5 &f, const QString &text)
    {
        for (QTreeWidgetItemIterator it(f.TreeView_STRPR); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    // The icon number is kept in the item data under UserRole + 1. The tests meet 0 for the
    // administrator, 3 for a stored enterprise, 4 for a stored department, and 17 to 20 for nodes
    // added while the window is open.
    static int ikonka(QTreeWidgetItem *n) { return n->data(0, Qt::UserRole + 1).toInt(); }
    // A department under parent row rIdSP, with its structure row id.
    static int otdel(const QString &name, int rIdSP, int *idM = nullptr)
    {
        const int m = ins(QStringLiteral("insert into MESTA(PRIZNAK, NAZVA) values(1, :f0) returning ID_M"), {name});
        if (idM)
            *idM = m;
        // PRIZNAK says which table ID_MU points into: 2 for a place in MESTA, 1 for a person in
        // USERS. The returned ID_SP is what a child row needs as its R_IDSP.
        return ins(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(:f0, 1, :f1, 2) returning ID_SP"),
                   {rIdSP, m});
    }
    // Writes the user and then the structure row that hangs it under rIdSP. Unlike otdel() it
    // returns the USERS id, not the structure row id, since the callers need it as the owner of
    // instruments. The rights value 15 sets the four lowest bits.
    static int polzovatel(const QString &fioKr, int rIdSP, int rol = 4)
    {
        const int u = ins(QStringLiteral("insert into USERS(ROL, FIOKR, FIO, PRAVA) values(:f0, :f1, :f2, 15) returning ID_U"),
                          {rol, fioKr, fioKr + QStringLiteral(" полностью")});
        ins(QStringLiteral("insert into STRPR(R_IDSP, POZ, ID_MU, PRIZNAK) values(:f0, 2, :f1, 1) returning ID_SP"),
            {rIdSP, u});
        return u;
    }
    // A failed QVERIFY returns from this helper alone; the calling test is marked failed but
    // carries on with whatever kind was selected before.
    void chooseKind(TAForm5 &f, int kind)
    {
        const AListDan *d = PolePoTipu(uint8_t(kind));
        QVERIFY(d);
        VybratVid(f, d->Name);
    }
    QStringList names() const { return ImenaVkladki(); }

private slots:
    // Builds the schema database once for the whole run. Tests do not open this file; they work on
    // copies, so it stays as created.
    void initTestCase()
    {
        VESTLN_REQUIRE_FIREBIRD(peer);
        QString err;
        obrazec = fbtest::createSchemaDatabase(peer, QStringLiteral("admin"), &err);
        QVERIFY2(!obrazec.isEmpty(), qPrintable(err));
    }

    // The order matters: global state is cleared and the language and field tables are filled
    // before any window can be built, and the new copy is made and chosen before the connection
    // opens.
    void init()
    {
        SbrosSostoyaniya();
        SbrosSostoyaniyaAdm();
        UstTablicu(VstroennayaTablica(0));
        ZapolnPolya();
        // The server has the file to itself again once nobody is attached: a copy is a
        // fresh database, made much faster than running the schema again.
        const QString path = obrazec + QStringLiteral(".%1.fdb").arg(++nomer);
        // QFile::copy refuses to overwrite an existing file and returns false, so a leftover copy
        // of the same name stops the test here instead of being reused.
        QVERIFY(QFile::copy(obrazec, path));
        // The database server opens the file in its own process, which may run under another
        // account; group read and write let it in when the two share a group.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        fbtest::useDatabase(peer, path);
        OtkrSoedinenie();
        // Acts as the seeded administrator. The id matters later too: the list template designed
        // in the parameters test is looked for in the USERS row with ID_U=3.
        IDPolz = 3;
        RolPolz = 3;
        dlg.ustanovit();
        svyazAdmin() = {};
    }
    // Qt Test calls this after a failing test as well, so the process-wide dialog replacements and
    // the report design hook do not leak into the next test, and the connection lets go of its
    // database copy.
    void cleanup()
    {
        OtvetyDialogov::snyat();
        report::ReportObject::setDesignHook({});
        ZakrSoedinenie();
    }

    // Follows the structure tab through adding an employee, adding a chief and editing the
    // administrator. RezhimSP links the steps: the add action sets it to 3, the Apply button then
    // writes a new user, and a successful write puts it back to 0, after which Apply edits the
    // current node.
    void treeAndNewEmployee()
    {
        TAForm5 f;
        f.show();
        QCOMPARE(f.PageControl->count(), 5);
        QCOMPARE(f.PageControl->currentWidget(), f.Tab_StruktrPredpr);
        QTreeWidgetItem *pr = uzel(f, QStringLiteral("Предприятие"));
        QTreeWidgetItem *adm = uzel(f, QStringLiteral("Администратор"));
        QVERIFY(pr && adm && adm->parent() == pr);
        QCOMPARE(ikonka(pr), 3);
        QCOMPARE(ikonka(adm), 0);
        QCOMPARE(f.TreeView_STRPR->currentItem(), pr);   // the first node, with its place shown
        QCOMPARE(f.Edit_M_Nazva->text(), QStringLiteral("Предприятие"));

        // The administrator shows no rights boxes and no role buttons.
        f.TreeView_STRPR->setCurrentItem(adm);
        QCOMPARE(f.PageControl_SP->currentWidget(), f.TabSheet_SP_U);
        QVERIFY(f.RadioButton_Pr1->isHidden() && f.Check_SozdSI0->isHidden() && f.Label_U_PRAVA->isHidden());

        // A new employee under the enterprise: refused while too short, then written.
        f.TreeView_STRPR->setCurrentItem(pr);
        f.Rabotn_Add->trigger();
        QCOMPARE(RezhimSP, 3);
        // Four characters are too short for the short name of a new employee. The password typed
        // below would pass, having four characters with its space, so the single box proves that
        // the name is what was refused.
        f.Edit_U_FIOKr->setText(QStringLiteral("Петр"));
        f.Edit_U_FIO->setText(QStringLiteral("Петров Пётр Петрович"));
        f.Edit_U_Parol->setText(QStringLiteral("12 4"));
        f.Button_PrimSP->click();
        QCOMPARE(boxes, QStringList({"Не указано ФИО работника."}));
        f.Edit_U_FIOKr->setText(QStringLiteral("Петров П."));
        // Three characters are refused here, while the chief added further down gets in with the
        // four of "abcd", which pins the limit between them.
        f.Edit_U_Parol->setText(QStringLiteral("123"));
        f.Button_PrimSP->click();
        QCOMPARE(boxes.last(), QStringLiteral("Пароль должен быть более 3 символов"));
        // Still just the seeded administrator: neither refusal left a row behind.
        QCOMPARE(kol(QStringLiteral("select count(*) from USERS")), 1);
        // The outer spaces are deliberate. They belong to the password, and the check against the
        // stored hash below fails if they are trimmed on the way.
        f.Edit_U_Parol->setText(QStringLiteral(" пароль "));
        f.Check_ZagrVseSI4->setChecked(true);
        f.Button_PrimSP->click();
        QSqlQuery q = VypolnitZapros(Soedinenie1(), QStringLiteral("select ID_U, ROL, PRAVA, PAROL, TEL, FIO from USERS "
                                                                   "where FIOKR=:f0"),
                                     {QStringLiteral("Петров П.")});
        QVERIFY(q.next());
        const int idU = q.value(0).toInt();
        QCOMPARE(q.value(1).toInt(), 4);
        // The test ticks one box, worth 16; the other 15 comes from the four lowest rights, which
        // a new employee starts with.
        QCOMPARE(q.value(2).toInt(), 1 + 2 + 4 + 8 + 16);
        // An Argon2 hash is salted, so the stored text differs from one run to the next. The test
        // can check its prefix and verify the password against it, but not compare it with a fixed
        // string.
        QVERIFY(q.value(3).toString().startsWith(QLatin1String("$argon2")));
        QVERIFY(ParolSovpadaet(QStringLiteral(" пароль "), q.value(3).toString()));
        QVERIFY(q.value(4).isNull());   // an empty telephone is stored as null
        QCOMPARE(q.value(5).toString(), QStringLiteral("Петров Пётр Петрович"));
        // Assigning an empty query releases the statement and its result set before more SQL runs
        // on the same connection.
        q = QSqlQuery();
        // The parent is structure row 3, the enterprise that was current when the add action was
        // triggered.
        QCOMPARE(kol(QStringLiteral("select R_IDSP from STRPR where ID_MU=:f0 and PRIZNAK=1"), {idU}), 3);
        QCOMPARE(kol(QStringLiteral("select POZ from STRPR where ID_MU=:f0 and PRIZNAK=1"), {idU}), 1);
        QTreeWidgetItem *n = uzel(f, QStringLiteral("Петров П."));
        QVERIFY(n && n->parent() == pr);
        QCOMPARE(ikonka(n), 17);
        QCOMPARE(RezhimSP, 0);

        // A chief: only the e-mail right is shown and stored.
        f.TreeView_STRPR->setCurrentItem(pr);
        f.Rabotn_Add->trigger();
        // Choosing the second role button hides the employee rights. Hidden boxes must not count:
        // the stored PRAVA below is exactly 32, bit 5 for e-mail, without the default 15 that the
        // employee above received. The role becomes 5 instead of 4.
        f.RadioButton_Pr2->click();
        QVERIFY(f.Check_SozdSI0->isHidden() && !f.Check_OtprEmailSI5->isHidden());
        f.Check_OtprEmailSI5->setChecked(true);
        f.Edit_U_FIOKr->setText(QStringLiteral("Сидоров С."));
        f.Edit_U_FIO->setText(QStringLiteral("Сидоров Семён"));
        f.Edit_U_Parol->setText(QStringLiteral("abcd"));
        f.Button_PrimSP->click();
        QCOMPARE(kol(QStringLiteral("select PRAVA from USERS where FIOKR=:f0"), {QStringLiteral("Сидоров С.")}), 32);
        QCOMPARE(kol(QStringLiteral("select ROL from USERS where FIOKR=:f0"), {QStringLiteral("Сидоров С.")}), 5);
        QCOMPARE(ikonka(uzel(f, QStringLiteral("Сидоров С."))), 18);

        // Editing the administrator stores every right whatever the boxes show, and keeps
        // the password when none is typed.
        const QString parol = val(QStringLiteral("select PAROL from USERS where ID_U=3")).toString();
        f.TreeView_STRPR->setCurrentItem(adm);
        for (QCheckBox *c : f.PravaBoxy)
            c->setChecked(false);
        f.Edit_U_Tel->setText(QStringLiteral("12-34"));
        f.SP_Korrekt->trigger();
        // 2147483647 is 2^31 - 1, every bit of a positive 32-bit integer, although all boxes were
        // just cleared.
        QCOMPARE(kol(QStringLiteral("select PRAVA from USERS where ID_U=3")), 2147483647);
        QCOMPARE(val(QStringLiteral("select TEL from USERS where ID_U=3")).toString(), QStringLiteral("12-34"));
        QCOMPARE(val(QStringLiteral("select PAROL from USERS where ID_U=3")).toString(), parol);
        // Apply without a pending add edits the node shown, also when the place edits
        // name another node.
        f.Edit_U_Dolz->setText(QStringLiteral("Главный метролог"));
        f.Button_PrimSP->click();
        QCOMPARE(val(QStringLiteral("select DOLZN from USERS where ID_U=3")).toString(), QStringLiteral("Главный метролог"));
        QCOMPARE(f.TreeView_STRPR->currentItem(), adm);
        // Editing accepts any non-empty names; an empty one is refused.
        f.Edit_U_FIOKr->setText(QStringLiteral("А"));
        f.Edit_U_FIO->clear();
        f.SP_Korrekt->trigger();
        QCOMPARE(boxes.last(), QStringLiteral("Не указано ФИО работника."));
        f.Edit_U_FIO->setText(QStringLiteral("Б"));
        f.SP_Korrekt->trigger();
        QCOMPARE(val(QStringLiteral("select FIOKR from USERS where ID_U=3")).toString(), QStringLiteral("А"));
        // adm is still the pointer taken at the start of the test, so an edit has to rename the
        // existing tree item; rebuilding the tree would leave this pointer dangling.
        QCOMPARE(adm->text(0), QStringLiteral("А"));
    }

    void enterpriseAndDepartment()
    {
        {
            // The inner scope destroys the first window before the second one opens, so what the
            // second shows has been read from the database and not carried over from the first
            // tree.
            TAForm5 f;
            f.show();
            f.TreeView_STRPR->setCurrentItem(uzel(f, QStringLiteral("Предприятие")));
            f.Predpr_Add->trigger();
            QCOMPARE(f.Edit_M_Nazva->text(), QString());   // the place edits emptied
            f.Button_PrimSP->click();
            QCOMPARE(boxes, QStringList({"Не указано наименование предприятия."}));
            f.Edit_M_Nazva->setText(QStringLiteral("Филиал"));
            // Entry 5 of the place edits is the telephone; the query after this block finds its
            // text in MESTA.TEL.
            f.MestoEdity[5]->setText(QStringLiteral("555"));
            platform::resetBeepCount();
            f.Button_PrimSP->click();
            // One sound: the re-selection by name does not run the edit step as well.
            QCOMPARE(platform::beepCount(), 1);
            QTreeWidgetItem *fil = uzel(f, QStringLiteral("Филиал"));
            QVERIFY(fil && !fil->parent());
            QCOMPARE(ikonka(fil), 19);
            QCOMPARE(f.TreeView_STRPR->currentItem(), fil);
            // No node is selected by hand here: the new enterprise became current when it was
            // added, and the department goes under the current node.
            f.Podrzd_Add->trigger();
            f.Edit_M_Nazva->setText(QStringLiteral("Цех 1"));
            f.Button_PrimSP->click();
            QTreeWidgetItem *ceh = uzel(f, QStringLiteral("Цех 1"));
            QVERIFY(ceh && ceh->parent() == fil);
            QCOMPARE(ikonka(ceh), 20);
            // A user node takes no place under it.
            f.TreeView_STRPR->setCurrentItem(uzel(f, QStringLiteral("Администратор")));
            QVERIFY(!f.Podrzd_Add->isEnabled());
        }
        // A parent of 0 marks a top-level row. The join needs PRIZNAK=2 because ID_MU may
        // otherwise match a user with the same number.
        QCOMPARE(kol(QStringLiteral("select R_IDSP from STRPR join MESTA on MESTA.ID_M=STRPR.ID_MU where NAZVA='Филиал' "
                                    "and STRPR.PRIZNAK=2")),
                 0);
        QCOMPARE(val(QStringLiteral("select TEL from MESTA where NAZVA='Филиал'")).toString(), QStringLiteral("555"));
        TAForm5 g;   // opened again: still a top-level node
        QTreeWidgetItem *fil = uzel(g, QStringLiteral("Филиал"));
        QVERIFY(fil && !fil->parent());
        // Reloaded nodes carry the ordinary icons: 19 has become 3 for the enterprise and 20 has
        // become 4 for the department. The higher numbers last only as long as the window in which
        // the node was added.
        QCOMPARE(ikonka(fil), 3);
        QCOMPARE(ikonka(uzel(g, QStringLiteral("Цех 1"))), 4);
    }

    // With the structure rows gone there is no current node to act on, yet adding an enterprise
    // must stay possible, or an empty structure could never be filled again.
    void firstEnterpriseOnEmptyTree()
    {
        run(QStringLiteral("delete from STRPR"));
        TAForm5 f;
        f.show();
        QCOMPARE(f.TreeView_STRPR->topLevelItemCount(), 0);
        QVERIFY(f.Predpr_Add->isEnabled());
        f.Predpr_Add->trigger();
        f.Edit_M_Nazva->setText(QStringLiteral("Новое предприятие"));
        f.Button_PrimSP->click();
        QCOMPARE(f.TreeView_STRPR->topLevelItemCount(), 1);
        QCOMPARE(kol(QStringLiteral("select count(*) from STRPR where R_IDSP=0")), 1);
    }

    // The seeded branch is "Цех" holding "Участок" and the user "Другой", with "Живой" one level
    // deeper under "Участок". Instruments belong to users at both depths, so the check has to
    // collect the whole branch and not just the direct children.
    void branchDelete()
    {
        int mCeh = 0, mUch = 0;
        const int ceh = otdel(QStringLiteral("Цех"), 3, &mCeh);
        const int uch = otdel(QStringLiteral("Участок"), ceh, &mUch);
        const int a = polzovatel(QStringLiteral("Живой"), uch);
        const int b = polzovatel(QStringLiteral("Другой"), ceh);
        const int si = ins(QStringLiteral("insert into SI(ID_U, UDAL_DT) values(:f0, null) returning ID_SI"), {a});
        ins(QStringLiteral("insert into SI(ID_U, UDAL_DT) values(:f0, 0.5) returning ID_SI"), {b});   // below 1: live
        ins(QStringLiteral("insert into SI(ID_U, UDAL_DT) values(:f0, 45000) returning ID_SI"), {b});  // deleted
        TAForm5 f;
        f.show();
        // The enterprise holds the administrator; so does the administrator's own row.
        for (const char *n : {"Предприятие", "Администратор"}) {
            f.TreeView_STRPR->setCurrentItem(uzel(f, QString::fromUtf8(n)));
            answers << platform::Answer::Yes;
            f.SP_Del->trigger();
            QCOMPARE(boxes.last(), QStringLiteral("Администратора нельзя удалить."));
        }
        f.TreeView_STRPR->setCurrentItem(uzel(f, QStringLiteral("Цех")));
        // Refusing the question must end the action: the question is still the last box, with no
        // message about instruments after it.
        answers << platform::Answer::No;
        f.SP_Del->trigger();
        QCOMPARE(boxes.last(), QStringLiteral("Вы уверенны, что хотите удалить данную ветку?"));
        answers << platform::Answer::Yes;
        f.SP_Del->trigger();
        // Two of the three instruments count as live: the one with a null deletion date and the
        // one with 0.5. The one with 45000 is deleted and does not block the branch.
        QCOMPARE(boxes.last(), QStringLiteral("В данной ветки предприятия присутствует 2 средств измерений. Поэтому "
                                              "удаление не возможно."));
        // Nothing is gone yet: the enterprise, the administrator, two departments and two users
        // make six rows.
        QCOMPARE(kol(QStringLiteral("select count(*) from STRPR")), 6);
        // Marks all three instruments deleted, which removes the obstacle. The same node is still
        // current, so the delete can be repeated without selecting it again.
        run(QStringLiteral("update SI set UDAL_DT=45000"));
        answers << platform::Answer::Yes;
        f.SP_Del->trigger();
        QVERIFY(!uzel(f, QStringLiteral("Цех")) && !uzel(f, QStringLiteral("Участок")));
        QCOMPARE(kol(QStringLiteral("select count(*) from STRPR")), 2);
        QCOMPARE(kol(QStringLiteral("select count(*) from USERS where ID_U in (:f0, :f1)"), {a, b}), 0);
        QCOMPARE(kol(QStringLiteral("select count(*) from MESTA where ID_M in (:f0, :f1)"), {mCeh, mUch}), 0);
        QCOMPARE(kol(QStringLiteral("select count(*) from SI where ID_SI=:f0"), {si}), 1);   // instruments stay
    }

    // Covers adding, renaming, replacing and deleting entries of one kind. Kind 3 is referenced
    // from SI.ID_GR, kind 11 from IZMEREN.ID_NP, so usage counts and replacements have to go to
    // the right table and column.
    void referenceTab()
    {
        ins(QStringLiteral("insert into SPR(TIP, NAME) values(3, 'Реестр 1') returning ID"));
        const int old = ins(QStringLiteral("insert into SPR(TIP, NAME) values(3, 'Реестр 2') returning ID"));
        // The same id is put into ID_NS on purpose, a column that belongs to another kind. Usage
        // must come out as 3 and not 6, and the replacement must leave ID_NS alone. DAT_IZM starts
        // at 1 so that a fresh change stamp shows up as a larger value.
        for (int i = 0; i < 3; ++i)
            ins(QStringLiteral("insert into SI(ID_U, ID_GR, ID_NS, DAT_IZM) values(3, :f0, :f1, 1) returning ID_SI"),
                {old, old});
        // Taken before the window opens; adding an entry has to move this stamp forward.
        const double stamp0 = val(QStringLiteral("select DT_IZM_SPR from UPR_ADM where ID=3")).toDouble();
        TAForm5 f;
        f.show();
        chooseKind(f, 3);
        QCOMPARE(names(), QStringList({"Реестр 1", "Реестр 2"}));

        f.Edit_SprName->setText(QStringLiteral("Реестр 3"));
        f.Color_SI->setCvet(0xFF);
        f.SpeedButton_SprAdd->click();
        QCOMPARE(names().size(), 3);
        QCOMPARE(f.ListView_Spr->currentIndex().row(), 2);
        QCOMPARE(SpisSprAdm[2]->COMP, QStringLiteral("Администратор"));
        QCOMPARE(kol(QStringLiteral("select CVET from SPR where NAME='Реестр 3'")), 0xFF);
        QVERIFY(val(QStringLiteral("select DT_IZM_SPR from UPR_ADM where ID=3")).toDouble() > stamp0);
        // Another letter case is the same name in network mode.
        f.Edit_SprName->setText(QStringLiteral("РЕЕСТР 3"));
        f.SpeedButton_SprAdd->click();
        QCOMPARE(boxes, QStringList({"Данное наименование уже есть в таблице."}));
        QCOMPARE(kol(QStringLiteral("select count(*) from SPR where TIP=3")), 3);
        QCOMPARE(f.ListView_Spr->currentIndex().row(), 2);

        // Rename.
        f.ListClickAdm(2, f.ListView_Spr);
        f.Edit_SprName->setText(QStringLiteral("Реестр третий"));
        f.Check_Pokaz->setChecked(false);
        f.SpeedButton_SprRed->click();
        // An unticked box is stored as null, not as 0, so the query tests for null.
        QCOMPARE(kol(QStringLiteral("select count(*) from SPR where NAME='Реестр третий' and POKAZ is null")), 1);

        // Delete in use: the count of SI rows; nothing deleted.
        f.ListClickAdm(1, f.ListView_Spr);
        f.SpeedButton_SprDel->click();
        QCOMPARE(boxes.last(), QStringLiteral("Удалить невозможно, так используется 3 раз в СИ."));

        // Replace "Реестр 2" by "Реестр 1": ID_GR of those rows only, with a change stamp.
        auto *ml = f.ListView_Spr2->model();
        // The second list gives the replacement; the entry being replaced is the one clicked in
        // the first list, still row 1 from the refused delete.
        f.ListView_Spr2->setCurrentIndex(ml->index(0, 0));
        answers << platform::Answer::Yes;
        f.SpeedButton_SprZamen->click();
        QCOMPARE(boxes.last(), QStringLiteral("Вы действительно хотите заменить Реестр 2 на Реестр 1 ?"));
        const int nov = SpisSprAdm[0]->ID;
        QCOMPARE(kol(QStringLiteral("select count(*) from SI where ID_GR=:f0 and DAT_IZM>1"), {nov}), 3);
        QCOMPARE(kol(QStringLiteral("select count(*) from SI where ID_NS=:f0"), {old}), 3);
        // Now unused: deleted after the question.
        answers << platform::Answer::Yes;
        // ID_NS still holds this id in three rows, yet the delete goes through, because usage is
        // counted in the column of the entry's own kind.
        f.ListClickAdm(1, f.ListView_Spr);
        f.SpeedButton_SprDel->click();
        QCOMPARE(kol(QStringLiteral("select count(*) from SPR where ID=:f0"), {old}), 0);
        QCOMPARE(names().size(), 2);

        // Kind 11 lives in IZMEREN: two ranges count twice, and a replacement reaches them.
        const int np1 = ins(QStringLiteral("insert into SPR(TIP, NAME) values(11, 'Давление') returning ID"));
        const int np2 = ins(QStringLiteral("insert into SPR(TIP, NAME) values(11, 'Напор') returning ID"));
        const int s = ins(QStringLiteral("insert into SI(ID_U) values(3) returning ID_SI"));
        for (int i = 0; i < 2; ++i)
            ins(QStringLiteral("insert into IZMEREN(ID_SI, ID_NP) values(:f0, :f1) returning ID_IS"), {s, np1});
        chooseKind(f, 11);
        f.ListClickAdm(0, f.ListView_Spr);
        f.SpeedButton_SprDel->click();
        // Both ranges belong to one instrument, so the 2 counts IZMEREN rows and not instruments.
        QCOMPARE(boxes.last(), QStringLiteral("Удалить невозможно, так используется 2 раз в СИ."));
        f.ListView_Spr2->setCurrentIndex(f.ListView_Spr2->model()->index(1, 0));
        answers << platform::Answer::Yes;
        f.SpeedButton_SprZamen->click();
        QCOMPARE(kol(QStringLiteral("select count(*) from IZMEREN where ID_NP=:f0"), {np2}), 2);

        // A group: five lines, one known.
        boxes.clear();
        // "напор" differs from the existing "Напор" by letter case alone, so it is reported in one
        // box and skipped while the other four lines are added: 2 + 4 = 6 entries of kind 11.
        inputs << QStringLiteral("П1\nП2\nнапор\nП3\nП4");
        f.SpeedButton_SprAdds->click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(kol(QStringLiteral("select count(*) from SPR where TIP=11")), 6);
    }

    void prioritiesAndParameters()
    {
        run(QStringLiteral("insert into DOP_OTCH(ISP, NAME, EXPRT) values(1, 'Первый', 0)"));
        run(QStringLiteral("insert into DOP_OTCH(ISP, NAME, EXPRT) values(0, 'Второй', 1)"));
        // A settings file's list with other ids does not replace the stored one.
        auto stale = std::make_unique<TDOA>();
        stale->ID = 1;
        stale->NAME = QStringLiteral("Из файла настроек");
        SpisDOA.push_back(std::move(stale));
        // Takes the place of the report designer: it adds a variable that can be recognised later
        // and returns true, as if the user had accepted the design. The text "shared" is then
        // searched for in the stored template.
        report::ReportObject::setDesignHook([](report::ReportObject &r) {
            r.tmpl().variables.push_back({QStringLiteral("V"), QStringLiteral("shared")});
            return true;
        });
        TAForm5 f;
        f.show();
        QCOMPARE(f.ListView_DopOt->topLevelItemCount(), 2);
        QCOMPARE(SpisDOA[0]->NAME, QStringLiteral("Первый"));
        QVERIFY(!f.Check_IspParolA->isHidden());

        f.ListView_PP->setCurrentItem(f.ListView_PP->topLevelItem(1));
        f.PP_Spash->trigger();
        QCOMPARE(kol(QStringLiteral("select PR from UPR_DAN where ID=0")), 2);

        // Delete a stored report: gone at once.
        answers << platform::Answer::Yes;
        f.ListClickAdm(1, f.ListView_DopOt);
        f.Button_DelDopOt->click();
        QCOMPARE(kol(QStringLiteral("select count(*) from DOP_OTCH")), 1);
        // Add one: nothing stored before Apply.
        inputs << QStringLiteral("Новый");
        f.Button_AddDopOt->click();
        // One row is the stored report that was not deleted; the new one lives in SpisDOA until
        // Apply.
        QCOMPARE(kol(QStringLiteral("select count(*) from DOP_OTCH")), 1);

        // The boxes of the common parameters are picked by the last letter of their object name.
        // With all of them ticked BVAR comes out as 32767, which is bits 0 to 14 set.
        for (QCheckBox *c : f.findChildren<QCheckBox *>())
            if (c->objectName().endsWith(QLatin1Char('A')))
                c->setChecked(true);
        f.SpinEdit_KolDnNeVostA->setValue(30);
        // Opens the design of the list template, which runs the hook above. The card template is
        // not opened, so KART must still be null after Apply.
        f.Button_SpisA->click();
        f.Button_PrimGN->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QSqlQuery q = VypolnitZapros(Soedinenie1(), QStringLiteral("select NEVOST, MAXFLPR, BVAR from UPR_ADM where ID=3"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 30);
        QCOMPARE(q.value(2).toInt(), 32767);
        q = QSqlQuery();
        const QByteArray spis = val(QStringLiteral("select SPIS from USERS where ID_U=3")).toByteArray();
        QVERIFY(spis.contains("shared"));
        QVERIFY(val(QStringLiteral("select KART from USERS where ID_U=3")).isNull());
        q = VypolnitZapros(Soedinenie1(), QStringLiteral("select ID, OTCH from DOP_OTCH where NAME='Новый'"));
        QVERIFY(q.next());
        // Apply writes the generated id back into the list entry and clears its change mark, so a
        // later Apply can update the row rather than insert it again.
        QCOMPARE(SpisDOA.back()->ID, q.value(0).toInt());
        QVERIFY(q.value(1).toByteArray().size() > 100);   // its empty template
        QVERIFY(!SpisDOA.back()->Izm);

        // The loader takes bit 0 over as well.
        IspParolA = 0;
        ZagrUprAdm();
        QCOMPARE(int(IspParolA), 1);
    }

    // The meaning of DOP depends on the action code: for 4 it is the receiving user, for 5 the
    // instrument, whose name comes through ID_NS. A code without a text, such as 9, gives an empty
    // action but keeps its row.
    void eventLog()
    {
        const int comp = ins(QStringLiteral("insert into COMPI(NAMECOMP) values('PC-7') returning ID"));
        const int a = ins(QStringLiteral("insert into USERS(ROL, FIOKR, FIO) values(4, 'Андреев', 'Андреев А.А.') "
                                         "returning ID_U"));
        const int b = ins(QStringLiteral("insert into USERS(ROL, FIOKR, FIO) values(4, '', 'Борисов Борис') "
                                         "returning ID_U"));
        const int ns = ins(QStringLiteral("insert into SPR(TIP, NAME) values(0, 'Манометр') returning ID"));
        const int si = ins(QStringLiteral("insert into SI(ID_U, ID_NS) values(:f0, :f1) returning ID_SI"), {a, ns});
        auto log = [&](double t, int user, int kod, int dop) {
            run(QStringLiteral("insert into LOG(VREM, COMP, IDUSER, DEYSTV, DOP) values(:f0, :f1, :f2, :f3, :f4)"),
                {t, comp, user, kod, dop});
        };
        // Rising times give the rows a known order, so SpisLog[1] is the second one written here,
        // and so on.
        log(45000.1, a, 0, 0);
        log(45000.2, a, 4, b);     // to a user without a short name: the full name
        log(45000.3, a, 4, 999);   // to nobody: the text alone
        log(45000.4, b, 5, si);
        log(45000.5, a, 9, 0);
        TAForm5 f;
        f.show();
        f.PageControl->setCurrentWidget(f.Tab_Logi);
        QCOMPARE(int(SpisLog.size()), 5);
        QCOMPARE(SpisLog[1]->Deistvie, QStringLiteral("передача СИ -> Борисов Борис"));
        QCOMPARE(SpisLog[2]->Deistvie, QStringLiteral("передача СИ"));
        QCOMPARE(SpisLog[3]->Deistvie, QStringLiteral("удаление СИ - Манометр"));
        QCOMPARE(SpisLog[3]->Polz, QStringLiteral("Борисов Борис"));
        QCOMPARE(SpisLog[3]->Comp, QStringLiteral("PC-7"));
        QCOMPARE(SpisLog[4]->Deistvie, QString());
        QCOMPARE(f.ComboBox_Log->itemText(0), QStringLiteral("Все"));
        // One user, then "Все" for everyone again, also through the reload button.
        f.ComboBox_Log->setCurrentIndex(f.ComboBox_Log->findText(QStringLiteral("Андреев")));
        // The handler is called directly, so the test does not depend on which signal a selection
        // made by code sends.
        f.ComboBox_LogChange();
        // "Андреев" made four of the five entries; the deletion belongs to "Борисов Борис".
        QCOMPARE(int(SpisLog.size()), 4);
        QCOMPARE(f.ComboBox_Log->currentText(), QStringLiteral("Андреев"));
        // A reload keeps the chosen user instead of falling back to the full log.
        f.Button_ObnovLog->click();
        QCOMPARE(int(SpisLog.size()), 4);
        f.ComboBox_Log->setCurrentIndex(0);
        f.ComboBox_LogChange();
        QCOMPARE(int(SpisLog.size()), 5);
        f.Button_ObnovLog->click();
        QCOMPARE(int(SpisLog.size()), 5);
    }

    // Dates are day numbers with the time as a fraction, and the clean-up day is 45000. Each group
    // of rows is seeded with something to remove and something to keep, so cleaning too much fails
    // as clearly as cleaning too little.
    void cleanupAndRestore()
    {
        const int d = 45000;
        const QString ds = QString::number(d);
        const int u = ins(QStringLiteral("insert into USERS(ROL, FIOKR) values(4, 'Р') returning ID_U"));
        const int a = ins(QStringLiteral("insert into SI(ID_U, DAT_POV) values(:f0, 100) returning ID_SI"), {u});
        // Archived states of verification dates A, A, B, all changed before the day; and
        // one after it.
        auto arh = [&](int datPov, double datIzm) {
            const int id = ins(QStringLiteral("insert into SI_ARH(ID_SI, ID_U, DAT_POV, DAT_IZM) values(:f0, :f1, :f2, :f3) "
                                              "returning ID_SIA"),
                               {a, u, datPov, datIzm});
            run(QStringLiteral("insert into TO_SI_ARH(ID_SIA, N_TO) values(:f0, 0)"), {id});
            return id;
        };
        // a1 and a2 share verification date 10 and were both changed before day 45000, so the
        // later a2 goes and a1 stays. b1 is the sole state of date 20. a3 repeats date 10 but was
        // changed on 45500, after the day, so it stays too.
        const int a1 = arh(10, 44000), a2 = arh(10, 44100), b1 = arh(20, 44200), a3 = arh(10, 45500);
        // Deleted on 44500, before the day, so the clean-up removes it with its TO_SI row. The
        // next one was deleted on 45100.5 and has to survive for the restore step.
        const int gone = ins(QStringLiteral("insert into SI(ID_U, UDAL_DT) values(:f0, 44500) returning ID_SI"), {u});
        const int later = ins(QStringLiteral("insert into SI(ID_U, UDAL_DT) values(:f0, 45100.5) returning ID_SI"), {u});
        run(QStringLiteral("insert into TO_SI(ID_SI, N_TO) values(:f0, 0)"), {gone});
        // Reference entries: used by an archived state only; unused of kind 5; range
        // and metal kinds used only in IZMEREN / METAL rows, and unused ones.
        const int onlyArh = ins(QStringLiteral("insert into SPR(TIP, NAME) values(1, 'в архиве') returning ID"));
        // Attached to a3, a state that survives, so this entry is still in use after the clean-up
        // and must not be taken for an unused one.
        run(QStringLiteral("update SI_ARH set ID_TS=:f0 where ID_SIA=:f1"), {onlyArh, a3});
        ins(QStringLiteral("insert into SPR(TIP, NAME) values(5, 'вид 5') returning ID"));
        const int np = ins(QStringLiteral("insert into SPR(TIP, NAME) values(11, 'параметр') returning ID"));
        ins(QStringLiteral("insert into SPR(TIP, NAME) values(11, 'лишний параметр') returning ID"));
        const int mi = ins(QStringLiteral("insert into SPR(TIP, NAME) values(14, 'золото') returning ID"));
        ins(QStringLiteral("insert into SPR(TIP, NAME) values(14, 'лишний металл') returning ID"));
        ins(QStringLiteral("insert into IZMEREN(ID_SI, ID_NP) values(:f0, :f1) returning ID_IS"), {a, np});
        ins(QStringLiteral("insert into METAL(ID_SI, ID_MI) values(:f0, :f1) returning ID_MT"), {a, mi});
        run(QStringLiteral("insert into LOG(VREM, DEYSTV) values(44000, 0)"));
        run(QStringLiteral("insert into LOG(VREM, DEYSTV) values(45500, 0)"));

        // Fixes the current time after all the seeded dates, so the result does not depend on the
        // day the test runs.
        UstIstochnikVremeni([] { return 45600.5; });
        TAForm5 f;
        f.show();
        // A click while the gauge runs goes nowhere.
        int klikov = 0;
        // Only the first gauge step sends the click. The hook holds references to klikov and f, so
        // it has to be cleared before this test returns.
        uiHooks().gaugeShag = [&] {
            if (klikov++ == 0)
                QTest::mouseClick(f.Button_PrimGN, Qt::LeftButton);
        };
        f.DateEdit_ClearBD->setDate(d);
        QVERIFY(f.Button_ClearBD->isEnabled() && f.Button_VostanovBD->isEnabled());
        answers << platform::Answer::Yes;
        f.Button_ClearBD->click();
        QCOMPARE(boxes.last(), QStringLiteral("Очистка Базы Данных окончена. Необходимо перезагрузить программу."));
        QVERIFY(!f.ZavershitProgrammu);   // network mode goes on
        uiHooks().gaugeShag = {};
        // Proves that the gauge did step; otherwise the check that the window is still open would
        // show nothing.
        QVERIFY(klikov > 0);
        QVERIFY(f.isVisible());           // the click on Apply was not taken
        QCOMPARE(boxes.size(), 2);        // the question and the end: no statement failed

        QList<int> ost;
        QSqlQuery q = VypolnitZapros(Soedinenie1(), QStringLiteral("select ID_SIA from SI_ARH order by ID_SIA"));
        while (q.next())
            ost << q.value(0).toInt();
        q = QSqlQuery();
        QCOMPARE(ost, QList<int>({a1, b1, a3}));
        QCOMPARE(kol(QStringLiteral("select count(*) from TO_SI_ARH where ID_SIA=:f0"), {a2}), 0);
        // Four rows were written and the one of a2 is gone.
        QCOMPARE(kol(QStringLiteral("select count(*) from TO_SI_ARH")), 3);
        QCOMPARE(kol(QStringLiteral("select count(*) from SI where ID_SI=:f0"), {gone}), 0);
        QCOMPARE(kol(QStringLiteral("select count(*) from TO_SI")), 0);
        // The log entry of 44000 is removed and the one of 45500 stays.
        QCOMPARE(kol(QStringLiteral("select count(*) from LOG")), 1);
        QStringList spr;
        q = VypolnitZapros(Soedinenie1(), QStringLiteral("select NAME from SPR order by ID"));
        while (q.next())
            spr << q.value(0).toString();
        q = QSqlQuery();
        // Three of the six entries survive, one for each place of use: an archived state, a range
        // row and a metal row. The unused entry of kind 5 and the two spare ones are gone.
        QCOMPARE(spr, QStringList({"в архиве", "параметр", "золото"}));

        // Restore: instruments deleted since the day are live again.
        f.DateEdit_ClearBD->setDate(45100);
        answers << platform::Answer::Yes;
        f.Button_VostanovBD->click();
        // The question is still the last box, so a successful restore ends without a closing
        // message.
        QCOMPARE(boxes.last(), QStringLiteral("Вы действительно хотите восстановить данные, удалённые с 23.06.2023 ?"));
        QVERIFY(val(QStringLiteral("select UDAL_DT from SI where ID_SI=:f0"), {later}).isNull());
        // Puts the ordinary time source back, as the setting outlives this window.
        UstIstochnikVremeni({});
    }

    // Makes the database itself refuse a statement in the middle of a larger action, then checks
    // that the earlier statements of that action were undone and that the server's text reaches
    // the user.
    void failuresRollBackAndSaySo()
    {
        run(QStringLiteral("create exception STOP_TEST 'stopped by the test'"));
        run(QStringLiteral("create trigger USERS_STOP for USERS active before delete position 0 as begin "
                           "if (old.FIOKR = 'Stop') then exception STOP_TEST; end"));
        // Fires on update, not on insert, so the new report row gets in and the failure comes when
        // its template is written. The later count of 0 shows that the insert is rolled back as
        // well.
        run(QStringLiteral("create trigger DOP_STOP for DOP_OTCH active before update position 0 as begin "
                           "if (new.OTCH is not null) then exception STOP_TEST; end"));
        const int ceh = otdel(QStringLiteral("Цех"), 3);
        const int first = polzovatel(QStringLiteral("Первый"), ceh);
        // Added after "Первый", so the refusal comes when part of the branch has already been
        // processed and a rollback has something to undo.
        polzovatel(QStringLiteral("Stop"), ceh);
        TAForm5 f;
        f.show();
        // The branch delete fails on its last user: nothing of it is deleted, and the box says why.
        f.TreeView_STRPR->setCurrentItem(uzel(f, QStringLiteral("Цех")));
        answers << platform::Answer::Yes;
        f.SP_Del->trigger();
        QVERIFY2(boxes.last().contains(QLatin1String("stopped by the test")), qPrintable(boxes.last()));
        // All five rows are back: the enterprise, the administrator, the department and its two
        // users.
        QCOMPARE(kol(QStringLiteral("select count(*) from STRPR")), 5);
        QCOMPARE(kol(QStringLiteral("select count(*) from USERS where ID_U=:f0"), {first}), 1);
        QVERIFY(uzel(f, QStringLiteral("Цех")));

        // A report whose template cannot be stored: the error is shown, Apply stops with
        // the window open, and the report stays in the list as a change to store.
        inputs << QStringLiteral("Отчёт");
        f.Button_AddDopOt->click();
        f.Button_PrimGN->click();
        QVERIFY2(boxes.last().contains(QLatin1String("stopped by the test")), qPrintable(boxes.last()));
        QVERIFY(f.isVisible());
        QCOMPARE(kol(QStringLiteral("select count(*) from DOP_OTCH")), 0);
        QCOMPARE(int(SpisDOA.size()), 1);
        QVERIFY(SpisDOA[0]->Izm);
        // The id from the rolled back insert must not stick to the entry. With 0 and the change
        // mark it remains a report that has yet to be stored, and its template is still in memory.
        QCOMPARE(SpisDOA[0]->ID, 0);
        QVERIFY(!SpisDOA[0]->Shablon.isEmpty());
        f.reject();
    }

    // Calls the clean-up directly, without a window. Dropping the table harms nothing else, since
    // it happens in this test's own copy.
    void failingStatementsAreReported()
    {
        // Without the IZMEREN table the range statements fail: rolled back, reported, the rest runs.
        run(QStringLiteral("drop table IZMEREN"));
        ins(QStringLiteral("insert into SPR(TIP, NAME) values(0, 'лишний') returning ID"));
        QStringList sboi;
        QString o;
        // Failed statements do not make the call return false; they are collected in sboi. The
        // caller has to look at that list to learn that some steps were skipped.
        QVERIFY(OchistitBD(Soedinenie1(), 0, &sboi, &o));
        QVERIFY(sboi.size() >= 1);
        QVERIFY(sboi.join(QLatin1Char(' ')).contains(QLatin1String("IZMEREN")));
        // The unused entry of kind 0 does not depend on IZMEREN, so it must be deleted in spite of
        // the failures.
        QCOMPARE(kol(QStringLiteral("select count(*) from SPR where TIP=0")), 0);
    }
};

// QTEST_MAIN creates the application object that the windows need and then runs the slots in order
// of declaration. The .moc include below is required because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(TestAdminNetwork)
#include "test_admin_network.moc"
