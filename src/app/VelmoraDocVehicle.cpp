// The document's vehicle: what the tool and the vehicle said of themselves, the vehicle's
// parameter definitions from the database, which of them the vehicle supports, and the tree
// and log filled with the supported ones.
#include "app/VelmoraDoc.h"

#include "comm/CommMessages.h"
#include "comm/CommThread.h"
#include "data/DiagDB.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecord.h"
#include "data/PidRecordMgr.h"
#include "data/TextCompare.h"
#include "live/LiveDataIds.h"
#include "live/LiveData_EcuBase.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "util/TextHelpers.h"
#include "views/StoredText.h"
#include "views/pages/InfoPageState.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlAttributes.h"

#include <QApplication>

#include <tinyxml.h>

namespace {

const char* const kBlank = "&nbsp;";
const int kPagePriority = 5;
const size_t kVinLength = 17;
// LD2 controllers name their parameters with four bytes.
const int kLd2BusType = 5;
const size_t kAddressDigits = 4;
const size_t kLd2AddressDigits = 8;
const unsigned kPidQueryFailed = 48;
const unsigned kCriticalFailure = 49;

CInfoPageState& Page()
{
    return GetInfoPageState();
}

// A text of the tool or of a log as a field of the page shows it: cut as every view cuts such a
// text before laying it out (a file may hold megabytes of it, and the page lays out the whole
// of its HTML), then escaped. The cut text is decoded once and handed on as UTF-8, which the
// page reads as such; it is only shown, and the document keeps the text whole.
std::string ShownField(const std::string& text)
{
    return EscapeHtml(CStoredText::DecodeShown(text).toStdString());
}

std::string AttributeOfFirst(const CXmlDom& dom, const char* path, const char* attribute)
{
    const TiXmlNode* node = dom.XPathNode(path);
    const TiXmlElement* element = node ? node->ToElement() : nullptr;
    const char* value = element ? element->Attribute(attribute) : nullptr;
    return value ? value : "";
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The wait cursor and the status-bar text while the database is read.
class LoadingParameters
{
public:
    explicit LoadingParameters(CPlaybackModel& playback) : m_playback(playback)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_previous = m_playback.GetStatusText();
        m_playback.SetStatusText(QStringLiteral("Loading parameters from the database."));
    }
    ~LoadingParameters()
    {
        m_playback.SetStatusText(m_previous);
        QApplication::restoreOverrideCursor();
    }
    LoadingParameters(const LoadingParameters&) = delete;
    LoadingParameters& operator=(const LoadingParameters&) = delete;

private:
    CPlaybackModel& m_playback;
    QString m_previous;
};

} // namespace

void CVelmoraDoc::OnUpdateToolInfo()
{
    const std::string part = m_toolInfo.XPathString("//ravl_version/@part");
    g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::OnUpdateToolInfo", part);
    if (m_vehicleId.ParsePartNum(part))
        GetLiveData().SetVehicleType(m_vehicleId.GetSubType(), m_vehicleId.GetBus(), m_vehicleId.GetEcuType());
    else
        Page().SetInfoPageField("ERROR", "Unsupported Tool Part #" + ShownField(part));
}

void CVelmoraDoc::OnUpdateVehicleInfo(bool live, bool query)
{
    try {
        const std::string bus = m_vehicleInfo.XPathString("//@transport_bus");
        std::string controller = AttributeOfFirst(m_vehicleInfo, "//ctlr", "name");
        if (!m_vehicleInfo.XPathNode("//ctlr"))
            controller = m_vehicleInfo.XPathString("//@engine_control_unit");
        std::string calId = AttributeOfFirst(m_vehicleInfo, "//calibration", "id");
        if (!m_vehicleInfo.XPathNode("//calibration"))
            calId = m_vehicleInfo.XPathString("//@calid");
        const TiXmlElement* root = m_vehicleInfo.RootElement();
        const TiXmlElement* identity = root ? root->FirstChildElement("get_vehicle_id") : nullptr;
        std::string vin = identity ? GetAttributeString(identity, "vin") : m_vehicleInfo.XPathString("//@vin");
        std::string description = controller;
        const bool keyOn = IsKeyOn();

        g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::OnUpdateVehicleInfo",
                        "ECU:" + controller + " BUS:" + bus + " VIN:" + vin + " CALID:" + calId);
        vin = vin.substr(0, kVinLength);

        GetLiveData().SetUseBus(bus.empty() ? "CAN" : (EndsWith(bus, "SCI") ? "SCI" : bus));
        if (!bus.empty())
            description = controller.empty() ? bus : controller + " / " + bus;

        CInfoPageState& page = Page();
        if (vin.empty() && calId.empty() && !(query && keyOn)) {
            page.SetInfoPageField("ERROR", kBlank);
            if (EqualsNoCase(bus, "binary")) {
                SpecifyVehicle(CVin(), std::string(), m_vehicleId, true, false);
                page.SetInfoPageField("VIN", "Ford QBIC");
                page.SetInfoPageField("STATUS", "(Live Data Unavailable)");
            } else {
                page.SetInfoPageField("STATUS", kBlank);
            }
            ShowConnectionPage();
        } else {
            SendBusFilter();
            SpecifyVehicle(CVin(vin), calId, m_vehicleId, live, query && keyOn);
            if (m_logData.GetNotes().empty())
                m_logData.SetNotes(m_vehicleId.GetShortDescription() + " " + description);
        }
        page.SetInfoPageField("BUS_TYPE", description.empty() ? kBlank : ShownField(description));
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnUpdateVehicleInfo");
    }
}

