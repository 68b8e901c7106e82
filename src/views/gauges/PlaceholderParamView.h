#pragma once
// What a dashboard tab shows below its list until gauges are drawn: the tab's gauge panel
// without a picture. It keeps the "param_view" element it was restored
// from and writes it back as it was, so that opening and saving a dashboard loses nothing; it
// gives the tab one use of every parameter the element names (bound to the log's channel of
// that parameter when the log has one), and adds and removes parameters as the tab asks,
// writing them into the element as the gauge panel would.
#include "views/ParamViewBase.h"

#include <QLabel>

#include <memory>
#include <vector>

class CPlaceholderParamView : public QLabel, public CParamViewBase
{
    Q_OBJECT

public:
    ~CPlaceholderParamView() override;

    void ClearParams() override;
    TiXmlElement* WriteAsXml() override;
    bool ReadFromXml(const TiXmlElement* element) override;
    void HandleViewMessage(const ViewMessage& message) override;
    int GetToolBarId() const override { return m_toolbarId; }

    // The parameters shown, one entry per use (a plot or a gauge).
    int GetUseCount() const { return static_cast<int>(m_uses.size()); }
    const CParamAddressBase* GetUseParam(int index) const;

protected:
    CPlaceholderParamView(QWidget* parent, const QString& text, int toolbarId);

    // The "param_view" element of an empty view.
    virtual std::unique_ptr<TiXmlElement> MakeEmptyElement() const = 0;
    // The "param" element of the use that a child of "param_view" describes; none when the
    // child describes no use.
    virtual const TiXmlElement* FindUseParam(const TiXmlElement& child) const = 0;
    // The child of "param_view" that describes a new use of the parameter.
    virtual std::unique_ptr<TiXmlElement> MakeUseElement(const CParamAddressBase& address,
                                                         const QMetaObject* gaugeClass) const = 0;
    // A chart plots a parameter once; a gauge panel may show it in several gauges.
    virtual bool AllowsRepeatedParams() const = 0;

private:
    struct Use
    {
        std::unique_ptr<CParamAddressBase> address;
        TiXmlElement* element; // within m_layout
    };

    void AddParam(const CParamAddressBase& address, const QMetaObject* gaugeClass);
    void RemoveParam(const CParamAddressBase& address);
    bool HoldsParam(const CParamAddressBase& address) const;
    // The element being kept: the restored one, else that of an empty view.
    TiXmlElement& Layout();
    // The log's channel address for the parameter when the log has one.
    std::unique_ptr<CParamAddressBase> BindToChannel(std::unique_ptr<CParamAddressBase> address) const;

    int m_toolbarId;
    std::unique_ptr<TiXmlElement> m_layout; // made when first needed
    std::vector<Use> m_uses;
};
