#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QMutex>
#include <QStringList>

namespace platform {
namespace {

DialogHandler g_handler;
ButtonTexts g_buttonTexts;

void caption(QAbstractButton *b, const QString &text)
{
    if (b && !text.isEmpty())
        b->setText(text);
}

void captions(QMessageBox &box)
{
    caption(box.button(QMessageBox::Yes), g_buttonTexts.yes);
    caption(box.button(QMessageBox::No), g_buttonTexts.no);
    caption(box.button(QMessageBox::Ok), g_buttonTexts.ok);
    caption(box.button(QMessageBox::Cancel), g_buttonTexts.cancel);
}
InputHandler g_inputHandler;
int g_beeps = 0;
Sound g_lastBeep = Sound::None;

struct Script {
    bool loaded = false;
    bool active = false;
    QStringList answers;
    int next = 0;
};
Script g_script;

Script &script()
{
    if (!g_script.loaded) {
        g_script.loaded = true;
        const QByteArray env = qgetenv("VESTLN_DIALOG_ANSWERS");
        if (!env.isNull()) {
            g_script.active = true;
            for (const QString &a : QString::fromUtf8(env).split(',', Qt::SkipEmptyParts))
                g_script.answers << a.trimmed();
        }
    }
    return g_script;
}

void logBox(const BoxRequest &req)
{
    const QByteArray path = qgetenv("VESTLN_DIALOG_LOG");
    if (path.isEmpty())
        return;
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::Append))
        return;
    f.write(req.caption.toUtf8() + "\n" + req.text.toUtf8() + "\n---\n");
}

Answer scriptedAnswer(const BoxRequest &req)
{
    Script &s = script();
    QString a = s.next < s.answers.size() ? s.answers.at(s.next++).toLower() : QString();
    const bool vopros = req.buttons != Buttons::Ok;
    if (a == "yes") return vopros ? Answer::Yes : Answer::Ok;
    if (a == "no") return vopros ? Answer::No : Answer::Ok;
    if (a == "cancel") return Answer::Cancel;
    return vopros ? Answer::No : Answer::Ok;
}

} // namespace

void setDialogHandler(DialogHandler handler) { g_handler = std::move(handler); }

void logDialog(const QString &caption, const QString &text) { logBox(BoxRequest{caption, text}); }

void setButtonTexts(const ButtonTexts &texts) { g_buttonTexts = texts; }
const ButtonTexts &buttonTexts() { return g_buttonTexts; }

void messageBeep(Sound s)
{
    if (s == Sound::None)
        return;
    ++g_beeps;
    g_lastBeep = s;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

int beepCount() { return g_beeps; }
Sound lastBeep() { return g_lastBeep; }
void resetBeepCount() { g_beeps = 0; g_lastBeep = Sound::None; }

Answer showBox(const BoxRequest &req)
{
    messageBeep(req.beep);
    logBox(req);
    if (g_handler)
        return g_handler(req);
    if (script().active)
        return scriptedAnswer(req);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return req.buttons == Buttons::Ok ? Answer::Ok : Answer::No;

    QMessageBox box;
    box.setWindowTitle(req.caption);
    // Plain text always: messages carry file names, stored texts and news from outside,
    // which must never be taken for markup. A carriage return breaks the line.
    box.setTextFormat(Qt::PlainText);
    QString text = req.text;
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
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    if (req.buttons == Buttons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        captions(box);
        const int r = box.exec();
        return r == QMessageBox::Yes ? Answer::Yes : r == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
    box.setStandardButtons(QMessageBox::Ok);
    captions(box);
    box.exec();
    return Answer::Ok;
}

namespace {

// The padded box of the program and the installer: warning beep and sign, or information ones.
Answer paddedBox(const QString &caption, const QString &text, Buttons buttons, bool warn)
{
    BoxRequest r;
    r.caption = caption;
    r.text = kPole15 + text + kPole15;
    r.buttons = buttons;
    r.beep = warn ? Sound::Warning : Sound::Information;
    r.warningIcon = warn;
    return showBox(r);
}

} // namespace

bool Okno_mbYes_No(const QString &caption, const QString &text, bool warn)
{
    return paddedBox(caption, text, Buttons::YesNo, warn) == Answer::Yes;
}

void Okno_mbOk(const QString &caption, const QString &text, bool isError)
{
    paddedBox(caption, text, Buttons::Ok, isError);
}

bool scriptedInput(QString *answer)
{
    Script &s = script();
    if (!s.active)
        return false;
    *answer = s.next < s.answers.size() ? s.answers.at(s.next++) : QString();
    return true;
}

} // namespace platform

namespace platform {

void setInputHandler(InputHandler handler) { g_inputHandler = std::move(handler); }

namespace {
int g_textDialogWidth = 0;

// The text dialog of several lines: an edit and OK / Cancel.
bool askLines(const InputRequest &req, QString *answer)
{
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
    d.resize(g_textDialogWidth > 0 ? g_textDialogWidth : 500, req.clientHeight > 0 ? req.clientHeight : 300);
    if (d.exec() != QDialog::Accepted)
        return false;
    *answer = e->toPlainText();
    return true;
}
}

bool askText(const InputRequest &req, QString *answer)
{
    logBox(BoxRequest{req.caption, req.label});
    if (g_inputHandler)
        return g_inputHandler(req, answer);
    QString scripted;
    if (scriptedInput(&scripted)) {
        if (scripted.toLower() == QLatin1String("cancel"))
            return false;
        if (req.multiline)
            scripted.replace(QLatin1String("\\n"), QLatin1String("\n"));
        *answer = scripted;
        return true;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    if (req.multiline)
        return askLines(req, answer);
    QInputDialog d;
    d.setWindowTitle(req.caption);
    d.setLabelText(req.label);
    d.setTextEchoMode(req.password ? QLineEdit::Password : QLineEdit::Normal);
    d.setTextValue(req.text);
    if (!g_buttonTexts.ok.isEmpty())
        d.setOkButtonText(g_buttonTexts.ok);
    if (!g_buttonTexts.cancel.isEmpty())
        d.setCancelButtonText(g_buttonTexts.cancel);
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
OpenFileHandler g_openFileHandler;
OpenFileHandler g_saveFileHandler;

// One file chooser for both directions: the test handler, the scripted answer, or
// the real dialog (which never asks about overwriting: the caller decides).
bool askFile(const OpenFileRequest &req, QString *path, const OpenFileHandler &handler, bool save)
{
    logBox(BoxRequest{req.caption, req.folder});
    if (handler)
        return handler(req, path);
    QString scripted;
    if (scriptedInput(&scripted)) {
        if (scripted.isEmpty() || scripted.toLower() == QLatin1String("cancel"))
            return false;
        *path = scripted;
        return true;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QFileDialog d(nullptr, req.caption, req.folder, req.filter);
    // Qt's own chooser, so its buttons can take the interface language's captions.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const ButtonTexts &t = g_buttonTexts;
    auto label = [&d](QFileDialog::DialogLabel l, const QString &text) {
        if (!text.isEmpty())
            d.setLabelText(l, text);
    };
    label(QFileDialog::Accept, save ? t.save : t.open);
    label(QFileDialog::Reject, t.cancel);
    label(QFileDialog::FileName, t.fileName);
    label(QFileDialog::FileType, t.fileType);
    label(QFileDialog::LookIn, t.lookIn);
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
