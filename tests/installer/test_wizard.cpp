/*
 * Drives the setup wizard TAForm1 through its pages 0 to 5 by clicking its buttons, then checks
 * captions, fields, message boxes and the files on disk. Master gives each test a wizard over a
 * freshly packed installer and takes over the global dialog and shell handlers, so nothing waits
 * for a user and no browser or program is started. Tests queue answers in Master before the click
 * that raises a question, and read the recorded boxes afterwards. Pages 0 to 4 collect the
 * choices, the button on page 4 installs, and page 5 picks the language and finishes.
 */
#include "installer/product.h"
#include "installer/setup_wizard.h"
#include "installer/support_installer.h"
#include "installer/uninstall_record.h"
#include "platform/dialogs.h"
#include "platform/key_store.h"
#include "platform/shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using namespace setup;
using namespace insttest;

namespace {

// The wizard over a small installer in a home of its own; boxes and shell requests seen.
struct Master {
    // Declared before the wizard and so destroyed after it: members go in reverse order, and the
    // wizard works inside this home.
    Dom dom;
    QString inst;
    std::unique_ptr<TAForm1> w;
    QList<platform::BoxRequest> boxes;
    // Used up from the front, one for each question. When the list is empty a question gets No, so
    // an unexpected one does not agree to anything.
    QList<platform::Answer> answers;
    QStringList shell;

    Master()
    {
        inst = dom.koren() + QStringLiteral("/Setup_Vestln");
        Upakovat(inst, Soderzhimoe());
        // Both handlers are set before the wizard is built, so a box raised by its constructor
        // would be recorded too.
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r;
            if (r.buttons == platform::Buttons::Ok)
                return platform::Answer::Ok;
            return answers.isEmpty() ? platform::Answer::No : answers.takeFirst();
        });
        // Local files are kept as plain paths and web addresses as text, so a test can compare the
        // list with ordinary strings.
        platform::setShellOpenHandler([this](const QUrl &u) { shell << (u.isLocalFile() ? u.toLocalFile() : u.toString()); });
        w = std::make_unique<TAForm1>(inst, dom.home());
        w->show();
        w->activateWindow();
        // Keyboard focus can be checked only in an active window, and installAndFinish does so.
        QTest::qWaitForWindowActive(w.get());
    }
    // The handlers capture this object, so they must be cleared before it goes, also when a failed
    // check leaves the test early.
    ~Master()
    {
        platform::setDialogHandler({});
        platform::setShellOpenHandler({});
    }
    // The click goes through the widget, so a disabled button does not turn the page, as it would
    // not for a user.
    void next() { QTest::mouseClick(w->Button_Next, Qt::LeftButton); }
    void back() { QTest::mouseClick(w->Button_Back, Qt::LeftButton); }
    int page() const { return w->PageControl1->currentIndex(); }
    QString heading() const { return w->Label_verh->text(); }
    // Through the agreement to the folder page.
    void toFolderPage()
    {
        // Needs page 0 with Check2 unticked, because click toggles the box. That holds at the
        // start and also after going back, which clears the tick.
        next();
        w->Check2->click();
        next();
    }
};

} // namespace

