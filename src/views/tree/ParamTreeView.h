#pragma once
// The parameter tree of the "PIDs" pane: every parameter of the document's log under the
// groups "PIDs", "DMRs" and "EXTERNAL" and, within a group, under its record's module section.
// A parameter's check box shows whether the selected dashboard tab holds it; a click or Space
// adds it to that tab or takes it out. Its commands put the selected parameter into a chart or
// gauge tab, take it out, or tick and untick the parameters of a group. It sits beside the
// dashboard container, not in it, and reaches the document through the container's host.
#include "views/ParamViewBase.h"

#include <QPointer>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class CParamTreeItem;
class QMenu;
class TiXmlElement;

class CParamTreeView : public QTreeWidget, public CParamViewBase
{
    Q_OBJECT

public:
    // More parameters than this under an item make "Select Children" ask first.
    static constexpr int kSelectChildrenAskAbove = 20;

    explicit CParamTreeView(QWidget* parent = nullptr);
    ~CParamTreeView() override;

    // The dashboard container whose tabs the check boxes show; none detaches the tree.
    void SetParamsView(CParamsView* container);

    // Every item goes; the three groups come back empty. Returns the first group.
    QTreeWidgetItem* ClearTreeParams();
    // The tree shows the parameters of the document's log.
    void UpdateParamsFromLogData();
    // A parameter item in its group (and module section), sorted by text; none when the
    // address has no record.
    CParamTreeItem* AddParam(const CParamAddressBase& address, bool redraw);
    // "PIDs", or "DMRs" when isDmr, or "EXTERNAL" when isExternal.
    QTreeWidgetItem* GetGroupItem(bool isDmr, bool isExternal) const;
    QTreeWidgetItem* FindOrAddChildItem(QTreeWidgetItem* parent, const QString& text, bool create);
    // The first item, in the tree's order, of the parameter's address and type.
    CParamTreeItem* FindParamItem(const CParamAddressBase& address) const;
    // The item of the parameter a layout's "param" element names; none when the element names
    // no parameter, or one the tree does not hold.
    CParamTreeItem* FindLayoutParamItem(const TiXmlElement* param) const;
    static const CParamAddressBase* GetItemParam(const QTreeWidgetItem* item);
    // Scrolls the item into view; while scrolling is held, only the last item asked for is
    // scrolled to, when the hold ends. A dashboard's views hold it while they are read, so the
    // tree is laid out once, not once for every parameter they show.
    void ScrollToParamItem(const CParamTreeItem* item);
    void HoldScrolling();
    void ReleaseScrolling();
    const CParamAddressBase* GetSelectedParam() const;
    // Selects the parameter's item; none, or a parameter the tree lacks, clears the selection.
    void SelectParam(const CParamAddressBase* address);
    // The check box: the selected tab (a new chart tab when there is none) loses a held
    // parameter unless keepWhenHeld, and gains a missing one unless noAddWhenMissing. False when
    // refused (while capturing) or nothing could be done.
    bool ToggleParam(QTreeWidgetItem* item, bool keepWhenHeld, bool noAddWhenMissing);
    // The selected parameter into a tab of the view class: the selected one, else the first,
    // else a new one captioned by the pattern.
    void AddParamToParamView(const QMetaObject* viewClass, const QMetaObject* gaugeClass,
                             const QString& captionPattern);
    // Labels follow the options at the next drawing.
    void RefreshItemTexts();
    // Removes the parameters that holds rejects below the item (the item too, unless it is a
    // group or section that keeps children, or keepEmpty is set).
    void RemoveItemsNotIn(const std::function<bool(const CParamAddressBase&)>& holds, QTreeWidgetItem* item,
                          bool keepEmpty);
    // A parameter item has been added since the tree was last cleared.
    bool HasItems() const { return m_hasItems; }

    // "Select Children" and "Deselect Children" act on the item the context menu was opened on.
    QTreeWidgetItem* GetContextItem() const { return m_contextItem; }
    void SetContextItem(QTreeWidgetItem* item) { m_contextItem = item; }
    // Parameters below the item (or the item itself) that the commands may act on.
    static int CountChoosable(const QTreeWidgetItem* item);
    // The context menu's entries for the item.
    void FillContextMenu(QMenu& menu, const QTreeWidgetItem* item);

    bool OnCommand(int command) override;
    bool QueryCommand(int command, CCommandState& state) const override;

    // What a parameter item shows, asked when it is drawn.
    QString ItemLabel(const CParamTreeItem& item) const;
    QString ItemToolTip(const CParamTreeItem& item) const;
    bool IsHeldBySelectedTab(const CParamAddressBase& address) const;
    // The rectangle of the item's check box, empty for an item without one.
    QRect CheckBoxRect(const QTreeWidgetItem* item) const;

signals:
    // The tree's commands changed what its toolbar can do.
    void CommandStateChanged();

protected:
    CParamsView* FindContainer() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The selected item when it is a parameter the commands may act on.
    CParamTreeItem* GetSelectedChoosableItem() const;
    void CheckParamState(const QMetaObject* viewClass, CCommandState& state) const;
    void DeselectParam();
    // The properties dialog of the selected parameter, when the log has its channel.
    void EditSelectedParamProps();
    void SelectChildren();
    void DeselectChildren();
    void ToggleChildren(QTreeWidgetItem* item, bool keepWhenHeld, bool noAddWhenMissing);
    void RepaintItem(const QTreeWidgetItem* item);
    void OnSelectionChanged();
    bool IsSecondPressOfDoubleClick(const QTreeWidgetItem* item, const QMouseEvent& event);
    bool IsAppendUnits() const;
    bool IsExtendedDescriptions() const;
    // The document without a warning when there is none: labels are asked for at each drawing.
    IViewHost* GetHostQuietly() const;
    // The parameter items by address and type, the first in the tree's order of each, made when
    // first asked after a change: a dashboard looks up every parameter it names.
    using ItemIndex = std::map<std::pair<uint64_t, uint32_t>, CParamTreeItem*>;
    CParamTreeItem* FindItem(const ItemIndex::key_type& key) const;
    // Items were removed: the index is made again when next asked.
    void ForgetItemIndex() { m_itemIndex.reset(); }
    void IndexNewItem(CParamTreeItem& item);

    QPointer<CParamsView> m_paramsView;
    QList<QMetaObject::Connection> m_containerConnections;
    bool m_hasItems = false;
    QTreeWidgetItem* m_contextItem = nullptr;
    // The last press on a check box: the second press of a double click toggles nothing.
    const QTreeWidgetItem* m_lastCheckBoxItem = nullptr;
    ulong m_lastCheckBoxPress = 0;
    mutable std::unique_ptr<ItemIndex> m_itemIndex;
    int m_scrollHolds = 0;
    std::optional<ItemIndex::key_type> m_heldScroll;
};
