// Qt's own texts and the program's boxes in the interface language: the real message
// boxes and file choosers as the user sees them after a table load.
#include "core/app_state.h"
#include "core/field_dictionary.h"
#include "core/language.h"
#include "mainwin/lists.h"
#include "mainwin/main_window.h"
#include "mainwin/program.h"
#include "platform/dialog_windows.h"
#include "platform/ui_language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace platform;

namespace {

// The texts of the buttons of the box that shows next; the box is then closed.
QStringList buttonsOfNextBox(Buttons buttons)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        for (QAbstractButton *b : box->buttons())
            texts << b->text();
        box->reject();
        if (box->isVisible())
            box->done(0);
    });
    showBox(BoxRequest{QStringLiteral("Внимание"), QStringLiteral("текст"), buttons});
    texts.sort();
    return texts;
}

// A button of Qt's own, as any Qt dialog shows it.
QString qtButton(QDialogButtonBox::StandardButton b)
{
    QDialogButtonBox box(b);
    return box.button(b)->text();
}

struct FileDialogTexts {
    QString accept, reject, fileName, fileType, lookIn;
};

FileDialogTexts textsOfNextFileDialog(bool save)
{
    FileDialogTexts t;
    QTimer::singleShot(0, [&t] {
        QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        t.accept = d->labelText(QFileDialog::Accept);
        t.reject = d->labelText(QFileDialog::Reject);
        t.fileName = d->labelText(QFileDialog::FileName);
        t.fileType = d->labelText(QFileDialog::FileType);
        t.lookIn = d->labelText(QFileDialog::LookIn);
        d->reject();
    });
    QString path;
    const OpenFileRequest r{QStringLiteral("Открыть"), QStringLiteral("Excel (*.xls)"), QDir::tempPath()};
    const bool chosen = save ? askSaveFile(r, &path) : askOpenFile(r, &path);
    if (chosen)
        t.accept = QStringLiteral("(chosen?)");
    return t;
}

// A language file whose lines are "T<n>", so table texts are recognisable.
void writeTestLng(const QString &path)
{
    QStringList t{QStringLiteral("Test ( Тест )")};
    for (int i = 1; i < kStrokYazyka; ++i)
        t << QStringLiteral("T%1").arg(i);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(TekstYazFaila(t));
}

} // namespace

class TestLanguageUi : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void init()
    {
        qunsetenv("VESTLN_DIALOG_ANSWERS");
        SbrosSostoyaniya();
        SbrosYazyka();
        PutProg = dir.path() + QLatin1Char('/');
        ZapolnPolya();
    }
    void cleanupTestCase() { SbrosYazyka(); }

    void russianInterfaceHasRussianButtons()
    {
        NomYaz = 0;
        ZagrYazik();
        QCOMPARE(qtTranslationCode(), QStringLiteral("ru"));
        QCOMPARE(buttonsOfNextBox(Buttons::YesNoCancel), (QStringList{"&Да", "&Нет", "Отмена"}));
        QCOMPARE(buttonsOfNextBox(Buttons::Ok), QStringList{QStringLiteral("OK")});
        // Qt's own texts (context menus, dialogs) come from Qt's Russian translation.
        QCOMPARE(qtButton(QDialogButtonBox::Cancel), QStringLiteral("Отмена"));
        const FileDialogTexts o = textsOfNextFileDialog(false);
        QCOMPARE(o.accept, QStringLiteral("&Открыть"));
        QCOMPARE(o.reject, QStringLiteral("Отмена"));
        QCOMPARE(o.fileName, QStringLiteral("Имя файла:"));
        QCOMPARE(textsOfNextFileDialog(true).accept, QStringLiteral("Сохранить"));
    }

    void ukrainianUsesQtsUkrainian()
    {
        writeTestLng(dir.filePath(QStringLiteral("t.lng")));
        NomYaz = 1;
        FailYaz = QStringLiteral("t.lng");
        ZagrYazik();
        QCOMPARE(qtTranslationCode(), QStringLiteral("uk"));
        QCOMPARE(qtButton(QDialogButtonBox::Cancel), QStringLiteral("Скасувати"));
        QCOMPARE(buttonsOfNextBox(Buttons::YesNoCancel), (QStringList{"&Ні", "&Так", "T122"}));
    }

    void languagesWithoutQtTranslationTakeTheTable()
    {
        // Belarusian and Uzbek: Debian ships no Qt translation; the buttons and file
        // chooser still speak the interface language where the table or skin set has it.
        writeTestLng(dir.filePath(QStringLiteral("t.lng")));
        for (int n : {2, 3}) {
            NomYaz = n;
            FailYaz = QStringLiteral("t.lng");
            ZagrYazik();
            QCOMPARE(qtTranslationCode(), QString());
            const QStringList yesNo = n == 3 ? QStringList{"&Не", "&Так"} : QStringList{"&Йўқ", "&Ҳа"};
            QCOMPARE(buttonsOfNextBox(Buttons::YesNo), yesNo);
            QCOMPARE(qtButton(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
            const FileDialogTexts o = textsOfNextFileDialog(false);
            QCOMPARE(o.reject, QStringLiteral("T122"));
            QCOMPARE(o.fileName, QStringLiteral("T129:"));
            QCOMPARE(o.accept, n == 3 ? QStringLiteral("&Адкрыць") : QStringLiteral("&Очиш"));
            QCOMPARE(textsOfNextFileDialog(true).accept, QStringLiteral("T12"));
        }
    }

    void installerLanguageRetitlesTheColumns()
    {
        // yazik.txt of the installer (4 bytes) after the Russian start: the column titles
        // follow the new table like every other caption.
        NomYaz = 0;
        ZagrYazik();
        NazvKolonok();
        TAForm1 w;
        UstKolonki(&w);
        auto title = [&w](int col) {
            return w.ListView1->model()->headerData(col, Qt::Horizontal).toString();
        };
        QCOMPARE(title(1), QStringLiteral("Наименование СИ"));
        const QString put = dir.filePath(QStringLiteral("yazik.txt"));
        QFile f(put);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x01\0\0\0", 4));
        f.close();
        YazykUstanovshika(&w, put);
        QCOMPARE(NomYaz, 1);
        const QStringList ukr = VstroennayaTablica(1);
        QCOMPARE(TekstYaz(72), ukr.at(72));
        QCOMPARE(title(1), ukr.at(72));
        QCOMPARE(w.ListView2->model()->headerData(1, Qt::Horizontal).toString(), ukr.at(72));
    }
};

QTEST_MAIN(TestLanguageUi)
#include "test_language_ui.moc"