class TestWizard : public QObject {
    Q_OBJECT
private slots:
    void pagesCaptionsAndBack()
    {
        Master m;
        QCOMPARE(m.w->windowTitle(), QStringLiteral("Установка - Весталон 2.3"));
        QCOMPARE(m.page(), 0);
        QVERIFY(m.w->Button_Back->isHidden());
        QCOMPARE(m.w->Button_Next->text(), QStringLiteral("Далее >"));
        QCOMPARE(m.w->Button_Cancel->text(), QStringLiteral("Отмена"));

        m.next();
        QCOMPARE(m.page(), 1);
        QCOMPARE(m.heading(), QStringLiteral("Лицензионное соглашение на  Весталон 2.3"));
        QVERIFY(!m.w->Button_Back->isHidden());
        QVERIFY(!m.w->Button_Next->isEnabled());
        // Ticked, unticked and ticked again: Next must follow the box both ways, not just open
        // once.
        m.w->Check2->click();
        QVERIFY(m.w->Button_Next->isEnabled());
        m.w->Check2->click();
        QVERIFY(!m.w->Button_Next->isEnabled());
        m.w->Check2->click();
        m.next();
        QCOMPARE(m.page(), 2);
        QCOMPARE(m.heading(), QStringLiteral("Выбор каталога для  Весталон 2.3"));
        // With no earlier installation the proposal is the home folder plus the product name.
        QCOMPARE(m.w->Edit3->text(), m.dom.home() + QStringLiteral("/Весталон 2.3"));
        // The free space differs from machine to machine, so only the text around the number is
        // compared.
        QVERIFY(m.w->Label_Main31->text().startsWith(QStringLiteral("Программе необходимо 10 Mb. На диске  ")));
        QVERIFY(m.w->Label_Main31->text().endsWith(QStringLiteral(" Mb свободно.")));

        // Back from the folder page: the agreement again, unticked, Next disabled.
        m.back();
        QCOMPARE(m.page(), 1);
        QVERIFY(!m.w->Check2->isChecked());
        QVERIFY(!m.w->Button_Next->isEnabled());
        m.back();
        QCOMPARE(m.page(), 0);
        QCOMPARE(m.heading(), QStringLiteral("Описание Весталон 2.3"));
        QVERIFY(m.w->Button_Back->isHidden());
        QVERIFY(m.w->Button_Next->isEnabled());

        // The second pass starts from page 0 again, which shows that going back left the wizard
        // usable.
        m.toFolderPage();
        m.next();
        QCOMPARE(m.page(), 3);
        QCOMPARE(m.heading(), QStringLiteral("Программа Весталон 2.3 в Пуск -> программы"));
        QCOMPARE(m.w->Label4->text(), QStringLiteral("Папка Весталон 2.3. Для продолжения нажмите кнопку Далее."));
        QCOMPARE(m.w->Edit4->text(), kProdukt);
        QVERIFY(m.w->Check4->isChecked());
        m.next();
        QCOMPARE(m.page(), 4);
        QCOMPARE(m.heading(), QStringLiteral("Установка  Весталон 2.3"));
        // Edit3 already ends with the product name here, so ss equals it; the name is not added a
        // second time.
        QCOMPARE(m.w->ss, m.dom.home() + QStringLiteral("/Весталон 2.3"));
        QCOMPARE(m.w->Label5->text(), QStringLiteral("Устанавливается в ") + m.w->ss);
        QCOMPARE(m.w->Button_Next->text(), QStringLiteral("Установить"));
        // Back from page 4 shows page 3 again, and page 4 does not append twice.
        m.back();
        QCOMPARE(m.page(), 3);
        QCOMPARE(m.w->Button_Next->text(), QStringLiteral("Далее >"));
        m.next();
        QCOMPARE(m.w->ss, m.dom.home() + QStringLiteral("/Весталон 2.3"));
        // Moving back and forth with valid values must not raise a single box.
        QVERIFY(m.boxes.isEmpty());
    }

    void cancelAsks()
    {
        Master m;
        QSignalSpy finished(m.w.get(), &QDialog::finished);
        // One No for one question: the wizard must stay open and must not report that it finished.
        m.answers = {platform::Answer::No};
        QTest::mouseClick(m.w->Button_Cancel, Qt::LeftButton);
        QCOMPARE(m.boxes.size(), 1);
        QCOMPARE(m.boxes[0].caption, QStringLiteral("Внимание"));
        // The exact text counts, including the padding around both sentences and the two carriage
        // returns between them.
        QCOMPARE(m.boxes[0].text, platform::kPole15 + QStringLiteral("Установка Весталон 2.3 на ваш компьютер ещё не завершена.\r\r") +
                                      platform::kPole15 + QStringLiteral("Вы желаете прервать процесс установки?") + platform::kPole15);
        QCOMPARE(m.boxes[0].buttons, platform::Buttons::YesNo);
        QVERIFY(m.boxes[0].warningIcon);
        QVERIFY(m.w->isVisible());
        QCOMPARE(finished.count(), 0);

        // Esc asks the same; Yes ends.
        m.answers = {platform::Answer::Yes};
        QTest::keyClick(m.w.get(), Qt::Key_Escape);
        QCOMPARE(m.boxes.size(), 2);
        QCOMPARE(finished.count(), 1);
        // The dialog's result is 1 after a cancel; a completed installation ends with 0, as
        // installAndFinish checks.
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        QVERIFY(!m.w->isVisible());
        // Breaking off before page 4 is confirmed leaves no product folder behind.
        QVERIFY(!QFileInfo::exists(m.dom.home() + QStringLiteral("/Весталон 2.3")));
    }

