/*
 * Builds and keeps up the parameter tree. Three top-level groups (PIDs, DMRs, external) hold the
 * log's parameters in sorted order, some of them under module-section items. Parameter items are
 * found through a lazily built map from the 64-bit address and type to the item. That map is
 * dropped whenever a parameter item is removed or a duplicate key arrives, and it is rebuilt on
 * the next lookup. The tree registers with one CParamsView and repaints its check boxes when that
 * container's selected tab or a tab's parameters change. It pushes its own selection to every tab.
 * Scrolls can be held by a counter and are carried out when the last hold is released.
 */
#include "views/tree/ParamTreeView.h"

#include "data/LogData.h"
#include "data/ParamAddressBase.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecord.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "views/StoredText.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeItem.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTabWidget>

namespace {

enum GroupString : unsigned { kPidsGroup = 131, kDmrsGroup = 35, kExternalGroup = 207 };
// These positions hold because ClearTreeParams creates the groups in the order kPidsGroup,
// kDmrsGroup, kExternalGroup.
enum GroupIndex { kPidsIndex = 0, kDmrsIndex = 1, kExternalIndex = 2 };

// An injector pulse width from a DMR is in microseconds, whatever its record says.
const char* const kInjectorPulseWidth = "Injec PW";
const char* const kMicroseconds = "us";

QIcon GroupIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
}

QIcon SectionIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
}

// Where a new child with this text goes: after the last child whose text sorts below it.
int InsertionIndex(const QTreeWidgetItem& parent, const QString& text)
{
    int index = 0;
    // QString's operator< compares UTF-16 code units, so case matters: under children "A" and "C",
    // "B" gets index 1, but "b" goes after both.
    while (index < parent.childCount() && parent.child(index)->text(0) < text)
        ++index;
    return index;
}

} // namespace

CParamTreeView::CParamTreeView(QWidget* parent) : QTreeWidget(parent), CParamViewBase(this)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CParamTreeView::OnSelectionChanged);
    // The groups exist from the start, so GetGroupItem finds them before any log is loaded.
    ClearTreeParams();
}

CParamTreeView::~CParamTreeView()
{
    // Disconnects from the container and unregisters this tree from it.
    SetParamsView(nullptr);
    // The items own their addresses: they go before the tree's own handling. The pane that
    // listens to the tree is already going: clearing tells nobody.
    blockSignals(true);
    m_contextItem = nullptr;
    // The index holds pointers to the items that clear() is about to delete.
    ForgetItemIndex();
    clear();
}

void CParamTreeView::SetParamsView(CParamsView* container)
{
    // Without dropping these, the previous container's tab changes would keep repainting this
    // tree.
    for (const QMetaObject::Connection& connection : m_containerConnections)
        disconnect(connection);
    m_containerConnections.clear();
    // The tree unregisters only if the old container still names it, so a tree registered there
    // later is left in place.
    if (m_paramsView && m_paramsView->GetParamTreeView() == this)
        m_paramsView->SetParamTreeView(nullptr);
    m_paramsView = container;
    if (!container)
        return;
    container->SetParamTreeView(this);
    // The check boxes show the selected tab's parameters.
    const auto repaint = [this] {
        viewport()->update();
        // Command states depend on the selected tab, so the toolbar re-queries them.
        emit CommandStateChanged();
    };
    m_containerConnections << connect(container->GetTabStrip(), &QTabWidget::currentChanged, this, repaint)
                           << connect(container, &CParamsView::TabParamsChanged, this, repaint);
}

CParamsView* CParamTreeView::FindContainer() const
{
    return m_paramsView;
}

QTreeWidgetItem* CParamTreeView::ClearTreeParams()
{
    // These pointers and the index would dangle after clear() deletes the items.
    m_contextItem = nullptr;
    m_lastCheckBoxItem = nullptr;
    ForgetItemIndex();
    clear();
    for (unsigned text : {kPidsGroup, kDmrsGroup, kExternalGroup}) {
        auto* group = new QTreeWidgetItem(this, QStringList(QString::fromStdString(LoadResString(text))));
        group->setIcon(0, GroupIcon());
    }
    // The empty groups alone do not count as items.
    m_hasItems = false;
    return topLevelItem(kPidsIndex);
}

