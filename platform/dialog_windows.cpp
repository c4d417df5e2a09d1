// The widget side of the dialog layer: the real message box, the input box and the
// file choosers. The widget-free side (dialogs.cpp) hands a box here only when no test
// handler or script answers it.
#include "platform/dialog_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QMessageBox>

namespace platform {
namespace {

// Skips a missing button or an empty caption, so Qt's own text stays in both cases.
void caption(QAbstractButton *b, const QString &text)
{
    if (b && !text.isEmpty())
        b->setText(text);
}

// Must run after setStandardButtons(): button() returns null for a button the box does not hold
// yet, and caption() would then skip it. The same call therefore serves all three button sets.
void captions(QMessageBox &box)
{
    caption(box.button(QMessageBox::Yes), buttonTexts().yes);
    caption(box.button(QMessageBox::No), buttonTexts().no);
    caption(box.button(QMessageBox::Ok), buttonTexts().ok);
    caption(box.button(QMessageBox::Cancel), buttonTexts().cancel);
}

// The real box, when a QApplication runs.
Answer pokazatOkno(const BoxRequest &req)
{
    // Widgets need a QApplication; a plain QCoreApplication fails this cast too. The box is then
    // answered unseen: Ok for an Ok box, No for both kinds of question.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return req.buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    QMessageBox box;
    box.setWindowTitle(req.caption);
    // Plain text always: messages carry file names, stored texts and news from outside,
    // which must never be taken for markup. A carriage return breaks the line.
    box.setTextFormat(Qt::PlainText);
    QString text = req.text;
    // The pair goes first so that it yields one break: "a\r\nb" becomes "a\nb". Replacing lone
    // carriage returns first would give "a\n\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setIcon(req.stopIcon      ? QMessageBox::Critical
                : req.warningIcon ? QMessageBox::Warning
                                  : QMessageBox::Information);
    if (req.buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        captions(box);
        // Whatever exec() returns other than Yes counts as No.
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    if (req.buttons == Buttons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        captions(box);
        const int r = box.exec();
        // Cancel takes every result that is neither Yes nor No, so closing the box without a
        // choice never passes for an answer to the question.
        return r == QMessageBox::Yes ? Answer::Yes : r == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
    box.setStandardButtons(QMessageBox::Ok);
    captions(box);
    box.exec();
    return Answer::Ok;
}


// Empty means no handler is set; askText() then goes on to the script and the real dialogs.
InputHandler g_inputHandler;

} // namespace

void setInputHandler(InputHandler handler) { g_inputHandler = std::move(handler); }

namespace {
// Shared by both text dialogs, the one-line and the several-line one. Zero or less counts as not
// set.
int g_textDialogWidth = 0;

// The text dialog of several lines: an edit and OK / Cancel.
bool askLines(const InputRequest &req, QString *answer)
{
    // The dialog lives on the stack and owns its child widgets, so the edit's text has to be taken
    // before this function returns.
    QDialog d;
    d.setWindowTitle(req.caption);
    auto *v = new QVBoxLayout(&d);
    if (!req.label.isEmpty())
        v->addWidget(new QLabel(req.label, &d));
    auto *e = new QPlainTextEdit(&d);
    e->setObjectName(QStringLiteral("TextDialogMemo"));
    e->setPlainText(req.text);
    v->addWidget(e);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    v->addWidget(b);
    // Each side falls back on its own: a set width of 640 with clientHeight 0 gives 640 by 300,
    // and with neither set the dialog is 500 by 300.
    d.resize(g_textDialogWidth > 0 ? g_textDialogWidth : 500, req.clientHeight > 0 ? req.clientHeight : 300);
    if (d.exec() != QDialog::Accepted)
        return false;
    *answer = e->toPlainText();
    return true;
}
}

bool askText(const InputRequest &req, QString *answer)
{
    // Logged before anyone answers, so the record exists whichever way the answer comes. Only the
    // caption and label are written, not the initial text or the answer. On each path below that
    // returns false without a handler, *answer is left untouched.
    logDialog(req.caption, req.label);
    if (g_inputHandler)
        return g_inputHandler(req, answer);
    QString scripted;
    if (scriptedInput(&scripted)) {
        // "cancel" counts in any letter case. An empty answer, as from a used-up script, is
        // accepted as empty text, unlike in askFile().
        if (scripted.toLower() == QLatin1String("cancel"))
            return false;
        // The script holds a backslash followed by "n", two characters, where a line break is
        // meant. A one-line request keeps them as they are.
        if (req.multiline)
            scripted.replace(QLatin1String("\\n"), QLatin1String("\n"));
        *answer = scripted;
        return true;
    }
    // With no QApplication there is nobody to ask, which the caller sees as a cancelled box.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    if (req.multiline)
        return askLines(req, answer);
    QInputDialog d;
    d.setWindowTitle(req.caption);
    d.setLabelText(req.label);
    d.setTextEchoMode(req.password ? QLineEdit::Password : QLineEdit::Normal);
    d.setTextValue(req.text);
    if (!buttonTexts().ok.isEmpty())
        d.setOkButtonText(buttonTexts().ok);
    if (!buttonTexts().cancel.isEmpty())
        d.setCancelButtonText(buttonTexts().cancel);
    // Comes after the label, text and button captions are set, so that the height hint takes them
    // into account. A password box keeps its own width.
    if (!req.password && g_textDialogWidth > 0)
        d.resize(g_textDialogWidth, d.sizeHint().height());
    const bool ok = d.exec() == QDialog::Accepted;
    if (ok)
        *answer = d.textValue();
    return ok;
}

void setTextDialogClientWidth(int width) { g_textDialogWidth = width; }
int textDialogClientWidth() { return g_textDialogWidth; }

} // namespace platform

namespace platform {

namespace {
// One handler for each direction, passed to askFile() by the public functions, so a test can
// answer opening and saving separately.
OpenFileHandler g_openFileHandler;
OpenFileHandler g_saveFileHandler;

// One file chooser for both directions: the test handler, the scripted answer, or
// the real dialog (which never asks about overwriting: the caller decides).
bool askFile(const OpenFileRequest &req, QString *path, const OpenFileHandler &handler, bool save)
{
    // The folder goes into the log as the record's text.
    logDialog(req.caption, req.folder);
    if (handler)
        return handler(req, path);
    QString scripted;
    if (scriptedInput(&scripted)) {
        // A path is required here, so an empty answer, including the one from a used-up script,
        // counts as cancelled.
        if (scripted.isEmpty() || scripted.toLower() == QLatin1String("cancel"))
            return false;
        *path = scripted;
        // The scripted path is passed on as given, without a check that the file exists, even for
        // opening.
        return true;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QFileDialog d(nullptr, req.caption, req.folder, req.filter);
    // Qt's own chooser, so its buttons can take the interface language's captions.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet; opening insists on an existing file.
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const ButtonTexts &t = buttonTexts();
    auto label = [&d](QFileDialog::DialogLabel l, const QString &text) {
        if (!text.isEmpty())
            d.setLabelText(l, text);
    };
    label(QFileDialog::Accept, save ? t.save : t.open);
    label(QFileDialog::Reject, t.cancel);
    label(QFileDialog::FileName, t.fileName);
    label(QFileDialog::FileType, t.fileType);
    label(QFileDialog::LookIn, t.lookIn);
    // The emptiness test has to precede first(), which must not be called on an empty list.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty() || d.selectedFiles().first().isEmpty())
        return false;
    *path = d.selectedFiles().first();
    return true;
}
} // namespace

void setOpenFileHandler(OpenFileHandler handler) { g_openFileHandler = std::move(handler); }
void setSaveFileHandler(OpenFileHandler handler) { g_saveFileHandler = std::move(handler); }

bool askOpenFile(const OpenFileRequest &req, QString *path)
{
    return askFile(req, path, g_openFileHandler, false);
}

bool askSaveFile(const SaveFileRequest &req, QString *path)
{
    return askFile(req, path, g_saveFileHandler, true);
}

} // namespace platform

namespace platform {

void installDialogWindows()
{
    // Has to run before the first box is shown, or showBox() finds no presenter and answers by
    // itself. The presenter and the beep both look for the QApplication when they are called, not
    // here, so installing them before it is created works.
    setBoxPresenter(pokazatOkno);
    setBeepSound([] {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::beep();
    });
}

} // namespace platform
