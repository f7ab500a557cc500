#pragma once
// The server's methods and added routes, above the page engine and the journal.

namespace pelmora {

// Hands the page engine the server's methods (PostTrans, welcome, PostUpdates, Journal,
// Session, SignIn, Correcting, Accounts, Audit, ResidentDay, Facility, FacilityAddress, and
// the lists Nurses, Residents, Services) and the dispatcher the journal's spreadsheet route.
// Called once at start-up, before the first request; calling it again changes nothing.
void RegisterServerMethods();

} // namespace pelmora