void CParamTreeView::UpdateParamsFromLogData()
{
    g_EventLog.Info(VLOG_PLACE, "CParamTreeView::UpdateParamsFromLogData",
                    "Loading parameter tree from log file data.");
    // Drawing is off during the bulk insert and is turned back on after the try/catch, so an
    // exception still leaves the tree drawable.
    setUpdatesEnabled(false);
    try {
        if (!ClearTreeParams())
            g_EventLog.Assert(VLOG_PLACE, "CParamTreeView::UpdateParamsFromLogData");
        IViewHost* host = GetDataDocument();
        CLogData* log = host ? &host->GetLogData() : nullptr;
        // Without a host or log, the loop does not run and only the empty groups remain.
        for (int32_t index = 0; log && index < log->GetChannelCount(); ++index) {
            const CParamDescriptor* channel = log->GetChannel(index);
            const CParamAddressBase* address = channel ? channel->GetAddress() : nullptr;
            const CPidRecord* record = address ? address->GetPidRecord() : nullptr;
            if (!record || record->IsHiddenFromTree())
                continue;
            // The insert is done without a redraw because updates are off; each ancestor is
            // expanded, so every added parameter is visible.
            if (CParamTreeItem* item = AddParam(*address, false)) {
                for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
                    parent->setExpanded(true);
            }
        }
    } catch (...) {
        // Any exception ends the loading, and the parameters added so far stay in the tree.
        g_EventLog.Error(VLOG_PLACE, "CParamTreeView::UpdateParamsFromLogData", "An unknown exception ocurred.");
    }
    setUpdatesEnabled(true);
    emit CommandStateChanged();
}

CParamTreeItem* CParamTreeView::AddParam(const CParamAddressBase& address, bool redraw)
{
    const uint32_t type = address.GetType();
    // An analog address goes under "external", a DMR address under DMRs, and any other type under
    // PIDs.
    QTreeWidgetItem* group = GetGroupItem(type == kDmrAddressType, type == kAnalogAddressType);
    if (!group) {
        g_EventLog.Assert(VLOG_PLACE, "CParamTreeView::AddParam");
        return nullptr;
    }
    // This is measured before inserting: a group is expanded only when it gets its first child, so
    // a group collapsed later stays collapsed when more items arrive.
    const bool firstInGroup = group->childCount() == 0;
    CPidRecord* record = address.GetPidRecord();
    // Without a record nothing is added, and the null result means "not added".
    if (!record)
        return nullptr;
    if (record->GetDisplayName(true) == kInjectorPulseWidth && record->IsDmr())
        record->SetDefaultUnits(kMicroseconds);

    // Sorting is done once, at insertion, using the address name plus the units suffix when units
    // are appended. Changing the option later relabels the items but does not re-sort them.
    std::string sortText = address.GetName();
    if (IsAppendUnits())
        sortText += record->GetDefaultUnitsSuffix();
    QTreeWidgetItem* parent = group;
    if (!record->GetModuleSection().empty())
        parent = FindOrAddChildItem(group, CStoredText::DecodeShown(record->GetModuleSection()), true);

    // A record size of 0 gives an item with no check box.
    auto* item = new CParamTreeItem(address, record->GetSize());
    parent->insertChild(InsertionIndex(*parent, CStoredText::DecodeShown(sortText)), item);
    // This keeps an index already built in step with the new item.
    IndexNewItem(*item);
    if (redraw)
        viewport()->update();
    if (firstInGroup)
        group->setExpanded(true);
    m_hasItems = true;
    return item;
}

QTreeWidgetItem* CParamTreeView::GetGroupItem(bool isDmr, bool isExternal) const
{
    if (isExternal)
        return topLevelItem(kExternalIndex);
    return topLevelItem(isDmr ? kDmrsIndex : kPidsIndex);
}

