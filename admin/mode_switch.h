#pragma once
// The change of the storage mode after the settings dialog's Apply (editors, once
// the start-up is complete). To local storage: the event is logged after the
// user's history was taken from the server (a failed load keeps network storage),
// then the user's photographs and documents. To network storage: the local
// register is uploaded as new instruments of the user (with the user, the place
// and the structure rows when the server has no user yet), or the local changes
// are merged. The server's part runs in one transaction: a failure changes nothing
// there, keeps local storage and says why.
void SmenaRezhima();