// A vehicle of no known controller family (a log without its tool) has no bus filter; the
// vehicle is still settled.
void CVelmoraDoc::SendBusFilter()
{
    try {
        GetLiveData().SendBusFilter(CommPost::WM_COMM_RESULT, LivePost::ID_COMM_PID_SUPPORT_INIT_FAILED, 0);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnUpdateVehicleInfo");
    }
}

void CVelmoraDoc::SpecifyVehicle(const CVin& vinPart, std::string calId, CVehicleIdentifier vehicle, bool live,
                                 bool query)
{
    try {
        CVehicleIdentifier& logVehicle = m_logData.GetVehicleIdentifier();
        CInfoPageState& page = Page();
        if (calId.empty()) {
            calId = logVehicle.GetCalId();
        } else {
            if (vehicle.GetCalId().empty())
                vehicle.SetCalId(calId);
            if (live)
                m_vehicleId.SetCalId(calId);
            logVehicle.SetCalId(calId);
        }
        if (vinPart.IsValid()) {
            vehicle.UpdateVin(vinPart);
            logVehicle.UpdateVin(vinPart);
            vehicle.DecodeVin(m_vehicleId.GetManufacturer(), g_DiagDB);
            if (live) {
                m_vehicleId.SetModelYear(logVehicle.GetModelYear());
                m_vehicleId.UpdateVin(vinPart);
                page.SetInfoPageField("VIN", EscapeHtml(logVehicle.GetVin().GetText()));
            }
        }
        const std::string key = logVehicle.GetVinOrCalId();
        if (vehicle.IsValid() && (!vehicle.IsSameType(logVehicle) || (live && !HoldsVehicleSupport()))) {
            LoadVehicleRecords(vehicle, key, live);
            if (live)
                m_vehicleId = vehicle;
        }
        if (vehicle.IsValid() && query && !key.empty()) {
            if (g_PidRecordMgr.AllPidsTested(true)) {
                ShowReadyForLiveData();
            } else {
                page.RequestInfoTabActivation();
                page.ShowInfoPage("GET_INFO.HTM", kPagePriority);
                QueryPidSupport();
            }
        }
        if (live)
            page.SetInfoPageField("DESCRIPTION", EscapeHtml(m_vehicleId.GetShortDescription()));
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::SpecifyVehicle");
    }
}

// Whether the records carry the connected vehicle's support. Reading a log loads the records
// anew and marks those of its own parameters supported, which says nothing of the vehicle: until
// every one of them has been tested (by the vehicle's support file or the tool's answers) the
// support is not the vehicle's. While the tool is being asked, its answers so far are.
bool CVelmoraDoc::HoldsVehicleSupport() const
{
    return g_PidRecordMgr.AnyPidSupported() && (IsPidQueryInProgress() || g_PidRecordMgr.AllPidsTested(true));
}

