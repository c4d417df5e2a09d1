/*
 * Resets program state, then the beep count, before each test function.
 */
#include "support/state_fixture.h"

#include "core/state_reset.h"
#include "platform/dialogs.h"

namespace testsupport {

void StateFixture::init()
{
    SbrosVsego();
    platform::resetBeepCount();
}

} // namespace testsupport
