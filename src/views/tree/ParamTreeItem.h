#pragma once
// A parameter in the parameter tree: its own copy of the parameter's address, whether it can be
// shown (its record has a size) and its byte size. Its label, check box and tool tip are asked
// of the tree when drawn, so they follow the options and the selected tab.
#include <QTreeWidgetItem>

#include <cstdint>
#include <memory>

class CParamAddressBase;

class CParamTreeItem : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;
    enum Flag : uint8_t { kShowable = 1, kNotChoosable = 2 };

    CParamTreeItem(const CParamAddressBase& address, uint16_t size);
    ~CParamTreeItem() override;

    const CParamAddressBase* GetAddress() const { return m_address.get(); }
    uint8_t GetFlags() const { return m_flags; }
    uint8_t GetSize() const { return m_size; }
    // Has a check box, takes clicks and Space.
    bool CanBeShown() const { return (m_flags & kShowable) != 0; }
    // The tree's commands may act on it.
    bool CanBeChosen() const { return (m_flags & kNotChoosable) == 0; }

    QVariant data(int column, int role) const override;

    // The item when it is a parameter, else none.
    static CParamTreeItem* Of(QTreeWidgetItem* item);
    static const CParamTreeItem* Of(const QTreeWidgetItem* item);

private:
    std::unique_ptr<CParamAddressBase> m_address;
    uint8_t m_flags;
    uint8_t m_size;
};