void CVelmoraDoc::LoadVehicleRecords(const CVehicleIdentifier& vehicle, const std::string& key, bool live)
{
    const LoadingParameters loading(m_playback);
    // The new load frees the records that the log, the tabs and the tree are bound to: they
    // are bound again to the new records of the same keys.
    const std::vector<CPidRecordKey> channelKeys = m_logData.GetPidRecordKeys();
    std::unique_ptr<TiXmlElement> layout(m_paramsView ? m_paramsView->WriteAsXml() : nullptr);
    if (layout && layout->FirstChildElement())
        m_paramsView->RemoveParamTabs();
    else
        layout.reset();
    const bool treeFilled = m_paramTree && m_paramTree->HasItems();
    if (m_paramTree)
        m_paramTree->ClearTreeParams();
    GetLiveData().ClearParams();

    g_PidRecordMgr.Clear();
    g_PidRecordMgr.SetVehicle(vehicle);
    g_PidRecordMgr.Load(false);
    CCommThread* thread = GetCommThread();
    g_PidRecordMgr.AddAnalogInputRecords(live && thread ? thread->GetAnalogInputs() : m_logData.GetAnalogInputs());
    if (!key.empty())
        g_PidRecordMgr.LoadPidSupportedInfo(key);
    m_logData.GetVehicleIdentifier() = vehicle;

    m_logData.RebindPidRecords(channelKeys);
    // A gauge finds its parameter in the tree, so the tree is filled before the tabs come back.
    if (treeFilled)
        m_paramTree->UpdateParamsFromLogData();
    if (layout && m_paramsView)
        m_paramsView->ReadFromXml(layout.get());

    const CPidRecordMap* records = g_PidRecordMgr.GetPidRecordMap();
    if (!records || records->empty())
        Page().SetInfoPageField("ERROR", "No live data parameter information was available for this vehicle.");
}

int CVelmoraDoc::QueryPidSupport()
{
    ActivateInfoTab();
    Page().SetInfoPageField("STATUS", "Acquiring available parameters...");
    m_repliesReceived = 0;
    m_repliesExpected = GetLiveData().SendPidSupportedQueries(m_options.showInfrequentPids);
    return m_repliesExpected;
}

void CVelmoraDoc::ShowReadyForLiveData()
{
    m_repliesReceived = 0;
    m_repliesExpected = 0;
    CInfoPageState& page = Page();
    page.ResetInfoPagePriority();
    page.SetInfoPageField("STATUS", "Ready to collect Live Data.");
    page.SetInfoPageField("ERROR", kBlank);
    page.ShowInfoPage("CONNECTED.HTM", kPagePriority);
}

int CVelmoraDoc::GetPidAddressDigits() const
{
    try {
        return m_liveData.GetEcu().GetBusType() == kLd2BusType ? kLd2AddressDigits : kAddressDigits;
    } catch (...) {
        // A vehicle of no known family names its parameters with two bytes.
        return kAddressDigits;
    }
}

void CVelmoraDoc::MarkSupport(const std::string& addresses, bool supported, size_t width)
{
    for (size_t offset = 0; offset + width <= addresses.size(); offset += width) {
        const std::string piece = addresses.substr(offset, width);
        if (piece.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnPidSupportedSuccess", "Unreadable address " + piece);
            continue;
        }
        if (g_PidRecordMgr.SetSupportedByAddress(ParseHex64(piece), supported) == 0)
            g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnPidSupportedSuccess", "No PID record for address " + piece);
    }
}

void CVelmoraDoc::OnPidSupportedSuccess(const std::string& reply)
{
    try {
        const CXmlDom document(reply);
        const std::string supported = document.XPathString("//@supported");
        const std::string notSupported = document.XPathString("//@not_supported");
        CInfoPageState& page = Page();
        ++m_repliesReceived;
        if (m_repliesExpected != 0)
            page.SetInfoPageField("ERROR", FormatLogText("Receiving data (%d%%), please stand by...",
                                                         m_repliesReceived * 100 / m_repliesExpected));
        const size_t width = GetPidAddressDigits();
        MarkSupport(supported, true, width);
        MarkSupport(notSupported, false, width);
        // Live-data mode offers what the vehicle supports as soon as it is known; the log and
        // the tabs the user has are kept.
        if (m_dataSource == SourceLive && !IsCapturing())
            OfferSupportedParams();
        ShowLiveDashboardAfterSupport();
        if (!g_PidRecordMgr.AllPidsTested(true))
            return;
        const std::string key = m_logData.GetVehicleIdentifier().GetVinOrCalId();
        if (!key.empty())
            g_PidRecordMgr.SavePidSupportedInfo(key);
        if (g_PidRecordMgr.AnyPidSupported()) {
            page.ResetInfoPagePriority();
            page.ShowInfoPage("CONNECTED.HTM", kPagePriority);
            page.SetInfoPageField("STATUS", "Ready to collect Live Data.");
            page.SetInfoPageField("ERROR", kBlank);
        } else {
            page.SetInfoPageField("ERROR", "No live data parameters were found to be supported by this vehicle.");
        }
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnPidSupportedSuccess");
    }
}

