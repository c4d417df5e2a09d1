#pragma once
// The in-process dialog recorder of the tests: every box of the program is recorded
// and answered, the real box is back when the recorder goes.
#include "platform/dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <vector>

namespace testsupport {

class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder &) = delete;
    DialogRecorder &operator=(const DialogRecorder &) = delete;

    QList<platform::BoxRequest> boxes;      // in the order shown
    std::deque<platform::Answer> answers;   // taken in order; then the defaults below
    platform::Answer questionDefault = platform::Answer::No;   // Ok for an Ok box

    // Takes over the seam again (after a test set a handler of its own or cleared it).
    void install();

    // The boxes' texts, trimmed.
    QStringList texts() const;
    // The boxes' texts as shown, padding included.
    std::vector<QString> rawTexts() const;
    // "caption|text" of each box, the text trimmed.
    QStringList captionsAndTexts() const;
    void clear() { boxes.clear(); answers.clear(); }
};

} // namespace testsupport