QTreeWidgetItem* CParamTreeView::FindOrAddChildItem(QTreeWidgetItem* parent, const QString& text, bool create)
{
    if (!parent)
        return nullptr;
    for (int index = 0; index < parent->childCount(); ++index) {
        if (parent->child(index)->text(0) == text)
            return parent->child(index);
    }
    if (!create)
        return nullptr;
    auto* child = new QTreeWidgetItem(QStringList(text));
    child->setIcon(0, SectionIcon());
    parent->insertChild(InsertionIndex(*parent, text), child);
    return child;
}

CParamTreeItem* CParamTreeView::FindParamItem(const CParamAddressBase& address) const
{
    // The key is the 64-bit address plus the type; addresses that agree in both find the same
    // item.
    return FindItem(std::make_pair(address.GetAddress64(), address.GetType()));
}

CParamTreeItem* CParamTreeView::FindItem(const ItemIndex::key_type& key) const
{
    // The index is rebuilt by walking every item of the tree. When keys repeat, emplace keeps the
    // first item in tree order.
    if (!m_itemIndex) {
        m_itemIndex = std::make_unique<ItemIndex>();
        for (QTreeWidgetItemIterator it(const_cast<CParamTreeView*>(this)); *it; ++it) {
            if (CParamTreeItem* item = CParamTreeItem::Of(*it)) {
                const CParamAddressBase& held = *item->GetAddress();
                m_itemIndex->emplace(std::make_pair(held.GetAddress64(), held.GetType()), item);
            }
        }
    }
    const auto found = m_itemIndex->find(key);
    return found == m_itemIndex->end() ? nullptr : found->second;
}

// The only item of its parameter joins the index as it is; another item of a parameter the
// tree holds already may come before or after it, so the index is made again when next asked.
void CParamTreeView::IndexNewItem(CParamTreeItem& item)
{
    if (!m_itemIndex)
        return;
    const CParamAddressBase& address = *item.GetAddress();
    // emplace fails when the key is already present; dropping the index makes the next lookup
    // rebuild it so the first item in tree order wins.
    if (!m_itemIndex->emplace(std::make_pair(address.GetAddress64(), address.GetType()), &item).second)
        ForgetItemIndex();
}

void CParamTreeView::ScrollToParamItem(const CParamTreeItem* item)
{
    if (!item)
        return;
    // With no hold, the scroll happens now. Under a hold only the key is kept, and the last
    // request wins, so an item deleted meanwhile is never touched.
    if (m_scrollHolds == 0) {
        scrollToItem(item);
        return;
    }
    const CParamAddressBase& address = *item->GetAddress();
    m_heldScroll = std::make_pair(address.GetAddress64(), address.GetType());
}

void CParamTreeView::HoldScrolling()
{
    ++m_scrollHolds;
}

// The item is looked up again: it is the tree's own as long as the tree holds the parameter.
void CParamTreeView::ReleaseScrolling()
{
    // A release without a hold is ignored, and inner releases only count down. Example: with two
    // holds and one request, the first release leaves one hold and does nothing, and the second
    // scrolls.
    if (m_scrollHolds == 0 || --m_scrollHolds > 0 || !m_heldScroll)
        return;
    const ItemIndex::key_type key = *m_heldScroll;
    m_heldScroll.reset();
    if (CParamTreeItem* item = FindItem(key))
        scrollToItem(item);
}

CParamTreeItem* CParamTreeView::FindLayoutParamItem(const TiXmlElement* param) const
{
    const std::unique_ptr<CParamAddressBase> read = GetParamAddressFactory().CreateFromXml(param);
    // The factory reads the layout element into an address; an element it cannot read gives no
    // item.
    return read ? FindParamItem(*read) : nullptr;
}

const CParamAddressBase* CParamTreeView::GetItemParam(const QTreeWidgetItem* item)
{
    const CParamTreeItem* paramItem = CParamTreeItem::Of(item);
    return paramItem ? paramItem->GetAddress() : nullptr;
}

const CParamAddressBase* CParamTreeView::GetSelectedParam() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Selection is single, so the first selected item is the only one; a group or section gives
    // none.
    return selected.isEmpty() ? nullptr : GetItemParam(selected.first());
}

void CParamTreeView::SelectParam(const CParamAddressBase* address)
{
    CParamTreeItem* item = address ? FindParamItem(*address) : nullptr;
    // A null or unknown address clears the selection instead of leaving a stale one.
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
    scrollToItem(item);
}

