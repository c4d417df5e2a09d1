/*
 * Installs a small package into a Dom, runs Udalenie with a prepared answer to its question, and
 * compares the file tree before and after. The link between the two halves is the record under
 * kKlyuchUdaleniya: the installation leaves it, and the uninstaller takes the group name from it.
 * Snimok turns a folder into a map from path to content, so a test can take the expected removals
 * out of the old map and demand that the rest is equal. Every path through Udalit replaces the
 * global dialog handler and clears it again.
 */
#include "installer/install.h"
#include "installer/product.h"
#include "installer/support_installer.h"
#include "installer/uninstall.h"
#include "installer/uninstall_record.h"
#include "platform/dialogs.h"
#include "platform/key_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace setup;
using namespace insttest;

namespace {

// Besides naming the group folder, this is the base name of the entries in it and on the desktop,
// so the expected paths below are built from it.
const QString kGruppa = QStringLiteral("Весталон 2.3");

// Installs from a small installer into home/Progs, with the options given.
QString Ustanovit(const Dom &dom, bool menu = true, bool stol = true)
{
    const QString inst = dom.koren() + QStringLiteral("/Setup_Vestln");
    // An empty result means that packing or installing failed; callers check for it before they go
    // on.
    if (!Upakovat(inst, Soderzhimoe()))
        return {};
    ParamUstanovki p;
    p.ss = dom.home() + QStringLiteral("/Progs/") + kProdukt;
    p.Papka_Pusk = kGruppa;
    p.Pusk_flag = menu;
    p.Yarlyk_flag = stol;
    p.ustanovshik = inst;
    return Ustanov(p).ok ? p.ss : QString();
}

// Runs the uninstaller with the question answered; the boxes it showed come back.
QList<platform::BoxRequest> Udalit(platform::Answer answer, int *kod = nullptr)
{
    QList<platform::BoxRequest> boxes;
    // A box with only an Ok button gets Ok, so the prepared answer reaches just the real question
    // and a later message cannot swallow it.
    platform::setDialogHandler([&](const platform::BoxRequest &r) {
        boxes << r;
        return r.buttons == platform::Buttons::Ok ? platform::Answer::Ok : answer;
    });
    const int k = Udalenie();
    // The handler holds references to this call's locals, so it must be dropped before the
    // function returns.
    platform::setDialogHandler({});
    if (kod)
        *kod = k;
    return boxes;
}

} // namespace

class TestUninstall : public QObject {
    Q_OBJECT
private slots:
    void yesRemovesExactlyTheEntriesAndTheRecord()
    {
        Dom dom;
        const QString ss = Ustanovit(dom);
        QVERIFY(!ss.isEmpty());
        // Someone else's entry in the applications folder stays.
        QVERIFY(Zapisat(dom.programmy() + QStringLiteral("/other.desktop"), "[Desktop Entry]\n"));
        QVERIFY(Zapisat(dom.stol() + QStringLiteral("/notes.txt"), "mine"));
        // The program ran and wrote its files: the folder must stay as it is now.
        QVERIFY(Zapisat(ss + QStringLiteral("/danie.vn2"), "register"));
        const auto folder = Snimok(ss);
        // Taken before the uninstaller runs; the expected removals are then struck from it, which
        // turns it into a forecast of the tree afterwards.
        auto rest = Snimok(dom.koren());

        int kod = -1;
        const auto boxes = Udalit(platform::Answer::Yes, &kod);
        QCOMPARE(kod, 0);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QStringLiteral("Внимание "));
        // The comparison is exact to the last character: 17 spaces follow the question mark, and
        // the caption ends with one.
        QCOMPARE(boxes[0].text, QStringLiteral("Удалить Весталон 2.3?") + QString(17, QLatin1Char(' ')));
        QCOMPARE(boxes[0].buttons, platform::Buttons::YesNo);
        QVERIFY(boxes[0].stopIcon);

