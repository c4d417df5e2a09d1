#pragma once
// Every modal box of the program passes through here, so tests can record and answer them.
// This side has no widgets (core uses it); the real windows are in dialog_windows.h.
#include <QString>
#include <functional>

namespace platform {

enum class Sound { None, Warning, Information };   // MessageBeep 0x30 / 0x40
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct BoxRequest {
    QString caption;
    QString text;
    Buttons buttons = Buttons::Ok;
    Sound beep = Sound::None;   // sounded before the box shows
    bool warningIcon = false;
    bool stopIcon = false;     // the stop sign (takes precedence over the warning sign)
};

using DialogHandler = std::function<Answer(const BoxRequest &)>;

// Captions of the buttons and labels of the program's own boxes and file choosers
// in the interface language. An empty caption leaves Qt's own (translated) text.
struct ButtonTexts {
    QString yes, no, ok, cancel;
    QString open, save, fileName, fileType, lookIn;   // file choosers
};
void setButtonTexts(const ButtonTexts &texts);
const ButtonTexts &buttonTexts();

// In-process test seam: the handler replaces the real box. Pass {} to restore.
void setDialogHandler(DialogHandler handler);

// Beeps as asked, then shows (or hands to the seam) and returns the answer.
Answer showBox(const BoxRequest &req);

// 15 blanks: the padding of every box and of composed message lines.
inline const QString kPole15 = QString(15, QLatin1Char(' '));

// The Yes/No box of the program and of the installer: the text padded with 15 blanks,
// the caption given (the program's text 390, the installer's "Внимание"), the warning
// or information beep first. True only for Yes.
bool Okno_mbYes_No(const QString &caption, const QString &text, bool warn);
// The OK box the same way: the warning beep and sign for an error, else the information ones.
void Okno_mbOk(const QString &caption, const QString &text, bool isError);

// The message beep; every call is counted for tests.
void messageBeep(Sound s);
int beepCount();
Sound lastBeep();
void resetBeepCount();

// Out-of-process seam: one record in the VESTLN_DIALOG_LOG file (a dialog of the
// program's own that a test driving it from outside must see, e.g. a list offered).
void logDialog(const QString &caption, const QString &text);

// Out-of-process seam: VESTLN_DIALOG_ANSWERS may also answer input dialogs.
// Returns true and the next answer text when the environment drives the program.
bool scriptedInput(QString *answer);

// The widgets layer (platform/dialog_windows.h) installs the real box and the beep's
// sound; the program and the test processes call installDialogWindows() at start. Without
// a presenter, a box that no handler or script answers is answered Ok (No for a question)
// unseen.
void setBoxPresenter(DialogHandler presenter);
void setBeepSound(std::function<void()> sound);

} // namespace platform