void CParamTreeView::RefreshItemTexts()
{
    // Labels are asked for at each drawing: a redraw shows them in the present options.
    viewport()->update();
}

// Walks the subtree and deletes every parameter item whose address the predicate rejects, along
// with every container emptied by that. keepEmpty spares only the item passed in, because the
// children are called with false. Parameter deletions drop the index; containers are not in it.
void CParamTreeView::RemoveItemsNotIn(const std::function<bool(const CParamAddressBase&)>& holds, QTreeWidgetItem* item,
                                      bool keepEmpty)
{
    if (!item)
        return;
    if (const CParamTreeItem* paramItem = CParamTreeItem::Of(item)) {
        if (!holds(*paramItem->GetAddress())) {
            // The context item would otherwise point at freed memory.
            if (m_contextItem == item)
                m_contextItem = nullptr;
            ForgetItemIndex();
            delete item;
        }
        return;
    }
    // Walking backwards keeps the indices still to visit valid while children are deleted.
    for (int index = item->childCount() - 1; index >= 0; --index)
        RemoveItemsNotIn(holds, item->child(index), false);
    if (item->childCount() == 0 && !keepEmpty) {
        if (m_contextItem == item)
            m_contextItem = nullptr;
        delete item;
    }
}

// Example: a section holding three parameters, one flagged kNotChoosable, counts 2.
int CParamTreeView::CountChoosable(const QTreeWidgetItem* item)
{
    if (!item)
        return 0;
    if (const CParamTreeItem* paramItem = CParamTreeItem::Of(item))
        return paramItem->CanBeChosen() ? 1 : 0;
    int count = 0;
    for (int index = 0; index < item->childCount(); ++index)
        count += CountChoosable(item->child(index));
    return count;
}

IViewHost* CParamTreeView::GetHostQuietly() const
{
    // Without a container there is no host.
    return m_paramsView ? m_paramsView->GetHost() : nullptr;
}

bool CParamTreeView::IsAppendUnits() const
{
    const IViewHost* host = GetHostQuietly();
    // Without a host, both options count as on.
    return !host || host->IsAppendUnits();
}

bool CParamTreeView::IsExtendedDescriptions() const
{
    const IViewHost* host = GetHostQuietly();
    return !host || host->IsExtendedDescriptions();
}

QString CParamTreeView::ItemLabel(const CParamTreeItem& item) const
{
    const bool extended = IsExtendedDescriptions();
    const std::string label = IsAppendUnits() ? GetParamLabelWithUnits(*item.GetAddress(), extended)
                                              : GetParamLabel(*item.GetAddress(), extended);
    return CStoredText::DecodeShown(label);
}

QString CParamTreeView::ItemToolTip(const CParamTreeItem& item) const
{
    // The other form of the label than the one shown.
    bool noRecord = false;
    // The tool tip uses the opposite description setting to the label, and GetParamLabel reports
    // through noRecord when the parameter has no record.
    const std::string tip = GetParamLabel(*item.GetAddress(), !IsExtendedDescriptions(), &noRecord);
    // An empty string makes Qt show no tool tip, both without a record and for text containing
    // "0x".
    if (noRecord || tip.find("0x") != std::string::npos)
        return QString();
    return CStoredText::DecodeShown(tip);
}

bool CParamTreeView::IsHeldBySelectedTab(const CParamAddressBase& address) const
{
    // Without a container or a selected dashboard tab, every box shows unchecked.
    const CParamTabView* tab = m_paramsView ? m_paramsView->GetActiveTabView() : nullptr;
    return tab && tab->ContainsParam(&address);
}

void CParamTreeView::RepaintItem(const QTreeWidgetItem* item)
{
    // Only the item's rectangle is redrawn, but the state signal goes out even for a null item.
    if (item)
        viewport()->update(visualItemRect(item));
    emit CommandStateChanged();
}

void CParamTreeView::OnSelectionChanged()
{
    // A group or section selection sends null to every tab.
    if (m_paramsView)
        m_paramsView->SelectParamInAllTabs(GetSelectedParam());
    emit CommandStateChanged();
}
