/*
 * Decides who answers a message box: after the beep and the log record it tries the in-process
 * handler, then the scripted answers from the environment, then the installed presenter, and at
 * last a default. Message boxes and input dialogs draw on one script with one position, so its
 * answers must stand in the order in which the dialogs come up. The widget layer plugs in its
 * window and sound through setters, which keeps widgets out of this code.
 */
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace platform {
namespace {

DialogHandler g_handler;
ButtonTexts g_buttonTexts;

DialogHandler g_presenter;
std::function<void()> g_sound;
int g_beeps = 0;
Sound g_lastBeep = Sound::None;

struct Script {
    bool loaded = false;
    bool active = false;
    QStringList answers;
    int next = 0;
};
Script g_script;

// The environment is read once, on first use; later changes to it have no effect. A variable that
// is set but empty still activates the script, with no answers in it.
Script &script()
{
    if (!g_script.loaded) {
        g_script.loaded = true;
        const QByteArray env = qgetenv("VESTLN_DIALOG_ANSWERS");
        if (!env.isNull()) {
            g_script.active = true;
            // Empty parts are dropped before trimming: "yes,,no" gives two answers, but "yes, ,no"
            // gives three, the middle one empty.
            for (const QString &a : QString::fromUtf8(env).split(',', Qt::SkipEmptyParts))
                g_script.answers << a.trimmed();
        }
    }
    return g_script;
}

// Each call uses up one entry, even for an Ok box. With "yes,no" three questions get Yes, No and
// No, since a used-up script or an unknown word means No. "cancel" is returned for any kind of
// box.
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

} // namespace

void setDialogHandler(DialogHandler handler) { g_handler = std::move(handler); }

void logDialog(const QString &caption, const QString &text) { logBox(BoxRequest{caption, text}); }

void setButtonTexts(const ButtonTexts &texts) { g_buttonTexts = texts; }
const ButtonTexts &buttonTexts() { return g_buttonTexts; }

void messageBeep(Sound s)
{
    if (s == Sound::None)
        return;
    // Counted whether or not a sound is installed, so tests without a QApplication can check
    // beeps.
    ++g_beeps;
    g_lastBeep = s;
    if (g_sound)
        g_sound();
}

int beepCount() { return g_beeps; }
Sound lastBeep() { return g_lastBeep; }
void resetBeepCount() { g_beeps = 0; g_lastBeep = Sound::None; }

Answer showBox(const BoxRequest &req)
{
    // Beep and log come before the choice of who answers, so tests see both even when their own
    // handler replies.
    messageBeep(req.beep);
    logBox(req);
    if (g_handler)
        return g_handler(req);
    if (script().active)
        return scriptedAnswer(req);
    if (g_presenter)
        return g_presenter(req);
    // A program with windows that forgot installDialogWindows() would go on silently.
    if (QCoreApplication::instance() && QCoreApplication::instance()->inherits("QApplication"))
        qWarning("platform: a box was answered unseen (no box presenter installed): %s",
                 qPrintable(req.text.trimmed()));
    return req.buttons == Buttons::Ok ? Answer::Ok : Answer::No;
}

void setBoxPresenter(DialogHandler presenter) { g_presenter = std::move(presenter); }
void setBeepSound(std::function<void()> sound) { g_sound = std::move(sound); }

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

// The text keeps its letter case, since it may be a path. A used-up script still returns true,
// with an empty text, and the caller decides what that means.
bool scriptedInput(QString *answer)
{
    Script &s = script();
    if (!s.active)
        return false;
    *answer = s.next < s.answers.size() ? s.answers.at(s.next++) : QString();
    return true;
}

} // namespace platform
