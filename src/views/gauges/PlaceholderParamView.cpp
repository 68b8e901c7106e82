/*
 * Stands in for a view by keeping a copy of its "param_view" element and a list of uses, each an
 * owned parameter address paired with the child element in that copy that describes it.
 * ReadFromXml clones the element and makes one use per child that yields an address; AddParam and
 * RemoveParam edit the list and the copied element together, so WriteAsXml gives back the element
 * with the changes in it. The shape of the elements and whether a parameter may repeat come from
 * the subclass's four virtual methods.
 */
#include "views/gauges/PlaceholderParamView.h"

#include "data/LogData.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "views/tabs/ParamTabView.h"

#include <tinyxml.h>

CPlaceholderParamView::CPlaceholderParamView(QWidget* parent, const QString& text, int toolbarId)
    : QLabel(text, parent)
    , CParamViewBase(this)
    , m_toolbarId(toolbarId)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
}

CPlaceholderParamView::~CPlaceholderParamView() = default;

TiXmlElement& CPlaceholderParamView::Layout()
{
    if (!m_layout)
        m_layout = MakeEmptyElement();
    return *m_layout;
}

const CParamAddressBase* CPlaceholderParamView::GetUseParam(int index) const
{
    if (index < 0 || index >= GetUseCount())
        return nullptr;
    return m_uses[static_cast<size_t>(index)].address.get();
}

void CPlaceholderParamView::ClearParams()
{
    CParamViewBase::ClearParams();
    m_uses.clear();
    // The uses are emptied first, since their element pointers point into the tree being replaced.
    m_layout = MakeEmptyElement();
    SetLayoutModified(false);
}

TiXmlElement* CPlaceholderParamView::WriteAsXml()
{
    // The caller owns the clone; the kept element is unchanged.
    return static_cast<TiXmlElement*>(Layout().Clone());
}

bool CPlaceholderParamView::ReadFromXml(const TiXmlElement* element)
{
    if (!element || element->ValueStr() != "param_view")
        return false;
    m_uses.clear();
    // The children are walked in the clone, so each use's element points into m_layout.
    m_layout.reset(static_cast<TiXmlElement*>(element->Clone()));
    CParamTabView* tabView = GetParamTabView();
    for (TiXmlElement* child = m_layout->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::unique_ptr<CParamAddressBase> address =
            BindToChannel(GetParamAddressFactory().CreateFromXml(FindUseParam(*child)));
        // A child that yields no address stays in the element and is written back, but gets no
        // use.
        if (!address)
            continue;
        m_uses.push_back({std::move(address), child});
        // Every use adds its own reference, so a parameter named twice is referenced twice.
        if (tabView)
            tabView->AddParamRef(m_uses.back().address.get());
    }
    return true;
}

void CPlaceholderParamView::HandleViewMessage(const ViewMessage& message)
{
    std::visit(Overloaded{
                   [this](const ViewMsg::AddParam& add) {
                       if (add.address)
                           AddParam(*add.address, add.gaugeClass);
                   },
                   [this](const ViewMsg::RemoveParam& remove) {
                       if (remove.address)
                           RemoveParam(*remove.address);
                   },
                   [this](const ViewMsg::ClearParams&) { ClearParams(); },
                   [](const auto&) {},
               },
               message);
}

void CPlaceholderParamView::AddParam(const CParamAddressBase& address, const QMetaObject* gaugeClass)
{
    // Nothing is added without a document, and a parameter already held is added again only where
    // the view allows repeats.
    if (!GetDataDocument() || (!AllowsRepeatedParams() && HoldsParam(address)))
        return;
    std::unique_ptr<TiXmlElement> element = MakeUseElement(address, gaugeClass);
    // The element passes to the layout, which then owns it; the use keeps a pointer to it there.
    TiXmlElement* linked = Layout().LinkEndChild(element.release())->ToElement();
    m_uses.push_back({address.Clone(), linked});
    SetLayoutModified(false);
}

void CPlaceholderParamView::RemoveParam(const CParamAddressBase& address)
{
    bool removed = false;
    // Every use equal to the address is removed, with its element, not only the first.
    for (auto use = m_uses.begin(); use != m_uses.end();) {
        if (!use->address->IsEqual(address)) {
            ++use;
            continue;
        }
        Layout().RemoveChild(use->element);
        use = m_uses.erase(use);
        removed = true;
    }
    if (removed)
        SetLayoutModified(false);
}

bool CPlaceholderParamView::HoldsParam(const CParamAddressBase& address) const
{
    for (const Use& use : m_uses) {
        if (use.address->IsEqual(address))
            return true;
    }
    return false;
}

std::unique_ptr<CParamAddressBase>
CPlaceholderParamView::BindToChannel(std::unique_ptr<CParamAddressBase> address) const
{
    IViewHost* host = GetDataDocument();
    if (!address || !host)
        return address;
    const CParamDescriptor* channel = host->GetLogData().FindParam(*address);
    return channel ? channel->GetAddress()->Clone() : std::move(address);
}
