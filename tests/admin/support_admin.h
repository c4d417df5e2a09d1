#pragma once
// The administrator window's tests: the boxes it shows, answered in order, and the
// texts its input boxes receive.
#include "platform/dialogs.h"

#include <QStringList>

struct OtvetyDialogov {
    QStringList boxes;                   // the text of every box, trimmed
    QList<platform::Answer> answers;     // consumed in order; Ok when exhausted
    QStringList inputs;                  // consumed in order; cancel when exhausted

    void ustanovit()
    {
        boxes.clear();
        answers.clear();
        inputs.clear();
        platform::setDialogHandler([this](const platform::BoxRequest &r) {
            boxes << r.text.trimmed();
            return answers.isEmpty() ? platform::Answer::Ok : answers.takeFirst();
        });
        platform::setInputHandler([this](const platform::InputRequest &, QString *a) {
            if (inputs.isEmpty())
                return false;
            *a = inputs.takeFirst();
            return true;
        });
    }
    static void snyat()
    {
        platform::setDialogHandler({});
        platform::setInputHandler({});
    }
};
