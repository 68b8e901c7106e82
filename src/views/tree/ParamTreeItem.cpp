/*
 * Implements the parameter tree's item. The item keeps its own clone of the address it is given
 * and has a check box only when the record size is non-zero. It takes its column-0 label, tool tip
 * and check state from the CParamTreeView it sits in at each request, so they follow that tree's
 * state without being stored. Of() recovers the item from a plain QTreeWidgetItem by its type tag.
 */
#include "views/tree/ParamTreeItem.h"

#include "data/ParamAddressBase.h"
#include "views/tree/ParamTreeView.h"

CParamTreeItem::CParamTreeItem(const CParamAddressBase& address, uint16_t size)
    : QTreeWidgetItem(kType)
    , m_address(address.Clone())
    , m_flags(size != 0 ? kShowable : 0)
    , m_size(static_cast<uint8_t>(size))
{
}

CParamTreeItem::~CParamTreeItem() = default;

QVariant CParamTreeItem::data(int column, int role) const
{
    const auto* tree = qobject_cast<const CParamTreeView*>(treeWidget());
    // Outside a CParamTreeView, for instance before the item is inserted and treeWidget() is null,
    // the item falls back to its stored data.
    if (column != 0 || !tree)
        return QTreeWidgetItem::data(column, role);
    switch (role) {
    case Qt::DisplayRole: return tree->ItemLabel(*this);
    case Qt::ToolTipRole: return tree->ItemToolTip(*this);
    case Qt::CheckStateRole:
        // An empty variant for the check-state role makes Qt draw no check box for this item.
        if (!CanBeShown())
            return QVariant();
        return tree->IsHeldBySelectedTab(*m_address) ? Qt::Checked : Qt::Unchecked;
    default: return QTreeWidgetItem::data(column, role);
    }
}

CParamTreeItem* CParamTreeItem::Of(QTreeWidgetItem* item)
{
    // The type test guards the static_cast: only items constructed with kType are CParamTreeItems,
    // while group and section items keep the default type.
    return item && item->type() == kType ? static_cast<CParamTreeItem*>(item) : nullptr;
}

const CParamTreeItem* CParamTreeItem::Of(const QTreeWidgetItem* item)
{
    return item && item->type() == kType ? static_cast<const CParamTreeItem*>(item) : nullptr;
}
