// The server methods that the care-log pages' method blocks name, and the journal's
// spreadsheet file: what joins the page engine to the transaction report, the journal and
// sign-in, none of which the engine knows.
#include "ServerMethods.h"

#include "common/Log.h"
#include "server/config/Config.h"
#include "server/journal/Journal.h"
#include "server/journal/ResidentDay.h"
#include "server/methods/AdminPages.h"
#include "server/methods/FacilityPages.h"
#include "server/pages/ActivePage.h"
#include "server/pages/SignIn.h"
#include "server/pages/modAspServer.h"
#include "server/store/FacilityStore.h"
#include "server/store/JournalText.h"
#include "server/transactions/modLookup.h"

namespace pelmora {

namespace {

PageAnswer Welcome(SocketArray& sockets, const std::string&, const PageRequest& request) {
    std::string fileName = "welcome.htm";
    return GetPassivePage(sockets, fileName, request);
}
// The journal records a transaction that carries a tid right after its report is built, and
// the commit is done before the reply.
PageAnswer Transaction(SocketArray& sockets, const std::string& page, const PageRequest& request) {
    if (journal::IsEntryView(request)) return journal::EntryReport(request);
    facility::Refresh(request.SocketSerial);
    PostedTransaction posted = PostTransaction(request.Query);
    return journal::RecordAround(request, posted.fields, sockets.RemoteHostIP(request.SocketIndex),
                                 std::move(posted.report), RoomLeft(page));
}
// The journal's table takes no more room than the page has left below its limit.
PageAnswer Journal(SocketArray&, const std::string& page, const PageRequest& request) {
    facility::Refresh(request.SocketSerial);
    return journal::JournalBlock(request, RoomLeft(page));
}
PageAnswer ResidentDay(SocketArray&, const std::string& page, const PageRequest& request) {
    facility::Refresh(request.SocketSerial);
    return journal::ResidentDayBlock(request, RoomLeft(page));
}
PageAnswer Nothing(SocketArray&, const std::string&, const PageRequest&) {
    return {};
}
// The facility's name and address come from Config.qvo, which anyone with the install folder
// may edit: they go into the page as text, never as markup.
PageAnswer Facility(SocketArray&, const std::string&, const PageRequest& request) {
    return journal::EscapeHtml(SettingsOf(request).facilityName);
}
PageAnswer FacilityAddressBlock(SocketArray&, const std::string&, const PageRequest& request) {
    const std::string& address = SettingsOf(request).facilityAddress;
    if (address.empty()) return {};
    return "<span class=\"address\">" + journal::EscapeHtml(address) + "</span>";
}
template <std::string (*Block)(const std::string&)>
PageAnswer OfPage(SocketArray&, const std::string& page, const PageRequest&) {
    return Block(page);
}
template <std::string (*Block)(const std::string&, const PageRequest&)>
PageAnswer OfPageFor(SocketArray&, const std::string& page, const PageRequest& request) {
    return Block(page, request);
}
template <auto Block>
PageAnswer OfRequest(SocketArray&, const std::string&, const PageRequest& request) {
    return Block(request);
}

constexpr ServerMethodEntry kMethods[] = {
    {"PostTrans", Transaction},
    {"welcome", Welcome},
    {"PostUpdates", Nothing},
    {"Journal", Journal},
    {"Session", OfRequest<signin::SessionBlock>},
    {"SignIn", OfRequest<signin::SignInBlock>},
    {"Correcting", OfRequest<journal::CorrectingBlock>},
    {"Accounts", OfRequest<AccountsBlock>},
    {"Audit", OfRequest<AuditBlock>},
    {"ResidentDay", ResidentDay},
    {"Facility", Facility},
    {"FacilityAddress", FacilityAddressBlock},
    {"Nurses", OfPageFor<NursesBlock>},
    {"Residents", OfPageFor<ResidentsBlock>},
    {"Services", OfPage<ServicesBlock>},
    {"FacilityCodes", OfRequest<FacilityCodesBlock>},
};

PageAnswer GetJournalCsv(SocketArray& sockets, std::string&, const PageRequest& request) {
    journal::CsvReply reply = journal::JournalCsv(request);
    if (!reply.source) return {std::move(reply.page), reply.outcome};
    if (SocketUnusable(sockets, request)) return {};
    if (Status sent = sockets.SendSource(request.SocketIndex, std::move(reply.source)); !sent)
        ReportError(sent.failure().number, "GetJournalCsv");
    return {};
}

constexpr PageRoute kAddedRoutes[] = {
    {"csv", GetJournalCsv, true, journal::IsJournalCsv},
};

} // namespace

void RegisterServerMethods() {
    UseServerMethods(kMethods);
    UseAddedRoutes(kAddedRoutes);
}

} // namespace pelmora