    void earlierInstallationIsProposed()
    {
        Master m;
        const QString progs = m.dom.home() + QStringLiteral("/Progs");
        QVERIFY(QDir().mkpath(progs + QStringLiteral("/Весталон 2.3")));
        // Written when the wizard already exists, so the record has to be looked up later, on the
        // way to the folder page, and not only in the constructor.
        QVERIFY(UninstalPap(progs + QStringLiteral("/Весталон 2.3"), QStringLiteral("Метрология")));
        m.toFolderPage();
        // TekPapka is the parent folder, while the edit field shows the parent with the product
        // name. The target below must again hold that name only once.
        QCOMPARE(m.w->TekPapka(), progs);
        QCOMPARE(m.w->Edit3->text(), progs + QStringLiteral("/Весталон 2.3"));
        m.next();
        m.next();
        QCOMPARE(m.w->ss, progs + QStringLiteral("/Весталон 2.3"));
    }

    void typedFolderCountsAndBadOnesAreRefused()
    {
        Master m;
        m.toFolderPage();
        // A path without a leading slash depends on the working directory; it is refused with a
        // box and the page stays.
        m.w->Edit3->setText(QStringLiteral("relative/path"));
        m.next();
        QCOMPARE(m.page(), 2);
        QCOMPARE(m.boxes.size(), 1);
        QVERIFY(m.boxes[0].text.contains(QStringLiteral("полный путь")));

        QVERIFY(Zapisat(m.dom.home() + QStringLiteral("/file"), "x"));
        // A full path can fail as well: here its parent is a regular file, so no folder could be
        // made inside it.
        m.w->Edit3->setText(m.dom.home() + QStringLiteral("/file/Весталон 2.3"));
        m.next();
        QCOMPARE(m.page(), 2);
        QCOMPARE(m.boxes.size(), 2);

        // A folder that does not exist yet is accepted. It does not end with the product name, so
        // that is appended: /new/place becomes /new/place/Весталон 2.3.
        m.w->Edit3->setText(m.dom.home() + QStringLiteral("/new/place"));
        m.next();
        QCOMPARE(m.page(), 3);
        m.next();
        QCOMPARE(m.w->ss, m.dom.home() + QStringLiteral("/new/place/Весталон 2.3"));
    }

    void groupNameRefused()
    {
        Master m;
        m.toFolderPage();
        m.next();
        // An empty name, a name with a separator and the parent folder are each refused. Every
        // refusal adds one box, hence the 3 counted after the loop.
        for (const QString &bad : {QString(), QStringLiteral("a/b"), QStringLiteral("..")}) {
            m.w->Edit4->setText(bad);
            m.next();
            QCOMPARE(m.page(), 3);
            QVERIFY(m.boxes.last().text.contains(QStringLiteral("Название папки")));
        }
        QCOMPARE(m.boxes.size(), 3);
        m.w->Edit4->setText(QStringLiteral("Метрология"));
        m.next();
        QCOMPARE(m.page(), 4);
        QCOMPARE(m.w->Papka_Pusk, QStringLiteral("Метрология"));
    }

