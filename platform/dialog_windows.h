#pragma once
// The widget side of the dialog layer: the real message box and beep (installed into the
// widget-free seam of dialogs.h), the input box and the file choosers.
#include "platform/dialogs.h"

namespace platform {

// Hands the boxes of showBox() to a real QMessageBox and the beep to QApplication::beep()
// whenever a QApplication runs. Called once at the start of every program with windows
// (and of every test process, as the program does).
void installDialogWindows();

// A text or password input box. Returns false when cancelled. Tests answer it
// through setInputHandler; the running program through VESTLN_DIALOG_ANSWERS.
struct InputRequest {
    QString caption;
    QString label;
    QString text;          // initial text
    bool password = false;
    // A text of several lines (a scripted answer writes its line breaks as "\n");
    // clientHeight 0 leaves Qt's size.
    bool multiline = false;
    int clientHeight = 0;
};
using InputHandler = std::function<bool(const InputRequest &, QString *answer)>;
void setInputHandler(InputHandler handler);
bool askText(const InputRequest &req, QString *answer);
// The client width of the (non-password) text input dialog; 0 leaves Qt's size.
void setTextDialogClientWidth(int width);
int textDialogClientWidth();

// The open-file chooser. Returns false when cancelled. Tests answer it through
// setOpenFileHandler; the running program through VESTLN_DIALOG_ANSWERS (a path, or
// "cancel").
struct OpenFileRequest {
    QString caption;
    QString filter;        // Qt form: "Name (*.ext)"
    QString folder;        // initial folder
};
using OpenFileHandler = std::function<bool(const OpenFileRequest &, QString *path)>;
void setOpenFileHandler(OpenFileHandler handler);
bool askOpenFile(const OpenFileRequest &req, QString *path);

// The save-file chooser: no overwrite question, no extension added. Answered like
// the open-file chooser (setSaveFileHandler, or VESTLN_DIALOG_ANSWERS).
using SaveFileRequest = OpenFileRequest;
void setSaveFileHandler(OpenFileHandler handler);
bool askSaveFile(const SaveFileRequest &req, QString *path);

} // namespace platform
