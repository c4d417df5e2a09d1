/*
 * Stands in for the program's message boxes: a handler stores each request and answers it at once,
 * so no test waits for a user. The text methods are views of the stored requests. The handler
 * holds a pointer to the recorder, so the destructor clears it.
 */
#include "support/dialog_recorder.h"

namespace testsupport {

DialogRecorder::DialogRecorder() { install(); }

void DialogRecorder::install()
{
    platform::setDialogHandler([this](const platform::BoxRequest &r) {
        boxes << r;
        // Queued answers go to any box, an Ok box too: with one Yes queued, an Ok box shown first
        // uses it up and the question after it gets questionDefault.
        if (!answers.empty()) {
            const platform::Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return r.buttons == platform::Buttons::Ok ? platform::Answer::Ok : questionDefault;
    });
}

DialogRecorder::~DialogRecorder() { platform::setDialogHandler({}); }

QStringList DialogRecorder::texts() const
{
    QStringList out;
    for (const platform::BoxRequest &b : boxes)
        out << b.text.trimmed();
    return out;
}

std::vector<QString> DialogRecorder::rawTexts() const
{
    std::vector<QString> out;
    for (const platform::BoxRequest &b : boxes)
        out.push_back(b.text);
    return out;
}

QStringList DialogRecorder::captionsAndTexts() const
{
    QStringList out;
    for (const platform::BoxRequest &b : boxes)
        out << b.caption + QLatin1Char('|') + b.text.trimmed();
    return out;
}

} // namespace testsupport