// The queue drops the batches behind a failed one without a word, so their replies never come:
// the request ends here, or the link commands would wait for them for good.
void CVelmoraDoc::OnPidSupportedFailure()
{
    m_repliesReceived = 0;
    m_repliesExpected = 0;
    ShowPidQueryFailure();
    ShowLiveDashboardAfterSupport();
}

void CVelmoraDoc::OnPidSupportedInitFailure()
{
    m_repliesReceived = 0;
    m_repliesExpected = 0;
    ShowPidQueryFailure();
    ShowLiveDashboardAfterSupport();
}

void CVelmoraDoc::ShowPidQueryFailure()
{
    const std::string failure = LoadResString(kPidQueryFailed);
    CInfoPageState& page = Page();
    page.SetInfoPageField("STATUS", LoadResString(kCriticalFailure));
    page.SetInfoPageField("ERROR", failure);
    g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnPidSupportedFailure", failure);
}

void CVelmoraDoc::OnRetryVehicleInfo()
{
    Page().SetInfoPageField("ERROR", kBlank);
    ActivateInfoTab();
    const std::string key = m_logData.GetVehicleIdentifier().GetVinOrCalId();
    if (!key.empty())
        g_PidRecordMgr.DeletePidSupportedInfo(key);
    if (CCommThread* thread = GetCommThread())
        thread->ClearVehicleInfo();
    m_logData.GetVehicleIdentifier() = CVehicleIdentifier();
}

void CVelmoraDoc::UpdatePIDsFromVehicleData()
{
    try {
        g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::UpdatePIDsFromVehicleData",
                        "Loading params for vehicle " + m_logData.GetVehicleIdentifier().GetVinOrCalId());
        if (!m_paramTree)
            return;
        m_paramTree->setUpdatesEnabled(false);
        ClearLogAndViews();
        OfferSupportedParams();
        if (QTreeWidgetItem* first = m_paramTree->topLevelItem(0))
            first->setExpanded(true);
        m_paramTree->setUpdatesEnabled(true);
    } catch (...) {
        if (m_paramTree)
            m_paramTree->setUpdatesEnabled(true);
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::UpdatePIDsFromVehicleData");
    }
}

// Every supported parameter goes into the log and the tree, unless it is there already; what is
// there stays, with the tabs. A tab's parameter restored before its support was known has a
// channel without a definition: the channel takes it now, and the tabs read their parameters
// again, so that they show and stream it.
void CVelmoraDoc::OfferSupportedParams()
{
    CPidRecordMap* records = g_PidRecordMgr.GetPidRecordMap();
    if (!records || !m_paramTree)
        return;
    bool channelBound = false;
    for (const auto& entry : *records) {
        CPidRecord* record = entry.second.get();
        if (!record->IsSupported() || !(m_options.showInfrequentPids || record->GetPriority() >= 1))
            continue;
        const std::unique_ptr<CParamAddressBase> address = GetParamAddressFactory().CreateFromPidRecord(record);
        if (CParamDescriptor* channel = m_logData.FindParam(*address); channel && !channel->GetPidRecord()) {
            channel->BindPidRecord(record);
            channelBound = true;
        }
        AddParamToLog(*address);
    }
    if (channelBound)
        ReadTabsAgain();
}

void CVelmoraDoc::ReadTabsAgain()
{
    if (!m_paramsView)
        return;
    const std::unique_ptr<TiXmlElement> layout(m_paramsView->WriteAsXml());
    if (!layout || !layout->FirstChildElement())
        return;
    m_paramsView->RemoveParamTabs();
    m_paramsView->ReadFromXml(layout.get());
}

void CVelmoraDoc::ClearLogAndViews()
{
    m_logData.RemoveAll();
    if (m_paramTree)
        m_paramTree->ClearTreeParams();
    SendToAllTabs(ViewMsg::ClearParams{});
}

void CVelmoraDoc::AddParamToLog(const CParamAddressBase& address)
{
    const CPidRecord* record = address.GetPidRecord();
    if (m_logData.FindOrAddParam(address) && record && !record->IsHiddenFromTree() && m_paramTree &&
        !m_paramTree->FindParamItem(address))
        m_paramTree->AddParam(address, false);
}
