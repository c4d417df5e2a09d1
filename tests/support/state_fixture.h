#pragma once
// The base of the in-process test classes: init() puts the whole program state back as a
// fresh start has it (SbrosVsego), so no test sees what another left. A test class that
// has an init() of its own calls StateFixture::init() first.
#include <QObject>

namespace testsupport {

class StateFixture : public QObject {
    Q_OBJECT
protected slots:
    void init();
};

} // namespace testsupport