        QCOMPARE(Snimok(ss), folder);
        QVERIFY(!platform::keyExists(kKlyuchUdaleniya));
        // Exactly the group folder, its three entries and the desktop entry went.
        const QString g = QStringLiteral("/data/applications/") + kGruppa;
        // A folder's key ends with a slash, so the group folder counts as a path of its own. Since
        // remove must return 1, each of the five paths is also proved to have existed after the
        // installation.
        for (const QString &gone : {g + QStringLiteral("/"), g + QStringLiteral("/") + kGruppa + QStringLiteral(".desktop"),
                                    g + QStringLiteral("/Uninstall Весталон 2.3.desktop"),
                                    g + QStringLiteral("/Help Весталон 2.3.desktop"),
                                    QStringLiteral("/home/Desktop/") + kGruppa + QStringLiteral(".desktop")})
            QVERIFY2(rest.remove(gone) == 1, qPrintable(gone));
        auto after = Snimok(dom.koren());
        // The store file remains (other keys may live there), without the record.
        rest.remove(QStringLiteral("/cfg/vestln/registry.ini"));
        after.remove(QStringLiteral("/cfg/vestln/registry.ini"));
        // The names are compared first, so a missing or extra path shows up apart from changed
        // content, which only the next check can see.
        QCOMPARE(after.keys(), rest.keys());
        QVERIFY(after == rest);
    }

    void noChangesNothing()
    {
        Dom dom;
        QVERIFY(!Ustanovit(dom).isEmpty());
        const auto before = Snimok(dom.koren());
        int kod = -1;
        // Declining is a normal end: one box, code 0. The store file stays in the comparison here,
        // so the record must survive too.
        QCOMPARE(Udalit(platform::Answer::No, &kod).size(), 1);
        QCOMPARE(kod, 0);
        QVERIFY(Snimok(dom.koren()) == before);
    }

    void groupFolderStaysWhenNotEmpty()
    {
        Dom dom;
        QVERIFY(!Ustanovit(dom).isEmpty());
        const QString mine = dom.programmy() + QLatin1Char('/') + kGruppa + QStringLiteral("/mine.desktop");
        QVERIFY(Zapisat(mine, "x"));
        Udalit(platform::Answer::Yes);
        QCOMPARE(Prochitat(mine), QByteArray("x"));
        // The uninstaller's own entries are gone although the folder had to stay for the user's
        // file.
        QCOMPARE(QDir(dom.programmy() + QLatin1Char('/') + kGruppa).entryList(QDir::Files), QStringList{QStringLiteral("mine.desktop")});
        QVERIFY(!platform::keyExists(kKlyuchUdaleniya));
    }

    void withoutStartMenuEntries()
    {
        Dom dom;
        // Menu off, desktop entry on: the uninstaller must cope with a group folder that was not
        // asked for and still drop the record.
        QVERIFY(!Ustanovit(dom, false, true).isEmpty());
        QVERIFY(QFileInfo::exists(dom.stol() + QLatin1Char('/') + kGruppa + QStringLiteral(".desktop")));
        Udalit(platform::Answer::Yes);
        QVERIFY(!QFileInfo::exists(dom.stol() + QLatin1Char('/') + kGruppa + QStringLiteral(".desktop")));
        QVERIFY(!platform::keyExists(kKlyuchUdaleniya));
    }

    // The group name comes from a file the user can edit: a name that reaches outside
    // the applications folder, or none, removes nothing and says so.
    void badGroupNameInTheRecord_data()
    {
        QTest::addColumn<QString>("gruppa");
        QTest::newRow("empty") << "";
        QTest::newRow("parent") << "..";
        QTest::newRow("slash") << "../victim";
        QTest::newRow("absolute") << "/home/victim";
    }
    void badGroupNameInTheRecord()
    {
        QFETCH(QString, gruppa);
        Dom dom;
        QVERIFY(!Ustanovit(dom).isEmpty());
        // Only the group name is replaced, after a real installation, so the other values of the
        // record are genuine.
        QVERIFY(platform::writeKeyValue(kKlyuchUdaleniya, kZnachNazvaPapki, gruppa));
        // The bait files lie where such names would lead. From the applications folder "../victim"
        // is the victim folder beside it, from the desktop it is victim.desktop in the home, and
        // an empty name gives ".desktop".
        QVERIFY(Zapisat(dom.data() + QStringLiteral("/victim/victim.desktop"), "v"));
        QVERIFY(Zapisat(dom.home() + QStringLiteral("/victim.desktop"), "v"));
        QVERIFY(Zapisat(dom.programmy() + QStringLiteral("/.desktop"), "v"));
        auto before = Snimok(dom.koren());
        int kod = -1;
        const auto boxes = Udalit(platform::Answer::Yes, &kod);
        // Code 1 comes with a second box after the question. The real entries stay as well, since
        // the trees must be equal, yet the record is gone.
        QCOMPARE(kod, 1);
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes[1].text.contains(QStringLiteral("ярлыки не удалены")));
        auto after = Snimok(dom.koren());
        before.remove(QStringLiteral("/cfg/vestln/registry.ini"));
        after.remove(QStringLiteral("/cfg/vestln/registry.ini"));
        QVERIFY(after == before);
        QVERIFY(!platform::keyExists(kKlyuchUdaleniya));
    }

    void nothingInstalled()
    {
        Dom dom;
        int kod = -1;
        // Without a record the question is still asked first; the second box then reports that
        // nothing was found.
        const auto boxes = Udalit(platform::Answer::Yes, &kod);
        QCOMPARE(kod, 1);
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes[1].text.contains(QStringLiteral("не найден")));
    }
};

QTEST_MAIN(TestUninstall)
#include "test_uninstall.moc"