    // The number is what the chosen language writes to yazik.txt, and it is not the radio's
    // position: Belarusian is second on the page but gives 3, Ukrainian is fourth but gives 1. The
    // rows also vary the menu entries and the start of the program.
    void installAndFinish_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("start");
        QTest::newRow("Uzbek") << "Vbir_lang_uzb" << 2 << true << true;
        QTest::newRow("Russian, no menu, no start") << "Vbir_lang_rus" << 0 << false << false;
        QTest::newRow("Belarusian") << "Vbir_lang_bel" << 3 << true << false;
        QTest::newRow("Ukrainian") << "Vbir_lang_ukr" << 1 << true << true;
    }
    void installAndFinish()
    {
        QFETCH(QString, radio);
        QFETCH(int, number);
        QFETCH(bool, menu);
        QFETCH(bool, start);
        Master m;
        QSignalSpy finished(m.w.get(), &QDialog::finished);
        m.toFolderPage();
        m.next();
        // Without menu entries the group name has no use, so unticking the box also disables its
        // field.
        if (!menu) {
            m.w->Check4->click();
            QVERIFY(!m.w->Edit4->isEnabled());
        }
        m.next();
        m.next();   // installs
        QCOMPARE(m.page(), 5);
        // Ready for the keyboard: arrows pick the language.
        QCOMPARE(QApplication::focusWidget(), m.w->Vbir_lang_rus);
        // If a box did appear, its text becomes the failure message and tells why the installation
        // stopped.
        QVERIFY2(m.boxes.isEmpty(), m.boxes.isEmpty() ? "" : qPrintable(m.boxes[0].text));
        QCOMPARE(m.w->Button_Next->text(), QStringLiteral("Готово"));
        QCOMPARE(m.heading(), QStringLiteral("Установка  Весталон 2.3  завершена."));
        QVERIFY(m.w->Button_Cancel->isHidden());
        QVERIFY(m.w->Button_Back->isHidden());
        // The gauge is hidden at the end but must have reached 100 first.
        QVERIFY(m.w->Gauge5->isHidden());
        QCOMPARE(m.w->Gauge5->value(), 100);
        const QString ss = m.dom.home() + QStringLiteral("/Весталон 2.3");
        QCOMPARE(m.w->MP, ss + QStringLiteral("/Vestln"));
        // The group folder exists exactly when the menu was wanted; the desktop entry does not
        // depend on it.
        QCOMPARE(QFileInfo::exists(m.dom.programmy() + QStringLiteral("/Весталон 2.3")), menu);
        QVERIFY(QFileInfo::exists(m.dom.stol() + QStringLiteral("/Весталон 2.3.desktop")));

        // The radios in their order, Russian first and checked.
        const auto radios = m.w->PageControl1->currentWidget()->findChildren<QRadioButton *>();
        QCOMPARE(radios.size(), 4);
        QCOMPARE(radios[0]->text(), QStringLiteral("Русский"));
        QVERIFY(radios[0]->isChecked());
        QCOMPARE(radios[1]->text(), QStringLiteral("Беларускi"));
        QCOMPARE(radios[2]->text(), QStringLiteral("Ўзбекча"));
        QCOMPARE(radios[3]->text(), QStringLiteral("Український"));
        // Found by object name, which must match the member name. For Russian the click hits a
        // radio that is already checked, and it stays so.
        m.w->findChild<QRadioButton *>(radio)->click();
        if (!start)
            m.w->Check6->click();
        m.next();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        // The file is exactly four bytes: the number first, then zeros. Belarusian gives 3, 0, 0,
        // 0.
        QByteArray want(4, '\0');
        want[0] = char(number);
        QCOMPARE(Prochitat(ss + QStringLiteral("/yazik.txt")), want);
        QStringList shell{kStranicaProdukta};
        // The order counts: the product page is opened first in all cases, and the installed
        // program follows only if Check6 was left ticked.
        if (start)
            shell << ss + QStringLiteral("/Vestln");
        QCOMPARE(m.shell, shell);
    }

    void failedInstallationReturnsToItsPage()
    {
        Master m;
        // A damaged payload: the copy finds it.
        QByteArray b = Prochitat(m.inst);
        // Flipping one bit always changes the byte but keeps the length, so only a check of the
        // content can notice. The file is damaged after the wizard was built, so the error has to
        // surface while installing.
        b[1024 + 5] = char(b[1024 + 5] ^ 1);
        QVERIFY(Zapisat(m.inst, b));
        m.toFolderPage();
        m.next();
        m.next();
        // The first two clicks lead to pages 3 and 4; this one starts the installation, which
        // fails and leaves page 4 showing.
        m.next();
        QCOMPARE(m.page(), 4);
        QCOMPARE(m.boxes.size(), 1);
        QVERIFY(m.boxes[0].text.contains(QStringLiteral("не выполнена")));
        QVERIFY(m.boxes[0].text.contains(QStringLiteral("Vestln")));
        QCOMPARE(m.w->Button_Next->text(), QStringLiteral("Установить"));
        // The controls must be usable again, so the user can retry or go back.
        QVERIFY(m.w->Check5->isEnabled());
        QVERIFY(!m.w->Button_Back->isHidden());
        // A failed installation leaves neither the product folder nor an uninstall record.
        QVERIFY(!QFileInfo::exists(m.dom.home() + QStringLiteral("/Весталон 2.3")));
        QVERIFY(ChitatUninstallString().isEmpty());
        // Back to choose another folder works as before.
        m.back();
        QCOMPARE(m.page(), 3);
    }
};

QTEST_MAIN(TestWizard)
#include "test_wizard.moc"
